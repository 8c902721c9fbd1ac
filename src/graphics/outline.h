// Outlined drawing of texts and pictures: rings of offset copies in glow or outline colours, then the
// element once in its main colour.
//
// A ring is a start and an end angle (inclusive or not), a step, a radius, a colour and a vertical shift;
// each copy is drawn at (x + r sin a, y + r cos a + shift) with degree angles, positions cut to whole
// pixels. The drawing itself is the caller's (a callback taking the position and colour).
#pragma once

#include <cmath>

#include "graphics/font.h"
#include "graphics/graphics.h"

struct OutlineRing {
    float start;
    float end;
    bool inclusive;
    float step;
    float radius;
    Colour colour;
    float shift = 0.0f;
};

template <typename DrawFn>
void DrawOutlined(float x, float y, const OutlineRing* rings, int ringCount, const Colour& main, DrawFn draw)
{
    constexpr float kRadians = 3.14159265f / 180.0f;
    for (int r = 0; r < ringCount; ++r) {
        const OutlineRing& ring = rings[r];
        for (float a = ring.start; ring.inclusive ? a <= ring.end + 0.001f : a < ring.end - 0.001f; a += ring.step) {
            const float px = std::trunc(x + ring.radius * std::sin(a * kRadians));
            const float py = std::trunc(y + ring.radius * std::cos(a * kRadians) + ring.shift);
            draw(px, py, ring.colour);
        }
    }
    draw(std::trunc(x), std::trunc(y), main);
}

enum class TextAlign { Left, Centre, Right };

// A text of font drawn outlined; nothing when the font is missing. Colours take alpha as given.
inline void DrawOutlinedText(Font* font, const char* text, float x, float y, TextAlign align,
                             const OutlineRing* rings, int ringCount, const Colour& main)
{
    if (font == nullptr || text == nullptr) {
        return;
    }
    DrawOutlined(x, y, rings, ringCount, main, [&](float px, float py, const Colour& colour) {
        switch (align) {
            case TextAlign::Left: font->DrawText(text, px, py, colour); break;
            case TextAlign::Centre: font->DrawTextCentred(text, px, py, colour); break;
            case TextAlign::Right: font->DrawTextRight(text, px, py, colour); break;
        }
    });
}

// The result texts' colours: a blue drop shadow, a light-blue outline, white.
inline constexpr float kResultShadow[3] = {0.0f, 0.51f, 0.82f};
inline constexpr float kResultOutline[3] = {0.44f, 0.85f, 0.97f};

// The two result rings at radius r: a drop shadow from -100 to 100 degrees every 10 shifted down by
// shift, and a full outline every 10 degrees.
inline void ResultRings(OutlineRing (&rings)[2], float radius, float shift, float alpha = 1.0f)
{
    rings[0] = {-100.0f, 100.0f, true, 10.0f, radius,
                Colour(kResultShadow[0], kResultShadow[1], kResultShadow[2], alpha), shift};
    rings[1] = {0.0f, 360.0f, false, 10.0f, radius,
                Colour(kResultOutline[0], kResultOutline[1], kResultOutline[2], alpha), 0.0f};
}
