// Full-screen pictures: the title, loading and help screens, the tournament,
// time-trial, skill and hamster-choice backgrounds, the party screens and
// their parts. Everything a screen hit-tests is drawn inside its region from
// the game's layout table.
#include "forge.h"
#include "race_pictures.h"
#include "style.h"

#include "game/menu_layout.h"

#include <array>
#include <cmath>
#include <span>

namespace forge {
namespace {

using namespace style;
namespace layout = menu_layout;

// Paints each screen picture in memory as an Image, mostly in the order backdrop, panels, then
// shapes and text, because later drawing covers earlier drawing. The registration at the end hands
// a callback to the generator registry; when it runs, it calls the painters one after another and
// writes each result to the sink under textures. Painters that need finished race pictures take
// the whole ContentSink, while the others take at most its typeface. Buttons, tiles and stages get
// their coordinates from the menu_layout tables, so a change in a table needs the pictures
// generated again to stay in step.
constexpr float kPi = 3.14159265f;

// Passes the region's rectangle on unchanged, so the painted button takes its place and size from
// the table alone. Labels may hold a line break, as in "TAKE\nBACK".
void RegionButton(Image& image, Typeface& typeface, const layout::Region& r, const char* label, Color base)
{
    Button(image, typeface, r.x, r.y, r.width, r.height, label, base);
}

Image Title(Typeface& typeface)
{
    Image image(800, 600);
    SkyBackdrop(image, 1);
    // Rolling green hills along the bottom.
    image.FillShape(Union(Circle(120, 820, 330), Circle(700, 860, 380)), Vertical(Hex(0x8BE86A), Hex(0x2FA83A), 480, 600));
    // The front hill peaks at 980 - 470 = 510, lower than the side hills at 490 and 480, and is
    // painted after them so that it overlaps their feet. Its gradient starts at the same 510; move
    // the circle and the gradient together.
    image.FillShape(Circle(400, 980, 470), Vertical(Hex(0x7CDB5A), Hex(0x278F30), 510, 600));
    TextStyle logo = Headline(132);
    logo.outlineWidth = 11;
    logo.shadowDrop = 9;
    logo.tracking = 2;
    DrawText(image, typeface, "QUORBIT", logo, 400, 118, Align::Centre, 700, 170);
    TextStyle tag = Plain(28);
    DrawText(image, typeface, "ROLL, HAMSTER, ROLL!", tag, 400, 212, Align::Centre, 600);
    // Painted last so that the balls stand in front of the hills: the left one reaches down to 470
    // + 78 = 548, well below the hilltops.
    BallWithHamster(image, 110, 470, 78, 0);
    BallWithHamster(image, 690, 480, 70, 3);
    return image;
}

Image LoaderBackground(Typeface& typeface)
{
    Image image(800, 600);
    SkyBackdrop(image, 2);
    TextStyle logo = Headline(110);
    logo.outlineWidth = 9;
    DrawText(image, typeface, "QUORBIT", logo, 400, 230, Align::Centre, 680);
    DrawText(image, typeface, "LOADING...", Plain(34), 560, 500, Align::Right, 320);
    return image;
}

Image SkillBackground(Typeface& typeface)
{
    Image image(800, 600);
    SkyBackdrop(image, 3);
    DrawText(image, typeface, "CHOOSE YOUR SKILL!", Headline(54), 400, 110, Align::Centre, 740, 80);
    struct Card {
        const char* name;
        const char* line1;
        const char* line2;
        Color base;
        int stars;
    };
    // Card i is painted into skill region i, so the order here decides which region gets which
    // label. NORMAL goes into region 0, EASY into 1 and HARD into 2; reorder this list only
    // together with the layout table.
    const std::array<Card, 3> cards{{
        {"NORMAL", "THE REAL RACE", "NORMAL SCORE", Hex(0x3D9BFF), 2},
        {"EASY", "MORE TIME", "HALF THE SCORE", Hex(0x4CC23A), 1},
        {"HARD", "NO BONUS TIME", "DOUBLE SCORE!", Hex(0xF2405B), 3},
    }};
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const layout::Region& r = layout::kSkillMenuRegions[i];
        const Card& card = cards[i];
        // Leaves 6 pixels free on every side of the region, which is why the width and height
        // shrink by 12.
        Panel(image, r.x + 6, r.y + 6, r.width - 12, r.height - 12, card.base, 28, 5);
        DrawText(image, typeface, card.name, Headline(44), r.x + r.width / 2, r.y + 50, Align::Centre, r.width - 30);
        for (int s = 0; s < card.stars; ++s) {
            // Centres the row of stars on the card at 46 pixels apart. Three stars get offsets
            // -46, 0 and 46, two get -23 and 23, and one gets 0. The cast to float comes before
            // the halving; in whole numbers, two stars would get offsets 0 and 46 and sit off
            // centre.
            const float sx = r.x + r.width / 2 + (static_cast<float>(s) - static_cast<float>(card.stars - 1) / 2) * 46;
            // A larger navy star under the bright one forms the outline, 4 pixels at the points
            // (22 against 18).
            image.FillShape(Star(sx, r.y + r.height * 0.45f, 22, 9, 5), kNavy);
            image.FillShape(Star(sx, r.y + r.height * 0.45f, 18, 7.5f, 5), Radial(Hex(0xFFFFFF), kSun, sx, r.y + r.height * 0.43f, 18));
        }
        DrawText(image, typeface, card.line1, Plain(17), r.x + r.width / 2, r.y + r.height - 70, Align::Centre, r.width - 24);
        DrawText(image, typeface, card.line2, Plain(17), r.x + r.width / 2, r.y + r.height - 44, Align::Centre, r.width - 24);
    }
    return image;
}

Image Help(Typeface& typeface)
{
    Image image(800, 600);
    SkyBackdrop(image, 4);
    Panel(image, 40, 30, 720, 540, Hex(0x2B7FE0), 40, 5);
    DrawText(image, typeface, "HOW TO PLAY", Headline(52), 400, 80, Align::Centre, 600);
    const std::array<const char*, 9> lines = {
        "ROLL YOUR BALL TO THE GOAL",
        "BEFORE THE CLOCK RUNS OUT!",
        "",
        "STEER WITH THE MOUSE, THE ARROW KEYS OR A JOYSTICK.",
        "TIME LEFT AT THE GOAL IS CARRIED TO THE NEXT RACE",
        "AND COUNTS INTO YOUR SCORE.",
        "BEAT THE PAR TIME FOR A SUPER BONUS!",
        "FALLING OFF OR BREAKING YOUR BALL COSTS TIME.",
        "PRESS ANY KEY TO GO BACK",
    };
    // Rows are 44 pixels apart from y 150, and the last entry, whatever its index, gets the
    // headline style and 20 pixels more room. With nine entries it lands at 150 + 8 * 44 + 20 =
    // 522, inside the panel that ends at 570. A tenth entry would push it to 566, onto the panel's
    // edge.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const bool last = i + 1 == lines.size();
        DrawText(image, typeface, lines[i], last ? Headline(26) : Plain(21), 400, 150 + static_cast<float>(i) * 44 + (last ? 20 : 0),
                 Align::Centre, 660);
    }
    return image;
}

Image ChooseHamster(Typeface& typeface)
{
    Image image(800, 600);
    SkyBackdrop(image, 5, Hex(0xFFB3DA), Hex(0x9B5CF0));
    DrawText(image, typeface, "CHOOSE YOUR HAMSTER!", Headline(56), 400, 58, Align::Centre, 760, 84);
    // Paints just a shadow, a pedestal and a glow for each region, no hamster. The measurements
    // hang from by, 6 pixels above the region's bottom, so the stages line up along the regions'
    // lower edges.
    for (const layout::Region& r : layout::kHamsterChooserRegions) {
        const float cx = r.x + r.width / 2;
        const float by = r.y + r.height - 6;
        image.FillShape(Ellipse(cx, by, r.width * 0.46f, 16), Hex(0x16225C, 0.45f));
        // The gradient runs from by - 17 to by + 9, exactly the ellipse's top and bottom (centre
        // by - 4, radius 13). Keep these numbers in step when resizing the pedestal.
        image.FillShape(Ellipse(cx, by - 4, r.width * 0.42f, 13), Vertical(Hex(0xFFF58A), Hex(0xFF9A1F), by - 17, by + 9));
        // The glow comes after the pedestal so that it also brightens it, and it fades to fully
        // transparent at its side edges, leaving no visible rim there.
        image.FillShape(Ellipse(cx, by - 60, r.width * 0.55f, r.height * 0.5f), Radial(Hex(0xFFFFFF, 0.25f), Hex(0xFFFFFF, 0), cx, by - 60, r.width * 0.55f));
    }
    return image;
}

Image TournamentBackground(Typeface& typeface)
{
    Image image(800, 600);
    SkyBackdrop(image, 6);
    DrawText(image, typeface, "TOURNAMENT", Headline(50), 280, 46, Align::Centre, 520, 70);
    // The trail the races follow, with a stepping stone under each race picture.
    const auto& centres = layout::kTournamentRaceCentres;
    // Joins each centre to the next, so n centres give n - 1 lines. Testing i + 1 against the size
    // avoids subtracting from an unsigned size, which would wrap round for an empty table.
    for (std::size_t i = 0; i + 1 < centres.size(); ++i) {
        image.FillShape(Segment(centres[i].x, centres[i].y, centres[i + 1].x, centres[i + 1].y, 12), Hex(0x16225C, 0.3f));
        image.FillShape(Segment(centres[i].x, centres[i].y, centres[i + 1].x, centres[i + 1].y, 7), Hex(0xFFFFFF, 0.7f));
    }
    // A separate loop after all the lines, so that the stones cover the joints where the
    // translucent lines overlap. Painted in the loop above, a stone would have the next line drawn
    // across it.
    for (const layout::Point& c : centres) {
        image.FillShape(Circle(c.x, c.y, 20), Hex(0x16225C, 0.5f));
        image.FillShape(Circle(c.x, c.y, 16), Vertical(Hex(0xFFF58A), Hex(0xFF9A1F), c.y - 16, c.y + 16));
    }
    // Score and clock panels at the top right: the game writes the score's
    // digits from (650, 57) and the clock's around x 695 from y 118.
    Panel(image, 590, 22, 198, 74, Hex(0x2B7FE0), 20, 4);
    DrawText(image, typeface, "SCORE", Plain(15), 604, 38, Align::Left);
    Panel(image, 590, 100, 198, 86, Hex(0x2B7FE0), 20, 4);
    DrawText(image, typeface, "TIME", Plain(15), 604, 111, Align::Left);
    // Buttons.
    const auto& regions = layout::kTournamentRegions;
    // The table's order fixes the meaning of these indices: 0 to 3 are the buttons and 4 is the
    // hamster's stage.
    RegionButton(image, typeface, regions[0], "GO!", Hex(0x4CC23A));
    RegionButton(image, typeface, regions[1], "HELP", Hex(0x3D9BFF));
    RegionButton(image, typeface, regions[2], "TAKE\nBACK", Hex(0xFF8A1E));
    RegionButton(image, typeface, regions[3], "SAVE &\nQUIT", Hex(0xF2405B));
    // The hamster's stage.
    const layout::Region& stage = regions[4];
    // The shadow's centre is 20 above the region's bottom and its radius is 20, so it just touches
    // the bottom edge. The pedestal over it spans 40 to 8 above the bottom, the same range as its
    // gradient.
    image.FillShape(Ellipse(stage.x + stage.width / 2, stage.y + stage.height - 20, stage.width * 0.48f, 20), Hex(0x16225C, 0.45f));
    image.FillShape(Ellipse(stage.x + stage.width / 2, stage.y + stage.height - 24, stage.width * 0.44f, 16),
                    Vertical(Hex(0xFFF58A), Hex(0xFF9A1F), stage.y + stage.height - 40, stage.y + stage.height - 8));
    return image;
}

// Unlike the other 800 x 600 screens, this one paints no sky, just rays around the centre of the
// text.
Image Winner(Typeface& typeface)
{
    Image image(800, 600);
    // The rays and both lines of text share this centre, so they move together; the button follows
    // its own region.
    const float cx = 330;
    for (int i = 0; i < 20; ++i) {
        // Twenty rays start 18 degrees apart (pi / 10) and each is 9 degrees wide (pi / 20), so
        // rays and gaps are equal and close the full circle. They reach out to 600, but their
        // colour fades to nothing at 420, which hides the straight outer ends.
        const float a0 = static_cast<float>(i) * kPi / 10;
        const float a1 = a0 + kPi / 20;
        image.FillShape(Polygon({cx, 300, cx + 600 * std::cos(a0), 300 + 600 * std::sin(a0), cx + 600 * std::cos(a1), 300 + 600 * std::sin(a1)}),
                        Radial(Hex(0xFFE14A, 0.5f), Hex(0xFFE14A, 0), cx, 300, 420));
    }
    TextStyle big = Headline(100);
    big.outlineWidth = 9;
    DrawText(image, typeface, "CHAMPION!", big, cx, 290, Align::Centre, 600);
    DrawText(image, typeface, "YOU WON THE TOURNAMENT!", Plain(30), cx, 380, Align::Centre, 600);
    RegionButton(image, typeface, layout::kTournamentFinishedQuit, "QUIT", Hex(0xF2405B));
    return image;
}

// Fifteen race tiles in their regions, with the pictures scaled to fit.
void RaceTiles(Image& image, ContentSink& sink, std::span<const layout::Region> tiles)
{
    // The span must hold at least fifteen regions in race order, as indexing a span is not
    // checked. Further entries are ignored, which lets the party chooser pass its whole table with
    // the BACK region at index 15.
    for (std::size_t i = 0; i < 15; ++i) {
        const layout::Region& r = tiles[i];
        // RacePicture leaves a margin around the card for the tournament screen. Cutting the card
        // out first lets it fill the region; scaling the whole picture would leave the tile too
        // small.
        const Image card = RacePicture(sink.Fonts(), static_cast<int>(i))
                               .Sub(kRaceCardInset, kRaceCardInset, kRaceCardSize, kRaceCardSize);
        // Regions hold floats, and the casts drop any fraction. Width and height scale separately,
        // so the square card is stretched if its region is not square.
        image.Draw(card.Scaled(static_cast<int>(r.width), static_cast<int>(r.height)), static_cast<int>(r.x),
                   static_cast<int>(r.y));
    }
}

Image TimeTrialsBackground(ContentSink& sink)
{
    Typeface& typeface = sink.Fonts();
    Image image(800, 600);
    SkyBackdrop(image, 7, Hex(0x8BE86A), Hex(0x1C9FB8));
    const auto& regions = layout::kTimeTrialRegions;
    // RaceTiles needs the races side by side, but in this table region 1 is not a race tile. Race
    // 0 takes region 0, and race i from 1 on takes region i + 1: race 1 uses region 2 and race 14
    // uses region 15.
    std::array<layout::Region, 15> tiles{};
    tiles[0] = regions[0];
    for (std::size_t i = 1; i < 15; ++i) {
        tiles[i] = regions[i + 1];
    }
    RaceTiles(image, sink, tiles);
    RegionButton(image, typeface, regions[layout::kTimeTrialBackRegion], "BACK", Hex(0xF2405B));
    const layout::Region& stage = regions[layout::kTimeTrialHamsterRegion];
    // Centre 24 above the region's bottom with radius 18 gives a span from 42 to 6 above it,
    // matching the gradient's ends.
    image.FillShape(Ellipse(stage.x + stage.width / 2, stage.y + stage.height - 24, stage.width * 0.42f, 18),
                    Vertical(Hex(0xFFF58A), Hex(0xFF9A1F), stage.y + stage.height - 42, stage.y + stage.height - 6));
    // This text has fixed coordinates and does not follow the layout table, so check it by eye if
    // the regions around it move.
    DrawText(image, typeface, "PICK A RACE!", Headline(30), 700, 472, Align::Centre, 176);
    return image;
}

// A strip that the game scrolls and repeats every width pixels: the text is
// laid out so that the picture joins itself seamlessly.
Image Marquee(Typeface& typeface, const char* text, int width, int height, Color base)
{
    Image image(width, height);
    // The box starts 20 pixels left of the picture and ends 20 right of it, so its rounded corners
    // fall outside. The band meets both edges at full height, and no notch shows where one copy
    // joins the next.
    image.FillShape(RoundBox(-20, 4, static_cast<float>(width) + 40, static_cast<float>(height) - 8, 10), base);
    image.FillShape(RoundBox(-20, 4, static_cast<float>(width) + 40, static_cast<float>(height) / 2 - 4, 8), Hex(0xFFFFFF, 0.25f));
    // The text size follows the strip's height, with the fraction dropped: a height of 44 gives
    // 24.2, so 24.
    DrawText(image, typeface, text, Plain(static_cast<int>(static_cast<float>(height) * 0.55f)), static_cast<float>(width) / 2,
             static_cast<float>(height) / 2, Align::Centre, static_cast<float>(width) - 40);
    // With radius 8 at 10 pixels from the edge, each star lies wholly inside the picture and is
    // never cut by the seam. Where two copies meet, the stars sit 20 pixels apart.
    for (float x : {10.0f, static_cast<float>(width) - 10.0f}) {
        image.FillShape(Star(x, static_cast<float>(height) / 2, 8, 3.5f, 5), kSun);
    }
    return image;
}

Image HighScoreStuff(Typeface& typeface)
{
    // One picture holds two separate parts, and the gap between row 296 and the title band at 380
    // keeps them apart.
    Image image(800, 512);
    // Top part (seen along the bottom of the screen): grass hills and
    // confetti, clear at the top so the lowest rows of the list stay readable.
    const Shape aboveMiddle = [](float, float y) { return y - 296; };
    // A shape is negative on its inside, so y - 296 selects the rows above 296 and the
    // intersection trims the hills flat there. The higher hill peaks at 470 - 330 = 140, where the
    // gradient starts.
    image.FillShape(Intersect(Union(Circle(200, 470, 330), Circle(650, 500, 340)), aboveMiddle),
                    Vertical(Hex(0x8BE86A), Hex(0x2FA83A), 140, 300));
    // The dice start from a constant, not from a clock, so the scatter does not depend on when the
    // tool runs.
    Dice dice(8);
    const std::array<Color, 5> confetti = {kSun, kCherry, kLeaf, Hex(0x3D9BFF), kBubblegum};
    for (int i = 0; i < 40; ++i) {
        const float x = dice.Range(10, 790);
        // A piece is 6 high, so even one placed at 285 ends at 291, above the cut at 296.
        const float y = dice.Range(150, 285);
        // Colours are taken in turn, not by dice, so the forty pieces have eight of each of the
        // five colours.
        image.FillShape(RoundBox(x, y, 10, 6, 2), confetti[static_cast<std::size_t>(i) % confetti.size()]);
    }
    // Bottom part (seen along the top of the screen): the title band.
    Panel(image, -20, 380, 840, 120, Hex(0x2B7FE0), 30, 5);
    DrawText(image, typeface, "HIGH SCORES", Headline(64), 400, 440, Align::Centre, 700);
    for (float x : {70.0f, 730.0f}) {
        image.FillShape(Star(x, 440, 34, 14, 5), kNavy);
        image.FillShape(Star(x, 440, 28, 11.5f, 5), Radial(Hex(0xFFFFFF), kSun, x, 436, 28));
    }
    return image;
}

// Party screens.
const std::array<Color, 4> kPlayerColours = {Hex(0xFFFFFF), Hex(0x3D9BFF), Hex(0xF2405B), Hex(0xFFD83A)};

// The common pink and purple backdrop of the party screens. The callers pass 20, 21 and 22, none
// of which another screen uses.
Image PartyBackground(unsigned seed)
{
    Image image(800, 600);
    SkyBackdrop(image, seed, Hex(0xFF9AD5), Hex(0x7B3FE0));
    return image;
}

Image PartyHeader(Typeface& typeface, const char* text)
{
    Image image(800, 80);
    // The band runs from -30 to 830, which puts its rounded corners of 24 outside the 800 pixel
    // picture, leaving straight ends at the screen's edges. The navy box is 4 pixels taller above
    // and below and serves as the outline.
    image.FillShape(RoundBox(-30, 6, 860, 66, 24), kNavy);
    image.FillShape(RoundBox(-30, 10, 860, 58, 20), Vertical(Hex(0xFFB3DA), Hex(0xE0508E), 10, 68));
    DrawText(image, typeface, text, Headline(46), 400, 40, Align::Centre, 760, 70);
    return image;
}

Image PlayerFrame(Typeface& typeface, int player)
{
    Image image(181, 194);
    // The player counts from 0 and must stay within the four colours; the label adds 1, so player
    // 0 reads PLAYER 1.
    const Color colour = kPlayerColours[static_cast<std::size_t>(player)];
    Panel(image, 6, 6, 169, 182, Mix(colour, Hex(0x7B3FE0), 0.45f), 22, 4);
    image.FillShape(RoundBox(18, 40, 145, 136, 16), Hex(0x16225C, 0.3f));
    TextStyle style = Coloured(22, Lighter(colour, 0.3f), colour);
    DrawText(image, typeface, "PLAYER " + std::to_string(player + 1), style, 90, 24, Align::Centre, 150, 28);
    return image;
}

Image BigCard(Typeface& typeface, int width, int height, const char* title, Color base, int balls)
{
    Image image(width, height);
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    Panel(image, 8, 8, w - 16, h - 16, base, 36, 5);
    for (int i = 0; i < balls; ++i) {
        // Spreads the balls evenly from -0.5 to 0.5: two get -0.5 and 0.5, four get about -0.5,
        // -0.17, 0.17 and 0.5. A single ball is handled apart because balls - 1 would divide by
        // zero.
        const float spread = balls == 1 ? 0 : (static_cast<float>(i) / static_cast<float>(balls - 1) - 0.5f);
        // More than two balls get a smaller radius: on a card 370 wide, about 48 instead of 63.
        const float r = balls > 2 ? w * 0.13f : w * 0.17f;
        // The outer balls hang lower than the inner ones, by about 17 against 6 pixels for four on
        // a card 426 high, giving a shallow arch. Four balls stand about 68 apart with a diameter
        // of 96, so each covers part of the one before. The hamster numbers are odd: 1, 3, 5, 7.
        BallWithHamster(image, w / 2 + spread * w * 0.55f, h * 0.42f + std::fabs(spread) * h * 0.08f, r, i * 2 + 1);
    }
    DrawText(image, typeface, title, Headline(48), w / 2, h * 0.8f, Align::Centre, w - 40, h * 0.2f);
    return image;
}

// Kinds 0 to 3 each have a picture of their own, and any other number falls to the default, which
// the registration reaches by passing 4.
Image Controller(Typeface& typeface, int kind)
{
    Image image(140, 110);
    switch (kind) {
    case 0: {  // keyboard
        Panel(image, 8, 26, 124, 60, Hex(0xE6E9EF), 10, 3);
        for (int row = 0; row < 3; ++row) {
            for (int k = 0; k < 7; ++k) {
                // Each row shifts 3 pixels right, like real staggered keys. The last key of the
                // bottom row ends at 16 + 96 + 6 + 12 = 130, just inside the panel's edge at 132,
                // so there is no room for an eighth key.
                image.FillShape(RoundBox(16 + static_cast<float>(k) * 16 + static_cast<float>(row) * 3, 34 + static_cast<float>(row) * 16, 12, 12, 3), Hex(0x5A6478));
            }
        }
        break;
    }
    case 1: {  // mouse
        const Shape body = Ellipse(70, 58, 32, 44);
        image.FillShape(Grow(body, 4), kNavy);
        image.FillShape(body, Vertical(Hex(0xFFFFFF), Hex(0xB9C1D0), 14, 102));
        image.FillShape(Segment(70, 16, 70, 48, 2), kNavy);
        image.FillShape(Segment(40, 48, 100, 48, 2), kNavy);
        break;
    }
    case 2:
    case 3: {  // joysticks 1 and 2
        // Both joysticks share this outline and its buttons; kind changes just the body colours
        // and the digit above.
        const Shape pad = Union(RoundBox(14, 34, 112, 50, 25), Union(Circle(34, 78, 20), Circle(106, 78, 20)));
        image.FillShape(Grow(pad, 4), kNavy);
        image.FillShape(pad, Vertical(kind == 2 ? Hex(0x7CF05A) : Hex(0xFFB84A), kind == 2 ? Hex(0x2FA83A) : Hex(0xE07A1E), 30, 100));
        image.FillShape(Union(RoundBox(28, 52, 28, 8, 2), RoundBox(38, 42, 8, 28, 2)), kNavy);
        image.FillShape(Circle(98, 50, 6), kCherry);
        image.FillShape(Circle(110, 62, 6), Hex(0x3D9BFF));
        DrawText(image, typeface, kind == 2 ? "1" : "2", Plain(28), 70, 18, Align::Centre);
        break;
    }
    default: {  // no controller
        image.FillShape(Ring(Circle(70, 55, 40), 7), kCherry);
        // The slash runs 28 pixels each way from the centre (70, 55), about 39.6 along the
        // diagonal, so its ends meet the ring of radius 40.
        image.FillShape(Segment(42, 83, 98, 27, 7), kCherry);
        DrawText(image, typeface, "NONE", Plain(22), 70, 55, Align::Centre, 70);
        break;
    }
    }
    return image;
}

// An arena's icon: the platform over the drop in the colours of the race of
// the same number, its emblem standing on it, three balls and the number.
Image ArenaTile(Typeface& typeface, int arena)
{
    Image image(121, 121);
    // The arena number is used as a race index here and for the emblem below, so both follow the
    // race table when it changes.
    const Color top = RaceColourTop(arena), bottom = RaceColourBottom(arena);
    Panel(image, 4, 4, 113, 113, bottom, 18, 3);
    // The emblem's square ends at y 14 + 46 = 60, just above the platform's top at 65, and starts
    // at x 62 to leave the upper left corner for the number.
    RaceMotif(image, arena, 62, 14, 46, Hex(0xFFFFFF, 0.85f));
    // The dark ellipse is slightly larger and 4 pixels lower than the platform, so it shows as a
    // rim that is thickest at the front.
    image.FillShape(Ellipse(60, 84, 44, 17), Hex(0x16225C, 0.5f));
    image.FillShape(Ellipse(60, 80, 42, 15), Vertical(Lighter(top, 0.35f), Darker(top, 0.1f), 65, 95));
    for (int i = 0; i < 3; ++i) {
        // The balls stand at 42, 60 and 78, centred on the platform at 60. Their lowest point,
        // 79.5, rests close to its middle line at 80.
        const float bx = 42 + static_cast<float>(i) * 18;
        image.FillShape(Circle(bx, 72, 7.5f), Radial(Hex(0xFFFFFF, 0.7f), Hex(0x9FDCFF, 0.85f), bx - 2, 70, 7.5f));
    }
    TextStyle number = Headline(38);
    number.outlineWidth = 4;
    DrawText(image, typeface, std::to_string(arena + 1), number, 34, 34, Align::Centre, 50);
    return image;
}

// Both choosers use the same region table, with the fifteen tiles at 0 to 14 and BACK at 15. Only
// the tiles and the backdrop number differ.
Image ChooserBackground(ContentSink& sink, bool arenas)
{
    Typeface& typeface = sink.Fonts();
    Image image = PartyBackground(arenas ? 21 : 22);
    const auto& regions = layout::kPartyChooserRegions;
    if (arenas) {
        for (std::size_t i = 0; i < 15; ++i) {
            // The tile is painted at 121 x 121 and then scaled, so its own measurements stay fixed
            // whatever size the region has.
            image.Draw(ArenaTile(typeface, static_cast<int>(i)).Scaled(static_cast<int>(regions[i].width), static_cast<int>(regions[i].height)),
                       static_cast<int>(regions[i].x), static_cast<int>(regions[i].y));
        }
    } else {
        RaceTiles(image, sink, regions);
    }
    RegionButton(image, typeface, regions[15], "BACK", Hex(0xF2405B));
    // Stages for the players' hamsters along the bottom.
    for (float x : {211.0f, 589.0f}) {
        // The two stages mirror each other about the middle of the screen, 189 pixels either side
        // of 400.
        image.FillShape(Ellipse(x, 560, 110, 22), Hex(0x16225C, 0.35f));
    }
    return image;
}

Image LockedOverlay()
{
    Image image(121, 121);
    // Uses the same box and corner radius as the panel of an arena tile, so at equal size it
    // darkens exactly that panel. It is translucent, so the tile still shows through.
    image.FillShape(RoundBox(4, 4, 113, 113, 18), Hex(0x16225C, 0.6f));
    // The padlock is laid out in a square of side s, with ox and oy as its corner. The shackle is
    // built in the square's own coordinates and moved afterwards, so its cut at 0.40 of s must
    // stay inside Moved; it ends up at 26 + 25.6 = 51.6.
    const float s = 64;
    const float ox = 28;
    const float oy = 26;
    const Shape shackle = Moved(Subtract(Ring(Ellipse(s * 0.5f, s * 0.38f, s * 0.22f, s * 0.24f), s * 0.06f),
                                         [=](float, float y) { return s * 0.40f - y; }),
                                ox, oy);
    image.FillShape(Grow(shackle, 2), kNavy);
    image.FillShape(shackle, Hex(0xDDE3EE));
    // The lock's body comes last and starts at about 52.9, a little below the cut. The 2 pixel
    // outlines of shackle and body close that small gap.
    ShapePanel(image, RoundBox(ox + s * 0.2f, oy + s * 0.42f, s * 0.6f, s * 0.46f, 6), oy + s * 0.42f, oy + s * 0.88f, Hex(0xE0A43A), 2);
    return image;
}

Image ArenaOverlay()
{
    Image image(121, 121);
    // Paints just a frame and corner stars and leaves the middle empty, so that a tile under it
    // stays visible.
    image.FillShape(Ring(RoundBox(6, 6, 109, 109, 18), 4), Hex(0xFFFFFF, 0.9f));
    for (float x : {14.0f, 107.0f}) {
        for (float y : {14.0f, 107.0f}) {
            // The last argument gives these stars four points, unlike the five-pointed ones
            // elsewhere. The positions 14 and 107 mirror each other in the 121 pixel square.
            image.FillShape(Star(x, y, 10, 4, 4), kSun);
        }
    }
    return image;
}

// Initialising this constant is what registers the generator, before any code reads it. The
// painting itself waits until the callback is run.
const bool kRegistered = RegisterGenerator("screens", [](ContentSink& sink) {
    Typeface& typeface = sink.Fonts();
    // Adds the folder, so the names below are relative to textures.
    auto put = [&](const std::string& name, const Image& image) { sink.WritePicture("textures\\" + name, image); };
    put("title.png", Title(typeface));
    put("loaderbkg.png", LoaderBackground(typeface));
    put("skillbkg.png", SkillBackground(typeface));
    put("help.png", Help(typeface));
    put("choosehamster.png", ChooseHamster(typeface));
    put("tourney_bkg.png", TournamentBackground(typeface));
    put("winner.png", Winner(typeface));
    put("timetrials_bkg.png", TimeTrialsBackground(sink));
    // The strip must be exactly as wide as the distance after which the game repeats it, so the
    // width comes from the layout constant. The two chooser headers below follow the same rule.
    put("timetrials_marquee.png", Marquee(typeface, "TIME TRIALS - BEAT THE CLOCK - WIN ALL THE MEDALS!",
                                          static_cast<int>(layout::kTimeTrialMarqueeWrap), 44, Hex(0x2B7FE0)));
    put("highscorestuff.png", HighScoreStuff(typeface));
    put("party_bkg.png", PartyBackground(20));
    put("party_bkg_chooserace.png", ChooserBackground(sink, false));
    put("party_bkg_choosearena.png", ChooserBackground(sink, true));
    put("party_header.png", PartyHeader(typeface, "PARTY TIME!"));
    put("party_header_race.png", PartyHeader(typeface, "PARTY RACE - WHO'S PLAYING?"));
    put("party_header_rumble.png", PartyHeader(typeface, "RODENT RUMBLE - WHO'S PLAYING?"));
    put("party_header_controls.png", PartyHeader(typeface, "PICK YOUR CONTROLS"));
    put("party_header_chooserace.png", Marquee(typeface, "CHOOSE A RACE!", static_cast<int>(layout::kRaceChooserHeaderWrap), 60, Hex(0xE0508E)));
    put("party_header_choosearena.png", Marquee(typeface, "CHOOSE AN ARENA!", static_cast<int>(layout::kArenaChooserHeaderWrap), 60, Hex(0xE0508E)));
    for (int player = 0; player < 4; ++player) {
        // File names count players from 1, while PlayerFrame counts from 0.
        put("party_player" + std::to_string(player + 1) + ".png", PlayerFrame(typeface, player));
    }
    put("party_race.png", BigCard(typeface, 370, 426, "PARTY RACE", Hex(0x3D9BFF), 2));
    put("party_rumble.png", BigCard(typeface, 370, 426, "RODENT RUMBLE", Hex(0xF2405B), 4));
    {
        // This button fills its own small picture from corner to corner, so it starts at 0, 0
        // instead of using a region.
        Image quit(134, 83);
        Button(quit, typeface, 0, 0, 134, 83, "BACK", Hex(0xF2405B));
        put("party_quit.png", quit);
    }
    {
        Image play(261, 266);
        Panel(play, 8, 8, 245, 250, Hex(0x4CC23A), 36, 5);
        BallWithHamster(play, 130, 100, 62, 4);
        DrawText(play, typeface, "LET'S PLAY!", Headline(40), 130, 212, Align::Centre, 220);
        put("party_letsplay.png", play);
        Image edit(261, 266);
        Panel(edit, 8, 8, 245, 250, Hex(0x3D9BFF), 36, 5);
        // The controller picture is 140 wide, so placing it at x 60 centres it on 130, in line
        // with the text below. It ends at y 155, above the first line of text.
        edit.Draw(Controller(typeface, 2), 60, 45);
        DrawText(edit, typeface, "EDIT", Headline(40), 130, 190, Align::Centre, 220);
        DrawText(edit, typeface, "CONTROLS", Headline(40), 130, 228, Align::Centre, 220);
        put("party_editcontrols.png", edit);
    }
    put("party_kb.png", Controller(typeface, 0));
    put("party_mouse.png", Controller(typeface, 1));
    // Joystick 1 is kind 2 and joystick 2 is kind 3, so the file's digit and the kind differ by
    // one.
    put("party_joy1.png", Controller(typeface, 2));
    put("party_joy2.png", Controller(typeface, 3));
    put("party_disabled.png", Controller(typeface, 4));
    put("party_locked.png", LockedOverlay());
    put("arena_overlay.png", ArenaOverlay());
});

}  // namespace
}  // namespace forge
