// Mouse motion and buttons kept from SDL's events.
#include "platform/input/mouse_device.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/window.h"

namespace platform {

// Sums SDL's motion events and tracks button bits through an event watch, between readings by the
// owner. OnEvent scales each motion to picture pixels and adds it to the running sums, from which
// TakeMotion removes the whole part. Capture uses the same picture mapping in the other direction,
// to confine the pointer. The watch holds this object's address, so it is removed before anything
// else is torn down.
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
    // Relative mode belongs to SDL, not to this object, and would outlast it with the pointer
    // still hidden.
    if (captured) {
        SDL_SetRelativeMouseMode(SDL_FALSE);
    }
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

void MouseDevice::TakeMotion(int& dx, int& dy) {
    // Whole pixels go out; the fractions of a scaled motion wait for the next reading.
    const double wholeX = std::clamp(std::trunc(motionX), static_cast<double>(INT_MIN), static_cast<double>(INT_MAX));
    // The clamp keeps the conversion to int defined for huge sums; what exceeds the range stays
    // for later calls.
    const double wholeY = std::clamp(std::trunc(motionY), static_cast<double>(INT_MIN), static_cast<double>(INT_MAX));
    dx = static_cast<int>(wholeX);
    dy = static_cast<int>(wholeY);
    // Only what was handed out is subtracted: 2.75 gives 2 and keeps 0.75, -1.5 gives -1 and keeps
    // -0.5.
    motionX -= wholeX;
    motionY -= wholeY;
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
    // Only switching on needs focus; a release goes through even when the application is inactive.
    if (on && !ApplicationActive()) {
        return;
    }
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return;
    }
    if (SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE) == 0) {
        // Set only on success, so after a failure the same request is tried again on the next
        // call.
        captured = on;
        // Confined to the picture, not to the bars beside it.
        SDL_Window* focus = SDL_GetKeyboardFocus();
        Window* ours = focus != nullptr ? Window::FromId(SDL_GetWindowID(focus)) : nullptr;
        if (ours != nullptr) {
            const PictureMapping map = ours->PictureMap();
            int width = 0, height = 0;
            SDL_GetWindowSize(focus, &width, &height);
            const double left = std::clamp(map.ToWindowX(0), 0.0, static_cast<double>(width));
            const double top = std::clamp(map.ToWindowY(0), 0.0, static_cast<double>(height));
            const double right = std::clamp(map.ToWindowX(ours->PictureWidth()), 0.0, static_cast<double>(width));
            const double bottom = std::clamp(map.ToWindowY(ours->PictureHeight()), 0.0, static_cast<double>(height));
            // Edges are rounded inward: from 10.4 to 90.6 the rectangle starts at 11 and is 79
            // wide, ending at 90.
            SDL_Rect rect{static_cast<int>(std::ceil(left)), static_cast<int>(std::ceil(top)),
                          static_cast<int>(right - std::ceil(left)), static_cast<int>(bottom - std::ceil(top))};
            // A null rectangle lifts the confinement, on release or when no whole unit of picture
            // is visible.
            SDL_SetWindowMouseRect(focus, on && rect.w > 0 && rect.h > 0 ? &rect : nullptr);
        }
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
        case SDL_MOUSEMOTION: {
            double scaleX = 1.0, scaleY = 1.0;
            // Motion that belongs to none of our windows keeps scale 1.
            if (Window* window = Window::FromId(event->motion.windowID)) {
                const PictureMapping map = window->PictureMap();
                scaleX = map.scaleX;
                scaleY = map.scaleY;
            }
            device->motionX += event->motion.xrel * scaleX;
            device->motionY += event->motion.yrel * scaleY;
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
            device->buttons |= bit(event->button.button);
            break;
        case SDL_MOUSEBUTTONUP:
            // An untracked button yields bit 0, whose complement leaves the mask unchanged.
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
