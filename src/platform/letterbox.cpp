// The letterbox arithmetic; see letterbox.h.
#include "platform/letterbox.h"

#include <algorithm>
#include <cstdint>

namespace platform {

// Fits a picture into a drawable and derives from that rectangle the mapping for window points.
// MapWindowToPicture calls LetterboxRect rather than repeating its arithmetic, so drawing and
// pointer agree to the pixel.
PixelRect LetterboxRect(int pictureWidth, int pictureHeight, int drawableWidth, int drawableHeight)
{
    if (pictureWidth <= 0 || pictureHeight <= 0 || drawableWidth <= 0 || drawableHeight <= 0) {
        return {};
    }
    // Compare the two aspects in integers: width-limited when the drawable is relatively taller than the
    // picture.
    const std::int64_t lhs = static_cast<std::int64_t>(drawableWidth) * pictureHeight;
    const std::int64_t rhs = static_cast<std::int64_t>(drawableHeight) * pictureWidth;
    int width, height;
    if (lhs <= rhs) {
        width = drawableWidth;
        // Adding half the divisor rounds to nearest; the products are 64-bit so that large sizes
        // don't overflow.
        height = static_cast<int>((static_cast<std::int64_t>(drawableWidth) * pictureHeight + pictureWidth / 2) /
                                  pictureWidth);
    } else {
        height = drawableHeight;
        // For 640x480 on 1366x768 the width becomes 1024, leaving bars of 171 on both sides.
        width = static_cast<int>((static_cast<std::int64_t>(drawableHeight) * pictureWidth + pictureHeight / 2) /
                                 pictureHeight);
    }
    // A very flat picture can round to 0, as 1000x1 on 100x100 does; at least 1 keeps the
    // divisions in MapWindowToPicture valid.
    width = std::clamp(width, 1, drawableWidth);
    height = std::clamp(height, 1, drawableHeight);
    return {(drawableWidth - width) / 2, (drawableHeight - height) / 2, width, height};
}

PictureMapping MapWindowToPicture(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight,
                                  int pictureWidth, int pictureHeight)
{
    PictureMapping mapping;
    const PixelRect shown = LetterboxRect(pictureWidth, pictureHeight, drawableWidth, drawableHeight);
    if (shown.width <= 0 || windowWidth <= 0 || windowHeight <= 0) {
        return mapping;
    }
    // Drawable pixels per window unit, then the shown rectangle's top-left corner (y counted from the top).
    const double pixelsX = static_cast<double>(drawableWidth) / windowWidth;
    const double pixelsY = static_cast<double>(drawableHeight) / windowHeight;
    // Flips the rectangle's lower-left origin to the window's downward y.
    const int top = drawableHeight - (shown.y + shown.height);
    mapping.originX = shown.x / pixelsX;
    mapping.originY = top / pixelsY;
    // A 640-wide picture filling 1600 pixels of an 800-unit window gives 640 / 1600 * 2 = 0.8.
    mapping.scaleX = static_cast<double>(pictureWidth) / shown.width * pixelsX;
    mapping.scaleY = static_cast<double>(pictureHeight) / shown.height * pixelsY;
    return mapping;
}

}  // namespace platform
