// MouseDevice: relative pointer motion for steering and the held mouse buttons.
//
// Motion is summed from SDL's motion events (real or injected) until it is taken, so each reading is the
// movement since the previous one, in pixels of the picture the window shows (motion over one of our windows
// goes through its letterbox scale, so steering feels the same at every window size). While steering wants the
// pointer, Capture(true) switches SDL to relative mode: the pointer is hidden and confined to the picture and
// the motion keeps coming at the screen edge; Capture(false) gives the pointer back. Main thread only.
#pragma once

#include <memory>

union SDL_Event;

namespace platform {

class MouseDevice {
public:
    static constexpr unsigned kLeft = 1u;
    static constexpr unsigned kRight = 2u;
    static constexpr unsigned kMiddle = 4u;

    // Null when SDL cannot deliver events.
    static std::unique_ptr<MouseDevice> Create();
    ~MouseDevice();
    MouseDevice(const MouseDevice&) = delete;
    MouseDevice& operator=(const MouseDevice&) = delete;

    // The motion since the previous call, in picture pixels (x right, y down); fractions carry over.
    void TakeMotion(int& dx, int& dy);
    // kLeft | kRight | kMiddle of the buttons now held.
    unsigned HeldButtons() const { return buttons; }
    // True while a window of the application has the keyboard or mouse focus.
    bool ApplicationActive() const;
    // Turns relative mode on or off; a request while the application is inactive waits for the next call.
    void Capture(bool on);
    bool Captured() const { return captured; }

private:
    MouseDevice() = default;
    static int OnEvent(void* self, SDL_Event* event);

    double motionX = 0;
    double motionY = 0;
    unsigned buttons = 0;
    bool captured = false;
};

}  // namespace platform
