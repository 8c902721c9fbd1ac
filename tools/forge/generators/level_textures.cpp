// Textures the level meshes wear: the tar sign, goal pads, lock tiles and the
// arrow (each with its true mirror image where the game swaps one in for
// mirrored races), the ten hamster skins, the cloudscape, and the soft shadow
// and chrome pictures of the balls.
#include "forge.h"
#include "style.h"

#include <algorithm>
#include <cmath>

namespace forge {
namespace {

using namespace style;

void WriteWithMirror(ContentSink& sink, const std::string& base, const Image& image)
{
    sink.WritePicture("textures\\" + base + ".png", image);
    sink.WritePicture("textures\\" + base + "-mirrored.png", image.Mirrored());
}

Image TarSign(Typeface& typeface)
{
    Image image(256, 128);
    Panel(image, 6, 6, 244, 112, kSun, 16, 5);
    // Hazard stripes along the bottom.
    const Shape strip = RoundBox(16, 92, 224, 16, 6);
    image.FillShape(strip, Hex(0x1A1A24));
    for (int i = 0; i < 12; ++i) {
        const float x = 10 + static_cast<float>(i) * 22;
        image.FillShape(Intersect(strip, Polygon({x, 108, x + 10, 92, x + 20, 92, x + 10, 108})), kSun);
    }
    // The tar blob, dripping.
    image.FillShape(Union(Ellipse(44, 52, 24, 20), Union(Circle(34, 74, 6), Circle(54, 78, 5))), Hex(0x15131C));
    image.FillShape(Circle(37, 44, 5), Hex(0xFFFFFF, 0.6f));
    TextStyle text = Coloured(30, Hex(0xFFFFFF), Hex(0xFFE2B0));
    DrawText(image, typeface, "BEWARE", text, 160, 34, Align::Centre, 160);
    DrawText(image, typeface, "THE TAR!", text, 160, 68, Align::Centre, 160);
    return image;
}

// A square goal pad: a chequered flag ring around the word GOAL; lit is the
// glowing form shown once a ball has reached it.
Image GoalPad(Typeface& typeface, bool round, bool lit)
{
    Image image(256, 256);
    const Color glow = lit ? Hex(0xFFF36B) : Hex(0xFFFFFF);
    const Color dark = lit ? Hex(0xFF8A1E) : Hex(0x1B2340);
    const Shape outer = round ? Circle(128, 128, 124) : RoundBox(4, 4, 248, 248, 28);
    const Shape inner = round ? Circle(128, 128, 84) : RoundBox(44, 44, 168, 168, 18);
    image.FillShape(outer, dark);
    // Checks in the band between the two shapes.
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            const float px = static_cast<float>(x) + 0.5f;
            const float py = static_cast<float>(y) + 0.5f;
            if (outer(px, py) < -3 && inner(px, py) > 3) {
                bool white = false;
                if (round) {
                    const float angle = std::atan2(py - 128, px - 128);
                    const float radius = std::hypot(px - 128, py - 128);
                    white = (static_cast<int>(std::floor((angle + 3.14159265f) / (3.14159265f / 12))) +
                             static_cast<int>(std::floor(radius / 20))) % 2 == 0;
                } else {
                    white = ((x / 20) + (y / 20)) % 2 == 0;
                }
                if (white) {
                    image.Set(x, y, glow);
                }
            }
        }
    }
    image.FillShape(Ring(inner, 4), kNavy);
    image.FillShape(inner, lit ? Radial(Hex(0xFFFFFF), Hex(0xFFD83A), 128, 128, 100)
                               : Radial(Hex(0x8BE86A), Hex(0x2FA83A), 128, 128, 100));
    TextStyle text = lit ? Coloured(52, Hex(0xFF5A7A), Hex(0xD91E4B)) : Headline(52);
    DrawText(image, typeface, "GOAL", text, 128, 124, Align::Centre, 150);
    if (lit) {
        for (int i = 0; i < 8; ++i) {
            const float a = static_cast<float>(i) * 0.785398f;
            image.FillShape(Star(128 + 62 * std::cos(a), 128 + 62 * std::sin(a), 9, 4, 4), Hex(0xFFFFFF));
        }
    }
    return image;
}

Image Padlock(float size, bool open, Color body)
{
    Image image(static_cast<int>(size), static_cast<int>(size));
    const float s = size;
    const float shackleLift = open ? s * 0.12f : 0;
    const Shape shackle = Subtract(Ring(Ellipse(s * 0.5f, s * 0.38f - shackleLift, s * 0.22f, s * 0.24f), s * 0.055f),
                                   [=](float, float y) { return (s * 0.40f - shackleLift) - y; });
    const Shape shackleShape = open ? Moved(shackle, s * 0.16f, 0) : shackle;
    image.FillShape(Grow(shackleShape, s * 0.03f), kNavy);
    image.FillShape(shackleShape, Vertical(Hex(0xF2F4F8), Hex(0x9AA3B5), s * 0.1f, s * 0.45f));
    ShapePanel(image, RoundBox(s * 0.2f, s * 0.42f, s * 0.6f, s * 0.46f, s * 0.1f), s * 0.42f, s * 0.88f, body,
               std::max(1.5f, s * 0.035f));
    image.FillShape(Union(Circle(s * 0.5f, s * 0.6f, s * 0.07f), RoundBox(s * 0.475f, s * 0.6f, s * 0.05f, s * 0.16f, s * 0.02f)),
                    kNavy);
    return image;
}

Image LockTile(bool open)
{
    Image image(128, 128);
    const Color base = open ? Hex(0x7EDB5A) : Hex(0x9AA6BD);
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            const int edge = std::min({x, y, 127 - x, 127 - y});
            Color c = base;
            if (edge < 6) {
                c = (x < y && x + y < 127) || (y < x && x + y < 127 && y == edge) ? Lighter(base, 0.25f) : Darker(base, 0.2f);
            }
            image.Set(x, y, c);
        }
    }
    image.Draw(Padlock(84, open, open ? kSun : Hex(0xC98A2E)), 22, 20);
    return image;
}

Image Arrow()
{
    Image image(128, 128);
    image.FillShape(RoundBox(2, 2, 124, 124, 20), Hex(0x2B6FE0));
    image.FillShape(RoundBox(8, 8, 112, 112, 16), Vertical(Hex(0x5AB8FF), Hex(0x2B6FE0), 8, 120));
    const Shape arrow = Polygon({22, 50, 70, 50, 70, 26, 110, 64, 70, 102, 70, 78, 22, 78});
    image.FillShape(Grow(arrow, 5), kNavy);
    image.FillShape(arrow, Vertical(Hex(0xFFF58A), Hex(0xFF9A1F), 26, 102));
    return image;
}

// Fur: the hamster's colour over the top, its belly colour below, its
// marking, and soft strands of noise so the skin is not flat; the bottom
// quarter holds the flat colour blocks (see style.h). Tiles left to right.
Image HamsterSkin(int index)
{
    const HamsterLook look = LookOf(index);
    Image image(256, 256);
    Dice dice(static_cast<unsigned>(index) + 77);
    const float furRows = 256 * kSkinFurRows;
    for (int y = 0; y < static_cast<int>(furRows); ++y) {
        const float t = std::clamp((static_cast<float>(y) - 104.0f) / 26.0f, 0.0f, 1.0f);
        // A little darker along the back, where the fur is thickest.
        const Color back = Darker(look.fur, 0.12f * std::clamp(1.0f - static_cast<float>(y) / 60.0f, 0.0f, 1.0f));
        for (int x = 0; x < 256; ++x) {
            image.Set(x, y, Mix(back, look.belly, t));
        }
    }
    const int furBottom = static_cast<int>(furRows);
    auto furArea = [&](const Shape& shape, Color c) {
        for (float wrap : {-256.0f, 0.0f, 256.0f}) {
            image.FillShape(Intersect(Moved(shape, wrap, 0), RoundBox(-8, -8, 272, furRows + 8, 0)), c, 0, 0, 256, furBottom);
        }
    };
    switch (look.marking) {
    case Marking::Stripe:  // along the spine, over head and back
        furArea(RoundBox(116, -10, 24, 92, 12), look.mark);
        break;
    case Marking::Band:  // a saddle over the middle, side to side
        furArea(RoundBox(-22, -10, 44, 112, 18), look.mark);
        break;
    case Marking::Patches:
        furArea(Ellipse(50, 40, 24, 20), look.mark);
        furArea(Ellipse(180, 62, 20, 26), look.mark);
        furArea(Ellipse(100, 82, 16, 14), look.mark);
        break;
    case Marking::Blaze:  // a light streak down the face (and the chest)
        furArea(RoundBox(119, 34, 18, 86, 9), look.mark);
        break;
    case Marking::None:
        break;
    }
    for (int i = 0; i < 900; ++i) {
        const float x = dice.Range(0, 256);
        const float y = dice.Range(0, furRows - 14);
        const float len = dice.Range(6, 14);
        const Color strand = dice.Next() < 0.5f ? Hex(0xFFFFFF, 0.12f) : Hex(0x000000, 0.1f);
        for (float wrap : {-256.0f, 0.0f, 256.0f}) {
            if (x + wrap < -20 || x + wrap > 276) {
                continue;
            }
            image.FillShape(Segment(x + wrap, y, x + wrap + len * 0.3f, y + len, 0.7f), strand,
                            static_cast<int>(x + wrap) - 3, static_cast<int>(y) - 3, static_cast<int>(x + wrap + len) + 3,
                            std::min(furBottom, static_cast<int>(y + len) + 3));
        }
    }
    // The flat blocks: cheeks and muzzle, pink (nose, paws, inner ears), eye glint, eyes, outer ears; the
    // rest repeat the belly.
    const Color blocks[kSkinBlocks] = {Lighter(look.belly, 0.35f), Hex(0xFF9EB4), Hex(0xFFFFFF), Hex(0x140C12),
                                       Mix(Darker(look.fur, 0.25f), Hex(0xE88A9A), 0.35f), look.belly, look.belly,
                                       look.belly};
    for (int b = 0; b < kSkinBlocks; ++b) {
        for (int y = furBottom; y < 256; ++y) {
            for (int x = b * 256 / kSkinBlocks; x < (b + 1) * 256 / kSkinBlocks; ++x) {
                image.Set(x, y, blocks[b]);
            }
        }
    }
    return image;
}

Image Clouds()
{
    Image image(512, 256);
    Dice dice(2024);
    for (int i = 0; i < 22; ++i) {
        const float cx = dice.Range(60, 452);
        const float cy = dice.Range(90, 170);
        const float r = dice.Range(30, 64);
        image.FillShape(Circle(cx, cy + r * 0.15f, r), Hex(0xC9DDF2, 0.9f));
    }
    dice = Dice(2024);
    for (int i = 0; i < 22; ++i) {
        const float cx = dice.Range(60, 452);
        const float cy = dice.Range(90, 170);
        const float r = dice.Range(30, 64);
        image.FillShape(Circle(cx, cy, r * 0.92f), Radial(Hex(0xFFFFFF), Hex(0xEAF4FF), cx - r * 0.3f, cy - r * 0.4f, r * 1.4f));
    }
    return image;
}

// Full strength out to core (a fraction of the half width), then a smooth fade to nothing at the edge.
Image SoftShadow(int size, float strength, float core = 0.0f)
{
    Image image(size, size);
    const float c = static_cast<float>(size) / 2;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(static_cast<float>(x) + 0.5f - c, static_cast<float>(y) + 0.5f - c) / c;
            const float a = std::clamp((1.0f - d) / (1.0f - core), 0.0f, 1.0f);
            image.Set(x, y, Hex(0x000000, strength * a * a * (3 - 2 * a)));
        }
    }
    return image;
}

// An environment picture for the chrome ball: sky above a bright horizon and a floor.
Image Chrome()
{
    Image image(256, 256);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            const float t = static_cast<float>(y) / 255.0f;
            Color c = t < 0.5f ? Mix(Hex(0x3F7FE0), Hex(0xE8F6FF), t * 2) : Mix(Hex(0x7A6A5A), Hex(0x2A2430), (t - 0.5f) * 2);
            image.Set(x, y, c);
        }
    }
    image.FillShape(Ellipse(80, 70, 36, 22), Radial(Hex(0xFFFFFF), Hex(0xFFFFFF, 0), 80, 70, 36));
    image.FillShape(RoundBox(0, 124, 256, 8, 4), Hex(0xFFFFFF, 0.8f));
    return image;
}

const bool kRegistered = RegisterGenerator("level-textures", [](ContentSink& sink) {
    Typeface& typeface = sink.Fonts();
    WriteWithMirror(sink, "sign-bewarethetar", TarSign(typeface));
    for (bool round : {false, true}) {
        const std::string base = round ? "goal-round" : "goal";
        WriteWithMirror(sink, base, GoalPad(typeface, round, false));
        WriteWithMirror(sink, base + "-lit", GoalPad(typeface, round, true));
    }
    sink.WritePicture("textures\\locktile.png", LockTile(false));
    sink.WritePicture("textures\\locktile2.png", LockTile(true));
    WriteWithMirror(sink, "arrow1", Arrow());
    for (int i = 0; i < 10; ++i) {
        sink.WritePicture("textures\\hamsterskin" + std::to_string(i) + ".png", HamsterSkin(i));
    }
    sink.WritePicture("textures\\clouds.png", Clouds());
    // The ball's blob shadow spans a little less than the ball: seen from the camera above and behind, the
    // ball hides the floor under it out to about half its radius, so the blob stays dark past that.
    sink.WritePicture("shadow.png", SoftShadow(128, 0.75f, 0.7f));
    sink.WritePicture("textures\\chromeshadow.png", SoftShadow(128, 0.6f));
    sink.WritePicture("textures\\chrome.png", Chrome());
});

}  // namespace
}  // namespace forge
