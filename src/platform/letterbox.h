// The letterbox: where the game's picture (its fixed-size frame) goes on a window, and where window points
// land in the picture.
//
// The GPU module draws the frame into the largest rectangle of the picture's aspect that fits the window's
// drawable, centred, with bars around it (LetterboxRect); the window code maps pointer positions and motion
// back through the same rectangle (PictureMapping), so what the pointer touches is what the player sees at
// every window size, full screen and high-DPI drawable. Pure arithmetic: no SDL, no GL.
#pragma once

namespace platform {

// A rectangle of drawable pixels, x and y counted from the drawable's lower left (as GL counts).
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelRect&) const = default;
};

// Where a picture of pictureWidth x pictureHeight goes on a drawable: the largest size that fits with the
// aspect kept, centred. Empty when either size is not positive.
PixelRect LetterboxRect(int pictureWidth, int pictureHeight, int drawableWidth, int drawableHeight);

// Window coordinates (pointer units, y down) to picture pixels and back, for one window, drawable and
// picture size. A point in a bar maps outside 0..picture size.
struct PictureMapping {
    double originX = 0, originY = 0;  // the picture's top-left corner in window coordinates
    double scaleX = 1, scaleY = 1;    // picture pixels per window unit

    double ToPictureX(double windowX) const { return (windowX - originX) * scaleX; }
    double ToPictureY(double windowY) const { return (windowY - originY) * scaleY; }
    double ToWindowX(double pictureX) const { return pictureX / scaleX + originX; }
    double ToWindowY(double pictureY) const { return pictureY / scaleY + originY; }
};

// The mapping for a window of windowWidth x windowHeight units whose drawable has drawableWidth x
// drawableHeight pixels (more than the units on a high-DPI display). Identity when a size is not positive.
PictureMapping MapWindowToPicture(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight,
                                  int pictureWidth, int pictureHeight);

}  // namespace platform
