// The SDL main window; see window.h.
#include "platform/window.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {

int gVideoUsers = 0;

}  // namespace

bool AcquireVideo()
{
    if (gVideoUsers == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL video: %s\n", SDL_GetError());
        return false;
    }
    ++gVideoUsers;
    return true;
}

void ReleaseVideo()
{
    if (gVideoUsers > 0 && --gVideoUsers == 0) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

bool DisplayAvailable()
{
    for (const char* variable : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && value[0] != '\0') {
            return true;
        }
    }
    return false;
}

std::unique_ptr<Window> Window::Create(const char* title, int x, int y, int clientWidth, int clientHeight,
                                       bool fullscreen)
{
    return Make(title, x, y, clientWidth, clientHeight,
                SDL_WINDOW_SHOWN | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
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
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | extraFlags;
    SDL_Window* window = SDL_CreateWindow(title != nullptr ? title : "", x, y, clientWidth, clientHeight, flags);
    if (window == nullptr) {
        std::fprintf(stderr, "SDL window: %s\n", SDL_GetError());
        ReleaseVideo();
        return nullptr;
    }
    return std::unique_ptr<Window>(new Window(window));
}

Window::~Window()
{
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
    SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    SDL_SetWindowBordered(window_, on ? SDL_FALSE : SDL_TRUE);
}

void Window::Show()
{
    SDL_SetWindowAlwaysOnTop(window_, SDL_FALSE);
    SDL_ShowWindow(window_);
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
    return ClientRect{x, y, x + width, y + height};
}

}  // namespace platform

namespace platform {

void RegisterWindowClass(const char* className)
{
    // Read by SDL's X11 driver when it creates a window.
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", className != nullptr ? className : "", 1);
}

}  // namespace platform
