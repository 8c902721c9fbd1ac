// The Intermediate board: the bridge cycle's timing and sounds, the "N:BRIDGE" rule, carrying a riding ball,
// the cycle stopping for a frozen player, and the race on the generated level.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "board/levels/intermediate.h"
#include "board/machinery/bridge_cycle.h"
#include "board/race_board.h"
#include "board_fixture.h"
#include "math/random.h"
#include "world/collision_mesh.h"

namespace {

// An Intermediate board on a strip built in code, its hinge at (0, 0, 500).
struct IntermediateOnStrip {
    // Practice mode with player 1's ball placed on an otherwise plain strip. The game is kept by
    // reference and must outlive the board.
    explicit IntermediateOnStrip(FakeGame& g) : game(g) {
        game.race = 3;
        game.practice = true;
        board = std::make_unique<BoardIntermediate>(&game, *FindRace(3));
        board->SetLevel(BuildLevel(LevelSpec{}));
        board->PlaceBalls();
        // The empty level spec names no bridge point, so the hinge is put in place by hand.
        board->bridge.pivot = Vector3(0.0f, 0.0f, 500.0f);
    }
    // Calls the region rule directly, so a test can report a touch in a bridge stage of its own
    // choosing, wherever the ball is.
    void Touch(const std::string& name) {
        CollisionObject object;
        object.SetName(name);
        TouchRecord touch;
        touch.object = &object;
        board->OnRegion(TheBall(), touch);
    }
    ::Ball& TheBall() { return *game.slots[0].ball; }

    FakeGame& game;
    std::unique_ptr<BoardIntermediate> board;
};

}  // namespace

TEST(BridgeCycle, SlamsAfter65TicksThenEvery305AndClanksEverySevenDegreesOnTheWayUp) {
    BridgeCycle bridge;
    std::vector<int> slams;
    std::vector<float> clanks;
    for (int tick = 1; tick <= 700; ++tick) {
        const BridgeCycle::Step step = bridge.Advance();
        if (step.slammed) slams.push_back(tick);
        // Tick 370 is the second slam, so only the clanks of the first rise are collected. At half
        // a degree a tick there is one every 14 ticks, and 42 is the last multiple of seven below
        // the top at 45.
        if (step.clanked && tick < 370) clanks.push_back(bridge.angle);
        ASSERT_GE(bridge.angle, 0.0f);
        ASSERT_LE(bridge.angle, BridgeCycle::kUpAngle);
    }
    // The 305 ticks between slams are 125 lying flat, 90 rising and 90 for waiting at the top and
    // falling.
    EXPECT_EQ(slams, (std::vector<int>{65, 370, 675}));
    EXPECT_EQ(clanks, (std::vector<float>{7, 14, 21, 28, 35, 42}));
}

TEST(BridgeCycle, LiesFlatFor125TicksAndRisesIn90) {
    BridgeCycle bridge;
    int tick = 0;
    while (!bridge.Advance().slammed) ++tick;
    // Both counts include the call that leaves the stage, so they are the full number of ticks
    // spent in it.
    int flat = 0;
    while (bridge.stage == BridgeCycle::Down) {
        bridge.Advance();
        ++flat;
    }
    int rising = 0;
    while (bridge.stage == BridgeCycle::Rising) {
        bridge.Advance();
        ++rising;
    }
    EXPECT_EQ(flat, 125);
    EXPECT_EQ(rising, 90);
    // The rise ends on exactly 45 degrees, 90 steps of a half, and the wait at the top is set to
    // 75 in the same step.
    EXPECT_EQ(bridge.angle, 45.0f);
    EXPECT_EQ(bridge.timer, 75);
}

TEST(IntermediateBoard, TheBridgeRegionSetsRidingOnlyWhileTheBridgeRises) {
    struct Case {
        int stage;
        bool riding;
    };
    for (const Case c : {Case{BridgeCycle::Up, false}, Case{BridgeCycle::Falling, false}, Case{BridgeCycle::Down, false},
                         Case{BridgeCycle::Rising, true}}) {
        FakeGame game;
        IntermediateOnStrip r(game);
        // The stage is set directly instead of stepping the cycle to it; the touch rule looks at
        // the stage alone.
        r.board->bridge.stage = c.stage;
        // Cleared first, so a true afterwards can only come from the touch.
        r.TheBall().riding = false;
        r.Touch("N:BRIDGE");
        EXPECT_EQ(r.TheBall().riding, c.riding) << "stage " << c.stage;
    }
}

TEST(IntermediateBoard, ARidingBallTurnsWithTheRisingBridgeAboutItsHinge) {
    FakeGame game;
    IntermediateOnStrip r(game);
    BridgeCycle& bridge = r.board->bridge;
    bridge.stage = BridgeCycle::Rising;
    bridge.angle = 10.0f;
    ::Ball& ball = r.TheBall();
    // The ball sits 200 units from the hinge towards negative x and 26 above it, which is about
    // 7.4 degrees over the flat line.
    ball.position = bridge.pivot + Vector3(-200.0f, 26.0f, 0.0f);
    ball.riding = true;
    const float before = std::atan2(26.0f, 200.0f);
    r.board->StepBridge();
    // Being carried is a pure turn: the distance to the hinge stays near 201.7, z does not change,
    // and the angle grows from about 7.4 to 7.9 degrees.
    const Vector3 offset = ball.position - bridge.pivot;
    EXPECT_NEAR(offset.Length(), std::sqrt(200.0f * 200.0f + 26.0f * 26.0f), 1e-2f);
    // Up by half a degree about the hinge, as the deck's far end rises.
    EXPECT_NEAR(std::atan2(offset.y, -offset.x) - before, 0.5f * 3.14159265f / 180.0f, 1e-4f);
    EXPECT_NEAR(offset.z, 0.0f, 1e-4f);
    // A ball that does not ride stays where it is.
    ball.riding = false;
    const Vector3 still = ball.position;
    // The bridge is still rising in this second step, so the unchanged height is due to the
    // cleared riding flag.
    r.board->StepBridge();
    EXPECT_EQ(ball.position.y, still.y);
}

TEST(IntermediateBoard, TheBridgeSlamsWithItsSoundsAndStopsWhenTheOnlyPlayerIsFrozen) {
    FakeGame game;
    IntermediateOnStrip r(game);
    // The same 65 ticks as in the bare cycle: the board advances the bridge once per update.
    for (int tick = 0; tick < 65; ++tick) r.board->Update();
    EXPECT_EQ(game.Count("sounds\\bridgeslam"), 1);
    EXPECT_EQ(r.board->bridge.stage, BridgeCycle::Down);
    // Flat time plus rise brings the bridge just to the top, after all six clanks of one rise.
    for (int tick = 0; tick < 125 + 90; ++tick) r.board->Update();
    EXPECT_EQ(game.Count("sounds\\gearclank"), 6);
    // The wait at the top has just begun, so the timer would move on the next update if the freeze
    // did not stop the cycle.
    const int timer = r.board->bridge.timer;
    r.TheBall().frozen = true;
    r.board->Update();
    EXPECT_EQ(r.board->bridge.timer, timer);
}

class IntermediateContent : public ContentTest {};

TEST_F(IntermediateContent, TheBridgeJoinsTheLevelAtItsHingeAndTheAutopilotWaitsForIt) {
    ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(QUORBIT_CONTENT_DIR) / "levels" / "level2.meshworld"));
    auto run = [](int* raceTime, bool* placed) {
        // Seeding inside the lambda gives both calls the same start, which the comparison of their
        // times at the end relies on.
        gRandom.Seed(7);
        FakeGame game;
        game.race = 3;
        game.practice = true;
        BoardIntermediate board(&game, *FindRace(3));
        board.Start();
        *placed = board.bridgeWorld != nullptr && board.ExtraCollision(BoardIntermediate::kBridgeFile) != nullptr &&
                  board.world->FindPoint("BRIDGE") == board.bridge.pivot;
        board.EnableAutopilot();
        *raceTime = board.raceData.raceTime;
        // At most 17600 ticks, so an autopilot stuck at the bridge ends the test instead of
        // hanging it.
        for (int tick = 0; tick < 88 * 200; ++tick) {
            board.Update();
            // A finish with any break gives -2 and no finish gives -1, so the single check for a
            // time above zero refuses both.
            if (game.slots[0].finished) return game.slots[0].breakCount == 0 ? game.slots[0].clock : -2;
        }
        return -1;
    };
    int raceTime = 0;
    bool placed = false;
    const int first = run(&raceTime, &placed);
    EXPECT_TRUE(placed);
    ASSERT_GT(raceTime, 0);
    ASSERT_GT(first, 0) << "the autopilot did not finish without a fall";
    EXPECT_LE(first, raceTime);
    int again = 0;
    // The second race must end on the same clock value: waiting for the bridge depends on nothing
    // but the seed and the ticks.
    EXPECT_EQ(run(&again, &placed), first);
}

// A content root without the bridge's world: the board names the missing file and ends the game, as a world
// that does not load does, rather than running on without its bridge.
TEST(IntermediateBadContent, AMissingBridgeWorldIsReportedByNameAndEndsTheGame) {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's directories.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("quorbit_no_bridge_" + std::to_string(::getpid()));
    // All four roots exist but are empty, so what fails is the missing world file and not a
    // missing directory.
    for (const char* sub : {"content", "user", "cache", "config"}) std::filesystem::create_directories(dir / sub);
    // The block runs in a child process, so its changed roots and its exit do not touch the other
    // tests. The child must end with code 0 and print the message; the pattern is a regular
    // expression, where a dot stands for any character.
    EXPECT_EXIT(
        {
            // Only the dying child reads from the empty root.
            platform::SetRoots({(dir / "content").string(), (dir / "user").string(), (dir / "cache").string(),
                                (dir / "config").string()});
            FakeGame game;
            game.race = 3;
            BoardIntermediate board(&game, *FindRace(3));
        },
        ::testing::ExitedWithCode(0), "COULD NOT LOAD: Levels.Level2-Bridge");
    std::filesystem::remove_all(dir);
}
