// Ghost runs: the keep-or-drop rule, the file form (round trip, every truncation and damaged fields), files
// on disk replaced when broken, and a Warm-Up time trial recorded, saved, read back and replayed tick for
// tick at the places the recorded ball stood.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ball/ball.h"
#include "board/race_board.h"
#include "board/ghost_run.h"
#include "board_fixture.h"
#include "math/random.h"
#include "platform/file_io.h"
#include "platform/paths.h"
#include "support/test_dir.h"

namespace {

// Builds a run whose samples all differ, so a mix-up of fields or of order shows when runs are
// compared. Sample 4, for example, stands at (4, 10, -4) with gravityAxis 1 and dizzyTimer 4.
GhostRun MakeRun(const char* level, int time, int samples)
{
    GhostRun run;
    run.Reset(level);
    for (int i = 0; i < samples; ++i) {
        GhostSample sample;
        sample.position = Vector3(static_cast<float>(i), 2.5f * static_cast<float>(i), -static_cast<float>(i));
        sample.hamsterPhase = 0.1f * static_cast<float>(i);
        sample.hamsterHeading = 90.0f;
        sample.gravityAxis = static_cast<float>(i % 3);
        sample.dizzyTimer = static_cast<float>(i % 7);
        run.samples.push_back(sample);
    }
    // Callers pass kUnfinished here to get a run that has samples but never reached the goal.
    run.raceTime = time;
    return run;
}

TEST(GhostKeepOrDrop, TheFasterFinishedRunBecomesTheBestRun)
{
    constexpr int kNone = GhostRun::kUnfinished;
    struct Case {
        const char* name;
        int bestTime;     // -1: no best run at all
        int recordedTime;
        int keptTime;     // -1: no best run afterwards
        bool changed;
    };
    const Case cases[] = {
        {"first finished run", -1, 3000, 3000, true},
        {"faster recording", 3000, 2900, 2900, true},
        {"slower recording", 3000, 3100, 3000, false},
        {"a tie keeps the best", 3000, 3000, 3000, false},
        {"unfinished recording is dropped", 3000, kNone, 3000, false},
        {"unfinished best is dropped", kNone, kNone, -1, true},
        {"nothing at all", -1, kNone, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The best run gets 5 samples and the recording 7, so the sample count later tells which
        // of the two survived, even when their times are equal. A row with -1 starts from a
        // default run without samples.
        GhostRun best = c.bestTime >= 0 ? MakeRun("WARMUP", c.bestTime, 5) : GhostRun();
        GhostRun recording = MakeRun("WARMUP", c.recordedTime, 7);
        // The result says whether the best run changed, and losing it counts as a change: an
        // unfinished best is cleared and gives true although nothing is kept.
        EXPECT_EQ(GhostRun::KeepFaster(best, recording), c.changed);
        if (c.keptTime < 0) {
            EXPECT_TRUE(best.samples.empty());
            EXPECT_FALSE(best.Finished());
        } else {
            EXPECT_EQ(best.raceTime, c.keptTime);
            // The changed flag is needed for the tie: 3000 against 3000 matches the recorded time
            // too, yet the 5 samples of the old best must remain.
            EXPECT_EQ(best.samples.size(), c.keptTime == c.recordedTime && c.changed ? 7u : 5u);
        }
        // The recording is emptied in every row, kept or dropped, so a caller must read what it
        // needs from it before KeepFaster.
        EXPECT_TRUE(recording.samples.empty());
        EXPECT_FALSE(recording.Finished());
    }
}

TEST(GhostFile, RoundTripsAndEveryTruncationOrDamageReadsAsNoRun)
{
    const GhostRun run = MakeRun("WARMUP", 3451, 40);
    const std::vector<std::uint8_t> bytes = run.Encode();
    GhostRun back;
    ASSERT_TRUE(back.Decode(bytes));
    EXPECT_EQ(back.levelName, "WARMUP");
    EXPECT_EQ(back.raceTime, 3451);
    EXPECT_EQ(back.samples, run.samples);

    // Covers every proper prefix, from no bytes at all up to one byte short of the whole file.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        // Decoding starts on a run that already holds another level's samples, so a refusal has to
        // clear the old contents and not merely return false.
        GhostRun cut = MakeRun("OTHER", 10, 3);
        std::vector<std::uint8_t> shorter(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_FALSE(cut.Decode(shorter)) << "length " << length;
        EXPECT_TRUE(cut.samples.empty());
        EXPECT_FALSE(cut.Finished());
    }
    struct Damage {
        const char* name;
        std::size_t offset;
        std::uint8_t value;
    };
    // The sample data starts at byte 26: magic at 0, version at 4, time at 8, name length at 12,
    // the six letters of WARMUP at 16 and the sample count at 22. A level name of another length
    // moves the last two.
    const std::size_t firstFloat = 4 + 4 + 4 + 4 + 6 + 4;
    // Each row overwrites one byte of a good file. Numbers are stored low byte first, so offset 11
    // is the top byte of the time, and 0x40 at offset 13 turns the name length 6 into 16390. The
    // count 41 claims one sample more than the 40 that are there.
    const Damage damages[] = {
        {"magic", 0, 'X'},
        {"version", 4, 2},
        {"unfinished time", 11, 0x7F},
        {"name longer than the file", 13, 0x40},
        {"sample count", 22, 41},
        {"a coordinate not a number", firstFloat + 3, 0x7F},
    };
    for (const Damage& d : damages) {
        std::vector<std::uint8_t> broken = bytes;
        broken[d.offset] = d.value;
        // The 0x7F alone would leave a huge but finite number, since the first sample's coordinate
        // is zero. The second byte makes it 0x7FC00000.
        if (std::string(d.name) == "a coordinate not a number") {
            broken[firstFloat + 2] = 0xC0;  // with the 0x7F above: a NaN
        }
        GhostRun damaged;
        EXPECT_FALSE(damaged.Decode(broken)) << d.name;
    }
    // One byte too many is refused as well: the length has to fit the sample count exactly.
    std::vector<std::uint8_t> longer = bytes;
    longer.push_back(0);
    EXPECT_FALSE(back.Decode(longer));
}

class GhostFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The roots are shared by the whole process, so the old ones are kept here and put back in
        // TearDown. Otherwise later tests would read and write inside this test's directory.
        saved = platform::GetRoots();
        platform::SetRoots({QUORBIT_CONTENT_DIR, (dir.Path() / "user").string(), (dir.Path() / "cache").string(),
                            (dir.Path() / "config").string()});
    }
    void TearDown() override { platform::SetRoots(saved); }

    TestDir dir;
    platform::Roots saved;
};

TEST_F(GhostFiles, ABrokenFileIsIgnoredAndReplacedByTheNextSave)
{
    // A name with path parts gives an empty file name, so a level name cannot lead out of the
    // ghosts directory.
    EXPECT_EQ(GhostRun::FileName("../../etc"), "");
    EXPECT_EQ(GhostRun::FileName("WARMUP"), "ghosts\\WARMUP.ghost");
    GhostRun none;
    EXPECT_FALSE(none.Load("WARMUP"));  // no file yet

    const GhostRun run = MakeRun("WARMUP", 2000, 12);
    ASSERT_TRUE(run.Save());
    const std::filesystem::path file = dir.Path() / "user" / "ghosts" / "WARMUP.ghost";
    ASSERT_TRUE(std::filesystem::exists(file));
    {
        // The stream has its own scope so that it is flushed and closed before Load opens the
        // file.
        std::ofstream broken(file, std::ios::binary | std::ios::trunc);
        broken << "QGHO garbage";
    }
    GhostRun read;
    EXPECT_FALSE(read.Load("WARMUP"));
    EXPECT_TRUE(read.samples.empty());
    // The broken file is still in place here; Save has to write over it without any clean-up
    // first.
    ASSERT_TRUE(run.Save());
    ASSERT_TRUE(read.Load("WARMUP"));
    EXPECT_EQ(read.samples, run.samples);
    // Another level's run under this level's name is not taken.
    std::filesystem::copy_file(file, dir.Path() / "user" / "ghosts" / "TOWER.ghost");
    EXPECT_FALSE(read.Load("TOWER"));
    // An unfinished run is never written.
    GhostRun unfinished = MakeRun("WARMUP", GhostRun::kUnfinished, 3);
    EXPECT_FALSE(unfinished.Save());
}

// The Warm-Up time trial: player 1 steered by the autopilot is recorded; the run is written and read back;
// a second race replays it, and after every tick the ghost stands where the recorded ball stood after the
// same number of ticks.
TEST_F(GhostFiles, ARecordedRunIsReplayedAtTheSamePlacesTickForTick)
{
    ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(QUORBIT_CONTENT_DIR) / "levels" / "level1.meshworld"));
    // A fixed seed gives the autopilot the same race on each run of the test.
    gRandom.Seed(11);
    std::vector<Vector3> recorded;
    FakeGame first;
    first.single = true;
    {
        RaceBoard board(&first, *FindRace(1));
        board.Start();
        board.EnableAutopilot();
        EXPECT_EQ(board.ghostBall, nullptr);  // no best run yet
        // The loop ends on the tick that finishes the recording; the 6000 ticks only bound a race
        // that never gets there.
        for (int tick = 0; tick < 6000 && !first.recording.Finished(); ++tick) {
            board.Update();
            // Entry 0 is the place after the first update, not the starting place, and the replay
            // below compares with the same offset.
            recorded.push_back(first.slots[0].ball->position);
        }
    }
    ASSERT_TRUE(first.recording.Finished()) << "the autopilot did not reach the goal";
    EXPECT_EQ(first.recording.raceTime, first.slots[0].clock);
    EXPECT_EQ(first.recording.levelName, "WARMUP");
    GhostRun kept;
    // This empties first.recording, so the checks on its time and level name have to come before
    // it.
    ASSERT_TRUE(GhostRun::KeepFaster(kept, first.recording));
    ASSERT_TRUE(kept.Save());

    FakeGame second;
    second.single = true;
    // The best run is loaded before the board is built and started; without one, as in the first
    // race, there is no ghost ball.
    ASSERT_TRUE(second.best.Load("WARMUP"));
    RaceBoard board(&second, *FindRace(1));
    board.Start();
    ASSERT_NE(board.ghostBall, nullptr);
    const std::size_t ticks = recorded.size() + 50;  // past the end the ghost holds at the goal
    for (std::size_t tick = 0; tick < ticks; ++tick) {
        board.Update();
        second.best.ApplySample(*board.ghostBall);
        // After tick + 1 updates the ghost must stand at recorded[tick]. With 1000 recorded ticks,
        // ticks 1000 to 1049 are all compared with entry 999.
        const Vector3 expected = recorded[std::min(tick, recorded.size() - 1)];
        const Vector3 at = board.ghostBall->position;
        ASSERT_FLOAT_EQ(at.x, expected.x) << "tick " << tick;
        ASSERT_FLOAT_EQ(at.y, expected.y) << "tick " << tick;
        ASSERT_FLOAT_EQ(at.z, expected.z) << "tick " << tick;
    }
    EXPECT_FALSE(second.recording.Finished());  // nobody steered the second race
}

}  // namespace
