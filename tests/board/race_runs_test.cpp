// Every race that has a board, on its generated level, headless: the autopilot finishes within the race time
// on normal skill, and a second run with the same seed gives the same clock. A new race's board gets this
// check by being listed in the race factory.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "board/race_board.h"
#include "board_fixture.h"
#include "math/random.h"

namespace {

class RaceRun : public ContentTest, public ::testing::WithParamInterface<int> {
protected:
    // Practice race `race` with the autopilot: the clock at the finish, or -1 when it does not finish in time.
    static int Run(int race, int* raceTime) {
        gRandom.Seed(7);
        FakeGame game;
        game.race = race;
        game.practice = true;
        const std::unique_ptr<Board> board = MakeRaceBoard(race, &game);
        if (board == nullptr) {
            return -2;
        }
        board->Start();
        board->EnableAutopilot();
        *raceTime = board->raceData.raceTime;
        // The race time is in hundredths; a tick is more than one, so this is past the time with room to spare.
        const int limit = std::max(board->raceData.raceTime, 100) + 500;
        for (int tick = 0; tick < limit; ++tick) {
            board->Update();
            if (game.slots[0].finished) return game.slots[0].clock;
        }
        return -1;
    }
};

TEST_P(RaceRun, TheAutopilotFinishesWithinTheRaceTimeTheSameOnEveryRun) {
    const int race = GetParam();
    if (!RaceBoardBuilt(race)) {
        GTEST_SKIP() << "race " << race << " has no board yet";
    }
    int raceTime = 0;
    const int first = Run(race, &raceTime);
    ASSERT_NE(first, -2) << "the race factory lists the race but makes no board";
    ASSERT_GT(raceTime, 0) << "racedata.xml gives the race no time";
    ASSERT_GT(first, 0) << "the autopilot did not finish";
    EXPECT_LE(first, raceTime);
    int again = 0;
    EXPECT_EQ(Run(race, &again), first);
}

INSTANTIATE_TEST_SUITE_P(EveryRace, RaceRun, ::testing::Range(1, 16));

}  // namespace
