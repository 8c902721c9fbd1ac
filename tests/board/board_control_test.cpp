// Steering, pausing and placing level objects: the strongest controller steers with a fixed force, party
// players use only their own controller, the pause rules, and what PlaceBalls makes from named points.
#include <gtest/gtest.h>

#include "ball/ball_kinds.h"
#include "board/machinery/traps.h"
#include "board/machinery/signs.h"
#include "board_fixture.h"
#include "graphics/flag_cloth.h"
#include "graphics/graphics.h"
#include "platform/gpu/gpu_device.h"

// Drives a TestBoard against a FakeGame whose fields supply settings and input, then reads the
// result from the board, its balls and the game's slots. PlaceBalls comes before steering and
// clock ticks, because it gives a slot the ball that ControlBall steers and turns named level
// points into traps, bad balls, signs and flags. Where a test builds a level, SetLevel and Start
// come before PlaceBalls. The drawing test uses a null device and counts views by the listener
// positions they report.
TEST(BoardSteering, TheStrongestInputChoosesTheControllerAndTheForceHasAFixedSize) {
    struct Case {
        SteerReading a, b;
        bool party;
        float size;
        Vector3 direction;  // expected unit direction on the ground
    };
    // The race camera at yaw 135 sits at (sin 135, 0.9, cos 135) from the ball and looks back along
    // (-0.707, 0, 0.707) on the ground: screen right is (0.707, 0, 0.707).
    const float h = std::sqrt(0.5f);
    // The expected size follows the third field of the winning reading, not its strength: 0.12
    // when false, 0.18 when true. Strength picks the winner by magnitude, so -0.5 beats 0.2 in the
    // second row but loses to 0.9 in the third. The last row repeats the second row's readings in
    // party mode.
    const Case cases[] = {
        {{1.0f, 0.0f, false}, {0.0f, 0.0f, false}, false, 0.12f, {h, 0.0f, h}},
        {{0.2f, 0.0f, false}, {-0.5f, 0.0f, true}, false, 0.18f, {-h, 0.0f, -h}},    // the mouse is stronger
        {{0.9f, 0.0f, false}, {-0.5f, 0.0f, true}, false, 0.12f, {h, 0.0f, h}},  // the key is stronger
        {{0.0f, 0.0f, false}, {0.0f, 0.0f, false}, false, 0.0f, {0.0f, 0.0f, 0.0f}},
        {{0.2f, 0.0f, false}, {-0.5f, 0.0f, true}, true, 0.12f, {h, 0.0f, h}},  // party: controller 0 only
    };
    for (const Case& c : cases) {
        FakeGame game;
        game.practice = true;
        game.party = c.party;
        game.slots[0].controller = 0;
        game.steer[0] = c.a;
        game.steer[1] = c.b;
        TestBoard board(&game);
        board.PlaceBalls();
        board.ControlBall(game.slots[0]);
        const Vector3 force = board.ControlVector(0);
        EXPECT_NEAR(force.Length(), c.size, 1e-5f);
        if (c.size > 0.0f) {
            EXPECT_NEAR(force.x / c.size, c.direction.x, 1e-4f);
            EXPECT_NEAR(force.z / c.size, c.direction.z, 1e-4f);
            EXPECT_EQ(force.y, 0.0f);
        }
    }
}

TEST(BoardSteering, SteeringReleasesABallWaitingAfterARespawn) {
    FakeGame game;
    game.practice = true;
    game.steer[0] = {0.0f, 1.0f, false};
    TestBoard board(&game);
    board.PlaceBalls();
    Ball& ball = *game.slots[0].ball;
    ball.waiting = true;
    board.ControlBall(game.slots[0]);
    EXPECT_FALSE(ball.waiting);
    EXPECT_GT(ball.steeringForce.Length(), 0.0f);
    // A finished player does not steer.
    ball.steeringForce = Vector3();
    // The force was zeroed by hand first, so a zero afterwards shows that ControlBall gives a
    // finished slot no new force although its controller still reads 1.
    game.slots[0].finished = true;
    board.ControlBall(game.slots[0]);
    EXPECT_EQ(ball.steeringForce, Vector3());
}

namespace {

class PausingGame : public FakeGame {
public:
    // Reports action 2 alone as pressed, and only while press is set, so a test that leaves press
    // false can pause by the mouse alone.
    bool ActionPressed(int action) override { return action == 2 && press; }
    bool RightButtonPause() const override { return rightButton; }
    bool press = false;
    bool rightButton = true;
};

}  // namespace

TEST(BoardPause, TheActionPauseIsIgnoredDuringTheFinishAndAfterTimeUp) {
    struct Case {
        int finishStage;
        bool timeUp;
        bool pauses;
    };
    // The limit lies between finish stages 2 and 3: the pause still works at 2 and is ignored at 3
    // and 4. The last row keeps stage 0, so time up must block the pause by itself.
    const Case cases[] = {{0, false, true}, {2, false, true}, {3, false, false}, {4, false, false}, {0, true, false}};
    for (const Case& c : cases) {
        PausingGame game;
        game.practice = true;
        game.press = true;
        TestBoard board(&game);
        board.PlaceBalls();
        game.slots[0].finishStage = c.finishStage;
        board.timeUp = c.timeUp;
        board.Update();
        EXPECT_EQ(board.paused, c.pauses) << c.finishStage << " " << c.timeUp;
    }
}

TEST(BoardPause, TheRightButtonPausesOnlyWithItsSetting) {
    for (bool setting : {true, false}) {
        PausingGame game;
        game.rightButton = setting;
        TestBoard board(&game);
        board.MouseDown(10, 10, 0);
        EXPECT_FALSE(board.paused);
        board.MouseDown(10, 10, 1);
        EXPECT_EQ(board.paused, setting);
    }
}

TEST(BoardPlacing, TrapsAndBadBallsOnlyAboveEasySkillSignsAndFlagsAlways) {
    LevelSpec spec;
    spec.points = {{"START1-1", {0, 0, 0}, {0, 0, 0}, std::nullopt},
                   {"MOUSETRAP", {100, 0, 100}, {0, 45, 0}, std::nullopt},
                   {"MOUSETRAP2", {100, 0, 100}, {0, 45, 0}, std::nullopt},  // not the whole name
                   {"BADBALL<CHASE>300</CHASE><SIZE>40</SIZE>", {0, 0, 500}, {0, 0, 0}, std::nullopt},
                   {"Sign-Tarpit", {0, 0, 800}, {0, 0, 0}, std::nullopt},
                   {"FLAG1", {0, 0, 900}, {0, 0, 0}, std::nullopt},
                   {"SMALLFLAG", {0, 0, 950}, {0, 0, 0}, std::nullopt}};
    struct Case {
        int skill;
        std::size_t traps, badBalls;
    };
    // Skill 1 is the first to get traps and bad balls. One trap is expected from two MOUSETRAP
    // points; matching just the beginning of the name would give two.
    const Case cases[] = {{0, 0, 0}, {1, 1, 1}, {2, 1, 1}};
    for (const Case& c : cases) {
        FakeGame game;
        game.skill = c.skill;
        TestBoard board(&game);
        board.SetLevel(BuildLevel(spec));
        board.Start();
        board.PlaceBalls();
        EXPECT_EQ(board.mouseTraps.size(), c.traps) << c.skill;
        EXPECT_EQ(board.badBalls.size(), c.badBalls) << c.skill;
        EXPECT_EQ(board.balls.size(), 1 + c.badBalls);
        ASSERT_EQ(board.flags.size(), 2u);
        EXPECT_EQ(board.flags[1].scale[0], 0.5f);
        EXPECT_NE(board.flagCloth, nullptr);
        // The sign waits in the polled list until it has risen.
        EXPECT_EQ(board.polled.size(), 1u);
        if (c.badBalls == 1) {
            auto* bad = static_cast<BadBall*>(board.badBalls[0]);
            EXPECT_EQ(bad->chaseDistance, 300.0f);
            EXPECT_EQ(bad->radius, 40.0f);
            EXPECT_TRUE(bad->sized);
            // The point is at (0, 0, 500): the ball is lifted by 40, the same as its radius, and
            // moved 5 along both x and z.
            EXPECT_EQ(bad->position, Vector3(5.0f, 40.0f, 505.0f));
        }
    }
}

TEST(BoardPlacing, APopupSignRisesWhenAPlayerComesNearAndThenLeavesThePolledList) {
    LevelSpec spec;
    spec.points = {{"START1-1", {0, 0, 0}, {0, 0, 0}, std::nullopt}, {"SIGN", {0, 0, 1000}, {0, 0, 0}, std::nullopt}};
    FakeGame game;
    game.practice = true;
    TestBoard board(&game);
    board.SetLevel(BuildLevel(spec));
    board.Start();
    board.PlaceBalls();
    ASSERT_EQ(board.polled.size(), 1u);
    auto* sign = static_cast<PopupSign*>(board.polled[0]);
    board.UpdateClock();
    EXPECT_FALSE(sign->risen);
    // The start is 1000 from the sign and leaves it down; 500 is near enough. The ball is moved by
    // hand because nothing here steers it.
    game.slots[0].ball->position = Vector3(0.0f, 26.0f, 500.0f);
    board.UpdateClock();
    EXPECT_TRUE(sign->risen);
    EXPECT_EQ(game.Count("sounds\\popup"), 1);
    int ticks = 0;
    while (!board.polled.empty() && ticks < 200) {
        board.UpdateClock();
        ++ticks;
    }
    EXPECT_TRUE(board.polled.empty());
    // At 35 ticks the depth would be about 1.02 and at 36 about 0.86, yet it ends at exactly 0.
    // The sign is read after it left polled, so leaving that list must not destroy it.
    EXPECT_EQ(sign->depth, 0.0f);
    // 300 x 0.85^n falls below 1 after 36 ticks.
    EXPECT_EQ(ticks, 36);
}

namespace {

// A game with a device: the board draws its views; each view puts the listener at its ball.
class DrawingGame : public FakeGame {
public:
    explicit DrawingGame(Graphics* g) : graphics(g) {}
    Graphics* GetGraphics() override { return graphics; }
    void SetListener(const Vector3& at) override { listeners.push_back(at); }
    Graphics* graphics;
    std::vector<Vector3> listeners;
};

}  // namespace

TEST(BoardDrawing, OneOrTwoPlayersDrawOneViewEachThreeOrFourDrawNone) {
    Graphics graphics(nullptr, true);
    // The factory must be replaced before Initialize, which uses it to make the device; the null
    // device lets the test draw without a window.
    graphics.SetDeviceFactory([](platform::Window*, int w, int h, std::string*) { return platform::CreateNullDevice(w, h); });
    graphics.Initialize(nullptr, 800, 600, false);
    ASSERT_NE(graphics.Device(), nullptr);
    for (int count = 1; count <= 4; ++count) {
        DrawingGame game(&graphics);
        for (int i = 0; i < count; ++i) game.slots[static_cast<std::size_t>(i)].inactive = false;
        TestBoard board(&game);
        board.SetLevel(BuildLevel(LevelSpec{}));
        board.Start();
        board.PlaceBalls();
        board.Draw(&graphics);
        // Each view drawn reports one listener position, so the list length is the number of
        // views: 1, 2, 0, 0 for one to four players.
        EXPECT_EQ(game.listeners.size(), count <= 2 ? static_cast<std::size_t>(count) : 0u) << count;
        if (count <= 2) {
            // currentBall keeps the ball of the last view drawn: with two players it ends on slot
            // 1.
            EXPECT_EQ(board.currentBall, game.slots[static_cast<std::size_t>(count - 1)].ball);
        }
        // Back on the whole screen for the HUD and whatever draws next.
        EXPECT_EQ(graphics.viewportWidth, 800.0f);
    }
}
