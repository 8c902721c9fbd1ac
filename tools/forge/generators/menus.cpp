// The picture menus and dialogs. Every label is drawn inside the region that
// the menu hit-tests, taken from the game's own layout table, relative to the
// position the menu draws its background at.
#include "forge.h"
#include "style.h"

#include "game/menu_layout.h"

#include <array>
#include <span>

namespace forge {
namespace {

using namespace style;
namespace layout = menu_layout;

// One button's caption and face colour. Labels are matched to layout regions purely by index, so
// an array of these must follow the order of its region table and be at least as long.
struct Label {
    const char* text;
    Color colour;
};

// A menu panel of w x h whose top-left sits at origin on the screen, with a
// button for each region.
Image MenuPanel(Typeface& typeface, int width, int height, layout::Point origin, const char* title,
                std::span<const layout::Region> regions, std::span<const Label> labels, Color base,
                const layout::Region* lock = nullptr)
{
    // The canvas is in panel coordinates while the layout table is in screen coordinates, so every
    // region taken from the table has origin subtracted before it is drawn.
    Image image(width, height);
    Panel(image, 8, 8, static_cast<float>(width) - 16, static_cast<float>(height) - 16, base, 34, 5);
    // The title gets the gap between the panel's top edge at 8 and the first button, which relies
    // on regions[0] being the topmost one. With firstTop at 45 the size is min(40, 35) = 35, the
    // centre is 26.5 and the height allowed is 37. With no regions, 60 stands in for the button's
    // top.
    if (title != nullptr) {
        const float firstTop = regions.empty() ? 60 : regions[0].y - origin.y;
        DrawText(image, typeface, title, Headline(std::min(40, static_cast<int>(firstTop) - 10)),
                 static_cast<float>(width) / 2, (firstTop + 8) / 2, Align::Centre,
                 static_cast<float>(width) - 60, firstTop - 8);
    }
    // The loop is bounded by regions alone; labels[i] is read without a length check.
    for (std::size_t i = 0; i < regions.size(); ++i) {
        const layout::Region& r = regions[i];
        // A lock inside this button keeps its label to the right of it.
        const bool locked = lock != nullptr && lock->x >= r.x && lock->x + lock->width <= r.x + r.width &&
                            lock->y >= r.y && lock->y + lock->height <= r.y + r.height;
        // The last argument is the lock's right edge measured from the button's own left edge, or
        // 0 when no lock lies wholly inside this button. A button at x 100 with a lock at x 110,
        // 30 wide, passes 40.
        Button(image, typeface, r.x - origin.x, r.y - origin.y, r.width, r.height, labels[i].text, labels[i].colour,
               locked ? lock->x + lock->width - r.x : 0);
    }
    return image;
}

// Draws a square padlock with every measure a fraction of size, so it can follow whatever width
// the layout gives the lock. Only the outline widths are fixed in pixels.
Image Lock(float size)
{
    Image lock(static_cast<int>(size), static_cast<int>(size));
    const float s = size;
    // A shape is a function that is negative inside, so the lambda covers everything below 0.40 of
    // the height, and subtracting it leaves only the upper arch of the ring. At size 40 the arch
    // is cut at y 16, just above the body's top at 16.8.
    const Shape shackle = Subtract(Ring(Ellipse(s * 0.5f, s * 0.38f, s * 0.22f, s * 0.24f), s * 0.06f),
                                   [=](float, float y) { return s * 0.40f - y; });
    // The grown navy copy goes down first so that 1.8 pixels of it show round the arch. The body
    // is painted last and covers the lower ends of both.
    lock.FillShape(Grow(shackle, 1.8f), kNavy);
    lock.FillShape(shackle, Vertical(Hex(0xF2F4F8), Hex(0x9AA3B5), 4, s * 0.45f));
    ShapePanel(lock, RoundBox(s * 0.2f, s * 0.42f, s * 0.6f, s * 0.46f, s * 0.1f), s * 0.42f, s * 0.88f, Hex(0xE0A43A), 2);
    return lock;
}

const Color kGo = Hex(0x4CC23A);
const Color kBlue = Hex(0x3D9BFF);
const Color kQuit = Hex(0xF2405B);
const Color kPurple = Hex(0x9B5CF0);
const Color kGrey = Hex(0x9AA3B5);

void MainMenus(ContentSink& sink)
{
    Typeface& typeface = sink.Fonts();
    {
        // Without a title nothing is drawn above the buttons, so this panel's regions may start
        // right at its top.
        const std::array<Label, 4> labels{{{"PLAY!", kGo}, {"HIGH SCORES", kBlue}, {"OPTIONS", kPurple}, {"QUIT", kQuit}}};
        sink.WritePicture("textures\\mainmenu.png", MenuPanel(typeface, 372, 271, layout::kMainMenuBackground, nullptr,
                                                              layout::kMainMenuRegions, labels, Hex(0x2B7FE0)));
    }
    // Both forms of the game menu are written on each run. The locked one differs in three ways
    // that belong together: the grey mirror button, its label moved aside by MenuPanel, and the
    // padlock drawn in the space that frees.
    for (bool locked : {false, true}) {
        // The order is that of kGameMenuRegions, which is why BACK comes before PRACTICE here.
        // Moving an entry would put its caption on another button's click area.
        const std::array<Label, 6> labels{{{"TOURNAMENT", kGo},
                                           {"MIRROR TOURNAMENT", locked ? kGrey : kPurple},
                                           {"TIME TRIALS", kBlue},
                                           {"PARTY!", Hex(0xFF77C8)},
                                           {"BACK", kQuit},
                                           {"PRACTICE", Hex(0x35C9B5)}}};
        Image image = MenuPanel(typeface, 372, 307, layout::kGameMenuBackground, "LET'S PLAY",
                                layout::kGameMenuRegions, labels, Hex(0x2B7FE0),
                                locked ? &layout::kGameMenuLock : nullptr);
        // The padlock has to be drawn after MenuPanel has painted the buttons, or the button face
        // would cover it. It is scaled by the region's width alone, and its position is cut to
        // whole pixels.
        if (locked) {
            const layout::Region& lock = layout::kGameMenuLock;
            image.Draw(Lock(lock.width), static_cast<int>(lock.x - layout::kGameMenuBackground.x),
                       static_cast<int>(lock.y - layout::kGameMenuBackground.y));
        }
        sink.WritePicture(locked ? "textures\\gamemenu_locked.png" : "textures\\gamemenu.png", image);
    }
    {
        const std::array<Label, 3> labels{{{"RESUME", kGo}, {"OPTIONS", kPurple}, {"QUIT TOURNAMENT", kQuit}}};
        sink.WritePicture("textures\\intourneymenu.png",
                          MenuPanel(typeface, 372, 243, layout::kTournamentPauseBackground, "PAUSED",
                                    layout::kTournamentPauseRegions, labels, Hex(0x2B7FE0)));
    }
    {
        // One button more than the tournament and arena pause menus, hence a picture 283 high
        // instead of 243.
        const std::array<Label, 4> labels{
            {{"RESUME", kGo}, {"RESTART RACE", kBlue}, {"OPTIONS", kPurple}, {"QUIT RACE", kQuit}}};
        sink.WritePicture("textures\\pausetimetrial.png",
                          MenuPanel(typeface, 372, 283, layout::kSingleRacePauseBackground, "PAUSED",
                                    layout::kSingleRacePauseRegions, labels, Hex(0x2B7FE0)));
    }
    {
        const std::array<Label, 3> labels{{{"RESUME", kGo}, {"OPTIONS", kPurple}, {"QUIT ARENA", kQuit}}};
        sink.WritePicture("textures\\rumblemenu.png", MenuPanel(typeface, 372, 243, layout::kRumblePauseBackground,
                                                                "PAUSED", layout::kRumblePauseRegions, labels,
                                                                Hex(0xE0506E)));
    }
}

// Options and controls: small rows whose labels end before the place where
// the game draws the row's value.
struct Row {
    const char* text;
    float labelRight;  // screen x the label must end before; 0 centres it in the row
};

// Both row menus share this fixed 372 by 307 panel. As in MenuPanel, rows[i] belongs to
// regions[i], and rows must not be shorter than regions.
Image RowMenu(Typeface& typeface, const char* title, layout::Point origin, std::span<const layout::Region> regions,
              std::span<const Row> rows)
{
    Image image(372, 307);
    Panel(image, 8, 8, 356, 291, Hex(0x2B7FE0), 34, 5);
    DrawText(image, typeface, title, Headline(38), 186, 34, Align::Centre, 300, 44);
    TextStyle text = Plain(14);
    text.outlineWidth = 2;
    text.shadowDrop = 1;
    for (std::size_t i = 0; i < regions.size(); ++i) {
        const layout::Region& r = regions[i];
        const float x = r.x - origin.x;
        const float y = r.y - origin.y;
        // Each row's bar stops short of its neighbours so the rows read apart.
        image.FillShape(RoundBox(x - 4, y + 1.5f, r.width + 8, r.height - 3, 5), Hex(0x16225C, 0.28f));
        // labelRight is a screen position, so the room for the label is counted from r.x and not
        // from x. For r.x 100 and labelRight 260 the label starts 8 inside the row and may be 144
        // wide, ending at 252, 8 short of the value.
        if (rows[i].labelRight > 0) {
            // Labels start on one line down the left; each still ends before its row's value.
            DrawText(image, typeface, rows[i].text, text, x + 8, y + r.height / 2, Align::Left,
                     rows[i].labelRight - r.x - 16, r.height + 2);
        } else {
            TextStyle done = Headline(15);
            done.outlineWidth = 2;
            done.shadowDrop = 1;
            DrawText(image, typeface, rows[i].text, done, x + r.width / 2, y + r.height / 2, Align::Centre, r.width - 8,
                     r.height + 4);
        }
    }
    return image;
}

// The controls menu's page row: an empty row box with arrow marks at both ends; the game writes the page's
// name inside it.
void RemapPageRow(Image& image)
{
    // The page row has its own region instead of an entry among the keys, so it is painted onto
    // the finished RowMenu picture, and its box must be placed relative to the same background.
    const layout::Region& r = layout::kRemapPageRegion;
    const float x = r.x - layout::kRemapBackground.x;
    const float y = r.y - layout::kRemapBackground.y;
    image.FillShape(RoundBox(x - 4, y, r.width + 8, r.height, 6), Hex(0x16225C, 0.45f));
    const float mid = y + r.height / 2;
    // These are the arrow tips, 4 pixels inside the region and pointing outwards. Each mark runs
    // 10 pixels inwards, so 14 pixels at either end are taken and the page's name has to fit
    // between them.
    const float left = x + 4, right = x + r.width - 4;
    image.FillShape(Polygon({left, mid, left + 10, mid - 5, left + 10, mid + 5}), kSun);
    image.FillShape(Polygon({right, mid, right - 10, mid - 5, right - 10, mid + 5}), kSun);
}

void OptionMenus(ContentSink& sink)
{
    Typeface& typeface = sink.Fonts();
    // Tracks 0, 1 and 2 belong to SOUND, MUSIC and MOUSE SPEED. Each one's left edge also serves
    // as the limit for its row's label.
    const auto& tracks = layout::kOptionsSliderTracks;
    const std::array<Row, 9> options{{
        {"DISPLAY", layout::kOptionsModeText.x},
        {"FULL SCREEN", layout::kOptionsFullScreenGlyph.x},
        {"SAFE MODE", layout::kOptionsSafeModeGlyph.x},
        {"SOUND", tracks[0].x},
        {"MUSIC", tracks[1].x},
        {"CONTROLS...", 0},
        {"MOUSE SPEED", tracks[2].x},
        {"RIGHT BUTTON PAUSES", layout::kOptionsRightPauseGlyph.x},
        {"DONE", 0},
    }};
    Image image = RowMenu(typeface, "OPTIONS", layout::kOptionsBackground, layout::kOptionsRegions, options);
    // The tracks go on after RowMenu so that they lie over the row bars. A track 16 high gets a
    // navy groove 10 high with a coloured strip 7 high inside it, leaving a rim of 1.5 all round;
    // heights of 9 or less would leave no strip.
    for (const layout::Region& track : tracks) {
        const float x = track.x - layout::kOptionsBackground.x;
        const float y = track.y - layout::kOptionsBackground.y;
        image.FillShape(RoundBox(x, y + 3, track.width, track.height - 6, 3.5f), kNavy);
        image.FillShape(RoundBox(x + 1.5f, y + 4.5f, track.width - 3, track.height - 9, 2), Horizontal(Hex(0x7CF05A), kSun, x, x + track.width));
    }
    sink.WritePicture("textures\\options.png", image);

    const std::array<Row, 7> keys{{
        {"UP", layout::kRemapKeyNameX},
        {"DOWN", layout::kRemapKeyNameX},
        {"LEFT", layout::kRemapKeyNameX},
        {"RIGHT", layout::kRemapKeyNameX},
        {"ACTION 1", layout::kRemapKeyNameX},
        {"ACTION 2", layout::kRemapKeyNameX},
        {"BACK", 0},
    }};
    Image remap = RowMenu(typeface, "CONTROLS", layout::kRemapBackground, layout::kRemapRegions, keys);
    RemapPageRow(remap);
    sink.WritePicture("textures\\remap.png", remap);
}

// Dialog pictures, drawn at the dialog position; the game draws the buttons
// over their regions, so the message keeps above them.
struct Dialog {
    const char* file;
    const char* title;
    const char* line1;
    // May be null for a message of one line; the other texts are used unchecked.
    const char* line2;
    Color base;
};

// Kept as floats because the drawing calls work in floats; only the canvas size is cast to int.
constexpr float kDialogWidth = 500;
constexpr float kDialogHeight = 360;

Image DialogPicture(Typeface& typeface, const Dialog& dialog)
{
    Image image(static_cast<int>(kDialogWidth), static_cast<int>(kDialogHeight));
    Panel(image, 8, 8, kDialogWidth - 16, kDialogHeight - 16, dialog.base, 36, 5);
    // The text rows sit at fixed heights, but the shelf follows the layout's OK button. The second
    // line may reach down to 198 and the shelf starts 8 above the buttons, so buttonsTop has to
    // stay above 206 to keep them apart, and below 254 for the shelf to end inside the panel.
    const float buttonsTop = layout::kDialogOkButton.y - layout::kDialogPicture.y;
    DrawText(image, typeface, dialog.title, Headline(42), kDialogWidth / 2, 70, Align::Centre, kDialogWidth - 60, 56);
    TextStyle text = Plain(26);
    DrawText(image, typeface, dialog.line1, text, kDialogWidth / 2, 140, Align::Centre, kDialogWidth - 60, 36);
    if (dialog.line2 != nullptr) {
        DrawText(image, typeface, dialog.line2, text, kDialogWidth / 2, 180, Align::Centre, kDialogWidth - 60, 36);
    }
    // A shelf the buttons sit on.
    image.FillShape(RoundBox(40, buttonsTop - 8, kDialogWidth - 80, 106, 24), Hex(0x16225C, 0.25f));
    return image;
}

void Dialogs(ContentSink& sink)
{
    Typeface& typeface = sink.Fonts();
    const Dialog dialogs[] = {
        {"reallyquit.png", "QUIT?", "DO YOU REALLY WANT", "TO QUIT THE GAME?", Hex(0x2B7FE0)},
        {"reallyquittourney.png", "GIVE UP?", "DO YOU REALLY WANT TO", "QUIT THIS TOURNAMENT?", Hex(0x2B7FE0)},
        {"continuetournament.png", "WELCOME BACK!", "CONTINUE YOUR", "SAVED TOURNAMENT?", Hex(0x3DBA2E)},
        {"noremix.png", "LOCKED!", "WIN A TOURNAMENT TO UNLOCK", "THE MIRROR TOURNAMENT!", Hex(0x9B5CF0)},
        {"losttourney.png", "OH NO!", "THIS TOURNAMENT IS LOST.", "TAKE BACK A RACE TO GO ON!", Hex(0xE0506E)},
        {"undo.png", "TAKE BACK?", "PLAY THE LAST RACE AGAIN?", "YOUR SCORE STARTS AGAIN AT 0.", Hex(0xFF8A1E)},
        {"saved.png", "SAVED!", "YOUR TOURNAMENT IS SAVED.", "CONTINUE IT ANY TIME!", Hex(0x3DBA2E)},
        {"arenalocked.png", "LOCKED!", "REACH THIS ARENA'S RACE IN A", "TOURNAMENT TO UNLOCK IT!", Hex(0x9B5CF0)},
    };
    for (const Dialog& dialog : dialogs) {
        sink.WritePicture(std::string("textures\\") + dialog.file, DialogPicture(typeface, dialog));
    }
}

// The constant exists for its initialiser, which registers the generator under this name during
// static initialisation. The three calls write separate pictures and share no state beyond the
// sink, so their order does not matter.
const bool kRegistered = RegisterGenerator("menus", [](ContentSink& sink) {
    MainMenus(sink);
    OptionMenus(sink);
    Dialogs(sink);
});

}  // namespace
}  // namespace forge
