// Menu navigation: the direction delay and repeat, region search with wrapping, hover over gaps, list
// menus wrapping past spacers, and the practice menu's locked races.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game_app.h"
#include "game/menus.h"

namespace {

// Drives the menus without a window, by calling their input methods directly and reading back the
// selection, the flags and the dialogs. The navigator tests feed one push per tick and note the
// ticks on which a code comes out. The picture menu tests cover region search, hovering and
// clicking, and the list menu tests cover wrapping, hit testing and how the practice menu builds
// its lines from the race tables. Dialogs are found through the gadget list's exclusive entry, so
// a menu that opens one is added to that list first.
const SteerInput kDown{0.0f, 1.0f};
const SteerInput kNone{0.0f, 0.0f};

// Ticks (1-based) at which a navigator sends a code while the pushes of each tick are given by push(t).
template <class PushAt>
std::vector<int> MoveTicks(MenuNavigator& navigator, int ticks, int repeat, PushAt push)
{
    std::vector<int> moves;
    for (int t = 1; t <= ticks; ++t) {
        // The navigator carries its state from one call to the next, so the ticks must be fed in
        // order and a new case needs a new navigator.
        if (navigator.Step({push(t)}, repeat) != 0) {
            moves.push_back(t);
        }
    }
    return moves;
}

// A push still held from the previous menu must not move the selection in the new one. The
// navigator therefore sends nothing until it has seen a tick without a push, however long the
// first push lasts.
TEST(MenuNavigator, HeldWhenTheMenuOpensWaitsForItsRelease)
{
    MenuNavigator navigator;
    // Held for 300 ticks from the opening, released on tick 301, pushed again from tick 302.
    std::vector<int> moves =
        MoveTicks(navigator, 340, 30, [](int t) { return t <= 300 ? kDown : (t == 301 ? kNone : kDown); });
    // Ticks 1 to 300 give nothing. The new push acts at once on tick 302 and repeats 30 ticks
    // later on 332; the next repeat would be 362, after the last tick of the run.
    EXPECT_EQ(moves, (std::vector<int>{302, 332}));
}

TEST(MenuNavigator, ReleasedPushMovesAtOnceAndHeldRepeatsByMenuKind)
{
    struct Case {
        int repeat;
        std::vector<int> expected;
    };
    // The first move comes on the tick of the push, and the repeats follow at the given interval:
    // 2, 2 + 30 and 2 + 60, or every 15 ticks from 2 on.
    for (const Case& c : {Case{30, {2, 32, 62}}, Case{15, {2, 17, 32, 47, 62}}}) {
        // Tick 1 has no push, which frees the navigator from its wait for a release. If the push
        // began on tick 1, it would count as held from the opening.
        MenuNavigator navigator;
        // Released on tick 1, then held from tick 2 on.
        std::vector<int> moves = MoveTicks(navigator, 62, c.repeat, [](int t) { return t == 1 ? kNone : kDown; });
        EXPECT_EQ(moves, c.expected) << "repeat " << c.repeat;
    }
}

TEST(MenuNavigator, DiagonalsSendNothingAndStraightPushesSendTheirCodes)
{
    struct Case {
        SteerInput push;
        int code;
    };
    const Case cases[] = {
        {{0, 1}, kMenuKeyDown}, {{0, -1}, kMenuKeyUp}, {{-1, 0}, kMenuKeyLeft},
        {{1, 0}, kMenuKeyRight}, {{0.7f, 0.7f}, 0},    {{0, 0}, 0},
    };
    // A diagonal gives 0, the same code as no push at all, so a stick between two directions does
    // not pick one of them.
    for (const Case& c : cases) {
        EXPECT_EQ(DirectionCode(c.push), c.code) << c.push.x << "," << c.push.y;
    }
}

// Each test gets its own GameApp, so a dialog opened or a quit flag set in one test does not reach
// the next.
class PictureMenuTest : public ::testing::Test {
protected:
    GameApp game;
};

TEST_F(PictureMenuTest, DirectionKeysStepThroughRegionsAndWrapAtTheEdges)
{
    struct Case {
        const char* screen;
        int from;
        int key;
        int to;
    };
    // A direction with no region that way wraps to the far end: down from 3 goes to 0 in the main
    // menu. Right from 0 stays there, since its regions form a column. In the skill menu the
    // indexes do not follow the places on the screen: from left to right they are 1, 0, 2, so
    // right from 2 wraps to 1.
    const Case cases[] = {
        {"main", 0, kMenuKeyDown, 1}, {"main", 2, kMenuKeyDown, 3}, {"main", 3, kMenuKeyDown, 0},
        {"main", 0, kMenuKeyUp, 3},   {"main", 0, kMenuKeyRight, 0}, {"game", 4, kMenuKeyDown, 0},
        {"game", 0, kMenuKeyUp, 4},   {"skill", 0, kMenuKeyLeft, 1}, {"skill", 0, kMenuKeyRight, 2},
        {"skill", 2, kMenuKeyRight, 1},
    };
    for (const Case& c : cases) {
        std::string screen = c.screen;
        std::unique_ptr<PictureMenu> menu;
        if (screen == "main") {
            menu = std::make_unique<MainMenu>(&game);
        } else if (screen == "game") {
            menu = std::make_unique<GameMenu>(&game);
        } else {
            menu = std::make_unique<SkillMenu>(&game);
        }
        // The start is set directly, so a case does not depend on which region the menu selects
        // when it opens.
        menu->Select(c.from);
        menu->KeyPress(c.key);
        EXPECT_EQ(menu->SelectedIndex(), c.to) << c.screen << " from " << c.from << " key " << c.key;
    }
}

TEST_F(PictureMenuTest, HoverSelectsRegionsAndGapsKeepTheSelection)
{
    MainMenu menu(&game);
    EXPECT_EQ(menu.SelectedIndex(), 0);
    const auto& options = menu_layout::kMainMenuRegions[2];
    menu.MouseMove(static_cast<int>(options.x + 5), static_cast<int>(options.y + 5));
    EXPECT_EQ(menu.SelectedIndex(), 2);
    // Leaving a region does not clear the selection, so the keys still have a place to go on from.
    menu.MouseMove(20, 20);  // no region there
    EXPECT_EQ(menu.SelectedIndex(), 2);
    menu.disabled = true;    // a dialog is up: hovering does nothing
    const auto& play = menu_layout::kMainMenuRegions[0];
    menu.MouseMove(static_cast<int>(play.x + 5), static_cast<int>(play.y + 5));
    EXPECT_EQ(menu.SelectedIndex(), 2);
}

TEST_F(PictureMenuTest, QuitRegionOpensTheQuestionAndYesQuits)
{
    auto* menu = new MainMenu(&game);
    game.gadgets->Add(menu);
    const auto& quitRegion = menu_layout::kMainMenuRegions[3];
    int qx = static_cast<int>(quitRegion.x + 10);
    int qy = static_cast<int>(quitRegion.y + 10);
    // The move has to come before the click, because a click acts just when it hits the region
    // that is already selected.
    menu->MouseMove(qx, qy);
    menu->MouseDown(qx, qy, 0);
    ASSERT_TRUE(menu->disabled);
    auto* dialog = dynamic_cast<ChoiceDialog*>(game.gadgets->exclusive);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(game.gadgets->focus, dialog);
    // "NO" re-enables the menu; asking again and answering "YES" quits.
    dialog->Activate(1);
    EXPECT_FALSE(menu->disabled);
    EXPECT_FALSE(game.quit);
    // No new move is needed: the quit region is still selected after NO. The click puts a new
    // question in the exclusive entry, so the pointer is read again and the old dialog is not
    // reused.
    menu->MouseDown(qx, qy, 0);
    dynamic_cast<ChoiceDialog*>(game.gadgets->exclusive)->Activate(0);
    EXPECT_TRUE(game.quit);
}

TEST_F(PictureMenuTest, ClickOutsideTheSelectedRegionDoesNothing)
{
    auto* menu = new MainMenu(&game);
    game.gadgets->Add(menu);
    // The quit region is selected but the click lands elsewhere. If MouseDown looked at the
    // selection alone, the question would open here.
    menu->Select(3);
    menu->MouseDown(20, 20, 0);
    EXPECT_FALSE(menu->disabled);
    EXPECT_EQ(game.gadgets->exclusive, nullptr);
}

class ListMenuTest : public ::testing::Test {
protected:
    GameApp game;
};

TEST_F(ListMenuTest, UpAndDownWrapAndSkipSpacers)
{
    PracticePauseMenu menu(&game);
    menu.Layout();
    ASSERT_EQ(menu.items.size(), 5u);
    EXPECT_EQ(menu.items[static_cast<std::size_t>(menu.SelectedIndex())].id, "RESUME");
    struct Case {
        const char* from;
        int key;
        const char* to;
    };
    const Case cases[] = {
        {"RESUME", kMenuKeyUp, "BACK"}, {"BACK", kMenuKeyDown, "RESUME"}, {"OP", kMenuKeyDown, "BACK"},
        {"BACK", kMenuKeyUp, "OP"},     {"RESUME", kMenuKeyDown, "RESTART"},
    };
    // The cases name items by id, because spacers also take up indexes. The inner loop turns the
    // id into the index that Select expects.
    for (const Case& c : cases) {
        for (std::size_t i = 0; i < menu.items.size(); ++i) {
            if (menu.items[i].id == c.from) {
                menu.Select(static_cast<int>(i));
            }
        }
        menu.KeyPress(c.key);
        EXPECT_EQ(menu.items[static_cast<std::size_t>(menu.SelectedIndex())].id, c.to) << c.from << " " << c.key;
    }
}

TEST_F(ListMenuTest, ItemsStackFromTheBottomRightAndAreHitWhereTheyAreDrawn)
{
    PracticePauseMenu menu(&game);
    menu.Layout();
    const ListMenu::Item& last = menu.items.back();
    EXPECT_LE(last.rect.y + last.rect.height, 590.0f);
    // The widest line ends at x = 780, and the 10 added to it reach 790, which leaves 10 pixels to
    // the screen's right edge.
    EXPECT_FLOAT_EQ(menu.blockX + menu.widest + 10, 790.0f);
    for (std::size_t i = 0; i < menu.items.size(); ++i) {
        const ListMenu::Item& item = menu.items[i];
        if (!item.spacer) {
            // One pixel inside the item's corner is tested, so the hit area has to match the
            // rectangle used for drawing. Spacers are left out since they cannot be chosen.
            EXPECT_EQ(menu.ItemAt(item.rect.x + 1, item.rect.y + 1), static_cast<int>(i)) << item.id;
        }
    }
    EXPECT_EQ(menu.ItemAt(10, 10), -1);
}

TEST_F(ListMenuTest, PracticeMenuOffersOnlyRacesThatHaveABoard)
{
    game.raceUnlocked.fill(true);
    // Race numbers start at 1 here, while item ids start at 0: race 3 has the id "2". All races
    // are unlocked above, so the missing boards alone shorten the list.
    game.raceHasBoard = [](int race) { return race == 1 || race == 3; };
    PracticeMenu menu(&game);
    std::vector<std::string> labels;
    for (const ListMenu::Item& item : menu.items) {
        if (!item.spacer) {
            labels.push_back(item.label);
        }
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"WARM-UP RACE", "INTERMEDIATE RACE", "PREVIOUS MENU"}));
    // An id of a race without a board (as a stale menu could send) starts nothing.
    menu.Activate("1");
    EXPECT_EQ(game.series, nullptr);
    // The game as built: Warm-Up and Beginner have boards, Impossible not yet.
    GameApp built;
    // This second game keeps its own raceHasBoard, which the test has not replaced. An empty
    // reason means that the race can be played.
    EXPECT_TRUE(built.raceHasBoard(1));
    EXPECT_TRUE(built.raceHasBoard(2));
    EXPECT_FALSE(built.raceHasBoard(15));
    EXPECT_EQ(built.RaceUnavailableReason(1), "");
    EXPECT_NE(built.RaceUnavailableReason(15).find("cannot be played yet"), std::string::npos);
}

TEST_F(ListMenuTest, PracticeMenuLocksRacesNotReached)
{
    game.raceHasBoard = [](int) { return true; };
    game.raceUnlocked.fill(false);
    game.raceUnlocked[5] = true;  // the tower race
    PracticeMenu menu(&game);
    // A label that is not in the menu gives "(missing)", so a failed comparison shows that the
    // line is absent and not just that its id differs.
    auto idOf = [&menu](const char* label) {
        for (const ListMenu::Item& item : menu.items) {
            if (item.label == label) {
                return item.id;
            }
        }
        return std::string("(missing)");
    };
    // The warm-up and intermediate races stay open although their flags were cleared. A locked
    // race keeps its line, but its id becomes "LOCKED " and the race's name, which is what
    // Activate receives. The tower race is number 5, so its id is "4".
    EXPECT_EQ(idOf("WARM-UP RACE"), "0");
    EXPECT_EQ(idOf("INTERMEDIATE RACE"), "2");
    EXPECT_EQ(idOf("DIZZY RACE"), "LOCKED DIZZY");
    EXPECT_EQ(idOf("TOWER RACE"), "4");
    EXPECT_EQ(idOf("IMPOSSIBLE RACE"), "LOCKED IMPOSSIBLE");
    EXPECT_EQ(idOf("PREVIOUS MENU"), "BACK");
    EXPECT_EQ(menu.header, "CHOOSE A PRACTICE RACE!");
    menu.Layout();
    EXPECT_GE(menu.scrollOffset, 100);
    // Header strip and first race on screen at the start, whatever the pictures' sizes.
    EXPECT_GE(menu.blockTop - 30 + menu.scrollOffset, 0.0f);
    EXPECT_NE(LockedRaceMessage("DIZZY").find("TO UNLOCK DIZZY RACE, YOU NEED"), std::string::npos);
}

TEST_F(ListMenuTest, PracticeMenuLeavesOutRacesWithoutABoard)
{
    // Only races 1, 2 and 5 have boards; the tower race (5) is locked.
    game.raceHasBoard = [](int race) { return race == 1 || race == 2 || race == 5; };
    // The board decides whether a race is listed, and the lock just changes its id: race 5 is
    // listed as "LOCKED TOWER", while races 1 and 2 stay open with the flags cleared.
    game.raceUnlocked.fill(false);
    PracticeMenu menu(&game);
    std::vector<std::string> shown;
    int spacers = 0;
    for (const ListMenu::Item& item : menu.items) {
        if (item.spacer) {
            ++spacers;
        } else {
            shown.push_back(item.id);
        }
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"0", "1", "LOCKED TOWER", "BACK"}));
    // One spacer before the tower group and one before the previous menu; none for the empty groups.
    EXPECT_EQ(spacers, 2);
}

TEST_F(ListMenuTest, LockedRaceOpensTheNoticeAndStays)
{
    game.raceHasBoard = [](int) { return true; };
    game.raceUnlocked.fill(false);
    auto* menu = new PracticeMenu(&game);
    game.gadgets->Add(menu);
    // The notice opens over the menu, which must not be killed, so that the player can pick
    // another race after closing it.
    menu->Activate("LOCKED DIZZY");
    auto* notice = dynamic_cast<OkayDialog*>(game.gadgets->exclusive);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->title, "NOT UNLOCKED!");
    EXPECT_FALSE(menu->killed);
    // The box is centred on the screen and the button lies inside it.
    EXPECT_FLOAT_EQ(notice->box.x + notice->box.width / 2, 400.0f);
    EXPECT_FLOAT_EQ(notice->box.y + notice->box.height / 2, 300.0f);
    EXPECT_GE(notice->button.y, notice->box.y);
    EXPECT_LE(notice->button.y + notice->button.height, notice->box.y + notice->box.height);
    for (const std::string& line : notice->lines) {
        EXPECT_FALSE(line.empty());
    }
    // More than one line shows that the message was broken to fit the box, and the loop above
    // shows that the breaking left no empty lines.
    EXPECT_GT(notice->lines.size(), 1u);
}

}  // namespace
