// KeyboardDevice: the state of every key, indexed by key code (platform/input/key_codes.h), held = 0x80.
//
// The device follows the key events as SDL delivers them (and as tests inject them with SDL_PushEvent),
// whoever drains the event queue: it watches the events, it never takes them. When the application loses the
// keyboard focus every key reads released, so a key let go elsewhere cannot stay held. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/input/key_codes.h"

union SDL_Event;

namespace platform {

class KeyboardDevice {
public:
    // Starts SDL's event subsystem and the watch. Null when SDL cannot deliver events.
    static std::unique_ptr<KeyboardDevice> Create();
    ~KeyboardDevice();
    KeyboardDevice(const KeyboardDevice&) = delete;
    KeyboardDevice& operator=(const KeyboardDevice&) = delete;

    // Copies the state of all 256 key codes into state.
    void ReadState(std::uint8_t* state) const;

private:
    KeyboardDevice() = default;
    static int OnEvent(void* self, SDL_Event* event);

    std::array<std::uint8_t, kKeyCodeCount> held{};
};

}  // namespace platform
