// Mouse cursor shapes: the arrow, wait, hand and I-beam system cursors and a
// blank one.
//
// A Cursor can be made before SDL video is running (the App makes its
// cursors at construction); the SDL cursor is created the first time it is
// shown with video up, and Show does nothing while there is no video.
#pragma once

struct SDL_Cursor;

namespace platform {

enum class CursorShape { Arrow, Wait, Hand, IBeam, Blank };

class Cursor {
public:
    explicit Cursor(CursorShape shape) : shape_(shape) {}
    ~Cursor();
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    CursorShape Shape() const { return shape_; }
    // Makes this the pointer's shape (Blank hides the pointer).
    void Show();

private:
    CursorShape shape_;
    SDL_Cursor* cursor_ = nullptr;
};

}  // namespace platform
