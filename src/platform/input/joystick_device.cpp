// SDL joysticks and game controllers in the classic joystick layout.
#include "platform/input/joystick_device.h"

#include <SDL.h>

#include "platform/file_io.h"

namespace platform {

// Reads SDL input devices into one fixed state layout of scaled axes, button bytes and a hat
// angle. The system object holds the SDL subsystems open, so it should outlive the devices opened
// through it. Its update refreshes SDL's readings, and a device read then copies the latest ones
// without polling. A device known to SDL as a game controller is read through its mapping; any
// other is read by raw axis, button and hat numbers.
std::int32_t ScaleAxis(int value) {
    if (value >= 0) {
        return value >= 32767 ? kAxisRange : static_cast<std::int32_t>(value * kAxisRange / 32767);
    }
    // SDL's negative side reaches one step further than the positive, hence the separate divisor:
    // -32768 gives -kAxisRange, -16384 gives half of that, and 32767 gives the full positive
    // range.
    return value <= -32768 ? -kAxisRange : static_cast<std::int32_t>(value * kAxisRange / 32768);
}

namespace {

constexpr Uint32 kSubsystems = SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER;

// Angles are hundredths of a degree clockwise from up, 4500 per eighth of a turn. The centre and
// impossible combinations such as up with down fall to the default.
std::int32_t HatToPov(Uint8 hat) {
    switch (hat) {
        case SDL_HAT_UP: return 0;
        case SDL_HAT_RIGHTUP: return 4500;
        case SDL_HAT_RIGHT: return 9000;
        case SDL_HAT_RIGHTDOWN: return 13500;
        case SDL_HAT_DOWN: return 18000;
        case SDL_HAT_LEFTDOWN: return 22500;
        case SDL_HAT_LEFT: return 27000;
        case SDL_HAT_LEFTUP: return 31500;
        default: return kHatCentred;
    }
}

// Game-controller buttons in the order the classic layout numbers them.
constexpr SDL_GameControllerButton kControllerButtons[] = {
    SDL_CONTROLLER_BUTTON_A,         SDL_CONTROLLER_BUTTON_B,          SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,         SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    SDL_CONTROLLER_BUTTON_BACK,      SDL_CONTROLLER_BUTTON_START,      SDL_CONTROLLER_BUTTON_LEFTSTICK,
    SDL_CONTROLLER_BUTTON_RIGHTSTICK, SDL_CONTROLLER_BUTTON_GUIDE,     SDL_CONTROLLER_BUTTON_MISC1,
    SDL_CONTROLLER_BUTTON_PADDLE1,   SDL_CONTROLLER_BUTTON_PADDLE2,    SDL_CONTROLLER_BUTTON_PADDLE3,
    SDL_CONTROLLER_BUTTON_PADDLE4,   SDL_CONTROLLER_BUTTON_TOUCHPAD,
};

}  // namespace

std::unique_ptr<JoystickSystem> JoystickSystem::Start() {
    if (SDL_InitSubSystem(kSubsystems) != 0) {
        return nullptr;
    }
    // An object exists only after a successful start, so the destructor's quit pairs with exactly
    // one init.
    return std::unique_ptr<JoystickSystem>(new JoystickSystem());
}

JoystickSystem::~JoystickSystem() { SDL_QuitSubSystem(kSubsystems); }

void JoystickSystem::Update() { SDL_JoystickUpdate(); }

// Returns -1 when the file cannot be read or wrapped in a stream. An empty file and mappings that
// SDL rejects both give 0.
int JoystickSystem::AddMappingsFromFile(const std::string& path) {
    constexpr std::size_t kMaxMappingBytes = 4u << 20;
    std::optional<std::vector<std::uint8_t>> bytes = ReadFile(path, kMaxMappingBytes);
    if (!bytes.has_value()) {
        return -1;
    }
    if (bytes->empty()) {
        return 0;
    }
    SDL_RWops* stream = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    if (stream == nullptr) {
        return -1;
    }
    // The 1 makes SDL close the stream; the bytes vector must stay alive until this call returns.
    const int added = SDL_GameControllerAddMappingsFromRW(stream, 1);
    return added < 0 ? 0 : added;
}

int JoystickSystem::DeviceCount() const {
    const int count = SDL_NumJoysticks();
    return count < 0 ? 0 : count;
}

// Device indexes shift as devices come and go, while an instance id stays with one connection, so
// the id is what to match against an open device.
std::int32_t JoystickSystem::InstanceIdAt(int deviceIndex) const {
    return SDL_JoystickGetDeviceInstanceID(deviceIndex);
}

std::unique_ptr<JoystickDevice> JoystickDevice::Open(int deviceIndex) {
    std::unique_ptr<JoystickDevice> device(new JoystickDevice());
    if (SDL_IsGameController(deviceIndex)) {
        device->controller = SDL_GameControllerOpen(deviceIndex);
        if (device->controller != nullptr) {
            device->joystick = SDL_GameControllerGetJoystick(device->controller);
        }
    }
    // Also the fallback when the controller interface fails to open, so the device remains usable
    // by raw numbers.
    if (device->joystick == nullptr) {
        device->joystick = SDL_JoystickOpen(deviceIndex);
    }
    if (device->joystick == nullptr) {
        return nullptr;
    }
    const char* name = SDL_JoystickName(device->joystick);
    device->productName = name != nullptr ? name : "";
    device->instanceId = SDL_JoystickInstanceID(device->joystick);
    return device;
}

JoystickDevice::~JoystickDevice() {
    // The controller owns the joystick handle taken from it, so closing both would release that
    // handle twice.
    if (controller != nullptr) {
        SDL_GameControllerClose(controller);
    } else if (joystick != nullptr) {
        SDL_JoystickClose(joystick);
    }
}

bool JoystickDevice::Attached() const { return joystick != nullptr && SDL_JoystickGetAttached(joystick) == SDL_TRUE; }

bool JoystickDevice::Read(JoystickState& state) const {
    // Cleared first, so a detached device leaves a default state and not the previous reading.
    state = JoystickState();
    if (!Attached()) {
        return false;
    }
    if (controller != nullptr) {
        auto axis = [this](SDL_GameControllerAxis a) { return ScaleAxis(SDL_GameControllerGetAxis(controller, a)); };
        state.x = axis(SDL_CONTROLLER_AXIS_LEFTX);
        state.y = axis(SDL_CONTROLLER_AXIS_LEFTY);
        // SDL triggers rest at 0 and do not go negative, so z and rz use only the upper half of
        // the range.
        state.z = axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT);
        state.rx = axis(SDL_CONTROLLER_AXIS_RIGHTX);
        state.ry = axis(SDL_CONTROLLER_AXIS_RIGHTY);
        state.rz = axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
        int slot = 0;
        for (SDL_GameControllerButton button : kControllerButtons) {
            // Slots follow the table's order, so state.buttons needs room for its 17 entries. A
            // button the controller lacks reads as 0.
            state.buttons[slot++] = SDL_GameControllerGetButton(controller, button) != 0 ? 0x80 : 0;
        }
        // Rebuilds a hat mask from the four D-pad buttons so both paths share HatToPov: up and
        // right together become 4500.
        Uint8 hat = SDL_HAT_CENTERED;
        if (SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_DPAD_UP)) hat |= SDL_HAT_UP;
        if (SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) hat |= SDL_HAT_RIGHT;
        if (SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_DPAD_DOWN)) hat |= SDL_HAT_DOWN;
        if (SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_DPAD_LEFT)) hat |= SDL_HAT_LEFT;
        state.pov = HatToPov(hat);
        return true;
    }
    std::int32_t* axes[] = {&state.x, &state.y, &state.z, &state.rx, &state.ry, &state.rz,
                            &state.sliders[0], &state.sliders[1]};
    const int axisCount = SDL_JoystickNumAxes(joystick);
    // Axes past the eighth are ignored, and targets without an axis keep their default values.
    for (int i = 0; i < axisCount && i < 8; ++i) {
        *axes[i] = ScaleAxis(SDL_JoystickGetAxis(joystick, i));
    }
    const int buttonCount = SDL_JoystickNumButtons(joystick);
    for (int i = 0; i < buttonCount && i < kJoystickButtons; ++i) {
        state.buttons[i] = SDL_JoystickGetButton(joystick, i) != 0 ? 0x80 : 0;
    }
    // Only the first hat is read; a device without one reports centred.
    state.pov = SDL_JoystickNumHats(joystick) > 0 ? HatToPov(SDL_JoystickGetHat(joystick, 0)) : kHatCentred;
    return true;
}

}  // namespace platform
