// The main window: one SDL window made for OpenGL 3.3 core drawing.
//
// Owns the SDL_Window and the video subsystem reference it needs. The GPU
// module creates its GL context on Handle(); nothing else above the platform
// sees SDL. Positions and sizes are in screen pixels; the client size is the
// drawable area without decorations.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/letterbox.h"

struct SDL_Window;

namespace platform {

struct ClientRect {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;   // screen coordinates
};

class Window {
public:
    // Starts SDL video if needed and creates a visible window with the GL
    // attributes the GPU module expects (3.3 core, depth 24, stencil 8,
    // double buffer). Full screen uses the desktop mode and covers the whole
    // display (the client size asked for is then the size to return to when
    // windowed). Null (with the SDL error on stderr) when no window can be made.
    static std::unique_ptr<Window> Create(const char* title, int x, int y, int clientWidth, int clientHeight,
                                          bool fullscreen);
    // The same window, hidden, at an undefined position: for benchmarks and
    // tools that draw off-screen through the GPU module.
    static std::unique_ptr<Window> CreateHidden(const char* title, int clientWidth, int clientHeight);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The SDL window, for the GPU module's context.
    SDL_Window* Handle() const { return window_; }
    // SDL's id of this window; events name their window by it.
    std::uint32_t Id() const;

    void Move(int x, int y);
    void SetClientSize(int width, int height);
    // Switches between a desktop full-screen window and a decorated window. Full screen covers the whole
    // display even where no window manager does it for us.
    void SetFullscreenMode(bool on);
    // Raises the window, shows it and keeps it below other topmost windows.
    void Show();
    void SetTitle(const char* title);
    // Client area in screen coordinates.
    ClientRect GetClientRect() const;

    // The size of the picture drawn on this window (the game's frame, letterboxed onto the drawable).
    void SetPictureSize(int width, int height);
    int PictureWidth() const { return pictureWidth_; }
    int PictureHeight() const { return pictureHeight_; }
    // Window coordinates to picture pixels as the window is now (size, drawable, full screen).
    PictureMapping PictureMap() const;
    // The window of an SDL window id, or null when it is none of ours.
    static Window* FromId(std::uint32_t id);

private:
    explicit Window(SDL_Window* window) : window_(window) {}
    static std::unique_ptr<Window> Make(const char* title, int x, int y, int clientWidth, int clientHeight,
                                        std::uint32_t extraFlags);
    SDL_Window* window_;
    int pictureWidth_ = 0, pictureHeight_ = 0;
};

// Starts and stops SDL's video subsystem by reference count, so windows and
// cursors can share it. Acquire returns false when no video driver works.
bool AcquireVideo();
void ReleaseVideo();

// Whether a window can be shown anywhere: a display named by DISPLAY or WAYLAND_DISPLAY, or a video driver
// chosen on purpose with SDL_VIDEODRIVER (the offscreen driver of tests and screenshots included).
bool DisplayAvailable();

}  // namespace platform

namespace platform {

// Names the program's windows for the window system (the X11 class) before
// the first window is made.
void RegisterWindowClass(const char* className);

}  // namespace platform
