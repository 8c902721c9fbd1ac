// Keyboard state kept from SDL's key and focus events.
#include "platform/input/keyboard_device.h"

#include <SDL.h>

#include <algorithm>

namespace platform {

// Registers a callback with SDL that writes key and focus events into a table of 256 codes, which
// ReadState copies out whole. The callback holds this object's bare address, so the destructor
// withdraws the watch first. It then returns the subsystem reference taken here.
std::unique_ptr<KeyboardDevice> KeyboardDevice::Create() {
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
        return nullptr;
    }
    std::unique_ptr<KeyboardDevice> device(new KeyboardDevice());
    SDL_AddEventWatch(&KeyboardDevice::OnEvent, device.get());
    return device;
}

KeyboardDevice::~KeyboardDevice() {
    SDL_DelEventWatch(&KeyboardDevice::OnEvent, this);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

void KeyboardDevice::ReadState(std::uint8_t* state) const { std::copy(held.begin(), held.end(), state); }

int KeyboardDevice::OnEvent(void* self, SDL_Event* event) {
    auto* device = static_cast<KeyboardDevice*>(self);
    switch (event->type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const std::uint8_t code = KeyCodeFromScancode(event->key.keysym.scancode);
            // Code 0 is shared by every key without a code; storing it would make unrelated keys
            // appear as one held key.
            if (code != 0) {
                device->held[code] = event->type == SDL_KEYDOWN ? 0x80 : 0x00;
            }
            break;
        }
        case SDL_WINDOWEVENT:
            if (event->window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                device->held.fill(0);
            }
            break;
        default:
            break;
    }
    return 1;
}

}  // namespace platform
