// Joystick: one joystick slot's device and the state it read this update.
//
// The object outlives its device: when the device is pulled out it reads as released and centred and its name
// stays; a controller plugged in later may fill the slot again (InputSystem), so pointers to a Joystick held by
// controllers never dangle.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class JoystickDevice;
}

// The text up to the second blank: at most the first two words of a product name.
std::string CutAtSecondBlank(const std::string& name);

class Joystick {
public:
    static constexpr int kButtons = 128;

    Joystick();
    ~Joystick();
    Joystick(const Joystick&) = delete;
    Joystick& operator=(const Joystick&) = delete;

    // Takes a device into this slot (name from its product name); null empties the slot.
    void Attach(std::unique_ptr<platform::JoystickDevice> device);
    // A device is attached and still plugged in.
    bool Connected() const;
    // The instance id of the attached device, -1 when none.
    std::int32_t DeviceId() const;

    // Reads this update's state; a device that cannot be read (or none) reads all zero.
    void Refresh();
    bool IsHeld(int button) const { return button >= 0 && button < kButtons && buttons[button] != 0; }

    std::string name;
    std::int32_t x = 0, y = 0, z = 0, rx = 0, ry = 0, rz = 0;
    std::int32_t sliders[2] = {0, 0};
    std::int32_t pov = 0;
    std::uint8_t buttons[kButtons] = {};

private:
    std::unique_ptr<platform::JoystickDevice> device;
};
