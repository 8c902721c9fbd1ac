// Joysticks and game controllers through SDL, read in the classic joystick layout: axes x, y, z, rx, ry, rz and
// two sliders scaled to -1000 .. 1000, the first point-of-view hat in hundredths of a degree clockwise from up
// (-1 when centred), and up to 128 buttons (nonzero = held).
//
// A device SDL knows as a game controller is read through its mapping (left stick x/y, right stick rx/ry,
// triggers z/rz, face buttons A B X Y as 0-3, then the shoulders, back, start, the stick buttons, guide; the
// d-pad as the hat), so every pad gives the same layout; any other device is read raw, axis by axis.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

struct _SDL_Joystick;
struct _SDL_GameController;

namespace platform {

inline constexpr int kJoystickButtons = 128;
inline constexpr std::int32_t kAxisRange = 1000;
inline constexpr std::int32_t kHatCentred = -1;

struct JoystickState {
    std::int32_t x = 0, y = 0, z = 0, rx = 0, ry = 0, rz = 0;
    std::int32_t sliders[2] = {0, 0};
    std::int32_t pov = 0;
    std::uint8_t buttons[kJoystickButtons] = {};
};

// An SDL axis value (-32768 .. 32767) on the -1000 .. 1000 range, rounded toward zero.
std::int32_t ScaleAxis(int value);

// Holds SDL's joystick and game-controller subsystems while it lives, and enumerates the attached devices.
class JoystickSystem {
public:
    // Null when SDL's joystick support cannot start.
    static std::unique_ptr<JoystickSystem> Start();
    ~JoystickSystem();
    JoystickSystem(const JoystickSystem&) = delete;
    JoystickSystem& operator=(const JoystickSystem&) = delete;

    // Reads every open device and notices devices plugged in or pulled out since the previous call.
    void Update();
    // Adds the game-controller mappings of a file in the community mapping database's format (one
    // "GUID,name,mapping,platform:Linux," line per pad; other platforms' lines and comments are skipped). The
    // file is read whole up to 4 MiB. Returns the number of mappings added or replaced, -1 when the file
    // cannot be read or is larger. Devices opened afterwards use them.
    int AddMappingsFromFile(const std::string& path);
    // Attached devices, in SDL's order, and the stable instance id of each (-1 for an index out of range).
    int DeviceCount() const;
    std::int32_t InstanceIdAt(int deviceIndex) const;

private:
    JoystickSystem() = default;
};

class JoystickDevice {
public:
    // Opens device deviceIndex of the current enumeration; null when it cannot be opened.
    static std::unique_ptr<JoystickDevice> Open(int deviceIndex);
    ~JoystickDevice();
    JoystickDevice(const JoystickDevice&) = delete;
    JoystickDevice& operator=(const JoystickDevice&) = delete;

    // The product name as the device reports it ("" when it has none).
    const std::string& ProductName() const { return productName; }
    std::int32_t InstanceId() const { return instanceId; }
    // False once the device has been pulled out.
    bool Attached() const;
    // The state as of the last JoystickSystem::Update. False, with everything zero, when the device is gone.
    bool Read(JoystickState& state) const;

private:
    JoystickDevice() = default;

    _SDL_Joystick* joystick = nullptr;
    _SDL_GameController* controller = nullptr;
    std::string productName;
    std::int32_t instanceId = -1;
};

}  // namespace platform
