// Joystick slot state.
#include "input/joystick.h"

#include <algorithm>
#include <iterator>

#include "platform/input/joystick_device.h"

// Mirrors a slot's device into plain fields that can be read without touching the device. Attach
// takes ownership of the new device and reads it at once, so the fields never show the previous
// device's state. Refresh repeats that copy.
std::string CutAtSecondBlank(const std::string& name) {
    const std::size_t first = name.find(' ');
    if (first == std::string::npos) {
        return name;
    }
    // The search resumes just after the first blank, so two blanks in a row count as both: "Pad
    // X" gives "Pad ".
    const std::size_t second = name.find(' ', first + 1);
    return second == std::string::npos ? name : name.substr(0, second);
}

Joystick::Joystick() = default;
Joystick::~Joystick() = default;

void Joystick::Attach(std::unique_ptr<platform::JoystickDevice> newDevice) {
    device = std::move(newDevice);
    // Passing null leaves the old name in place.
    if (device != nullptr) {
        name = CutAtSecondBlank(device->ProductName());
    }
    Refresh();
}

bool Joystick::Connected() const { return device != nullptr && device->Attached(); }

std::int32_t Joystick::DeviceId() const { return device != nullptr ? device->InstanceId() : -1; }

void Joystick::Refresh() {
    platform::JoystickState state;
    if (device != nullptr) {
        device->Read(state);  // on failure the state stays all zero
    }
    x = state.x;
    y = state.y;
    z = state.z;
    rx = state.rx;
    ry = state.ry;
    rz = state.rz;
    sliders[0] = state.sliders[0];
    sliders[1] = state.sliders[1];
    pov = state.pov;
    std::copy(std::begin(state.buttons), std::end(state.buttons), std::begin(buttons));
}
