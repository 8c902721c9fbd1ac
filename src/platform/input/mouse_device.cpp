// Mouse motion and buttons kept from SDL's events.
#include "platform/input/mouse_device.h"

#include <SDL.h>

#include <algorithm>
#include <climits>

namespace platform {

std::unique_ptr<MouseDevice> MouseDevice::Create() {
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
        return nullptr;
    }
    std::unique_ptr<MouseDevice> device(new MouseDevice());
    SDL_AddEventWatch(&MouseDevice::OnEvent, device.get());
    return device;
}

MouseDevice::~MouseDevice() {
    SDL_DelEventWatch(&MouseDevice::OnEvent, this);
    if (captured) {
        SDL_SetRelativeMouseMode(SDL_FALSE);
    }
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

void MouseDevice::TakeMotion(int& dx, int& dy) {
    dx = static_cast<int>(std::clamp<long long>(motionX, INT_MIN, INT_MAX));
    dy = static_cast<int>(std::clamp<long long>(motionY, INT_MIN, INT_MAX));
    motionX = 0;
    motionY = 0;
}

bool MouseDevice::ApplicationActive() const {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return false;
    }
    return SDL_GetKeyboardFocus() != nullptr || SDL_GetMouseFocus() != nullptr;
}

void MouseDevice::Capture(bool on) {
    if (on == captured) {
        return;
    }
    if (on && !ApplicationActive()) {
        return;
    }
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return;
    }
    if (SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE) == 0) {
        captured = on;
    }
}

int MouseDevice::OnEvent(void* self, SDL_Event* event) {
    auto* device = static_cast<MouseDevice*>(self);
    auto bit = [](Uint8 button) -> unsigned {
        switch (button) {
            case SDL_BUTTON_LEFT: return kLeft;
            case SDL_BUTTON_RIGHT: return kRight;
            case SDL_BUTTON_MIDDLE: return kMiddle;
            default: return 0u;
        }
    };
    switch (event->type) {
        case SDL_MOUSEMOTION:
            device->motionX += event->motion.xrel;
            device->motionY += event->motion.yrel;
            break;
        case SDL_MOUSEBUTTONDOWN:
            device->buttons |= bit(event->button.button);
            break;
        case SDL_MOUSEBUTTONUP:
            device->buttons &= ~bit(event->button.button);
            break;
        case SDL_WINDOWEVENT:
            if (event->window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                device->buttons = 0;
            }
            break;
        default:
            break;
    }
    return 1;
}

}  // namespace platform
