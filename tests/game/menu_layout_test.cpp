// Menus that touch: the menus' regions lie on the screen and apart; the selection markers of the panel
// menus stay on the screen and off every region; the list menus' lines stay apart, under the title picture's
// motto and above the bottom, with the highlight on its own line and the header on the screen.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "game/game_app.h"
#include "game/menu_layout.h"
#include "game/menus.h"
#include "game/resource_list.h"
#include "graphics/font.h"
#include "graphics/graphics.h"
#include "platform/paths.h"

namespace {

using menu_layout::Box;
using menu_layout::Region;

// Checks the menus' geometry by turning regions, markers and list lines into boxes and comparing
// them with the 800 by 600 screen and with each other. The first tests need no game: they walk a
// table of region lists, each flagged for whether selection markers are drawn beside its regions.
// The list menu test needs real font metrics, so its fixture loads two fonts into the game's
// resource slots before a menu is laid out. It then moves the selection down step by step and
// repeats the same checks on whatever lines are shown after each scroll.
struct Table {
    const char* name;
    std::span<const Region> regions;
    bool markers;  // drawn with the flanking markers (the panel menus)
};

// The comparisons are strict, so boxes that share just an edge do not overlap: one ending at x =
// 100 and one starting at x = 100 count as apart.
bool Overlap(const Box& a, const Box& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

Box BoxOf(const Region& r)
{
    return {r.x, r.y, r.x + r.width, r.y + r.height};
}

// The right and bottom edges may equal 800 and 600, so a box that ends exactly at the screen's
// border still passes.
bool OnScreen(const Box& b)
{
    return b.left >= 0 && b.top >= 0 && b.right <= 800 && b.bottom <= 600;
}

// A region list is covered by the tests below once it has a row here. The flag adds the marker
// checks, so it must be true for a menu that draws markers.
const Table kTables[] = {
    {"main menu", menu_layout::kMainMenuRegions, true},
    {"game menu", menu_layout::kGameMenuRegions, true},
    {"tournament pause", menu_layout::kTournamentPauseRegions, true},
    {"single-race pause", menu_layout::kSingleRacePauseRegions, true},
    {"rumble pause", menu_layout::kRumblePauseRegions, true},
    {"options", menu_layout::kOptionsRegions, false},
    {"controls", menu_layout::kRemapRegions, false},
};

TEST(MenuLayout, RegionsLieOnTheScreenAndApart)
{
    for (const Table& table : kTables) {
        for (std::size_t i = 0; i < table.regions.size(); ++i) {
            const Box a = BoxOf(table.regions[i]);
            EXPECT_TRUE(OnScreen(a)) << table.name << " region " << i;
            // Starting at i + 1 compares each pair once and keeps a region from being compared
            // with itself, which would count as an overlap.
            for (std::size_t j = i + 1; j < table.regions.size(); ++j) {
                EXPECT_FALSE(Overlap(a, BoxOf(table.regions[j]))) << table.name << " regions " << i << " and " << j;
            }
        }
    }
}

TEST(MenuLayout, TheControlsPageRowLiesApartFromTheKeyRows)
{
    const Box page = BoxOf(menu_layout::kRemapPageRegion);
    EXPECT_TRUE(OnScreen(page));
    for (std::size_t i = 0; i < menu_layout::kRemapRegions.size(); ++i) {
        EXPECT_FALSE(Overlap(page, BoxOf(menu_layout::kRemapRegions[i]))) << "controls row " << i;
    }
}

TEST(MenuLayout, MarkersStayOnTheScreenAndOffEveryRegion)
{
    for (const Table& table : kTables) {
        if (!table.markers) {
            continue;
        }
        for (std::size_t i = 0; i < table.regions.size(); ++i) {
            for (const Box& marker : menu_layout::MarkerExtents(table.regions[i])) {
                EXPECT_TRUE(OnScreen(marker)) << table.name << " region " << i;
                // This search starts at 0 and includes region i, because a marker must stay clear
                // of its own region as well as of the others.
                for (std::size_t j = 0; j < table.regions.size(); ++j) {
                    EXPECT_FALSE(Overlap(marker, BoxOf(table.regions[j])))
                        << table.name << ": a marker of region " << i << " covers region " << j;
                }
            }
        }
    }
    // The lock of the locked mirror tournament lies inside its button, clear of the markers.
    const Box lock = BoxOf(menu_layout::kGameMenuLock);
    const Region& mirror = menu_layout::kGameMenuRegions[1];
    EXPECT_GE(lock.left, mirror.x);
    EXPECT_LE(lock.right, mirror.x + mirror.width);
    // The selection can be on any of the menu's buttons, so the markers of every region are
    // compared with the lock, not just those of the mirror tournament.
    for (const Region& region : menu_layout::kGameMenuRegions) {
        for (const Box& marker : menu_layout::MarkerExtents(region)) {
            EXPECT_FALSE(Overlap(marker, lock));
        }
    }
}

// The list menus on the generated fonts: the practice pause menu, and the practice menu with every race.
class ListLayout : public ::testing::Test {
protected:
    // If a font cannot be found or loaded, the fatal assertion ends the set-up and GoogleTest
    // skips the test body, so the menus are not laid out without their fonts. TearDown still runs.
    void SetUp() override
    {
        saved = platform::GetRoots();
        platform::SetRoots({QUORBIT_CONTENT_DIR, "", "", ""});
        graphics = std::make_unique<Graphics>(&game, false);
        graphics->Initialize(nullptr, 800, 600, false);
        game.SetLogicalSize(800, 600);
        for (const char* name : {"fonts\\myriadpro35bold", "fonts\\myriadpro21bold"}) {
            int index = GameApp::ResourceIndex(static_cast<int>(ResourceKind::Font), name);
            ASSERT_GE(index, 0) << name;
            fonts.push_back(std::make_unique<Font>(graphics.get(), name));
            ASSERT_FALSE(fonts.back()->IsEmpty()) << name;
            // The slot gets a plain pointer while the fonts vector keeps ownership, so the slot
            // must be cleared before the vector goes.
            game.resources[static_cast<std::size_t>(index)] = fonts.back().get();
        }
    }
    void TearDown() override
    {
        // Members are destroyed in reverse order: the fonts, then the graphics they were made
        // with, then the game. Without this loop the game would still hold pointers to deleted
        // fonts when its own turn comes. The reference is needed to write to the slot itself.
        for (void*& slot : game.resources) {
            slot = nullptr;
        }
        platform::SetRoots(saved);
    }

    // Checks the menu as it is shown now.
    static void CheckShown(ListMenu& menu, const std::string& what)
    {
        const Font& font = *menu.font;
        std::vector<Box> lines;
        for (const ListMenu::Item& item : menu.items) {
            if (!menu.ItemShown(item)) {
                continue;
            }
            // Item rectangles are in the list's own coordinates, and adding the scroll offset
            // gives the place on the screen. An item at y = 500 with an offset of -200 is shown at
            // y = 300.
            Box line{item.rect.x, item.rect.y + menu.scrollOffset, item.rect.x + item.rect.width,
                     item.rect.y + item.rect.height + menu.scrollOffset};
            EXPECT_TRUE(OnScreen(line)) << what << ": " << item.label;
            EXPECT_GE(line.top, menu_layout::kListTop) << what << ": " << item.label << " covers the title";
            for (const Box& other : lines) {
                EXPECT_FALSE(Overlap(line, other)) << what << ": " << item.label;
            }
            lines.push_back(line);
            // The letters lie inside the line (where the highlight is drawn), with room to the next one.
            const float textY = line.top + (item.height - menu.inkHeight) / 2 - menu.inkTop;
            // The text is placed so that its ink is centred in the line: with a height of 40, an
            // ink height of 24 and an ink top of 6, it starts 2 below the line's top and the ink 8
            // below. The unsigned type keeps characters above 127 from becoming negative indexes.
            for (unsigned char c : item.label) {
                const Font::Glyph& glyph = font.glyphs[c];
                if (!glyph.present || glyph.sprite == nullptr || c == ' ') {
                    continue;
                }
                const float top = textY + static_cast<float>(glyph.yOffset);
                const float bottom = top + static_cast<float>(glyph.sprite->height);
                // Two pixels are kept free at the top and at the bottom, so the letters of two
                // touching lines are at least four apart.
                EXPECT_GE(top, line.top + 2) << what << ": " << item.label;
                EXPECT_LE(bottom, line.bottom - 2) << what << ": " << item.label;
            }
        }
        // With no line shown, the checks in the loop would pass without testing anything, and
        // lines.front() below needs an element.
        ASSERT_FALSE(lines.empty()) << what;
        if (!menu.header.empty()) {
            // The header strip sits above the first line shown, one margin away, so its top is
            // found by going up from that line.
            const float stripTop = lines.front().top - menu_layout::kListMargin - menu.headerHeight;
            EXPECT_GE(stripTop, menu_layout::kListTop) << what << ": header";
        }
    }

    platform::Roots saved;
    GameApp game;
    std::unique_ptr<Graphics> graphics;
    std::vector<std::unique_ptr<Font>> fonts;
};

TEST_F(ListLayout, LinesStayApartOnTheScreenAndScrollIntoTheWindow)
{
    PracticePauseMenu pause(&game);
    pause.Layout();
    EXPECT_FALSE(pause.scrolling);
    CheckShown(pause, "pause menu");

    // Both settings come before the menu is made, because its constructor builds the items from
    // them. With every race present the list is too long for the window and has to scroll.
    game.raceHasBoard = [](int) { return true; };
    game.raceUnlocked.fill(true);
    PracticeMenu practice(&game);
    practice.Layout();
    EXPECT_TRUE(practice.scrolling);
    CheckShown(practice, "practice menu at the start");
    EXPECT_TRUE(practice.ItemShown(practice.items[static_cast<std::size_t>(practice.selection)]));
    // Down to the last line ("PREVIOUS MENU"), the list scrolling after the selection.
    for (int step = 0; step < 20; ++step) {
        practice.KeyPress(kMenuKeyDown);
        // The scrolling gets 120 updates to follow the selection before the positions are checked.
        for (int tick = 0; tick < 120; ++tick) {
            practice.Update();
        }
        EXPECT_TRUE(practice.ItemShown(practice.items[static_cast<std::size_t>(practice.selection)]))
            << practice.items[static_cast<std::size_t>(practice.selection)].label;
        CheckShown(practice, "practice menu at " + practice.items[static_cast<std::size_t>(practice.selection)].label);
    }
}

}  // namespace
