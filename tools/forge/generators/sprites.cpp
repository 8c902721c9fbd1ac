// Small pictures of play and of the result screens: stars and puffs, the
// clock blot and the medal-target layers (white, for the game to tint),
// medals, trophies, the lock, stamps for played races, and the loader.
#include "forge.h"
#include "style.h"

#include <cmath>

namespace forge {
namespace {

using namespace style;

// Paints small pictures in code and hands them to a content sink as PNG files under the textures
// folder. Each builder returns one finished Image and keeps no state between calls. Layers go on
// from back to front, so the order of the fills decides what shows: an outline is the same shape
// grown and filled in navy or another dark colour first, then the shape itself on top. The
// generator registered at the end calls the builders one after another, takes the typeface from
// the sink for those that draw words, and gives each picture its file name.
constexpr float kPi = 3.14159265f;

Image StarSprite()
{
    Image image(64, 64);
    image.FillShape(Star(32, 33, 30, 13, 5), Hex(0xFF9A1F));
    image.FillShape(Star(32, 33, 25, 10.5f, 5), Radial(Hex(0xFFFFFF), Hex(0xFFE14A), 30, 30, 26));
    return image;
}

Image Sparkle()
{
    Image image(64, 64);
    image.FillShape(Circle(32, 32, 14), Radial(Hex(0xFFFFFF, 0.8f), Hex(0xFFF3A0, 0), 32, 32, 14));
    image.FillShape(Star(32, 32, 31, 5, 4), Radial(Hex(0xFFFFFF), Hex(0xFFF08A), 32, 32, 31));
    image.FillShape(Star(32, 32, 16, 3, 4, 45), Hex(0xFFFFFF, 0.9f));
    return image;
}

Image Dust()
{
    Image image(64, 64);
    Dice dice(5);
    // Each draw from the dice is a statement of its own because C++ leaves the order of function
    // arguments open; folded into the Circle call, the same sequence could give a different
    // picture under another compiler. The ranges keep every puff inside the picture: the lowest
    // centre, 20, less the largest radius, 16, leaves 4, and 44 + 16 is 60 of 64.
    for (int i = 0; i < 7; ++i) {
        const float cx = dice.Range(20, 44);
        const float cy = dice.Range(22, 44);
        const float r = dice.Range(10, 16);
        image.FillShape(Circle(cx, cy, r), Radial(Hex(0xF4EEE6, 0.7f), Hex(0xD8CCBE, 0.15f), cx, cy, r));
    }
    return image;
}

Image Sweat()
{
    Image image(32, 48);
    // The point is a triangle whose base lies inside the round part: at y 27 the circle is about
    // 11.3 wide to each side and the triangle 11.5, so the flanks run into the curve almost
    // without a step. The two are joined before growing, so one outline goes round the whole drop.
    const Shape drop = Union(Circle(16, 31, 12), Polygon({16, 3, 27.5f, 27, 4.5f, 27}));
    image.FillShape(Grow(drop, 2), Hex(0x1E5FB8));
    image.FillShape(drop, Vertical(Hex(0xBDEBFF), Hex(0x3FA3FF), 3, 43));
    image.FillShape(Ellipse(11, 30, 3, 6), Hex(0xFFFFFF, 0.8f));
    return image;
}

Image SafeCircle()
{
    Image image(128, 128);
    image.FillShape(Ring(Circle(64, 64, 54), 8), Radial(Hex(0xC9FF8A), Hex(0x3DBA2E), 64, 64, 64));
    image.FillShape(Ring(Circle(64, 64, 54), 2), Hex(0xFFFFFF, 0.8f));
    for (int i = 0; i < 8; ++i) {
        // Eight steps of 45 degrees at radius 36 put the small stars inside the ring; a star's own
        // radius of 7 takes them out to 43.
        const float a = static_cast<float>(i) * kPi / 4;
        image.FillShape(Star(64 + 36 * std::cos(a), 64 + 36 * std::sin(a), 7, 3, 4), Hex(0xFFFFFF, 0.85f));
    }
    return image;
}

// The rim and the burn glow are billboards drawn at radius / 26 x 1.05, one
// world unit per pixel for a ball of radius 26: the rim's ring lies on the
// shell (radius 27.3) and the glow just outside it.
Image BallBorder()
{
    Image image(64, 64);
    image.FillShape(Ring(Circle(32, 32, 27.5f), 2), Hex(0xFFFFFF));
    image.FillShape(Ring(Circle(32, 32, 24.5f), 0.75f), Hex(0xFFFFFF, 0.5f));
    return image;
}

Image BallBurner()
{
    Image image(64, 64);
    // Twelve puffs sit 30 degrees apart on a circle of radius 20. Neighbours are about 10 pixels
    // apart and each has radius 9, so they overlap into an unbroken glow. They reach from 11 to 29
    // pixels from the centre, which leaves the middle clear and stays within the 32 to the edge.
    for (int i = 0; i < 12; ++i) {
        const float a = static_cast<float>(i) * kPi / 6;
        const float cx = 32 + 20 * std::cos(a);
        const float cy = 32 + 20 * std::sin(a);
        image.FillShape(Circle(cx, cy, 9), Radial(Hex(0xFFF36B, 0.9f), Hex(0xFF5A1F, 0), cx, cy, 9));
    }
    image.FillShape(Ring(Circle(32, 32, 22), 3), Radial(Hex(0xFFFFFF, 0.2f), Hex(0xFF8A1E, 0.7f), 32, 32, 25));
    return image;
}

Image WeaselBox(Typeface& typeface)
{
    Image image(160, 64);
    Panel(image, 4, 4, 152, 54, kGrape, 16, 3);
    DrawText(image, typeface, "ULTIMATE", Plain(24), 80, 30, Align::Centre, 136);
    return image;
}

// A splat that the game stretches behind the clock and tints with the level's clock colour.
Image TimerBlot()
{
    Image image(256, 160);
    // The shape is built up first and filled once. Filling the lobes one by one would restart the
    // shading for each and show their borders.
    Shape blot = Ellipse(128, 80, 100, 56);
    Dice dice(11);
    for (int i = 0; i < 9; ++i) {
        // The lobes are 40 degrees apart and the jitter is at most about 11.5 degrees either way,
        // so two neighbours never change places. Their centres lie only 4 pixels outside the
        // ellipse, so even the smallest lobe, radius 14, stays joined to it.
        const float a = static_cast<float>(i) * 2 * kPi / 9 + dice.Range(-0.2f, 0.2f);
        blot = Union(blot, Circle(128 + 104 * std::cos(a), 80 + 60 * std::sin(a), dice.Range(14, 24)));
    }
    image.FillShape(blot, Vertical(Hex(0xFFFFFF), Hex(0xD6DCE6), 10, 150));
    // The lambda is a half-plane that counts as inside where its value is below zero, here above y
    // = 60. Cut with the shrunken blot, it leaves a lighter sheen along the top that keeps 10
    // pixels off the edge.
    image.FillShape(Intersect(Grow(blot, -10), [](float, float y) { return y - 60; }), Hex(0xFFFFFF, 0.5f));
    return image;
}

// The medal-target label in four white layers: the word (drawn white), then
// ever wider outlines that the game tints with the level's shadow and outline colours.
Image TargetLayer(Typeface& typeface, int layer)
{
    TextStyle style;
    style.size = 15;
    style.outline = Hex(0xFFFFFF);
    // Layers 2, 3 and 4 get outlines of 1.6, 3.2 and 4.8. Layer 1 is the bare word: its width is
    // next to nothing and its outline is made fully transparent below.
    style.outlineWidth = layer == 1 ? 0.01f : static_cast<float>(layer - 1) * 1.6f;
    style.shadow.a = 0;
    if (layer == 1) {
        style.outline.a = 0;
    }
    Image image(104, 24);
    // All four layers share one picture size and centre, so they line up when stacked. Layer 4,
    // the widest, sits 2 pixels lower and so shows beneath the others as a drop shadow.
    DrawText(image, typeface, "TARGET", style, 52, layer == 4 ? 14 : 12, Align::Centre);
    return image;
}

// All measures are fractions of size, so one drawing serves any size. The ribbon goes on first and
// ends at 0.45 of the height, where both the round and the diamond disc are already wide enough to
// hide its cut ends.
Image Medal(Color light, Color dark, bool diamond, int size)
{
    Image image(size, size);
    const float s = static_cast<float>(size);
    // Ribbon.
    image.FillShape(Polygon({s * 0.3f, 0, s * 0.48f, 0, s * 0.56f, s * 0.45f, s * 0.38f, s * 0.45f}), Hex(0x3D7BFF));
    image.FillShape(Polygon({s * 0.52f, 0, s * 0.7f, 0, s * 0.62f, s * 0.45f, s * 0.44f, s * 0.45f}), Hex(0xF2405B));
    const Shape disc = diamond ? Polygon({s * 0.5f, s * 0.3f, s * 0.86f, s * 0.58f, s * 0.5f, s * 0.98f, s * 0.14f, s * 0.58f})
                               : Circle(s * 0.5f, s * 0.64f, s * 0.33f);
    // The outline is 4% of the size, 1.6 pixels for a 40-pixel medal; the floor of 1.5 only takes
    // over below 37.5.
    image.FillShape(Grow(disc, std::max(1.5f, s * 0.04f)), kNavy);
    image.FillShape(disc, Radial(Lighter(light, 0.5f), dark, s * 0.42f, s * 0.55f, s * 0.4f));
    image.FillShape(Star(s * 0.5f, s * 0.65f, s * 0.16f, s * 0.07f, 5), Hex(0xFFFFFF, 0.8f));
    return image;
}

// The handles are painted first so that the cup covers their inner halves. Width and height scale
// separately, and the callers keep them at 4 to 5 (64 by 80, 120 by 150) so that the trophies
// share their proportions.
Image Trophy(Color light, Color dark, int width, int height, bool diamond)
{
    Image image(width, height);
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    const float o = std::max(2.0f, w * 0.04f);
    // One gradient in picture coordinates serves handles and body alike, so the light falls across
    // the whole trophy from left to right instead of starting anew on each piece.
    const Paint metal = Horizontal(Lighter(light, 0.45f), dark, w * 0.25f, w * 0.8f);
    // Handles.
    for (float side : {-1.0f, 1.0f}) {
        // Kept inside the picture with their outline: the handles are the widest part.
        const Shape handle = Ring(Circle(w * 0.5f + side * w * 0.28f, h * 0.3f, w * 0.12f), w * 0.045f);
        image.FillShape(Grow(handle, o), kNavy);
        image.FillShape(handle, metal);
    }
    // The bowl is an ellipse with everything above 0.14 of the height cut away. The rim box spans
    // 0.1 to 0.18 and so hides the straight cut.
    const Shape cup = Union(Intersect(Ellipse(w * 0.5f, h * 0.16f, w * 0.32f, h * 0.42f), [=](float, float y) { return h * 0.14f - y; }),
                            RoundBox(w * 0.18f, h * 0.1f, w * 0.64f, h * 0.08f, w * 0.03f));
    const Shape stem = RoundBox(w * 0.43f, h * 0.52f, w * 0.14f, h * 0.2f, w * 0.03f);
    const Shape base = RoundBox(w * 0.24f, h * 0.72f, w * 0.52f, h * 0.22f, w * 0.06f);
    // Joined before growing: separate outlines would draw navy lines across the places where cup,
    // stem and base meet.
    const Shape whole = Union(cup, Union(stem, base));
    image.FillShape(Grow(whole, o), kNavy);
    image.FillShape(whole, metal);
    image.FillShape(RoundBox(w * 0.3f, h * 0.78f, w * 0.4f, h * 0.1f, w * 0.03f), Hex(0x16225C, 0.35f));
    if (diamond) {
        const Shape gem = Polygon({w * 0.5f, h * 0.16f, w * 0.64f, h * 0.3f, w * 0.5f, h * 0.46f, w * 0.36f, h * 0.3f});
        image.FillShape(Grow(gem, 2), kNavy);
        image.FillShape(gem, Radial(Hex(0xFFFFFF), Hex(0x6FD6FF), w * 0.47f, h * 0.26f, w * 0.16f));
    } else {
        image.FillShape(Star(w * 0.5f, h * 0.3f, w * 0.12f, w * 0.05f, 5), Hex(0xFFFFFF, 0.75f));
    }
    image.FillShape(Ellipse(w * 0.33f, h * 0.28f, w * 0.04f, h * 0.1f), Hex(0xFFFFFF, 0.6f));
    return image;
}

Image ScrollMore()
{
    Image image(40, 40);
    // Points down. Grown by 3 its outline starts at y 11, just below the bar, which ends at y 10.
    const Shape arrow = Polygon({6, 14, 34, 14, 20, 32});
    image.FillShape(Grow(arrow, 3), kNavy);
    image.FillShape(arrow, Vertical(Hex(0xFFF58A), Hex(0xFF9A1F), 14, 32));
    image.FillShape(RoundBox(10, 4, 20, 6, 3), Hex(0xFFFFFF, 0.85f));
    return image;
}

// Stamp over a race already played on the tournament screen: a green burst
// with a tick in its upper half, the lower half left clear for the time.
Image Burst(bool firstRace)
{
    // Sized to the middle of a 140-pixel race picture, where its card is.
    Image image(140, 140);
    image.FillShape(Star(70, 70, 52, 42, 16), Hex(0x2FA83A, 0.6f));
    image.FillShape(Ring(Star(70, 70, 52, 42, 16), 2.5f), Hex(0xFFFFFF, 0.9f));
    const Shape tick = Union(Segment(50, 56, 64, 70, 6.5f), Segment(64, 70, 92, 40, 6.5f));
    // The tick is moved before it is grown, so its outline moves with it. For the first race it
    // sits 12 pixels lower, its corner at y 82 instead of 70.
    const Shape placed = firstRace ? Moved(tick, 0, 12) : tick;
    image.FillShape(Grow(placed, 3.5f), kNavy);
    image.FillShape(placed, Hex(0xFFFFFF));
    return image;
}

Image LostStamp(Typeface& typeface)
{
    Image image(256, 256);
    image.FillShape(Ring(Circle(128, 128, 110), 10), Hex(0xF2405B, 0.9f));
    // The bar runs from lower left to upper right. Its ends are about 107 pixels from the centre,
    // so they run into the ring of radius 110 instead of stopping short.
    image.FillShape(Segment(52, 204, 204, 52, 9), Hex(0xF2405B, 0.9f));
    TextStyle text = Coloured(64, Hex(0xFFB0B8), Hex(0xF2405B));
    // Set after Coloured has filled in the style, which would otherwise overwrite it. The word is
    // drawn last, over the bar.
    text.outline = Hex(0x5A0A18);
    DrawText(image, typeface, "LOST!", text, 128, 128, Align::Centre, 220);
    return image;
}

Image WinStar()
{
    Image image(96, 96);
    image.FillShape(Star(48, 49, 46, 20, 5), kNavy);
    image.FillShape(Star(48, 49, 40, 17, 5), Radial(Hex(0xFFFFFF), Hex(0xFFC21E), 44, 42, 40));
    return image;
}

// The soft card behind the result overlays.
Image WinBlot()
{
    Image image(738, 560);
    const Shape card = RoundBox(6, 6, 726, 548, 48);
    // The card is half transparent, so this darker layer shows through it as well as round its
    // edge. Grown by 4 it reaches from 2 to 736 across and 2 to 558 down, still inside the
    // picture.
    image.FillShape(Grow(card, 4), Hex(0x16225C, 0.75f));
    image.FillShape(card, Vertical(Hex(0x7FD6FF, 0.82f), Hex(0x2B7FE0, 0.82f), 0, 560));
    image.FillShape(Intersect(Grow(card, -10), [](float, float y) { return y - 180; }), Hex(0xFFFFFF, 0.12f));
    Dice dice(31);
    for (int i = 0; i < 18; ++i) {
        const float x = dice.Range(30, 708);
        const float y = dice.Range(30, 530);
        // Only one draw per statement, for the same reason as in Dust: the order of the draws
        // fixes the picture.
        image.FillShape(Star(x, y, dice.Range(4, 9), 2, 4), Hex(0xFFFFFF, 0.35f));
    }
    return image;
}

Image BigStar()
{
    Image image(670, 600);
    for (int i = 0; i < 24; ++i) {
        const float a0 = static_cast<float>(i) * kPi / 12;
        // Each ray is 7.5 degrees wide and a new one starts every 15, so rays and gaps are equally
        // wide.
        const float a1 = a0 + kPi / 24;
        // The rays run to 700, well beyond the picture's corners at about 450, but their paint has
        // faded to nothing at 330. Their straight outer edges therefore never show.
        image.FillShape(Polygon({335, 300, 335 + 700 * std::cos(a0), 300 + 700 * std::sin(a0), 335 + 700 * std::cos(a1),
                                 300 + 700 * std::sin(a1)}),
                        Radial(Hex(0xFFF3A0, 0.55f), Hex(0xFFF3A0, 0), 335, 300, 330));
    }
    image.FillShape(Star(335, 310, 280, 130, 5), Hex(0xFF9A1F, 0.9f));
    image.FillShape(Star(335, 310, 262, 120, 5), Radial(Hex(0xFFFBD8), Hex(0xFFC93A), 320, 280, 260));
    return image;
}

// The loader: a hamster in its ball that fills with colour from the bottom (the
// game draws the grey picture, then the coloured one cut to the progress).
Image LoaderBall(bool grey)
{
    Image image(128, 128);
    // The ball is drawn the same way for both versions, and the grey one is made from the finished
    // pixels. The two therefore match pixel for pixel, which the cut between them relies on.
    BallWithHamster(image, 64, 62, 56, 0);
    if (grey) {
        for (int y = 0; y < 128; ++y) {
            for (int x = 0; x < 128; ++x) {
                Color c = image.At(x, y);
                // The usual brightness weights, which add up to 1. The result is then squeezed and
                // tinted slightly blue: black becomes 0.1, 0.1, 0.12 and white 0.9, 0.9, 0.97.
                // Alpha is kept so that the silhouette stays the same.
                const float l = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
                image.Set(x, y, {l * 0.8f + 0.1f, l * 0.8f + 0.1f, l * 0.85f + 0.12f, c.a});
            }
        }
    }
    return image;
}

Image LoadingSwirl()
{
    Image image(64, 64);
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * kPi / 4;
        // Size and opacity grow together round the circle, from radius 3 at 0.3 to radius 7.9 at
        // 0.93. The jump from the largest dot back to the smallest is what makes a turning picture
        // read as motion.
        const float r = 3 + static_cast<float>(i) * 0.7f;
        image.FillShape(Circle(32 + 22 * std::cos(a), 32 + 22 * std::sin(a), r), Hex(0xFFFFFF, 0.3f + 0.09f * static_cast<float>(i)));
    }
    return image;
}

Image Caret(int size)
{
    Image image(size, size);
    const float s = static_cast<float>(size);
    // The fourth corner, at 0.34 of the width, notches the back edge, so this is an arrowhead
    // pointing right and not a plain triangle.
    const Shape arrow = Polygon({s * 0.18f, s * 0.12f, s * 0.88f, s * 0.5f, s * 0.18f, s * 0.88f, s * 0.34f, s * 0.5f});
    image.FillShape(Grow(arrow, std::max(1.5f, s * 0.07f)), kNavy);
    image.FillShape(arrow, Vertical(Hex(0xFFF58A), Hex(0xFF9A1F), s * 0.12f, s * 0.88f));
    return image;
}

// The selection marker beside a menu region: a glossy ball pointing right
// (the game mirrors it for the right-hand side).
Image MenuSelect()
{
    // The shape with its outline stays inside the layout's marker box (menu_layout::kMarkerShape), the point
    // towards +x: centred beside a region, the marker then ends short of it.
    Image image(128, 128);
    // The triangle's back corners are 15 above and below the middle at x 44, where the ball still
    // reaches about 16. They lie hidden inside it, and the point grows out of the ball without a
    // step.
    const Shape pointer = Union(Circle(34, 64, 19), Polygon({44, 49, 61, 64, 44, 79}));
    image.FillShape(Grow(pointer, 5), kNavy);
    image.FillShape(pointer, Vertical(Hex(0xFFF58A), Hex(0xFF8A1E), 45, 83));
    image.FillShape(Ellipse(29, 55, 9, 5), Hex(0xFFFFFF, 0.7f));
    return image;
}

Image Slider()
{
    Image image(60, 24);
    Panel(image, 3, 2, 54, 18, kSun, 9, 2.5f);
    for (int i = 0; i < 3; ++i) {
        // The three grip lines stand at x 24, 30 and 36, centred on the 60-pixel picture.
        image.FillShape(Segment(24 + static_cast<float>(i) * 6, 8, 24 + static_cast<float>(i) * 6, 15, 1), kNavy);
    }
    return image;
}

Image ButtonHighlight()
{
    Image image(131, 90);
    // Same picture size and side margins as DialogButton, with 4 pixels more above and below.
    // Drawn at the same place, the hollow ring frames the button and leaves its label visible.
    const Shape ring = Ring(RoundBox(6, 6, 119, 78, 22), 5);
    image.FillShape(Grow(ring, 3), Hex(0xFFF58A, 0.5f));
    image.FillShape(ring, Hex(0xFFFFFF));
    return image;
}

Image DialogButton(Typeface& typeface, const char* label, Color base)
{
    Image image(131, 90);
    Button(image, typeface, 6, 10, 119, 70, label, base);
    return image;
}

Image PlayerBox()
{
    Image image(160, 100);
    const Shape box = RoundBox(4, 4, 152, 92, 20);
    image.FillShape(Grow(box, 3), Hex(0x16225C, 0.8f));
    image.FillShape(box, Vertical(Hex(0x5AD2FF, 0.7f), Hex(0x1C6FD8, 0.7f), 4, 96));
    return image;
}

Image TitleHalf(Typeface& typeface, const char* text)
{
    Image image(256, 128);
    TextStyle style = Headline(104);
    style.outlineWidth = 8;
    style.shadowDrop = 6;
    DrawText(image, typeface, text, style, 128, 64, Align::Centre, 250, 124);
    return image;
}

Image Hammy(int pose)
{
    Image image(128, 128);
    // Poses 1, 2 and 3 shift the ball by -6, 0 and 6 pixels. With radius 58 the outer two just
    // touch the left and right edge, so a further pose would run out of the picture.
    const float lean = static_cast<float>(pose - 2) * 6;
    BallWithHamster(image, 64 + lean, 64, 58, pose - 1);
    return image;
}

// Initialising this constant is what registers the generator; its value is not read here. The
// pictures are drawn when the lambda is called with a sink.
const bool kRegistered = RegisterGenerator("sprites", [](ContentSink& sink) {
    Typeface& typeface = sink.Fonts();
    auto put = [&](const std::string& name, const Image& image) { sink.WritePicture("textures\\" + name, image); };
    put("star.png", StarSprite());
    put("sparkle.png", Sparkle());
    put("dust.png", Dust());
    put("sweat.png", Sweat());
    put("safecircle.png", SafeCircle());
    put("ballborder.png", BallBorder());
    put("ballburner.png", BallBurner());
    put("weaselbox.png", WeaselBox(typeface));
    put("timerblot.png", TimerBlot());
    for (int layer = 1; layer <= 4; ++layer) {
        put("target" + std::to_string(layer) + ".png", KeptOffBorder(TargetLayer(typeface, layer)));
    }
    {
        // The padlock of the lock tiles, small.
        Image lock(48, 48);
        const float s = 48;
        // The ring is cut off below y 19.2. Its outline reaches down to 21, past the top of the
        // body at 20.2, and the body is painted afterwards, so no gap shows between them.
        const Shape shackle = Subtract(Ring(Ellipse(s * 0.5f, s * 0.38f, s * 0.22f, s * 0.24f), s * 0.06f),
                                       [=](float, float y) { return s * 0.40f - y; });
        lock.FillShape(Grow(shackle, 1.8f), kNavy);
        lock.FillShape(shackle, Vertical(Hex(0xF2F4F8), Hex(0x9AA3B5), 4, 22));
        ShapePanel(lock, RoundBox(s * 0.2f, s * 0.42f, s * 0.6f, s * 0.46f, 5), s * 0.42f, s * 0.88f, Hex(0xE0A43A), 2);
        lock.FillShape(Circle(24, 29, 3.5f), kNavy);
        lock.FillShape(RoundBox(22.8f, 29, 2.4f, 8, 1), kNavy);
        put("lock.png", lock);
    }
    put("trophy_bronze.png", Trophy(Hex(0xE59A5C), Hex(0x8A4A1E), 64, 80, false));
    put("trophy_silver.png", Trophy(Hex(0xE6ECF4), Hex(0x7D8AA0), 64, 80, false));
    put("trophy_gold.png", Trophy(Hex(0xFFE066), Hex(0xC98A0E), 64, 80, false));
    put("trophy_diamond.png", Trophy(Hex(0xCFF6FF), Hex(0x4FA8E0), 120, 150, true));
    // The medals use the same pairs of light and dark colours as the trophies above. Change both
    // together to keep a metal the same in both places.
    put("bronzeicon.png", KeptOffBorder(Medal(Hex(0xE59A5C), Hex(0x8A4A1E), false, 40)));
    put("silvericon.png", KeptOffBorder(Medal(Hex(0xE6ECF4), Hex(0x7D8AA0), false, 40)));
    put("goldicon.png", KeptOffBorder(Medal(Hex(0xFFE066), Hex(0xC98A0E), false, 40)));
    put("diamondicon.png", KeptOffBorder(Medal(Hex(0xCFF6FF), Hex(0x4FA8E0), true, 40)));
    put("scrollmore.png", ScrollMore());
    put("Burst.png", Burst(false));
    put("Burst_lvl1.png", Burst(true));
    put("Lost.png", LostStamp(typeface));
    put("win_star.png", WinStar());
    put("win_blot.png", WinBlot());
    put("newscore_bigstar.png", BigStar());
    put("Loader.png", LoaderBall(false));
    put("Loader(Grey).png", LoaderBall(true));
    put("Loadingswirl.png", LoadingSwirl());
    // The two sizes are drawn separately rather than scaled, so each gets an outline in
    // proportion: about 1.7 pixels at 24 and 3.4 at 48.
    put("caret.png", Caret(24));
    put("timetrials_caret.png", Caret(48));
    put("menuselect.png", MenuSelect());
    put("slider.png", KeptOffBorder(Slider()));
    put("buttonhilite.png", KeptOffBorder(ButtonHighlight()));
    put("yesbutton.png", DialogButton(typeface, "YES", kLeaf));
    put("nobutton.png", DialogButton(typeface, "NO", kCherry));
    put("okbutton.png", DialogButton(typeface, "OK", Hex(0x3D9BFF)));
    put("party_playerbox.png", PlayerBox());
    put("titletext-left.png", TitleHalf(typeface, "QUOR"));
    put("titletext-right.png", TitleHalf(typeface, "BIT"));
    for (int pose = 1; pose <= 3; ++pose) {
        put("hammy" + std::to_string(pose) + ".png", KeptOffBorder(Hammy(pose)));
    }
});

}  // namespace
}  // namespace forge
