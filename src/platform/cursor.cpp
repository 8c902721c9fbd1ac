// Cursors; see cursor.h.
#include "platform/cursor.h"

#include <SDL.h>

#include "platform/window.h"

namespace platform {

Cursor::~Cursor()
{
    if (cursor_ != nullptr) {
        SDL_FreeCursor(cursor_);
        ReleaseVideo();
    }
}

void Cursor::Show()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return;
    }
    if (shape_ == CursorShape::Blank) {
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    if (cursor_ == nullptr) {
        SDL_SystemCursor system = SDL_SYSTEM_CURSOR_ARROW;
        switch (shape_) {
        case CursorShape::Wait: system = SDL_SYSTEM_CURSOR_WAIT; break;
        case CursorShape::Hand: system = SDL_SYSTEM_CURSOR_HAND; break;
        case CursorShape::IBeam: system = SDL_SYSTEM_CURSOR_IBEAM; break;
        default: break;
        }
        // The cursor keeps video alive until it is freed, so SDL never frees
        // it behind our back.
        if (!AcquireVideo()) {
            return;
        }
        cursor_ = SDL_CreateSystemCursor(system);
        if (cursor_ == nullptr) {
            ReleaseVideo();
            return;
        }
    }
    SDL_SetCursor(cursor_);
    SDL_ShowCursor(SDL_ENABLE);
}

}  // namespace platform
