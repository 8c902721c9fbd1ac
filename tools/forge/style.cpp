// The house look; see style.h.
#include "style.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace forge::style {

void ShapePanel(Image& image, const Shape& shape, float top, float bottom, Color base, float outline)
{
    const float height = bottom - top;
    image.FillShape(Moved(Grow(shape, outline), 0, std::max(3.0f, height * 0.03f)), Hex(0x0B1540, 0.35f));
    image.FillShape(Grow(shape, outline), kNavy);
    image.FillShape(shape, Vertical(Lighter(base, 0.25f), Darker(base, 0.18f), top, bottom));
    // Gloss: a lighter band over the upper part, inset from the edge.
    const Shape gloss = Intersect(Grow(shape, -std::max(2.0f, outline * 0.8f)),
                                  [=](float, float y) { return y - (top + height * 0.45f); });
    image.FillShape(gloss, Vertical(Hex(0xFFFFFF, 0.55f), Hex(0xFFFFFF, 0.08f), top, top + height * 0.45f));
}

void Panel(Image& image, float x, float y, float width, float height, Color base, float radius, float outline)
{
    ShapePanel(image, RoundBox(x, y, width, height, radius), y, y + height, base, outline);
}

TextStyle Headline(int size)
{
    TextStyle style;
    style.size = size;
    style.top = Hex(0xFFF58A);
    style.bottom = Hex(0xFF9A1F);
    style.outline = kNavy;
    style.outlineWidth = std::max(2.0f, static_cast<float>(size) * 0.11f);
    style.shadowDrop = std::max(2.0f, static_cast<float>(size) * 0.08f);
    return style;
}

TextStyle Plain(int size)
{
    TextStyle style = Headline(size);
    style.top = Hex(0xFFFFFF);
    style.bottom = Hex(0xDDEBFF);
    return style;
}

TextStyle Coloured(int size, Color top, Color bottom)
{
    TextStyle style = Headline(size);
    style.top = top;
    style.bottom = bottom;
    return style;
}

Image Caption(Typeface& typeface, std::string_view text, int width, int height, const TextStyle& style)
{
    Image image(width, height);
    DrawText(image, typeface, text, style, static_cast<float>(width) / 2, static_cast<float>(height) / 2, Align::Centre,
             static_cast<float>(width), static_cast<float>(height));
    return image;
}

void Button(Image& image, Typeface& typeface, float x, float y, float width, float height, std::string_view label,
            Color base, float labelLeft)
{
    const float inset = std::min(6.0f, std::min(width, height) * 0.08f);
    const float radius = (height - 2 * inset) / 2;
    Panel(image, x + inset, y + inset, width - 2 * inset, height - 2 * inset, base, std::min(radius, 22.0f),
          std::max(2.5f, height * 0.06f));
    // A label may hold a line break; each line gets its share of the height.
    std::vector<std::string_view> lines;
    for (std::size_t start = 0;;) {
        const std::size_t end = label.find('\n', start);
        lines.push_back(label.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    const float lineHeight = (height - 2 * inset) / static_cast<float>(lines.size());
    const int size = static_cast<int>(std::min(lineHeight * 0.62f, 40.0f));
    TextStyle text = Plain(size);
    text.outlineWidth = std::max(1.5f, static_cast<float>(size) * 0.09f);
    text.shadowDrop = 2;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        DrawText(image, typeface, lines[i], text, x + (width + labelLeft) / 2,
                 y + inset + lineHeight * (static_cast<float>(i) + 0.5f), Align::Centre,
                 width - labelLeft - 2 * inset - 10, lineHeight + 2);
    }
}

void SkyBackdrop(Image& image, unsigned seed, Color top, Color bottom)
{
    const float w = static_cast<float>(image.Width());
    const float h = static_cast<float>(image.Height());
    image.FillPaint(Vertical(top, bottom, 0, h));
    // Soft sun rays from the top centre.
    const float cx = w / 2;
    const float cy = -h * 0.15f;
    image.FillPaint([=](float x, float y) {
        const float angle = std::atan2(y - cy, x - cx);
        const float band = std::sin(angle * 18.0f);
        const float edge = std::clamp((band - 0.2f) * 6.0f + 0.5f, 0.0f, 1.0f);
        return Hex(0xFFFFFF, 0.07f * edge);
    });
    Dice dice(seed);
    for (int i = 0; i < 26; ++i) {
        const float bx = dice.Range(0, w);
        const float by = dice.Range(0, h);
        const float br = dice.Range(10, 46);
        image.FillShape(Circle(bx, by, br), Radial(Hex(0xFFFFFF, 0.04f), Hex(0xFFFFFF, 0.16f), bx, by, br),
                        static_cast<int>(bx - br - 2), static_cast<int>(by - br - 2), static_cast<int>(bx + br + 2),
                        static_cast<int>(by + br + 2));
        image.FillShape(Circle(bx - br * 0.35f, by - br * 0.35f, br * 0.22f), Hex(0xFFFFFF, 0.28f),
                        static_cast<int>(bx - br), static_cast<int>(by - br), static_cast<int>(bx),
                        static_cast<int>(by));
    }
    for (int i = 0; i < 14; ++i) {
        const float sx = dice.Range(0, w);
        const float sy = dice.Range(0, h * 0.6f);
        const float sr = dice.Range(4, 9);
        image.FillShape(Star(sx, sy, sr, sr * 0.45f, 4), Hex(0xFFFFFF, 0.7f), static_cast<int>(sx - sr - 1),
                        static_cast<int>(sy - sr - 1), static_cast<int>(sx + sr + 2), static_cast<int>(sy + sr + 2));
    }
}

namespace {

constexpr std::array<std::uint32_t, 10> kFur = {0xE9A15A, 0xF2E6D8, 0x8A5A3B, 0xC9C2BA, 0xF3C86B,
                                                0x6B6B76, 0xE07B4A, 0xD9B38C, 0x4A3A33, 0xB07FD8};
constexpr std::array<std::uint32_t, 10> kBelly = {0xFFF1DE, 0xFFFFFF, 0xE9C9A6, 0xF4F1EC, 0xFFF4D2,
                                                  0xD4D4DC, 0xFFE0C8, 0xFFF6E8, 0xC9A98F, 0xF0E2FF};

}  // namespace

Color HamsterFur(int index) { return Hex(kFur[static_cast<std::size_t>(index % 10)]); }
Color HamsterBelly(int index) { return Hex(kBelly[static_cast<std::size_t>(index % 10)]); }

void HamsterFace(Image& image, float cx, float cy, float r, Color fur, Color belly, bool happy)
{
    const float o = std::max(2.0f, r * 0.06f);
    // Ears behind the head.
    for (float side : {-1.0f, 1.0f}) {
        const Shape ear = Circle(cx + side * r * 0.68f, cy - r * 0.72f, r * 0.3f);
        image.FillShape(Grow(ear, o), kNavy);
        image.FillShape(ear, fur);
        image.FillShape(Circle(cx + side * r * 0.68f, cy - r * 0.72f, r * 0.16f), Hex(0xFFA7B8));
    }
    const Shape head = Ellipse(cx, cy, r, r * 0.9f);
    image.FillShape(Moved(Grow(head, o), 0, r * 0.06f), Hex(0x0B1540, 0.3f));
    image.FillShape(Grow(head, o), kNavy);
    image.FillShape(head, Vertical(Lighter(fur, 0.2f), Darker(fur, 0.12f), cy - r, cy + r));
    // Muzzle and cheeks.
    image.FillShape(Ellipse(cx, cy + r * 0.32f, r * 0.62f, r * 0.45f), belly);
    for (float side : {-1.0f, 1.0f}) {
        image.FillShape(Circle(cx + side * r * 0.55f, cy + r * 0.22f, r * 0.16f), Hex(0xFF8FA8, 0.75f));
    }
    // Eyes with highlights.
    for (float side : {-1.0f, 1.0f}) {
        const float ex = cx + side * r * 0.36f;
        const float ey = cy - r * 0.12f;
        if (happy) {
            image.FillShape(Ellipse(ex, ey, r * 0.13f, r * 0.16f), Hex(0x1A1020));
            image.FillShape(Circle(ex - r * 0.04f, ey - r * 0.06f, r * 0.05f), kWhite);
        } else {
            image.FillShape(Segment(ex - r * 0.12f, ey, ex + r * 0.12f, ey, r * 0.04f), Hex(0x1A1020));
        }
    }
    // Nose, mouth and teeth.
    image.FillShape(Ellipse(cx, cy + r * 0.12f, r * 0.09f, r * 0.065f), Hex(0xE2506E));
    image.FillShape(Ring(Circle(cx - r * 0.09f, cy + r * 0.2f, r * 0.09f), r * 0.02f), Hex(0x5A2A2A));
    image.FillShape(Ring(Circle(cx + r * 0.09f, cy + r * 0.2f, r * 0.09f), r * 0.02f), Hex(0x5A2A2A));
    image.FillShape(RoundBox(cx - r * 0.07f, cy + r * 0.29f, r * 0.14f, r * 0.12f, r * 0.02f), kWhite);
}

void BallWithHamster(Image& image, float cx, float cy, float r, Color fur, Color belly)
{
    const Shape ball = Circle(cx, cy, r);
    image.FillShape(Ellipse(cx, cy + r * 1.02f, r * 0.8f, r * 0.14f), Hex(0x0B1540, 0.25f));
    image.FillShape(ball, Radial(Hex(0xDFF6FF, 0.25f), Hex(0x9FDCFF, 0.55f), cx, cy, r));
    HamsterFace(image, cx, cy + r * 0.12f, r * 0.55f, fur, belly);
    image.FillShape(Ring(ball, std::max(1.5f, r * 0.035f)), Hex(0xFFFFFF, 0.9f));
    // Shine.
    image.FillShape(Intersect(Circle(cx - r * 0.32f, cy - r * 0.38f, r * 0.34f), Grow(ball, -r * 0.08f)),
                    Hex(0xFFFFFF, 0.45f));
    image.FillShape(Circle(cx + r * 0.45f, cy + r * 0.42f, r * 0.08f), Hex(0xFFFFFF, 0.5f));
}

}  // namespace forge::style
