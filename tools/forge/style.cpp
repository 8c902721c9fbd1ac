// The house look; see style.h.
#include "style.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace forge::style {

// Paints pictures in layers on an Image, where later fills cover earlier ones, so the order of the
// calls is part of the result. A panel is built up from shadow, navy rim, body and gloss, and
// Button sets text from Plain on top of such a panel. Plain and Coloured start from Headline and
// change its colours. LookOf turns an index into the traits that HamsterFace draws, and
// BallWithHamster places that face between the layers of a ball. The random scatter of SkyBackdrop
// depends on its seed alone.
void ShapePanel(Image& image, const Shape& shape, float top, float bottom, Color base, float outline)
{
    const float height = bottom - top;
    // The shadow falls by 3% of the height but by no less than 3 pixels: a panel 200 tall drops it
    // 6, one 50 tall still 3. It uses the grown shape, so that it shows below the rim and not just
    // below the body.
    image.FillShape(Moved(Grow(shape, outline), 0, std::max(3.0f, height * 0.03f)), Hex(0x0B1540, 0.35f));
    // The rim is a filled, grown copy of the shape; the body painted over it leaves a navy border
    // as wide as outline.
    image.FillShape(Grow(shape, outline), kNavy);
    image.FillShape(shape, Vertical(Lighter(base, 0.25f), Darker(base, 0.18f), top, bottom));
    // Gloss: a lighter band over the upper part, inset from the edge.
    const Shape gloss = Intersect(Grow(shape, -std::max(2.0f, outline * 0.8f)),
                                  [=](float, float y) { return y - (top + height * 0.45f); });
    // The half-plane above is a signed distance, negative above the cut. For a panel from 0 to 100
    // the gloss ends at y = 45, and the gradient has to end at the same height to reach its
    // faintest value there.
    image.FillShape(gloss, Vertical(Hex(0xFFFFFF, 0.55f), Hex(0xFFFFFF, 0.08f), top, top + height * 0.45f));
}

// Rim and shadow lie outside the given rectangle, so a caller drawing near the picture's edge has
// to leave room for them, as Button does with its inset.
void Panel(Image& image, float x, float y, float width, float height, Color base, float radius, float outline)
{
    ShapePanel(image, RoundBox(x, y, width, height, radius), y, y + height, base, outline);
}

// Outline and shadow grow with the letters but keep a floor of 2 pixels. Size 40 gets an outline
// of 4.4 and a drop of 3.2; size 16 gets 2 for both. Changes here also reach Plain and Coloured.
TextStyle Headline(int size)
{
    TextStyle style;
    style.face = Face::DisplayBold;
    style.size = size;
    style.top = Hex(0xFFF58A);
    style.bottom = Hex(0xFF9A1F);
    style.outline = kNavy;
    style.outlineWidth = std::max(2.0f, static_cast<float>(size) * 0.11f);
    style.shadowDrop = std::max(2.0f, static_cast<float>(size) * 0.08f);
    return style;
}

// Keeps the outline and shadow of Headline and swaps the face and the fill colours.
TextStyle Plain(int size)
{
    TextStyle style = Headline(size);
    style.face = Face::SansBold;
    style.top = Hex(0xFFFFFF);
    style.bottom = Hex(0xDDEBFF);
    return style;
}

// Differs from Headline in the two fill colours alone; the display face stays.
TextStyle Coloured(int size, Color top, Color bottom)
{
    TextStyle style = Headline(size);
    style.top = top;
    style.bottom = bottom;
    return style;
}

// The text is anchored at the middle of the picture, and the picture's full size is handed to
// DrawText as the room it may take.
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
    // The inset is 8% of the shorter side, at most 6: a 200 x 50 button gets 4. The rim and shadow
    // of the panel are drawn partly in this strip.
    const float inset = std::min(6.0f, std::min(width, height) * 0.08f);
    // Half the inner height gives round ends, 21 for a button 50 tall. The cap of 22 below turns
    // taller buttons into rounded boxes instead of pills.
    const float radius = (height - 2 * inset) / 2;
    Panel(image, x + inset, y + inset, width - 2 * inset, height - 2 * inset, base, std::min(radius, 22.0f),
          std::max(2.5f, height * 0.06f));
    // A label may hold a line break; each line gets its share of the height.
    std::vector<std::string_view> lines;
    // A line is pushed before the end is tested, so even an empty label yields one line and the
    // division by lines.size() below has a nonzero divisor. A trailing break adds an empty line
    // that takes its share of the height. The views point into label and copy no text.
    for (std::size_t start = 0;;) {
        const std::size_t end = label.find('\n', start);
        lines.push_back(label.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    const float lineHeight = (height - 2 * inset) / static_cast<float>(lines.size());
    // Small buttons with two lines give each line nearly its whole share and a thin outline, so that the
    // letters stay legible; big ones keep room around the label.
    const bool small = lineHeight < 22;
    // A button 50 tall with one line has a line height of 42 and letters of size 26. With two
    // lines the height is 21, which counts as small and gives size 19. Large buttons stop at size
    // 40.
    const int size = static_cast<int>(small ? lineHeight * 0.92f : std::min(lineHeight * 0.62f, 40.0f));
    TextStyle text = Plain(size);
    text.outlineWidth = small ? 1.2f : std::max(1.5f, static_cast<float>(size) * 0.09f);
    text.shadowDrop = small ? 0 : 2;
    text.shadow.a = small ? 0 : text.shadow.a;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The centre is the middle of the span from labelLeft to the right edge: with width 200
        // and labelLeft 40 it is x + 120. The width limit subtracts the same labelLeft, so long
        // text stays clear of the icon's room.
        DrawText(image, typeface, lines[i], text, x + (width + labelLeft) / 2,
                 y + inset + lineHeight * (static_cast<float>(i) + 0.5f), Align::Centre,
                 width - labelLeft - 2 * inset - (small ? 6 : 10), lineHeight + (small ? 3 : 2));
    }
}

void SkyBackdrop(Image& image, unsigned seed, Color top, Color bottom)
{
    const float w = static_cast<float>(image.Width());
    const float h = static_cast<float>(image.Height());
    image.FillPaint(Vertical(top, bottom, 0, h));
    // Soft sun rays from the top centre.
    const float cx = w / 2;
    // The rays meet above the picture, so the angles inside it cover at most a half turn. Eighteen
    // times the angle then gives up to nine bright bands.
    const float cy = -h * 0.15f;
    image.FillPaint([=](float x, float y) {
        const float angle = std::atan2(y - cy, x - cx);
        const float band = std::sin(angle * 18.0f);
        // The steep slope turns the sine into flat rays with soft edges: below about 0.12 there is
        // no light, above about 0.28 full light, with a short ramp between.
        const float edge = std::clamp((band - 0.2f) * 6.0f + 0.5f, 0.0f, 1.0f);
        return Hex(0xFFFFFF, 0.07f * edge);
    });
    // One generator feeds bubbles and then stars. Adding, removing or reordering a draw shifts all
    // the later ones, and so changes the picture a seed gives.
    Dice dice(seed);
    for (int i = 0; i < 26; ++i) {
        const float bx = dice.Range(0, w);
        const float by = dice.Range(0, h);
        const float br = dice.Range(10, 46);
        // The last four arguments are the bubble's box with two pixels to spare, which leaves room
        // for the soft edge of the circle.
        image.FillShape(Circle(bx, by, br), Radial(Hex(0xFFFFFF, 0.04f), Hex(0xFFFFFF, 0.16f), bx, by, br),
                        static_cast<int>(bx - br - 2), static_cast<int>(by - br - 2), static_cast<int>(bx + br + 2),
                        static_cast<int>(by + br + 2));
        image.FillShape(Circle(bx - br * 0.35f, by - br * 0.35f, br * 0.22f), Hex(0xFFFFFF, 0.28f),
                        static_cast<int>(bx - br), static_cast<int>(by - br), static_cast<int>(bx),
                        static_cast<int>(by));
    }
    for (int i = 0; i < 14; ++i) {
        const float sx = dice.Range(0, w);
        // Stars stay in the upper 60% of the picture.
        const float sy = dice.Range(0, h * 0.6f);
        const float sr = dice.Range(4, 9);
        image.FillShape(Star(sx, sy, sr, sr * 0.45f, 4), Hex(0xFFFFFF, 0.7f), static_cast<int>(sx - sr - 1),
                        static_cast<int>(sy - sr - 1), static_cast<int>(sx + sr + 2), static_cast<int>(sy + sr + 2));
    }
}

namespace {

// Fur and belly tables run in parallel, one entry per hamster. Their length also stands as the
// literal 10 in HamsterFur, HamsterBelly and LookOf, so a longer table needs those changed too.
constexpr std::array<std::uint32_t, 10> kFur = {0xE9A15A, 0xF2E6D8, 0x8A5A3B, 0xC9C2BA, 0xF3C86B,
                                                0x6B6B76, 0xE07B4A, 0xD9B38C, 0x4A3A33, 0xB07FD8};
constexpr std::array<std::uint32_t, 10> kBelly = {0xFFF1DE, 0xFFFFFF, 0xE9C9A6, 0xF4F1EC, 0xFFF4D2,
                                                  0xD4D4DC, 0xFFE0C8, 0xFFF6E8, 0xC9A98F, 0xF0E2FF};
constexpr Color kPink = {1.0f, 0.62f, 0.70f, 1.0f};
constexpr Color kEyeDark = {0.09f, 0.05f, 0.08f, 1.0f};

}  // namespace

// Expects an index of zero or more; 13 reads entry 3. LookOf brings its index into range before
// calling.
Color HamsterFur(int index) { return Hex(kFur[static_cast<std::size_t>(index % 10)]); }
Color HamsterBelly(int index) { return Hex(kBelly[static_cast<std::size_t>(index % 10)]); }

HamsterLook LookOf(int index)
{
    // The remainder of a negative number is negative in C++, hence the second step: -1 gives -1,
    // then 9, and 9 is used for both the colours and the switch.
    const int i = ((index % 10) + 10) % 10;
    HamsterLook look;
    look.fur = HamsterFur(i);
    look.belly = HamsterBelly(i);
    // The default marking colour is a darker fur. Case 2 relies on it; the other marked hamsters
    // replace it below.
    look.mark = Darker(look.fur, 0.45f);
    switch (i) {
    case 1: look.marking = Marking::Patches; look.mark = Hex(0xA89C94); look.ears = EarShape::Large; break;
    case 2: look.marking = Marking::Stripe; look.tuft = Tuft::Crest; break;
    case 3: look.marking = Marking::Stripe; look.mark = Hex(0x6E6A70); look.ears = EarShape::Pointed; break;
    case 4: look.marking = Marking::Band; look.mark = Hex(0xFFFDF4); look.ears = EarShape::Pointed; break;
    case 5: look.marking = Marking::Blaze; look.mark = Hex(0xF4F4F8); look.tuft = Tuft::Cheeks; break;
    case 6: look.marking = Marking::Patches; look.mark = Hex(0xFFE9C8); look.ears = EarShape::Large; break;
    case 7: look.marking = Marking::Band; look.mark = Hex(0x9C7650); look.tuft = Tuft::Cheeks; break;
    case 8: look.marking = Marking::Blaze; look.mark = Hex(0xEFE4D8); look.ears = EarShape::Pointed; look.tuft = Tuft::Crest; break;
    case 9: look.marking = Marking::Stripe; look.mark = Hex(0xFFFFFF); break;
    // Index 0 lands here and keeps the struct's defaults: no marking, round ears, no tuft.
    default: break;
    }
    return look;
}

void HamsterFace(Image& image, float cx, float cy, float r, int index, bool happy)
{
    const HamsterLook look = LookOf(index);
    // Outline width follows the radius but stays at 2 or more, so faces with a radius under about
    // 33 keep a visible rim.
    const float o = std::max(2.0f, r * 0.06f);
    // Ears: small, at the top of the sides, leaning outward; pink inside.
    for (float side : {-1.0f, 1.0f}) {
        const float ex = cx + side * r * 0.70f;
        const float ey = cy - r * 0.62f;
        Shape ear;
        Shape inner;
        // The cases cover all values of EarShape, so both shapes are set before the fills; a new
        // value needs its own case. Ears are painted before the head, which then hides their lower
        // ends.
        switch (look.ears) {
        case EarShape::Pointed:
            ear = Grow(Polygon({ex - side * r * 0.16f, ey + r * 0.16f, ex + side * r * 0.14f, ey - r * 0.24f,
                                ex + side * r * 0.2f, ey + r * 0.12f}),
                       r * 0.06f);
            inner = Polygon({ex - side * r * 0.07f, ey + r * 0.1f, ex + side * r * 0.11f, ey - r * 0.13f,
                             ex + side * r * 0.13f, ey + r * 0.08f});
            break;
        case EarShape::Large:
            ear = Ellipse(ex + side * r * 0.04f, ey - r * 0.04f, r * 0.26f, r * 0.28f);
            inner = Ellipse(ex + side * r * 0.04f, ey - r * 0.02f, r * 0.15f, r * 0.17f);
            break;
        case EarShape::Round:
            ear = Ellipse(ex, ey, r * 0.2f, r * 0.22f);
            inner = Ellipse(ex, ey + r * 0.02f, r * 0.11f, r * 0.12f);
            break;
        }
        image.FillShape(Grow(ear, o), kNavy);
        image.FillShape(ear, Darker(look.fur, 0.08f));
        image.FillShape(inner, kPink);
    }
    // The head: a rounded crown over wide cheek pouches.
    const Shape head = Union(Ellipse(cx, cy - r * 0.12f, r * 0.8f, r * 0.76f), Ellipse(cx, cy + r * 0.22f, r, r * 0.68f));
    // Tufts are added to outline alone. Markings and cheeks are clipped against head, so they
    // don't spread into the tufts.
    Shape outline = head;
    if (look.tuft == Tuft::Cheeks) {
        // Long fur sticking out at the cheeks.
        for (float side : {-1.0f, 1.0f}) {
            for (int k = 0; k < 3; ++k) {
                const float a = 0.35f + 0.32f * static_cast<float>(k);
                // The roots sit on an ellipse slightly smaller than the cheek, so each spike
                // starts inside the head and the union leaves no gap. Multiplying by side mirrors
                // the spikes.
                const float bx = cx + side * r * 0.88f * std::cos(a - 0.5f);
                const float by = cy + r * 0.22f + r * 0.6f * std::sin(a - 0.5f);
                outline = Union(outline, Polygon({bx, by - r * 0.12f, bx + side * r * 0.28f, by + r * 0.05f, bx, by + r * 0.12f}));
            }
        }
    }
    if (look.tuft == Tuft::Crest) {
        for (int k = -1; k <= 1; ++k) {
            const float bx = cx + static_cast<float>(k) * r * 0.14f;
            // The crown tops out at 0.88 r above the centre. Spikes start at 0.78 r, under the
            // fur, and end at 1.05 r; the outer two lean away from the middle.
            outline = Union(outline, Polygon({bx - r * 0.1f, cy - r * 0.78f, bx + static_cast<float>(k) * r * 0.1f,
                                              cy - r * 1.05f, bx + r * 0.1f, cy - r * 0.78f}));
        }
    }
    image.FillShape(Moved(Grow(outline, o), 0, r * 0.06f), Hex(0x0B1540, 0.3f));
    image.FillShape(Grow(outline, o), kNavy);
    image.FillShape(outline, Vertical(Lighter(look.fur, 0.2f), Darker(look.fur, 0.1f), cy - r, cy + r));
    // Markings over the fur.
    if (look.marking == Marking::Stripe) {
        // The bar starts above the crown, and the intersection trims it to the curve of the head.
        image.FillShape(Intersect(head, RoundBox(cx - r * 0.09f, cy - r * 1.0f, r * 0.18f, r * 0.6f, r * 0.09f)), look.mark);
    } else if (look.marking == Marking::Patches) {
        image.FillShape(Intersect(head, Ellipse(cx + r * 0.42f, cy - r * 0.26f, r * 0.34f, r * 0.3f)), look.mark);
    } else if (look.marking == Marking::Band) {
        image.FillShape(Intersect(head, Ellipse(cx, cy - r * 0.9f, r * 0.7f, r * 0.22f)), look.mark);
    }
    // Light cheeks and muzzle.
    const Shape cheeks = Union(Union(Ellipse(cx - r * 0.5f, cy + r * 0.34f, r * 0.42f, r * 0.36f),
                                     Ellipse(cx + r * 0.5f, cy + r * 0.34f, r * 0.42f, r * 0.36f)),
                               Ellipse(cx, cy + r * 0.3f, r * 0.34f, r * 0.36f));
    // The head is shrunk a little for this clip, so a line of fur colour remains between the light
    // cheeks and the navy rim.
    image.FillShape(Intersect(Grow(head, -o * 0.3f), cheeks), Vertical(Lighter(look.belly, 0.3f), look.belly, cy, cy + r));
    // Painted after the muzzle, unlike the other markings: the blaze reaches 0.1 r below the
    // centre while the muzzle starts 0.06 r above it and would cover the lower end.
    if (look.marking == Marking::Blaze) {
        image.FillShape(Intersect(head, Union(RoundBox(cx - r * 0.08f, cy - r * 0.9f, r * 0.16f, r * 1.0f, r * 0.08f),
                                              Ellipse(cx, cy - r * 0.05f, r * 0.16f, r * 0.22f))),
                        look.mark);
    }
    for (float side : {-1.0f, 1.0f}) {
        image.FillShape(Ellipse(cx + side * r * 0.6f, cy + r * 0.26f, r * 0.15f, r * 0.1f), Hex(0xFF8FA8, 0.6f));
    }
    // Eyes: big dark beads with two highlights each.
    for (float side : {-1.0f, 1.0f}) {
        const float ex = cx + side * r * 0.4f;
        const float ey = cy - r * 0.14f;
        if (happy) {
            image.FillShape(Ellipse(ex, ey, r * 0.14f, r * 0.16f), kEyeDark);
            // Highlights are not mirrored by side, so both eyes catch the light from the same
            // direction.
            image.FillShape(Circle(ex - r * 0.045f, ey - r * 0.06f, r * 0.055f), kWhite);
            image.FillShape(Circle(ex + r * 0.05f, ey + r * 0.06f, r * 0.025f), Hex(0xFFFFFF, 0.8f));
        } else {
            // A face that is not happy gets a flat dark line for each eye, without highlights.
            image.FillShape(Segment(ex - r * 0.12f, ey, ex + r * 0.12f, ey, r * 0.04f), kEyeDark);
        }
    }
    // Whiskers from the muzzle.
    for (float side : {-1.0f, 1.0f}) {
        for (int k = -1; k <= 1; ++k) {
            const float fy = cy + r * 0.2f + static_cast<float>(k) * r * 0.07f;
            // The slant adds to the spacing: an outer whisker starts 0.07 r from the middle one
            // and ends 0.19 r from it, which makes a fan.
            image.FillShape(Segment(cx + side * r * 0.22f, fy, cx + side * r * 0.78f, fy + static_cast<float>(k) * r * 0.12f,
                                    std::max(0.5f, r * 0.012f)),
                            Hex(0x5A3A3A, 0.55f));
        }
    }
    // A small pink nose, a Y mouth and two teeth.
    const float ny = cy + r * 0.1f;
    image.FillShape(Grow(Polygon({cx - r * 0.07f, ny - r * 0.04f, cx + r * 0.07f, ny - r * 0.04f, cx, ny + r * 0.05f}), r * 0.025f),
                    Hex(0xE2506E));
    image.FillShape(Circle(cx - r * 0.025f, ny - r * 0.035f, r * 0.02f), Hex(0xFFFFFF, 0.7f));
    const float lw = std::max(0.7f, r * 0.018f);
    image.FillShape(Segment(cx, ny + r * 0.06f, cx, ny + r * 0.14f, lw), Hex(0x5A2A2A));
    image.FillShape(Segment(cx, ny + r * 0.14f, cx - r * 0.08f, ny + r * 0.19f, lw), Hex(0x5A2A2A));
    image.FillShape(Segment(cx, ny + r * 0.14f, cx + r * 0.08f, ny + r * 0.19f, lw), Hex(0x5A2A2A));
    // Both teeth are one white block, painted over the mouth lines; the thin segment at the end
    // splits it in two.
    const Shape teeth = RoundBox(cx - r * 0.055f, ny + r * 0.16f, r * 0.11f, r * 0.1f, r * 0.02f);
    image.FillShape(Grow(teeth, lw * 0.8f), Hex(0x5A2A2A));
    image.FillShape(teeth, kWhite);
    image.FillShape(Segment(cx, ny + r * 0.16f, cx, ny + r * 0.26f, lw * 0.5f), Hex(0xB8A8A0));
}

// A 256 x 256 drawing with margin 2 is scaled to 252 x 252 and placed at (2, 2). Both sides must
// be longer than twice the margin. The input is left as it was.
Image KeptOffBorder(const Image& drawn, int margin)
{
    Image out(drawn.Width(), drawn.Height());
    out.Draw(drawn.Scaled(drawn.Width() - 2 * margin, drawn.Height() - 2 * margin), margin, margin);
    return out;
}

// Order gives the depth: ground shadow, glass, hamster, then rim and shine, so that the
// reflections lie over the face. The face has half the ball's radius and sits a little low.
void BallWithHamster(Image& image, float cx, float cy, float r, int index)
{
    const Shape ball = Circle(cx, cy, r);
    image.FillShape(Ellipse(cx, cy + r * 1.02f, r * 0.8f, r * 0.14f), Hex(0x0B1540, 0.25f));
    image.FillShape(ball, Radial(Hex(0xDFF6FF, 0.25f), Hex(0x9FDCFF, 0.55f), cx, cy, r));
    HamsterFace(image, cx, cy + r * 0.1f, r * 0.5f, index);
    image.FillShape(Ring(ball, std::max(1.5f, r * 0.035f)), Hex(0xFFFFFF, 0.9f));
    // Shine.
    image.FillShape(Intersect(Circle(cx - r * 0.32f, cy - r * 0.38f, r * 0.34f), Grow(ball, -r * 0.08f)),
                    Hex(0xFFFFFF, 0.45f));
    image.FillShape(Circle(cx + r * 0.45f, cy + r * 0.42f, r * 0.08f), Hex(0xFFFFFF, 0.5f));
}

}  // namespace forge::style
