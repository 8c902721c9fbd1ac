// Hamster portraits (chooser, tournament, party, winner) and the race
// pictures (tournament list, time trials, choosers, practice menu). Every
// hamster number keeps one fur colour everywhere, matching its skin texture.
#include "forge.h"
#include "race_pictures.h"
#include "style.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace forge {
namespace {

using namespace style;

constexpr float kPi = 3.14159265f;

// A standing hamster filling a w x h picture, clear of its edges; cheering
// raises its paws. Seen from the front, slightly turned: a round body with a
// light belly, pink hands and feet, and the face of its number.
Image StandingHamster(int index, int width, int height, bool cheering)
{
    Image image(width, height);
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    const HamsterLook look = LookOf(index);
    const float o = std::max(2.5f, w * 0.025f);
    const float cx = w / 2;
    image.FillShape(Ellipse(cx, h * 0.93f, w * 0.34f, h * 0.035f), Hex(0x0B1540, 0.25f));
    // Feet.
    for (float side : {-1.0f, 1.0f}) {
        const Shape foot = Ellipse(cx + side * w * 0.17f, h * 0.9f, w * 0.11f, h * 0.04f);
        image.FillShape(Grow(foot, o), kNavy);
        image.FillShape(foot, Hex(0xFFB3C1));
    }
    // A pear of a body, wider at the hips.
    const Shape body = Union(Ellipse(cx, h * 0.68f, w * 0.36f, h * 0.25f), Ellipse(cx, h * 0.55f, w * 0.3f, h * 0.2f));
    image.FillShape(Grow(body, o), kNavy);
    image.FillShape(body, Vertical(Lighter(look.fur, 0.15f), Darker(look.fur, 0.15f), h * 0.4f, h * 0.93f));
    if (look.marking == Marking::Band) {
        image.FillShape(Intersect(body, RoundBox(0, h * 0.6f, w, h * 0.09f, 2)), look.mark);
    } else if (look.marking == Marking::Patches) {
        image.FillShape(Intersect(body, Union(Ellipse(cx - w * 0.28f, h * 0.62f, w * 0.12f, h * 0.1f),
                                              Ellipse(cx + w * 0.3f, h * 0.78f, w * 0.1f, h * 0.08f))),
                        look.mark);
    }
    image.FillShape(Ellipse(cx, h * 0.71f, w * 0.23f, h * 0.18f), Vertical(Lighter(look.belly, 0.3f), look.belly, h * 0.55f, h * 0.9f));
    // Hands: at the chest, or up in the air (kept inside the picture).
    for (float side : {-1.0f, 1.0f}) {
        if (cheering) {
            const float hx = cx + side * w * 0.36f;
            const float hy = h * 0.3f;
            const Shape arm = Segment(cx + side * w * 0.24f, h * 0.52f, hx, hy, w * 0.055f);
            image.FillShape(Grow(arm, o), kNavy);
            image.FillShape(arm, look.fur);
            const Shape hand = Circle(hx, hy, w * 0.05f);
            image.FillShape(Grow(hand, o), kNavy);
            image.FillShape(hand, Hex(0xFFB3C1));
        } else {
            const Shape paw = Ellipse(cx + side * w * 0.1f, h * 0.58f, w * 0.065f, h * 0.045f);
            image.FillShape(Grow(paw, o), kNavy);
            image.FillShape(paw, Hex(0xFFB3C1));
        }
    }
    HamsterFace(image, cx, h * 0.33f, w * 0.3f, index);
    if (index == 9) {
        // The computer's hamster wears a little antenna.
        image.FillShape(Segment(cx, h * 0.1f, cx, h * 0.05f, 2), kNavy);
        image.FillShape(Circle(cx, h * 0.05f, 5), kCherry);
    }
    return image;
}

Image PartyHamster(Typeface& typeface, int choice)
{
    Image image(150, 150);
    image.FillShape(Circle(75, 75, 70), Radial(Hex(0xFFFFFF, 0.55f), Hex(0xFFFFFF, 0), 75, 75, 70));
    if (choice == 9) {
        // No controller: the computer plays this hamster.
        HamsterFace(image, 75, 76, 42, 9, false);
        TextStyle style = Plain(20);
        DrawText(image, typeface, "COMPUTER", style, 75, 134, Align::Centre, 140);
    } else {
        HamsterFace(image, 75, 82, 48, choice);
    }
    return image;
}

Image PartyOff(Typeface& typeface)
{
    Image image(150, 150);
    image.FillShape(Grow(Circle(75, 75, 50), 5), kNavy);
    image.FillShape(Circle(75, 75, 50), Vertical(Hex(0xC9CFDB), Hex(0x7D8799), 25, 125));
    DrawText(image, typeface, "OFF", Plain(40), 75, 75, Align::Centre, 90);
    return image;
}

struct RaceLook {
    const char* file;      // tournament picture
    const char* practice;  // practice-menu picture
    const char* title;
    std::uint32_t top;
    std::uint32_t bottom;
    int motif;
};

// Races 1-15 in tournament order.
constexpr std::array<RaceLook, 15> kRaces = {{
    {"tourney-beginner.png", "Textures\\practice-level1.png", "WARM-UP", 0xFFB3DA, 0xF26AAE, 0},
    {"tourney-cascade.png", "Textures\\practice-cascade.png", "BEGINNER", 0xFFD58A, 0xFF8A1E, 1},
    {"tourney-intermediate.png", "Textures\\practice-level2.png", "INTERMEDIATE", 0xB3C8FF, 0x5A78F0, 2},
    {"tourney-dizzy.png", "Textures\\practice-level3.png", "DIZZY", 0xB8F5A0, 0x3DBA2E, 3},
    {"tourney-Tower.png", "Textures\\practice-level4.png", "TOWER", 0xFFE9A0, 0xE0A43A, 4},
    {"tourney-Up.png", "Textures\\practice-up.png", "UP", 0xD9B8FF, 0x8E4FE0, 5},
    {"tourney-Neon.png", "Textures\\practice-neon.png", "NEON", 0x5A3D8A, 0x15102A, 6},
    {"tourney-Expert.png", "Textures\\practice-level5.png", "EXPERT", 0xFFA0A0, 0xD92B3A, 7},
    {"tourney-Odd.png", "Textures\\practice-level6.png", "ODD", 0xFFD27A, 0xE07A1E, 8},
    {"tourney-Toob.png", "Textures\\practice-level8.png", "TOOB", 0x9FF2EA, 0x1FA6B8, 9},
    {"tourney-Wobbly.png", "Textures\\practice-level7.png", "WOBBLY", 0xD2F59A, 0x78B83A, 10},
    {"tourney-Glass.png", "Textures\\practice-glass.png", "GLASS", 0xE6FBFF, 0x8CCBE6, 11},
    {"tourney-Sky.png", "Textures\\practice-level9.png", "SKY", 0xC9EEFF, 0x3D9BFF, 12},
    {"tourney-Master.png", "Textures\\practice-level10.png", "MASTER", 0xF5E19A, 0xB8902E, 13},
    {"tourney-Impossible.png", "Textures\\practice-impossible.png", "IMPOSSIBLE", 0xFF6B6B, 0x6E0A14, 14},
}};

// The race's emblem, drawn in a square of side s at (x, y).
void Motif(Image& image, int motif, float x, float y, float s, Color ink)
{
    const float cx = x + s / 2;
    const float cy = y + s / 2;
    switch (motif) {
    case 0:  // a gentle slope
        image.FillShape(Polygon({x, y + s, x + s, y + s * 0.45f, x + s, y + s}), ink);
        break;
    case 1:  // cascading steps
        for (int i = 0; i < 4; ++i) {
            const float f = static_cast<float>(i);
            image.FillShape(RoundBox(x + f * s * 0.22f, y + s * 0.25f + f * s * 0.18f, s * 0.3f, s * 0.12f, 3), ink);
        }
        break;
    case 2:  // a squiggle
        for (int i = 0; i < 24; ++i) {
            const float t0 = static_cast<float>(i) / 24;
            const float t1 = static_cast<float>(i + 1) / 24;
            image.FillShape(Segment(x + t0 * s, cy + std::sin(t0 * 4 * kPi) * s * 0.22f, x + t1 * s,
                                    cy + std::sin(t1 * 4 * kPi) * s * 0.22f, s * 0.05f),
                            ink);
        }
        break;
    case 3:  // a swirl
        for (int i = 0; i < 40; ++i) {
            const float a = static_cast<float>(i) * 0.3f;
            const float r = static_cast<float>(i) * s * 0.011f;
            image.FillShape(Circle(cx + r * std::cos(a), cy + r * std::sin(a), s * 0.035f), ink);
        }
        break;
    case 4: {  // a castle tower: battlements on top, a door below
        Shape tower = RoundBox(cx - s * 0.2f, y + s * 0.28f, s * 0.4f, s * 0.67f, 3);
        for (int k = 0; k < 3; ++k) {
            tower = Union(tower, RoundBox(cx - s * 0.26f + static_cast<float>(k) * s * 0.2f, y + s * 0.12f, s * 0.12f, s * 0.2f, 2));
        }
        tower = Union(tower, RoundBox(cx - s * 0.26f, y + s * 0.24f, s * 0.52f, s * 0.1f, 2));
        image.FillShape(Subtract(tower, Union(Ellipse(cx, y + s * 0.86f, s * 0.08f, s * 0.12f), Circle(cx, y + s * 0.47f, s * 0.05f))), ink);
        break;
    }
    case 5:  // up arrow
        image.FillShape(Polygon({cx, y + s * 0.05f, cx + s * 0.35f, y + s * 0.45f, cx + s * 0.14f, y + s * 0.45f,
                                 cx + s * 0.14f, y + s * 0.95f, cx - s * 0.14f, y + s * 0.95f, cx - s * 0.14f,
                                 y + s * 0.45f, cx - s * 0.35f, y + s * 0.45f}),
                        ink);
        break;
    case 6:  // neon rings
        image.FillShape(Ring(Circle(cx, cy, s * 0.36f), s * 0.04f), Hex(0xFF4FD8));
        image.FillShape(Ring(Circle(cx, cy, s * 0.22f), s * 0.04f), Hex(0x4FF2FF));
        break;
    case 7:  // a bell
        image.FillShape(Union(Intersect(Circle(cx, cy + s * 0.05f, s * 0.32f), [=](float, float py) { return py - (cy + s * 0.25f); }),
                              Circle(cx, cy + s * 0.32f, s * 0.08f)),
                        ink);
        break;
    case 8:  // a question mark
        image.FillShape(Union(Subtract(Ring(Circle(cx, cy - s * 0.12f, s * 0.2f), s * 0.07f),
                                       Polygon({cx - s * 0.4f, cy - s * 0.1f, cx, cy + s * 0.1f, cx - s * 0.4f, cy + s * 0.3f})),
                              Union(Segment(cx, cy + s * 0.08f, cx, cy + s * 0.2f, s * 0.07f), Circle(cx, cy + s * 0.38f, s * 0.08f))),
                        ink);
        break;
    case 9:  // a tube
        image.FillShape(Ring(Ellipse(cx, cy, s * 0.38f, s * 0.22f), s * 0.08f), ink);
        break;
    case 10:  // waves
        for (int row = 0; row < 3; ++row) {
            for (int i = 0; i < 16; ++i) {
                const float t0 = static_cast<float>(i) / 16;
                const float t1 = static_cast<float>(i + 1) / 16;
                const float by = y + s * (0.3f + 0.2f * static_cast<float>(row));
                image.FillShape(Segment(x + t0 * s, by + std::sin(t0 * 6 * kPi) * s * 0.06f, x + t1 * s,
                                        by + std::sin(t1 * 6 * kPi) * s * 0.06f, s * 0.04f),
                                ink);
            }
        }
        break;
    case 11:  // a glass pane
        image.FillShape(Ring(RoundBox(x + s * 0.15f, y + s * 0.15f, s * 0.7f, s * 0.7f, 6), s * 0.04f), ink);
        image.FillShape(Segment(x + s * 0.3f, y + s * 0.6f, x + s * 0.5f, y + s * 0.3f, s * 0.03f), ink);
        image.FillShape(Segment(x + s * 0.45f, y + s * 0.7f, x + s * 0.7f, y + s * 0.35f, s * 0.03f), ink);
        break;
    case 12:  // a cloud
        image.FillShape(Union(Union(Circle(cx - s * 0.18f, cy + s * 0.05f, s * 0.18f), Circle(cx + s * 0.05f, cy - s * 0.08f, s * 0.24f)),
                              Union(Circle(cx + s * 0.25f, cy + s * 0.07f, s * 0.16f), RoundBox(cx - s * 0.36f, cy + s * 0.02f, s * 0.76f, s * 0.2f, s * 0.1f))),
                        ink);
        break;
    case 13:  // a crown
        image.FillShape(Polygon({x + s * 0.12f, y + s * 0.75f, x + s * 0.12f, y + s * 0.3f, x + s * 0.32f, y + s * 0.5f,
                                 cx, y + s * 0.2f, x + s * 0.68f, y + s * 0.5f, x + s * 0.88f, y + s * 0.3f, x + s * 0.88f,
                                 y + s * 0.75f}),
                        ink);
        break;
    default:  // a skull-less warning: exclamation mark
        image.FillShape(Union(RoundBox(cx - s * 0.08f, y + s * 0.1f, s * 0.16f, s * 0.52f, s * 0.06f), Circle(cx, y + s * 0.8f, s * 0.09f)), ink);
        break;
    }
}

// The card of a race, filling 256 x 256: a little view of the race's world
// in its colours (a sky fading to the horizon, hills at two depths, the
// course winding in from the front with a ball on it, the race's landmark
// standing at its end), its number on a badge and its name along the bottom.
Image RaceCard(Typeface& typeface, int race)
{
    const RaceLook& look = kRaces[static_cast<std::size_t>(race)];
    const Color top = Hex(look.top), bottom = Hex(look.bottom);
    Image scene(256, 256);
    const bool night = look.motif == 6;
    scene.FillPaint(Vertical(night ? Hex(0x0C0820) : Lighter(top, 0.45f), night ? Hex(0x3A2266) : Lighter(top, 0.1f), 0, 150));
    Dice dice(static_cast<unsigned>(race) * 7 + 3);
    if (night) {
        for (int i = 0; i < 30; ++i) {
            scene.FillShape(Circle(dice.Range(0, 256), dice.Range(0, 140), dice.Range(0.8f, 2.0f)), Hex(0xFFFFFF, 0.8f));
        }
    } else {
        for (int i = 0; i < 3; ++i) {
            const float cx = dice.Range(20, 236), cy = dice.Range(22, 70), r = dice.Range(12, 20);
            scene.FillShape(Union(Union(Circle(cx, cy, r), Circle(cx + r, cy + 4, r * 0.75f)), Circle(cx - r, cy + 5, r * 0.65f)),
                            Hex(0xFFFFFF, 0.85f));
        }
    }
    // Hills far (pale, in the fog) and near (in the race's deeper colour).
    const Color far = Mix(bottom, night ? Hex(0x2A1850) : Lighter(top, 0.45f), 0.55f);
    scene.FillShape(Union(Circle(40, 230, 110), Union(Circle(170, 250, 120), Circle(270, 220, 90))), far);
    scene.FillShape(Union(Circle(-10, 300, 130), Circle(250, 310, 140)), Mix(bottom, Hex(0x16225C), 0.25f));
    // The landmark on the horizon.
    Image landmark(256, 256);
    Motif(landmark, look.motif, 86, 58, 96, Hex(0xFFFFFF));
    const Color mark = night ? Hex(0xFF6BE8) : Mix(bottom, kNavy, 0.3f);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const Color c = landmark.At(x, y);
            if (c.a > 0) {
                scene.Blend(x, y, {mark.r, mark.g, mark.b, 1.0f}, c.a);
            }
        }
    // The course: a ribbon winding from the front up to the landmark, with its edge trim.
    const float bend = (race % 2 == 0 ? 1.0f : -1.0f) * 40;
    auto courseAt = [&](float t) {  // t = 0 at the front, 1 at the landmark
        const float y = 250 - t * 105;
        const float x = 128 + bend * std::sin(t * 3.14159f) * (1 - 0.3f * t);
        const float half = 50 * (1 - t) + 10 * t;
        return std::array<float, 3>{x, y, half};
    };
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < 40; ++i) {
            const auto a = courseAt(static_cast<float>(i) / 40), b = courseAt(static_cast<float>(i + 1) / 40);
            const float grow = pass == 0 ? 5.0f : 0.0f;
            const Shape piece = Polygon({a[0] - a[2] - grow, a[1] + 0.5f, a[0] + a[2] + grow, a[1] + 0.5f, b[0] + b[2] + grow,
                                         b[1] - 0.5f, b[0] - b[2] - grow, b[1] - 0.5f});
            const bool light = (i / 3) % 2 == 0;
            scene.FillShape(piece, pass == 0 ? kNavy : (light ? Lighter(top, 0.55f) : Lighter(bottom, 0.35f)));
        }
    }
    const auto ball = courseAt(0.58f);
    BallWithHamster(scene, ball[0], ball[1] - 14, 16, race % 9);
    // The card: the scene inside a rounded frame, the number on a badge, the name on a band.
    Image image(256, 256);
    const Shape card = RoundBox(8, 8, 240, 240, 36);
    image.FillShape(Grow(card, 6), kNavy);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const float inside = std::clamp(0.5f - card(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f), 0.0f, 1.0f);
            if (inside > 0) {
                image.Blend(x, y, scene.At(x, y), inside);
            }
        }
    image.FillShape(Intersect(Grow(card, -5), [](float, float y) { return 60 - y; }), Hex(0xFFFFFF, 0.14f));
    image.FillShape(Intersect(card, RoundBox(0, 186, 256, 62, 0)), Hex(0x16225C, 0.55f));
    const Shape badge = Circle(52, 52, 34);
    image.FillShape(Grow(badge, 5), kNavy);
    image.FillShape(badge, Vertical(Lighter(top, 0.3f), bottom, 18, 86));
    TextStyle number = Headline(race + 1 >= 10 ? 40 : 48);
    number.outlineWidth = 5;
    DrawText(image, typeface, std::to_string(race + 1), number, 52, 52, Align::Centre, 60, 60);
    DrawText(image, typeface, look.title, Plain(36), 128, 216, Align::Centre, 216, 44);
    return image;
}

Image PracticePicture(Typeface& typeface, int race)
{
    const RaceLook& look = kRaces[static_cast<std::size_t>(race)];
    Image image(56, 40);
    const Shape card = RoundBox(4.5f, 4.5f, 47, 31, 9);
    image.FillShape(Grow(card, 2.5f), kNavy);
    image.FillShape(card, Vertical(Hex(look.top), Hex(look.bottom), 4.5f, 35.5f));
    TextStyle number = Headline(26);
    number.outlineWidth = 2.5f;
    number.shadowDrop = 2;
    DrawText(image, typeface, std::to_string(race + 1), number, 28, 20, Align::Centre, 48, 34);
    return image;
}

const bool kRegistered = RegisterGenerator("portraits", [](ContentSink& sink) {
    Typeface& typeface = sink.Fonts();
    for (int i = 0; i <= 8; ++i) {
        sink.WritePicture("textures\\hamster" + std::to_string(i) + ".png", StandingHamster(i, 160, 200, false));
    }
    for (int i = 0; i <= 9; ++i) {
        sink.WritePicture("textures\\win_hamster" + std::to_string(i) + ".png", StandingHamster(i, 200, 250, true));
    }
    for (int choice = 0; choice <= 9; ++choice) {
        sink.WritePicture("textures\\party_ham" + std::to_string(choice + 1) + ".png", PartyHamster(typeface, choice));
    }
    sink.WritePicture("textures\\party_off.png", PartyOff(typeface));
    for (int race = 0; race < 15; ++race) {
        sink.WritePicture(std::string("textures\\") + kRaces[static_cast<std::size_t>(race)].file, RacePicture(typeface, race));
        sink.WritePicture(kRaces[static_cast<std::size_t>(race)].practice, PracticePicture(typeface, race));
    }
});

}  // namespace

// The tournament screen draws these 140 pixels wide, 95 pixels apart, and the
// next race at 256: the card keeps to the middle two thirds (168 of 256) so
// neighbours do not cover each other.
Image RacePicture(Typeface& typeface, int race)
{
    Image image(256, 256);
    image.Draw(RaceCard(typeface, race).Scaled(kRaceCardSize, kRaceCardSize), kRaceCardInset, kRaceCardInset);
    return image;
}

void RaceMotif(Image& image, int race, float x, float y, float s, Color ink)
{
    Motif(image, kRaces[static_cast<std::size_t>(race % 15)].motif, x, y, s, ink);
}

Color RaceColourTop(int race) { return Hex(kRaces[static_cast<std::size_t>(race % 15)].top); }
Color RaceColourBottom(int race) { return Hex(kRaces[static_cast<std::size_t>(race % 15)].bottom); }

}  // namespace forge
