// Board race flow: the countdown, the clocks of each mode, time up, the extra-time count-in, the finish
// sequence and the end of a practice race.
#include <gtest/gtest.h>

#include "board/race_overlay.h"
#include "board_fixture.h"

namespace {

// Plays races one tick at a time and checks when each stage begins or ends. Board::Update runs a
// whole tick, while UpdateClock, CheckRaceEnd and StepFinish are called alone where a test needs
// just the clock or the finish. Clocks and steering wait until the countdown sets started;
// practice begins with it set. Overlays can hold up both the countdown and the finish through
// blockingOverlays. Later tests use a straight course for the autopilot, ball placing and a fall
// back to a safe spot.
struct CountdownMarks {
    int setTick = -1, goTick = -1, whistleTick = -1, startTick = -1;
};

// Reads the stage and the whistle count before each Update and compares them after it, so a mark
// holds the tickCount of the very tick that made the change. Stops when the board has started or
// after 1000 ticks; a change that never came leaves its mark at -1.
CountdownMarks RunCountdown(FakeGame& game, TestBoard& board) {
    CountdownMarks marks;
    for (int tick = 1; tick <= 1000 && marks.startTick < 0; ++tick) {
        const int stage = board.countdownStage;
        const int whistles = game.Count("sounds\\whistle");
        board.Update();
        if (stage == 0 && board.countdownStage == 1) marks.setTick = board.tickCount;
        if (stage == 1 && board.countdownStage == 2) marks.goTick = board.tickCount;
        if (whistles == 0 && game.Count("sounds\\whistle") == 1) marks.whistleTick = board.tickCount;
        if (board.started) marks.startTick = board.tickCount;
    }
    return marks;
}

}  // namespace

TEST(BoardCountdown, ReadyAndSetLastOneHundredTicksGoOneHundredSixtySevenWithTheWhistleSixtySevenIn) {
    FakeGame game;
    TestBoard board(&game);
    board.Start();
    board.PlaceBalls();
    ASSERT_FALSE(board.started);
    const CountdownMarks marks = RunCountdown(game, board);
    // Nothing moves during the first 25 ticks (the white cover fades); READY shows from tick 26 for 100 ticks
    // and SET takes over in the tick after.
    EXPECT_EQ(marks.setTick - 26, 100);
    // With READY from tick 26 the marks fall at 126 for SET, 226 for GO, 293 for the whistle and
    // 393 for the start.
    EXPECT_EQ(marks.goTick - marks.setTick, 100);
    EXPECT_EQ(marks.startTick - marks.goTick, 167);
    EXPECT_EQ(marks.whistleTick - marks.goTick, 67);
    EXPECT_EQ(game.Count("sounds\\whistle"), 1);
}

TEST(BoardCountdown, PlayersCannotSteerBeforeTheStart) {
    FakeGame game;
    game.steer[0] = {1.0f, 0.0f, false};
    TestBoard board(&game);
    board.Start();
    board.PlaceBalls();
    for (int i = 0; i < 100; ++i) board.Update();
    EXPECT_EQ(board.balls[0]->steeringForce, Vector3());
    EXPECT_EQ(game.slots[0].clock, 0);
}

TEST(BoardCountdown, AHoldingOverlayStopsTheCountdownUntilItReleases) {
    FakeGame game;
    TestBoard board(&game);
    board.Start();
    board.PlaceBalls();
    auto hold = std::make_unique<RaceOverlay>(&board, &game.slots[0], 200);
    // The board owns the overlay after the move; this pointer is usable only while the overlay
    // exists, so the overlay must outlive its own hold for the checks at tick 210.
    RaceOverlay* overlay = hold.get();
    board.overlays.push_back(std::move(hold));
    for (int i = 0; i < 150; ++i) board.Update();
    EXPECT_EQ(board.countdownTimer, 0.0f);
    EXPECT_TRUE(overlay->holding);
    for (int i = 0; i < 60; ++i) board.Update();
    EXPECT_FALSE(overlay->holding);
    EXPECT_EQ(board.blockingOverlays, 0);
    EXPECT_GT(board.countdownTimer, 0.0f);
}

TEST(BoardClock, PracticeStartsAtOnceAndCountsUp) {
    FakeGame game;
    game.practice = true;
    TestBoard board(&game);
    EXPECT_TRUE(board.started);
    board.Start();
    board.PlaceBalls();
    for (int i = 0; i < 40; ++i) board.Update();
    EXPECT_EQ(game.slots[0].clock, 40);
}

TEST(BoardClock, TournamentClockDropsOneUnitPerDividerTicks) {
    struct Case {
        int skill;
        bool party;
        int expectedDrop;  // over 60 ticks
    };
    // The divider is 5, 2 and 1 for skills 0, 1 and 2: 60 / 5 = 12, 60 / 2 = 30, 60 / 1 = 60. A
    // party race drops one unit every tick even at skill 0.
    const Case cases[] = {{0, false, 12}, {1, false, 30}, {2, false, 60}, {0, true, 60}};
    for (const Case& c : cases) {
        FakeGame game;
        game.skill = c.skill;
        game.party = c.party;
        game.slots[0].clock = 5000;
        TestBoard board(&game);
        board.Start();
        board.PlaceBalls();
        board.started = true;
        for (int i = 0; i < 60; ++i) board.UpdateClock();
        EXPECT_EQ(5000 - game.slots[0].clock, c.expectedDrop) << "skill " << c.skill << " party " << c.party;
    }
}

TEST(BoardClock, TimeIsUpOnlyWhenTheClockIsBelowZeroAndNoExtraTimeIsLeft) {
    FakeGame game;
    game.skill = 2;
    game.slots[0].clock = 2;
    // Skill 2 uses one unit per tick, so a clock of 2 runs out within the ten ticks below and
    // these 50 units are what holds off time up.
    game.slots[0].extraTime = 50;
    TestBoard board(&game);
    board.Start();
    board.PlaceBalls();
    board.started = true;
    for (int i = 0; i < 10; ++i) board.UpdateClock();
    EXPECT_FALSE(board.timeUp);
    EXPECT_FALSE(game.slots[0].finished);
    game.slots[0].extraTime = 0;
    board.UpdateClock();
    EXPECT_TRUE(board.timeUp);
    EXPECT_TRUE(game.slots[0].finished);
    // The clock has to fall below zero to end the race, but it is put back to 0 as time runs out.
    EXPECT_EQ(game.slots[0].clock, 0);
    EXPECT_TRUE(board.balls[0]->frozen);
    EXPECT_EQ(game.songs.back(), "Game Over");
    EXPECT_EQ(board.overlays.size(), 1u);
}

TEST(BoardClock, ExtraTimeIsCountedInFromTickTwentyFiveAndHoldsTheCountdownUntilThePanelDies) {
    FakeGame game;
    game.slots[0].extraTime = 800;
    game.slots[0].clock = 0;
    TestBoard board(&game);
    board.Start();
    board.PlaceBalls();
    for (int i = 0; i < 25; ++i) board.Update();
    ASSERT_EQ(board.overlays.size(), 1u);
    auto* panel = dynamic_cast<TimeAddedOverlay*>(board.overlays[0].get());
    ASSERT_NE(panel, nullptr);
    // The panel was updated once in the tick after it was made; count-in starts past age 200.
    while (panel->age < TimeAddedOverlay::kCountInStart) board.Update();
    EXPECT_EQ(game.slots[0].clock, 0);
    // 800 units in 32 ticks is 25 per tick, moved from extraTime to the clock.
    for (int i = 0; i < 32; ++i) board.Update();
    EXPECT_EQ(game.slots[0].clock, 800);
    EXPECT_EQ(game.slots[0].extraTime, 0);
    EXPECT_EQ(board.countdownTimer, 0.0f);
    // A full clock does not free the countdown: the panel stays and blocks for 99 more ticks, then
    // must be gone within the next three.
    for (int i = 0; i < 99; ++i) board.Update();
    EXPECT_EQ(board.overlays.size(), 1u);
    EXPECT_EQ(board.blockingOverlays, 1);
    for (int i = 0; i < 3 && !board.overlays.empty(); ++i) board.Update();
    EXPECT_TRUE(board.overlays.empty());
    EXPECT_EQ(board.blockingOverlays, 0);
}

TEST(BoardFinish, PracticeGoalRunsTheFinishSequenceThenFadesToThePracticeMenuOnce) {
    FakeGame game;
    game.practice = true;
    TestBoard board(&game);
    board.Start();
    board.PlaceBalls();
    board.fade = 0.0f;
    game.slots[0].finished = true;
    // Stage 1 with finished set takes the place of touching the goal; from here CheckRaceEnd alone
    // carries the race to EndPlay.
    game.slots[0].finishStage = 1;
    int ticks = 0;
    while (game.endPlays == 0 && ticks < 1000) {
        board.CheckRaceEnd();
        ++ticks;
    }
    // 150 ticks of finish delay, three stage steps, then about 29 ticks of fade.
    EXPECT_GE(ticks, 150 + 3 + 28);
    EXPECT_LE(ticks, 150 + 3 + 30);
    EXPECT_EQ(game.endPlays, 1);
    ASSERT_EQ(game.screens.size(), 1u);
    EXPECT_EQ(game.screens[0], BoardScreen::PracticeMenu);
    EXPECT_TRUE(board.ended);
}

TEST(BoardFinish, FinishWaitsForBlockingOverlays) {
    FakeGame game;
    TestBoard board(&game);
    PlayerSlot& slot = game.slots[0];
    slot.finished = true;
    slot.finishStage = 4;
    // The counter is set directly, with no overlay in the list: StepFinish goes by the count and
    // leaves stage 4 once it is 0.
    board.blockingOverlays = 1;
    board.StepFinish(slot);
    EXPECT_EQ(slot.finishStage, 4);
    board.blockingOverlays = 0;
    board.StepFinish(slot);
    EXPECT_EQ(slot.finishStage, 5);
}

TEST(BoardFinish, ThePauseMenuMatchesTheMode) {
    struct Case {
        bool practice, single;
        BoardScreen expected;
    };
    const Case cases[] = {{false, false, BoardScreen::TournamentPause},
                          {true, false, BoardScreen::PracticePause},
                          {false, true, BoardScreen::SingleRacePause}};
    for (const Case& c : cases) {
        FakeGame game;
        game.practice = c.practice;
        game.single = c.single;
        TestBoard board(&game);
        board.KeyPress(27);
        ASSERT_EQ(game.screens.size(), 1u);
        EXPECT_EQ(game.screens[0], c.expected);
        EXPECT_TRUE(board.paused);
        // Losing the focus while paused adds no second menu.
        board.AppActivated(false);
        EXPECT_EQ(game.screens.size(), 1u);
    }
}

namespace {

// A straight course: start at z 0, the goal across the floor at z 1400..1500, the route along the middle.
LevelSpec StraightCourse() {
    LevelSpec spec;
    spec.regions = {{"N:GOAL", 1400.0f, 1500.0f}};
    spec.points = {{"START1-1", {0, 0, 0}, {0, 0, 0}, std::nullopt},
                   {"SAFESPOT1", {0, 0, 100}, {0, 0, 0}, std::nullopt}};
    // The route ends at z 1900, past the goal, so following it carries the ball over the goal. Its
    // bends of 40 stay well inside the floor's half width of 200, and BuildLevel makes the goal as
    // wide as the floor, so the ball cannot roll past beside it.
    spec.paths = {{"ROUTE", {{0, 26, 0}, {40, 26, 500}, {-40, 26, 1000}, {0, 26, 1600}, {0, 26, 1900}}}};
    return spec;
}

// Runs a practice race with the autopilot until player 1 finishes; the clock at the finish, or -1.
int AutopilotFinish() {
    FakeGame game;
    game.practice = true;
    TestBoard board(&game);
    board.SetLevel(BuildLevel(StraightCourse()));
    board.Start();
    board.PlaceBalls();
    board.EnableAutopilot();
    for (int tick = 0; tick < 88 * 60; ++tick) {
        board.Update();
        if (game.slots[0].finished) return game.slots[0].clock;
    }
    return -1;
}

}  // namespace

TEST(BoardAutopilot, SteersPlayerOneAlongTheRouteToTheGoalTheSameWayEveryRun) {
    const int first = AutopilotFinish();
    ASSERT_GT(first, 0) << "the autopilot did not reach the goal";
    EXPECT_LT(first, 88 * 30);
    // A fresh game and board must give the very same clock, which fails if the race depends on
    // real time or on state left by the first run.
    EXPECT_EQ(AutopilotFinish(), first);
}

TEST(BoardAutopilot, WithoutARouteItDoesNotSteer) {
    FakeGame game;
    game.practice = true;
    TestBoard board(&game);
    LevelSpec spec = StraightCourse();
    // Cleared before BuildLevel, which copies the paths into the world. The rest of the course
    // stays the same, so the missing route is the one difference from the run that reaches the
    // goal.
    spec.paths.clear();
    board.SetLevel(BuildLevel(spec));
    board.Start();
    board.PlaceBalls();
    board.EnableAutopilot();
    for (int tick = 0; tick < 200; ++tick) board.Update();
    EXPECT_FALSE(game.slots[0].finished);
    EXPECT_LT(std::fabs(game.slots[0].ball->position.z), 5.0f);
}

TEST(BoardPlacing, BallsStartAboveTheirStartPointsAndSafeSpotsAreCollected) {
    FakeGame game;
    game.slots[1].inactive = false;
    TestBoard board(&game);
    LevelSpec spec = StraightCourse();
    // Two active slots use START2-1 and START2-2: the first number is the player count, the second
    // the player. Letter case is ignored.
    spec.points = {{"START2-1", {-50, 0, 10}, {0, 0, 0}, std::nullopt},
                   {"start2-2", {50, 0, 10}, {0, 0, 0}, std::nullopt},
                   {"SafeSpot-A", {0, 0, 100}, {0, 0, 0}, std::nullopt},
                   {"SAFEPOS2", {0, 0, 200}, {0, 0, 0}, std::nullopt},
                   {"SAFE", {0, 0, 300}, {0, 0, 0}, std::nullopt}};
    board.SetLevel(BuildLevel(spec));
    board.Start();
    board.PlaceBalls();
    ASSERT_EQ(board.balls.size(), 2u);
    EXPECT_EQ(game.slots[0].ball->position, Vector3(-50, 26, 10));
    EXPECT_EQ(game.slots[1].ball->position, Vector3(50, 26, 10));
    EXPECT_EQ(game.slots[1].ball->playerIndex, 1);
    EXPECT_EQ(game.slots[1].ball->colour[2], 1.0f);  // player 2 is blue
    // Only two of the three points beginning with SAFE count, so that prefix is not enough by
    // itself.
    EXPECT_EQ(board.safeSpots.size(), 2u);
}

TEST(BoardPlacing, AStartPointTheLevelLacksPutsTheBallAtTheOrigin) {
    FakeGame game;
    TestBoard board(&game);
    LevelSpec spec = StraightCourse();
    spec.points.clear();
    board.SetLevel(BuildLevel(spec));
    board.Start();
    board.PlaceBalls();
    EXPECT_EQ(game.slots[0].ball->position, Vector3(0, 26, 0));
}

TEST(BoardFinish, InAPartyRaceTheFirstAtTheGoalWinsAndBothPlayersEndTogether) {
    FakeGame game;
    game.single = true;
    game.party = true;
    game.slots[1].inactive = false;
    TestBoard board(&game);
    board.PlaceBalls();
    // OnRegion goes by the object's name, so a bare object named N:GOAL serves as the goal and no
    // level is needed.
    CollisionObject goal;
    goal.SetName("N:GOAL");
    TouchRecord touch;
    touch.object = &goal;
    board.OnRegion(*game.slots[1].ball, touch);
    EXPECT_TRUE(game.slots[1].winner);
    EXPECT_FALSE(game.slots[0].finished);
    // 150 ticks of finish delay and two more for the stage steps bring the winner to stage 4; the
    // other player is finished on the way without touching the goal.
    for (int i = 0; i < 152; ++i) board.CheckRaceEnd();
    // Stage 3 came and went: both players are finished, the winner has the overlay and four points.
    EXPECT_TRUE(game.slots[0].finished);
    EXPECT_EQ(game.slots[1].finishStage, 4);
    EXPECT_EQ(game.slots[1].partyPoints, 4);
    EXPECT_EQ(game.slots[0].partyPoints, 0);
    EXPECT_EQ(board.overlays.size(), 1u);
    // The loser reaching the goal later does not win.
    game.slots[0].finished = false;
    // Slot 0 was marked unfinished just above so that the touch counts as one by a player still
    // racing.
    board.OnRegion(*game.slots[0].ball, touch);
    EXPECT_FALSE(game.slots[0].winner);
}

TEST(BoardClock, TheQuickTimeAddedFormStartsSoonerAndCountsFivePerTick) {
    FakeGame game;
    TestBoard board(&game);
    game.slots[0].extraTime = 500;
    // The panel is not in board.overlays, so the test updates it itself, yet it still adds to
    // blockingOverlays and must take that back when it dies.
    TimeAddedOverlay panel(&board, &game.slots[0], "extratime.png");
    panel.MakeQuick();
    EXPECT_EQ(board.blockingOverlays, 1);
    for (int i = 0; i < 100; ++i) panel.Update();
    EXPECT_EQ(game.slots[0].clock, 0);
    panel.Update();
    EXPECT_EQ(game.slots[0].clock, 5);
    // One step was taken already: 5 + 99 x 5 = 500, which uses up extraTime exactly.
    for (int i = 0; i < 99; ++i) panel.Update();
    EXPECT_EQ(game.slots[0].clock, 500);
    EXPECT_EQ(game.slots[0].extraTime, 0);
    EXPECT_FALSE(panel.dead);
    for (int i = 0; i < 101 && !panel.dead; ++i) panel.Update();
    EXPECT_TRUE(panel.dead);
    EXPECT_EQ(board.blockingOverlays, 0);
}

TEST(BoardBalls, ABallThatFallsOffTheCourseComesBackAtASafeSpot) {
    FakeGame game;
    game.practice = true;
    TestBoard board(&game);
    board.SetLevel(BuildLevel(StraightCourse()));
    board.Start();
    board.PlaceBalls();
    Ball& ball = *game.slots[0].ball;
    ball.position = Vector3(1000.0f, 26.0f, 500.0f);  // beside the floor
    ball.inPlay = false;  // as a catch region below the course leaves it: the camera lets it drop out of view
    bool fell = false;
    int ticks = 0;
    for (; ticks < 88 * 20; ++ticks) {
        board.Update();
        // Kept once true, because the ball may be back above the course by the time breakCount is
        // 1.
        fell = fell || ball.position.y < -100.0f;
        if (fell && game.slots[0].breakCount == 1) break;
    }
    ASSERT_TRUE(fell);
    EXPECT_EQ(game.slots[0].breakCount, 1);
    // The lost ball itself is put back and no second one joins the list, so the reference taken
    // above still names the player's ball.
    EXPECT_EQ(board.balls.size(), 1u);
    EXPECT_NEAR(ball.position.x, 0.0f, 30.0f);
    EXPECT_NEAR(ball.position.z, 100.0f, 30.0f);
    EXPECT_FALSE(ball.lost);
}
