// Keyboard: the key state of one update, the key names shown when keys are re-bound, and the six bindings.
//
// Key codes are the classic PC scan codes (0x01 Esc ... 0xED); held keys have bit 7 set in keyState. The
// bindings are read from the settings values "KeyUp", "KeyDown", "KeyLeft", "KeyRight", "KeyAction1" and
// "KeyAction2" when they exist and all six are written back when the keyboard is destroyed.
#pragma once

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

    std::uint8_t keyState[256] = {};
    std::int32_t keyUp = 200;        // up arrow
    std::int32_t keyDown = 208;      // down arrow
    std::int32_t keyLeft = 203;      // left arrow
    std::int32_t keyRight = 205;     // right arrow
    std::int32_t keyAction1 = 28;    // Enter
    std::int32_t keyAction2 = kSpace;

private:
    SettingsStore* settings;
    std::unique_ptr<platform::KeyboardDevice> device;
};
