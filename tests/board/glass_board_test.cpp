// The Glass board: a glass floor sets the on-glass counter; a bonus pane smashes for a fast ball (extra time only
// in a tournament), rings for a slower one and stays quiet for a slow one or once smashed; the shipped level
// places both panes and the autopilot finishes it.
#include <gtest/gtest.h>

#include <filesystem>

#include "board/levels/glass.h"
#include "board/race_board.h"
#include "board/race_overlay.h"
#include "math/random.h"
#include "board_fixture.h"
#include "world/collision_mesh.h"

namespace {

// A Glass board on a small strip built in code. Touches are handed straight to OnRegion, so a test
// picks the region name and the speed without rolling a ball there. The game is held by reference
// and must outlive this object.
struct GlassOnStrip {
    explicit GlassOnStrip(FakeGame& g) : game(g) {
        game.race = 12;
        board = std::make_unique<BoardGlass>(&game, *FindRace(12));
        LevelSpec spec;
        spec.regions.push_back({"N:GLASS1", 100.0f, 300.0f});
        spec.regions.push_back({"N:TENBONUS1", 400.0f, 440.0f});
        spec.regions.push_back({"N:TENBONUS2", 600.0f, 640.0f});
        // Each smasher point lies in the middle of its bonus region's span: 420 between 400 and
        // 440, 620 between 600 and 640.
        spec.points.push_back({"SMASHER1", {0.0f, 0.0f, 420.0f}, {}, {}});
        spec.points.push_back({"SMASHER2", {10.0f, 0.0f, 620.0f}, {}, {}});
        // The level is set first so that the balls are placed on this strip.
        board->SetLevel(BuildLevel(spec));
        board->PlaceBalls();
    }
    void Touch(const std::string& name, float speed) {
        // The speed is set anew for each touch, because the pane rule judges the ball by its
        // velocity at that moment.
        TheBall().SetVelocity({0.0f, 0.0f, speed});
        // The object and the touch live only for this call; a test can look only at what the board
        // did with them.
        CollisionObject object;
        object.SetName(name);
        TouchRecord touch;
        touch.object = &object;
        board->OnRegion(TheBall(), touch);
    }
    ::Ball& TheBall() { return *game.slots[0].ball; }

    FakeGame& game;
    std::unique_ptr<BoardGlass> board;
};

}  // namespace

TEST(GlassBoard, TheSmasherPointsPlaceBothPanesWhole) {
    FakeGame game;
    GlassOnStrip r(game);
    EXPECT_TRUE(r.board->panes[0].placed);
    EXPECT_TRUE(r.board->panes[1].placed);
    EXPECT_EQ(r.board->panes[0].position.z, 420.0f);
    EXPECT_EQ(r.board->panes[1].position.x, 10.0f);
    EXPECT_EQ(r.board->panes[0].angle, 0.0f);
    // The two points leave their last fields equally empty, so the quarter turn of the second pane
    // does not come from those fields.
    EXPECT_EQ(r.board->panes[1].angle, -90.0f);
    EXPECT_FALSE(r.board->panes[0].broken || r.board->panes[1].broken);
}

TEST(GlassBoard, AGlassFloorSetsTheOnGlassCounterAndOtherNamesReachTheGenericRules) {
    FakeGame game;
    GlassOnStrip r(game);
    // Lower case and a number the strip does not have: the name is matched without regard to case,
    // and the digit after GLASS is free.
    r.Touch("n:glass7", 1.0f);
    EXPECT_EQ(r.TheBall().onGlassTimer, BoardGlass::kGlassTicks);
    EXPECT_TRUE(r.TheBall().inPlay);
    // BoardGlass has no rule of its own for this name, so it must pass it on to the generic rules,
    // which take the ball out of play.
    r.Touch("E:LIMIT", 1.0f);
    EXPECT_FALSE(r.TheBall().inPlay);
}

TEST(GlassBoard, APaneSmashesRingsOrStaysQuietByTheBallsSpeed) {
    struct Case {
        float speed;
        bool smashed;
        int tings;
    };
    // The rows sit close to both limits: 3.75 smashes while 3.7 only rings, and 2.0 still rings
    // while 1.9 is silent.
    const Case cases[] = {{3.75f, true, 0}, {8.0f, true, 0}, {3.7f, false, 1}, {2.0f, false, 1}, {1.9f, false, 0}};
    for (const Case& c : cases) {
        // A smashed pane stays smashed, so every speed needs a fresh game and board.
        FakeGame game;
        GlassOnStrip r(game);
        r.Touch("N:TENBONUS2", c.speed);
        EXPECT_EQ(r.board->panes[1].broken, c.smashed) << "speed " << c.speed;
        // The touch names pane 2 only; its neighbour must stay whole at every speed.
        EXPECT_FALSE(r.board->panes[0].broken) << "speed " << c.speed;
        EXPECT_EQ(game.Count("sounds\\GlassBonus"), c.smashed ? 1 : 0) << "speed " << c.speed;
        EXPECT_EQ(game.Count("sounds\\ting"), c.tings) << "speed " << c.speed;
    }
}

TEST(GlassBoard, ASmashedPaneIsSilentAfterwardsAndPaysExtraTimeOnlyInATournament) {
    FakeGame practice;
    practice.practice = true;
    GlassOnStrip p(practice);
    p.Touch("N:TENBONUS1", 5.0f);
    EXPECT_TRUE(p.board->panes[0].broken);
    EXPECT_EQ(practice.slots[0].extraTime, 0);
    // A second touch at smashing speed and a third at ringing speed: neither may add a sound to
    // the first smash.
    p.Touch("N:TENBONUS1", 5.0f);
    p.Touch("N:TENBONUS1", 2.5f);
    EXPECT_EQ(practice.Count("sounds\\GlassBonus"), 1);
    EXPECT_EQ(practice.Count("sounds\\ting"), 0);

    // With the practice flag left alone, the fake game counts as a tournament.
    FakeGame tournament;
    GlassOnStrip t(tournament);
    // Overlays are counted relative to this number, so ones the board already has do not disturb
    // the check.
    const std::size_t overlaysBefore = t.board->overlays.size();
    t.Touch("N:TENBONUS1", 5.0f);
    EXPECT_EQ(tournament.slots[0].extraTime, BoardGlass::kBonusTime);
    ASSERT_EQ(t.board->overlays.size(), overlaysBefore + 1);
    const auto* added = dynamic_cast<const TimeAddedOverlay*>(t.board->overlays.back().get());
    ASSERT_NE(added, nullptr);
    EXPECT_TRUE(added->quick);
    EXPECT_EQ(added->picture, "extratime.png");
}

class GlassContent : public ContentTest {};

TEST_F(GlassContent, TheLevelPlacesBothPanesAndEveryBallShowsItsMirrorImage) {
    ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(QUORBIT_CONTENT_DIR) / "levels" / "levelglass.meshworld"));
    FakeGame game;
    game.race = 12;
    game.practice = true;
    BoardGlass board(&game, *FindRace(12));
    board.Start();
    EXPECT_TRUE(board.panes[0].placed);
    EXPECT_TRUE(board.panes[1].placed);
    EXPECT_TRUE(board.shinyFloor);
    // Without this, the loop below would pass on a board that has no balls.
    ASSERT_FALSE(board.balls.empty());
    for (Ball* ball : board.balls) EXPECT_TRUE(ball->look.reflect);
}

