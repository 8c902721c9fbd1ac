// The input journal: a recorded race replays to the same race, through its text form, and a text that is not a
// journal is refused with its reason.
#include <gtest/gtest.h>

#include <sstream>

#include "board/input_journal.h"
#include "board/race_board.h"
#include "board_fixture.h"
#include "math/random.h"

namespace {

class JournalRace : public ContentTest {
protected:
    // Warm-Up in practice: player 1 by the autopilot (recording) or by the journal (replaying). Every tick's ball
    // as text, and the clock at the goal (-1: none).
    std::vector<std::string> Run(InputJournal* record, const InputJournal* replay, int* clock) {
        // Recording and replay start from the same seed, so the random draws of both races agree
        // and only the source of the steering differs.
        gRandom.Seed(7);
        FakeGame game;
        game.practice = true;
        RaceBoard board(&game, *FindRace(1));
        board.Start();
        // The autopilot steers only when there is no journal to replay; with both on, the replay
        // would prove nothing.
        if (replay == nullptr) board.EnableAutopilot();
        // Both calls are made in every run, and a null pointer leaves that side switched off.
        board.RecordInput(record);
        board.ReplayInput(replay);
        std::vector<std::string> ticks;
        *clock = -1;
        // Stops on the tick player 1 finishes, with that tick's ball already noted, or after 4500
        // ticks with the clock still -1.
        for (int tick = 0; tick < 4500 && *clock < 0; ++tick) {
            board.Update();
            const Ball& ball = *game.slots[0].ball;
            std::ostringstream state;
            // The stream prints six significant digits, so places are compared to that precision:
            // 1234.5678 is noted as 1234.57.
            state << ball.position.x << " " << ball.position.y << " " << ball.position.z;
            ticks.push_back(state.str());
            if (game.slots[0].finished) *clock = game.slots[0].clock;
        }
        return ticks;
    }
};

}  // namespace

TEST_F(JournalRace, ARecordedRaceReplaysTickForTickThroughItsText) {
    InputJournal journal;
    // Run does not fill in the race and seed; they are set by hand and have to match the
    // FindRace(1) and Seed(7) in it.
    journal.race = 1;
    journal.seed = 7;
    int recordedClock = 0;
    const std::vector<std::string> recorded = Run(&journal, nullptr, &recordedClock);
    ASSERT_GT(recordedClock, 0) << "the autopilot did not finish";
    std::string error;
    const std::optional<InputJournal> read = InputJournal::Parse(journal.Text(), error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->Text(), journal.Text());
    int replayedClock = 0;
    // The replay uses the journal parsed from text, not the one in memory, so a steering value
    // that lost precision in writing would show as a ball drifting off.
    const std::vector<std::string> replayed = Run(nullptr, &*read, &replayedClock);
    EXPECT_EQ(replayedClock, recordedClock);
    // The lengths must agree before the loop indexes both lists.
    ASSERT_EQ(replayed.size(), recorded.size());
    for (std::size_t tick = 0; tick < recorded.size(); ++tick) ASSERT_EQ(replayed[tick], recorded[tick]) << tick;
}

TEST(InputJournal, TextsThatAreNotJournalsAreRefusedWithTheirReason) {
    struct Case {
        const char* text;
        const char* reason;
    };
    // Each reason is only a part of the expected message. An unknown version is refused like an
    // empty text. In the fifth row tick 4 follows tick 5, and in the sixth two players need six
    // numbers but the line has three.
    const Case cases[] = {
        {"", "not an input journal"},
        {"quorbit-journal 2\nrace 1 seed 7 players 1\n", "not an input journal"},
        {"quorbit-journal 1\nrace 1 seed 7 players 5\n", "race N seed S players P"},
        {"quorbit-journal 1\nrace 1 seed -3 players 1\n", "race N seed S players P"},
        {"quorbit-journal 1\nrace 1 seed 7 players 1\n5 0 0.1 0 0\n4 0 0 0 0\n", "in order"},
        {"quorbit-journal 1\nrace 1 seed 7 players 2\n5 0 0.1 0 0\n", "three numbers"},
        {"quorbit-journal 1\nrace 1 seed 7 players 1\n5 0 0.1 0 0\nnonsense\n", "not a tick"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(InputJournal::Parse(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " -> " << error;
    }
    std::string error;
    // A line holds the tick, the actions as bits, then three steering numbers for each player. The
    // 4 is bit 2, so action 2 is on and action 0 is off at tick 12.
    const auto journal = InputJournal::Parse("quorbit-journal 1\nrace 4 seed 99 players 2\n12 4 0.125 0 -0.5 1 2 3\n", error);
    ASSERT_TRUE(journal) << error;
    EXPECT_EQ(journal->race, 4);
    EXPECT_EQ(journal->seed, 99u);
    EXPECT_TRUE(journal->Action(12, 2));
    EXPECT_FALSE(journal->Action(12, 0));
    EXPECT_EQ(journal->Steer(12, 0), Vector3(0.125f, 0.0f, -0.5f));
    EXPECT_EQ(journal->Steer(12, 1), Vector3(1.0f, 2.0f, 3.0f));
    // A tick without a line of its own steers by zero; the values of tick 12 do not carry over.
    EXPECT_EQ(journal->Steer(13, 0), Vector3());
}
