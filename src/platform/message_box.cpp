// Message boxes; see message_box.h.
#include "platform/message_box.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

// Reports an error on stderr and, where a window may open, in a modal SDL box as well. The flag
// kept here and the environment read by HasDisplay can each suppress the box on their own; neither
// affects the stderr text.
bool gHeadless = false;

}  // namespace

bool HasDisplay()
{
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        return false;
    }
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable set to an empty string counts as unset.
    return (x11 != nullptr && x11[0] != '\0') || (wayland != nullptr && wayland[0] != '\0');
}

void SetHeadless(bool headless)
{
    gHeadless = headless;
}

bool IsHeadless()
{
    return gHeadless;
}

void ShowMessageBox(const char* caption, const char* text)
{
    const char* safeCaption = caption != nullptr ? caption : "";
    const char* safeText = text != nullptr ? text : "";
    std::fprintf(stderr, "%s: %s\n", safeCaption, safeText);
    // Flushed before the box opens, because the SDL call blocks until the user dismisses it.
    std::fflush(stderr);
    if (gHeadless || !HasDisplay()) {
        return;
    }
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, safeCaption, safeText, nullptr);
}

}  // namespace platform
