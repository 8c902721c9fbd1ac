// The result overlays: the race-won bonus count and super bonus, the time-up panel's key rules and its way to
// the high scores, and the time-trial result's best time, medals and fast-forward.
#include <gtest/gtest.h>

#include "board/result_overlays.h"
#include "board_fixture.h"

namespace {

// A game whose action is pressed when the test says so (once per press), with a best time and medals.
class PressGame : public FakeGame {
public:
    bool ActionPressed(int) override
    {
        const bool pressed = press;
        press = false;
        return pressed;
    }
    int BestTime(int) const override { return best; }
    void SetBestTime(int, int hundredths) override { best = hundredths; }
    void EarnMedal(int, int medal) override { medals |= 1 << medal; }

    bool press = false;
    int best = 99999900;
};

TEST(RaceWonOverlay, CountsTheBonusInStepsOf103AndTheSuperBonusOnlyAbovePar)
{
    struct Case {
        int skill;
        int left;
        int par;
        int bonus;
        int super;
    };
    const Case cases[] = {
        {1, 1005, 900, 1000, 1000},   // above par: the super bonus
        {1, 900, 900, 900, 0},        // exactly on par: none
        {1, 901, 900, 900, 1000},     // one hundredth more
        {2, 1000, 500, 2000, 2000},   // hard doubles both
        {0, 1009, 2000, 500, 0},      // easy halves; below par
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        PressGame game;
        game.skill = c.skill;
        TestBoard board(&game);
        board.raceData.parTime = c.par;
        PlayerSlot& player = game.slots[0];
        player.clock = c.left;
        player.score = 100;
        RaceWonOverlay overlay(&board, &player);
        EXPECT_EQ(overlay.superBonus, c.super > 0);
        EXPECT_EQ(board.blockingOverlays, 1);
        std::vector<int> steps;
        float before = player.score;
        for (int tick = 0; tick < 2000 && !overlay.countDone; ++tick) {
            overlay.Update();
            if (overlay.c == 0 && player.score != before && overlay.wait < 0) {
                steps.push_back(static_cast<int>(player.score - before));
            }
            before = player.score;
        }
        ASSERT_TRUE(overlay.countDone);
        EXPECT_EQ(static_cast<int>(player.score), 100 + c.bonus + c.super);
        EXPECT_EQ(game.Count("sounds\\popup"), c.super > 0 ? 1 : 0);
        for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
            EXPECT_EQ(steps[i], 103);
        }
        if (!steps.empty()) {
            EXPECT_EQ(steps.back(), c.bonus - 103 * static_cast<int>(steps.size() - 1));
        }
        // It holds until the press after the count, then lets go.
        for (int tick = 0; tick < 50; ++tick) {
            overlay.Update();
        }
        EXPECT_TRUE(overlay.holding);
        game.press = true;
        overlay.Update();
        overlay.Update();
        overlay.Update();
        EXPECT_FALSE(overlay.holding);
        EXPECT_EQ(board.blockingOverlays, 0);
    }
}

TEST(TimeUpOverlay, IgnoresTheKeyDuringTheFlashThenCompletesThenLeavesForTheHighScores)
{
    PressGame game;
    TestBoard board(&game);
    PlayerSlot& player = game.slots[0];
    player.levelReached = 4;
    player.score = 12345.6f;
    TimeUpOverlay overlay(&board, &player);
    EXPECT_EQ(overlay.racesText, "4");
    EXPECT_EQ(overlay.scoreText, "12345");
    for (int tick = 0; tick < 149; ++tick) {
        game.press = true;
        overlay.Update();
    }
    EXPECT_EQ(overlay.b, 2000);
    EXPECT_FALSE(overlay.holding);  // released at age 100, after the flash
    game.press = false;             // a press made during the flash is not kept
    overlay.Update();               // the delay runs out; the first press after it completes the panel
    game.press = true;
    overlay.Update();
    EXPECT_EQ(overlay.a, 0);
    EXPECT_EQ(overlay.b, 0);
    EXPECT_FALSE(overlay.leaving);
    game.press = true;
    overlay.Update();
    EXPECT_TRUE(overlay.leaving);
    for (int tick = 0; tick < 100 && !overlay.dead; ++tick) {
        overlay.Update();
    }
    EXPECT_TRUE(overlay.dead);
    ASSERT_EQ(game.screens.size(), 1u);
    EXPECT_EQ(game.screens[0], BoardScreen::TournamentLost);
}

TEST(TimeTrialResultOverlay, RecordsTheBestTimeAndNewMedalsOnceAndFastForwards)
{
    PressGame game;
    game.single = true;
    game.best = 5000;
    game.medals = 0b0001;  // bronze earned before
    TestBoard board(&game);
    board.raceData.bronzeTime = 6000;
    board.raceData.silverTime = 5000;
    board.raceData.goldTime = 4500;
    board.raceData.weaselTime = 3000;
    PlayerSlot& player = game.slots[0];
    player.clock = 4400;
    TimeTrialResultOverlay overlay(&board, &player);
    EXPECT_EQ(game.best, 4400);
    EXPECT_EQ(overlay.best, 4400);

    for (int tick = 0; tick < 700; ++tick) {
        overlay.Update();
    }
    EXPECT_EQ(overlay.age, 700);
    EXPECT_LT(board.hudAlpha, 0.01f);
    EXPECT_EQ(overlay.shownTime, 4400);
    // A press fast-forwards 51 steps a tick from the next tick on.
    game.press = true;
    overlay.Update();
    EXPECT_EQ(overlay.age, 701);
    overlay.Update();
    EXPECT_EQ(overlay.age, 752);
    overlay.Update();
    overlay.Update();
    overlay.Update();
    EXPECT_GT(overlay.age, TimeTrialResultOverlay::kEnd);
    EXPECT_TRUE(overlay.waiting);
    // Silver and gold are new (sound each), bronze was earned before, the ultimate time was missed.
    EXPECT_EQ(game.medals, 0b0111);
    EXPECT_EQ(game.Count("sounds\\bonuspop"), 2);
    EXPECT_TRUE(overlay.holding);
    for (int tick = 0; tick < 20; ++tick) {
        overlay.Update();
    }
    EXPECT_TRUE(overlay.holding);  // it waits for a press of its own
    game.press = true;
    overlay.Update();
    overlay.Update();
    overlay.Update();
    EXPECT_FALSE(overlay.holding);
}

}  // namespace
