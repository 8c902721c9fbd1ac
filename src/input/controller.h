// Controller: one input source as a player sees it: a steering vector and buttons.
//
// Kinds: 0 not connected, 1 keyboard, 2 mouse/trackball, 4-7 joystick slots 1-4. A joystick kind follows its
// slot: while the slot has no device plugged in the controller reads as kind 0, "Not Connected", and it comes
// alive when a device fills the slot.
//
// A keyboard controller reads the key set of its keySet (players sharing the keyboard each have one); a
// joystick controller's action buttons 0 and 1 are the buttons bound to its slot (InputSystem::PadAction).
#pragma once

#include <cstdint>
#include <string>

class InputSystem;

struct SteerInput {
    float x = 0.0f;
    float y = 0.0f;
};

class Controller {
public:
    static constexpr std::int32_t kNotConnected = 0;
    static constexpr std::int32_t kKeyboard = 1;
    static constexpr std::int32_t kMouse = 2;
    static constexpr std::int32_t kJoystick1 = 4;
    static constexpr std::int32_t kJoystick4 = 7;

    // Starts "Not Connected". input may be null (then it stays so).
    explicit Controller(InputSystem* input);

    // Chooses the device; sensitivity goes back to 1.
    void SetKind(std::int32_t kind);
    // The kind in effect now: 0 when the chosen device does not exist.
    std::int32_t Kind() const;
    // "Keyboard", "Mouse/Trackball", the joystick's name or "Not Connected".
    std::string Name() const;

    // Keyboard: (-1/0/+1, -1/0/+1), right beating left and down beating up. Mouse: the pointer motion since the
    // previous reading. Joystick: the direction pushed at unit length (below 10% of the range counts as
    // centred). Not connected: (0, 0). Both components times sensitivity.
    SteerInput GetSteer();
    // Button -1 is "any". Keyboard: 0 Space, 1 either action key, n key code n (with key set 1-3: -1 any key
    // of the set, 0 its first action key). Mouse: 0 left, 1 right, 2 middle. Joystick: -1 any of buttons 0-3
    // or the two bound action buttons, 0 and 1 the bound action buttons, n button n. Not connected: never.
    bool IsDown(std::int32_t button) const;

    float sensitivity = 1.0f;
    int keySet = 0;  // 0-3: the keyboard key set a keyboard controller reads

private:
    InputSystem* input;
    std::int32_t chosenKind = kNotConnected;
};
