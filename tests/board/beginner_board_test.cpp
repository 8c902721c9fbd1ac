// The Beginner board: its bumper rule kicks and lights the bumper the region names, the glow fades in the clock
// tick, other names fall through to the generic rules; and the generated level carries all eight bumpers.
#include <gtest/gtest.h>

#include <filesystem>

#include "board/levels/beginner.h"
#include "board/race_board.h"
#include "math/random.h"
#include "board_fixture.h"
#include "world/collision_mesh.h"

namespace {

// A Beginner board on a strip built in code with bumper regions 1 - 8 (bumper 3 twice: both light together).
struct BeginnerOnStrip {
    explicit BeginnerOnStrip(FakeGame& g) : game(g) {
        game.race = 2;
        game.practice = true;
        board = std::make_unique<BoardBeginner>(&game, *FindRace(2));
        LevelSpec spec;
        for (int i = 1; i <= 8; ++i) {
            const float z = 100.0f * static_cast<float>(i);
            spec.regions.push_back({"N:BUMPER" + std::to_string(i), z, z + 40.0f});
        }
        spec.regions.push_back({"N:BUMPER3", 1200.0f, 1240.0f});
        board->SetLevel(BuildLevel(spec));
        board->PlaceBalls();
        board->bumpers.Gather(*board->world, BoardBeginner::kBumperCount);
    }
    void Touch(const std::string& name) {
        CollisionObject object;
        object.SetName(name);
        TouchRecord touch;
        touch.object = &object;
        board->OnRegion(TheBall(), touch);
    }
    ::Ball& TheBall() { return *game.slots[0].ball; }

    FakeGame& game;
    std::unique_ptr<BoardBeginner> board;
};

}  // namespace

TEST(BeginnerBoard, ABumperKicksTheBallAndLightsTheBumperItNames) {
    FakeGame game;
    BeginnerOnStrip r(game);
    ASSERT_EQ(r.board->bumpers.Count(), 8);
    EXPECT_EQ(r.board->bumpers.ObjectCount(3), 2u);
    r.TheBall().SetVelocity({1.5f, -2.0f, 0.0f});
    r.Touch("N:BUMPER3");
    EXPECT_NEAR(r.TheBall().body.velocity.x, 6.0f, 1e-4f);
    EXPECT_EQ(r.TheBall().body.velocity.y, 0.0f);
    EXPECT_EQ(game.Count("sounds\\bumper"), 1);
    EXPECT_EQ(r.board->bumpers.Glow(3), 1.0f);
    EXPECT_EQ(r.board->bumpers.Glow(2), 0.0f);
    // Letter case does not matter; a slow touch is raised to the lowest kick speed.
    r.TheBall().SetVelocity({0.0f, 0.0f, 0.5f});
    r.Touch("n:bumper8");
    EXPECT_NEAR(r.TheBall().body.velocity.z, 5.0f, 1e-4f);
    EXPECT_EQ(r.board->bumpers.Glow(8), 1.0f);
}

TEST(BeginnerBoard, TheGlowFadesOverTwentyClockTicks) {
    FakeGame game;
    BeginnerOnStrip r(game);
    r.Touch("N:BUMPER5");
    for (int tick = 1; tick <= 19; ++tick) r.board->UpdateClock();
    EXPECT_NEAR(r.board->bumpers.Glow(5), 0.05f, 1e-4f);
    r.board->UpdateClock();
    r.board->UpdateClock();
    EXPECT_EQ(r.board->bumpers.Glow(5), 0.0f);
}

TEST(BeginnerBoard, OtherNamesReachTheGenericRules) {
    FakeGame game;
    BeginnerOnStrip r(game);
    r.Touch("E:LIMIT");
    EXPECT_FALSE(r.TheBall().inPlay);
    EXPECT_EQ(game.Count("sounds\\bumper"), 0);
}

class BeginnerContent : public ContentTest {};

TEST_F(BeginnerContent, TheLevelCarriesEightBumpersThatTheBoardGathers) {
    ASSERT_TRUE(
        std::filesystem::exists(std::filesystem::path(QUORBIT_CONTENT_DIR) / "levels" / "levelcascade.meshworld"));
    FakeGame game;
    game.race = 2;
    game.practice = true;
    BoardBeginner board(&game, *FindRace(2));
    board.Start();
    ASSERT_EQ(board.bumpers.Count(), 8);
    for (int i = 1; i <= 8; ++i) EXPECT_GT(board.bumpers.ObjectCount(i), 0u) << "bumper " << i;
}

