// Hamster portraits (chooser, tournament, party, winner) and the race
// pictures (tournament list, time trials, choosers, practice menu). Every
// hamster number keeps one fur colour everywhere, matching its skin texture.
#include "forge.h"
#include "race_pictures.h"
#include "style.h"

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
void Motif(Image& image, int motif, float x, float y, float s)
{
    const float cx = x + s / 2;
    const float cy = y + s / 2;
    const Color ink = Hex(0xFFFFFF, 0.9f);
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
    case 4:  // a tower
        image.FillShape(Union(RoundBox(cx - s * 0.18f, y + s * 0.3f, s * 0.36f, s * 0.65f, 3),
                              Polygon({cx - s * 0.25f, y + s * 0.32f, cx, y + s * 0.05f, cx + s * 0.25f, y + s * 0.32f})),
                        ink);
        break;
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

// The card of a race, filling 256 x 256.
Image RaceCard(Typeface& typeface, int race)
{
    const RaceLook& look = kRaces[static_cast<std::size_t>(race)];
    Image image(256, 256);
    const Shape card = RoundBox(8, 8, 240, 240, 36);
    image.FillShape(Grow(card, 6), kNavy);
    image.FillShape(card, Vertical(Hex(look.top), Hex(look.bottom), 8, 248));
    Image motif(256, 256);
    Motif(motif, look.motif, 58, 34, 140);
    image.Draw(motif, 0, 0, 0.55f);
    image.FillShape(Intersect(Grow(card, -6), [](float, float y) { return y - 110; }), Hex(0xFFFFFF, 0.18f));
    TextStyle number = Headline(120);
    number.outlineWidth = 9;
    DrawText(image, typeface, std::to_string(race + 1), number, 128, 118, Align::Centre, 200, 140);
    DrawText(image, typeface, look.title, Plain(40), 128, 212, Align::Centre, 216, 50);
    return image;
}

Image PracticePicture(Typeface& typeface, int race)
{
    const RaceLook& look = kRaces[static_cast<std::size_t>(race)];
    Image image(56, 40);
    const Shape card = RoundBox(3, 3, 50, 34, 9);
    image.FillShape(Grow(card, 2.5f), kNavy);
    image.FillShape(card, Vertical(Hex(look.top), Hex(look.bottom), 3, 37));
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

}  // namespace forge
