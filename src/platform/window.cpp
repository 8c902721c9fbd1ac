// The SDL main window; see window.h.
#include "platform/window.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {

// Creates the SDL windows OpenGL draws on and keeps SDL's video subsystem running as long as
// something needs it. Both factories go through Make, which takes a video reference, sets the GL
// attributes, creates the SDL window and stores a pointer back to the Window in it; the destructor
// undoes these in reverse. That stored pointer lets FromId turn the window id of an SDL event into
// a Window. The reference count is a plain int with no lock, shared with other callers of
// AcquireVideo and ReleaseVideo. PictureMap queries SDL afresh on each call, so its result holds
// only until the next size change.
int gVideoUsers = 0;
// Make, the destructor and FromId must use the same key, or the lookup from an id finds nothing.
constexpr const char* kWindowData = "quorbit.window";

// The bounds of the display the window is on (the first display for none): the desktop mode's size.
SDL_Rect DisplayBounds(SDL_Window* window)
{
    int index = window != nullptr ? SDL_GetWindowDisplayIndex(window) : 0;
    SDL_Rect bounds{0, 0, 0, 0};
    // A negative index means SDL could not place the window on a display, so the first display
    // stands in.
    if (SDL_GetDisplayBounds(index < 0 ? 0 : index, &bounds) != 0) {
        // A zero size is the failure signal; callers test w and h before using the bounds.
        bounds = SDL_Rect{0, 0, 0, 0};
    }
    return bounds;
}

}  // namespace

bool AcquireVideo()
{
    // Only the first user starts SDL video. A failed start leaves the count at zero, so a later
    // call tries again and the failed one must not be paired with ReleaseVideo.
    if (gVideoUsers == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL video: %s\n", SDL_GetError());
        return false;
    }
    ++gVideoUsers;
    return true;
}

void ReleaseVideo()
{
    // The first test keeps a surplus release from taking the count below zero.
    if (gVideoUsers > 0 && --gVideoUsers == 0) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

bool DisplayAvailable()
{
    for (const char* variable : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(variable);
        // A variable that is set but empty counts as not set.
        if (value != nullptr && value[0] != '\0') {
            return true;
        }
    }
    return false;
}

std::unique_ptr<Window> Window::Create(const char* title, int x, int y, int clientWidth, int clientHeight,
                                       bool fullscreen)
{
    if (!fullscreen) {
        return Make(title, x, y, clientWidth, clientHeight, SDL_WINDOW_SHOWN);
    }
    // Made at the display's own size and place: without a window manager nobody else would resize it,
    // and the picture, scaled to the size SDL reports, would be cut to the corner the window covers.
    if (!AcquireVideo()) {
        return nullptr;
    }
    // SDL knows its displays only while video runs, hence the temporary reference taken above.
    SDL_Rect bounds = DisplayBounds(nullptr);
    std::unique_ptr<Window> made;
    if (bounds.w > 0 && bounds.h > 0) {
        made = Make(title, bounds.x, bounds.y, bounds.w, bounds.h, SDL_WINDOW_SHOWN | SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        made = Make(title, x, y, clientWidth, clientHeight, SDL_WINDOW_SHOWN | SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    // Make took its own reference, so video keeps running for the new window; if Make failed and
    // nobody else uses video, it stops here.
    ReleaseVideo();
    return made;
}

std::unique_ptr<Window> Window::CreateHidden(const char* title, int clientWidth, int clientHeight)
{
    return Make(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, clientWidth, clientHeight,
                SDL_WINDOW_HIDDEN);
}

std::unique_ptr<Window> Window::Make(const char* title, int x, int y, int clientWidth, int clientHeight,
                                     std::uint32_t extraFlags)
{
    if (!AcquireVideo()) {
        return nullptr;
    }
    // SDL picks the window's pixel format from these global attributes, so they must be set before
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // With high DPI allowed the drawable can have more pixels than the window size says;
    // PictureMap takes both sizes for this reason.
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | extraFlags;
    SDL_Window* window = SDL_CreateWindow(title != nullptr ? title : "", x, y, clientWidth, clientHeight, flags);
    if (window == nullptr) {
        std::fprintf(stderr, "SDL window: %s\n", SDL_GetError());
        ReleaseVideo();
        return nullptr;
    }
    std::unique_ptr<Window> made(new Window(window));
    // The pointer does not own. It stays right when the unique_ptr moves, because the Window
    // object itself stays in place.
    SDL_SetWindowData(window, kWindowData, made.get());
    return made;
}

Window::~Window()
{
    // The SDL window must go while video still runs, so the reference is given back last.
    SDL_SetWindowData(window_, kWindowData, nullptr);
    SDL_DestroyWindow(window_);
    ReleaseVideo();
}

std::uint32_t Window::Id() const
{
    return SDL_GetWindowID(window_);
}

void Window::Move(int x, int y)
{
    SDL_SetWindowPosition(window_, x, y);
}

void Window::SetClientSize(int width, int height)
{
    SDL_SetWindowSize(window_, width, height);
}

void Window::SetFullscreenMode(bool on)
{
    if (on) {
        // Cover the display first: where no window manager honours the full-screen request the window
        // keeps whatever size and place it had.
        SDL_Rect bounds = DisplayBounds(window_);
        SDL_SetWindowBordered(window_, SDL_FALSE);
        if (bounds.w > 0 && bounds.h > 0) {
            SDL_SetWindowPosition(window_, bounds.x, bounds.y);
            SDL_SetWindowSize(window_, bounds.w, bounds.h);
        }
        // Comes after the border and size calls, because SDL does not change the border of a
        // window that is already full screen.
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        // Full screen ends first, for the same reason: the border could not come back before it.
        SDL_SetWindowFullscreen(window_, 0);
        SDL_SetWindowBordered(window_, SDL_TRUE);
    }
}

void Window::Show()
{
    SDL_SetWindowAlwaysOnTop(window_, SDL_FALSE);
    SDL_ShowWindow(window_);
    // SDL raises only a shown window, so this follows the show.
    SDL_RaiseWindow(window_);
}

void Window::SetTitle(const char* title)
{
    SDL_SetWindowTitle(window_, title != nullptr ? title : "");
}

ClientRect Window::GetClientRect() const
{
    int x = 0, y = 0, width = 0, height = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    SDL_GetWindowSize(window_, &width, &height);
    // Right and bottom lie one past the last pixel: a 640 by 480 window at (100, 50) gives 100,
    // 50, 740, 530.
    return ClientRect{x, y, x + width, y + height};
}

void Window::SetPictureSize(int width, int height)
{
    pictureWidth_ = width;
    pictureHeight_ = height;
}

PictureMapping Window::PictureMap() const
{
    int width = 0, height = 0, drawableWidth = 0, drawableHeight = 0;
    SDL_GetWindowSize(window_, &width, &height);
    SDL_GL_GetDrawableSize(window_, &drawableWidth, &drawableHeight);
    // Without a usable drawable size, one window unit counts as one drawable pixel.
    if (drawableWidth <= 0 || drawableHeight <= 0) {
        drawableWidth = width;
        drawableHeight = height;
    }
    // Until SetPictureSize gives a positive size, the picture is taken to be as large as the
    // window.
    if (pictureWidth_ <= 0 || pictureHeight_ <= 0) {
        return MapWindowToPicture(width, height, drawableWidth, drawableHeight, width, height);
    }
    return MapWindowToPicture(width, height, drawableWidth, drawableHeight, pictureWidth_, pictureHeight_);
}

Window* Window::FromId(std::uint32_t id)
{
    if (id == 0 || SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return nullptr;
    }
    SDL_Window* window = SDL_GetWindowFromID(id);
    // An SDL window not made by Make has nothing stored under the key and gives null too.
    return window != nullptr ? static_cast<Window*>(SDL_GetWindowData(window, kWindowData)) : nullptr;
}

}  // namespace platform

namespace platform {

void RegisterWindowClass(const char* className)
{
    // Read by SDL's X11 driver when it creates a window.
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", className != nullptr ? className : "", 1);
}

}  // namespace platform
