// The Warm-Up race on the generated level, headless: the autopilot finishes within the race time, and two
// runs with the same seed give the same clock.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "board/race_board.h"
#include "board_fixture.h"
#include "math/random.h"
#include "platform/paths.h"

namespace {

class WarmUpRace : public ContentTest {
protected:
    // Practice race 1 with the autopilot: the clock at the finish, or -1 when it does not finish in time.
    int Run(unsigned seed, int* raceTime) {
        gRandom.Seed(seed);
        FakeGame game;
        game.practice = true;
        RaceBoard board(&game, *FindRace(1));
        board.Start();
        board.EnableAutopilot();
        *raceTime = board.raceData.raceTime;
        const int limit = std::max(board.raceData.raceTime, 100) + 500;
        for (int tick = 0; tick < limit; ++tick) {
            board.Update();
            if (game.slots[0].finished) return game.slots[0].clock;
        }
        return -1;
    }
};

}  // namespace

TEST_F(WarmUpRace, TheAutopilotFinishesWithinTheRaceTimeAndTheSameSeedGivesTheSameClock) {
    ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(QUORBIT_CONTENT_DIR) / "levels" / "level1.meshworld"));
    int raceTime = 0;
    const int first = Run(7, &raceTime);
    ASSERT_GT(raceTime, 0) << "racedata.xml gives Warm-Up no time";
    ASSERT_GT(first, 0) << "the autopilot did not finish";
    EXPECT_LE(first, raceTime);
    int again = 0;
    EXPECT_EQ(Run(7, &again), first);
}
