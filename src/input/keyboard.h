// Keyboard: the key state of one update, the key names shown when keys are re-bound, and the six bindings.
//
// Key codes are the classic PC scan codes (0x01 Esc ... 0xED); held keys have bit 7 set in keyState. The
// bindings are read from the settings values "KeyUp", "KeyDown", "KeyLeft", "KeyRight", "KeyAction1" and
// "KeyAction2" when they exist and all six are written back when the keyboard is destroyed.
//
// Players sharing the keyboard each have a key set of their own: set 0 is the six bindings above, sets 1-3
// (players 2-4) are kept as "Player2KeyUp" ... "Player4KeyAction2" the same way.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

class SettingsStore;

namespace platform {
class KeyboardDevice;
}

class Keyboard {
public:
    static constexpr int kKeyNameCount = 255;
    static constexpr std::int32_t kSpace = 57;
    static constexpr int kKeySets = 4;
    // The six rows of a key set: up, down, left, right, action 1, action 2.
    static constexpr int kBindings = 6;

    // settings may be null: the defaults are used and nothing is saved. device may be null: no key is ever held.
    Keyboard(SettingsStore* settings, std::unique_ptr<platform::KeyboardDevice> device);
    ~Keyboard();
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    // Takes this update's key state from the device.
    void Refresh();
    // The key with this code is held; false for codes outside 0..255.
    bool IsHeld(std::int32_t code) const;
    bool AnyHeld() const;
    // The name of a key code, "???" for codes without one (and for codes out of range).
    const char* KeyName(std::int32_t code) const;
    // Binding row 0-5 of key set 0-3 (set 0 is keyUp ... keyAction2); both are clamped into range.
    std::int32_t& Binding(int set, int row);
    std::int32_t Binding(int set, int row) const;
    // Any of the six keys of that set is held.
    bool AnyOfSetHeld(int set) const;

    std::uint8_t keyState[256] = {};
    std::int32_t keyUp = 200;        // up arrow
    std::int32_t keyDown = 208;      // down arrow
    std::int32_t keyLeft = 203;      // left arrow
    std::int32_t keyRight = 205;     // right arrow
    std::int32_t keyAction1 = 28;    // Enter
    std::int32_t keyAction2 = kSpace;
    // Players 2-4: W S A D with left Ctrl and left Shift; I K J L with U and O; keypad 8 5 4 6 with keypad 0
    // and keypad Enter.
    std::array<std::array<std::int32_t, kBindings>, kKeySets - 1> extraSets{{
        {0x11, 0x1F, 0x1E, 0x20, 0x1D, 0x2A},
        {0x17, 0x25, 0x24, 0x26, 0x16, 0x18},
        {0x48, 0x4C, 0x4B, 0x4D, 0x52, 0x9C},
    }};

private:
    SettingsStore* settings;
    std::unique_ptr<platform::KeyboardDevice> device;
};
