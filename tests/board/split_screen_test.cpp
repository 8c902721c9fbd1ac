// Split screen: the two views are kept apart by the divider, the clock sits where it covers neither view's
// way ahead, and for the first seconds of a race each view names the controller that steers it.
#include <gtest/gtest.h>

#include "board_fixture.h"

namespace {

struct Area {
    float left, top, right, bottom;
};

bool Overlap(const Area& a, const Area& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

TEST(SplitScreen, DividerAndClockKeepBothWaysAheadClear) {
    const Board::SplitHud& hud = Board::kSplitHud;
    // The divider stands between the two 400-pixel views.
    EXPECT_LE(hud.dividerX, 400.0f);
    EXPECT_GE(hud.dividerX + hud.dividerWidth, 400.0f);
    EXPECT_GT(hud.dividerWidth, 0.0f);
    // The course ahead of a ball runs up the middle of its view from the ball (about half way down).
    const Area aheadLeft{80.0f, 0.0f, 320.0f, 330.0f};
    const Area aheadRight{480.0f, 0.0f, 720.0f, 330.0f};
    const Area clock{hud.clockCentre - 88.0f, hud.clockTop, hud.clockCentre + 92.0f, hud.clockTop + 115.0f};
    EXPECT_FALSE(Overlap(clock, aheadLeft));
    EXPECT_FALSE(Overlap(clock, aheadRight));
    EXPECT_GE(clock.left, 0.0f);
    EXPECT_LE(clock.bottom, 600.0f);
    // The controller lines lie between the way ahead and the clock.
    EXPECT_GE(hud.labelY, aheadLeft.bottom);
    EXPECT_LE(hud.labelY + 30.0f, clock.top);
}

TEST(SplitScreen, EachViewNamesItsControllerForTheFirstSeconds) {
    struct Case {
        int players;
        int controller1, controller2;
        std::vector<std::string> atStart;
    };
    const Case cases[] = {
        {2, 1, 0, {"PLAYER 1: MOUSE/TRACKBALL", "PLAYER 2: KEYBOARD"}},
        {2, 2, 3, {"PLAYER 1: JOYSTICK 1", "PLAYER 2: JOYSTICK 2"}},
        {1, 0, 0, {}},  // one view: nothing to tell apart
    };
    for (const Case& c : cases) {
        FakeGame game;
        game.practice = true;
        game.party = c.players == 2;
        game.slots[1].inactive = c.players < 2;
        game.slots[0].controller = c.controller1;
        game.slots[1].controller = c.controller2;
        TestBoard board(&game);
        board.Start();
        board.PlaceBalls();
        EXPECT_EQ(board.ControllerLabels(), c.atStart) << c.players << " players";
        for (int tick = 0; tick < Board::kControllerLabelTicks - 1; ++tick) board.Update();
        EXPECT_EQ(board.ControllerLabels(), c.atStart) << "still shown";
        board.Update();
        EXPECT_TRUE(board.ControllerLabels().empty()) << "gone after the first seconds";
    }
}

}  // namespace
