// InputSystem: the keyboard, the mouse and up to four joysticks, refreshed once per fixed update.
//
// Owns every input device. Joysticks fill slots 1-4 in the order they are found at start-up; one plugged in
// later takes the first free slot (empty, or left by a pulled-out device), so a controller bound to that slot
// comes alive without a restart. A device that fails to open is left out and not tried again, and nothing here
// ever waits for a device, so an update cannot stall.
//
// Each joystick slot has two action buttons that players may re-bind (by default buttons 0 and 1), kept in
// the settings as "Pad1Action1" ... "Pad4Action2" (read at start, written when the system goes). At start the
// game-controller mappings of the file "gamecontrollerdb.txt" in the user's config directory are added when
// it exists (the community mapping database's format), so pads SDL does not know read in the common layout.
//
// The mouse steers by relative motion: while a steering reading of the mouse was taken in the last update and
// the application is active, the pointer is captured; otherwise it is free for the menus.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/app_services.h"

class Joystick;
class Keyboard;
class SettingsStore;

namespace platform {
class JoystickSystem;
class MouseDevice;
}

class InputSystem : public AppInput {
public:
    static constexpr int kJoystickSlots = 4;
    static constexpr int kPadActions = 2;
    static constexpr const char* kMappingFile = "gamecontrollerdb.txt";

    // settings (may be null) holds the key bindings; it must outlive the input system.
    explicit InputSystem(SettingsStore* settings);
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    // The keyboard state, then hot-plugging, then each of the four joystick slots.
    void Update() override;

    // Null when there is no keyboard device.
    Keyboard* GetKeyboard() const { return keyboard.get(); }
    // The joystick in slot 0..3, or null when the slot is empty or its device is unplugged.
    Joystick* GetJoystick(int slot) const;
    // The slot object itself (also while unplugged), null for an unused slot or one out of range.
    Joystick* JoystickSlot(int slot) const;

    bool HasMouse() const { return mouse != nullptr; }
    // Pointer motion since the previous reading; marks the mouse as steering for this update.
    void TakeMouseMotion(int& dx, int& dy);
    // Bit 0 left, bit 1 right, bit 2 middle.
    unsigned HeldMouseButtons() const;

    // The button bound to action 0 or 1 of joystick slot 0-3 (-1 for a slot or action out of range).
    std::int32_t PadAction(int slot, int action) const;
    void SetPadAction(int slot, int action, std::int32_t button);
    // Game-controller mappings added from the config directory's mapping file at start (0 without one).
    int mappingsAdded = 0;

private:
    void FillFreeSlots();

    SettingsStore* settings;
    std::unique_ptr<platform::JoystickSystem> joystickSystem;
    std::array<std::unique_ptr<Joystick>, kJoystickSlots> slots;
    std::vector<std::int32_t> failedDevices;
    std::unique_ptr<Keyboard> keyboard;
    std::unique_ptr<platform::MouseDevice> mouse;
    bool mouseSteered = false;
    std::array<std::array<std::int32_t, kPadActions>, kJoystickSlots> padActions{{{0, 1}, {0, 1}, {0, 1}, {0, 1}}};
};
