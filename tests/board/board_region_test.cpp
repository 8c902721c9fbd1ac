// The generic region rules: case-sensitive and case-blind names, the goal, "E:ACTION" points, parameters in
// tagged text, the mouse trap.
#include <gtest/gtest.h>

#include "board/machinery/traps.h"
#include "board/machinery/signs.h"
#include "board_fixture.h"
#include "world/collision_mesh.h"

namespace {

// Puts a plain TestBoard on a FakeGame and feeds it region touches by name, with no level or
// collision pass: a name goes in through Touch, OnRegion applies the rule, and the tests read the
// result from the ball, the slot or the game's records. The game is held by reference, so it must
// be declared before this and outlive it.
struct RegionBoard {
    explicit RegionBoard(FakeGame& g, int players = 1) : game(g) {
        // Slots must be made active before PlaceBalls runs, since Touch and BallOf dereference the
        // slot's ball without a check. A test may only name players below the count it passed
        // here.
        for (int i = 0; i < players; ++i) game.slots[static_cast<std::size_t>(i)].inactive = false;
        board = std::make_unique<TestBoard>(&game);
        board->PlaceBalls();
    }
    // One touch of a region of that name by player i's ball.
    void Touch(const std::string& name, int player = 0) {
        CollisionObject& object = Object(name);
        TouchRecord touch;
        touch.object = &object;
        board->OnRegion(*game.slots[static_cast<std::size_t>(player)].ball, touch);
    }
    // Creates the object at the first use of a name and returns the same one afterwards, so
    // repeated touches of a name reach the board with one object address, as repeated touches of a
    // single region would. The key is case-sensitive: "N:zip" and "N:ZIP" would be two objects.
    CollisionObject& Object(const std::string& name) {
        auto it = objects.find(name);
        if (it == objects.end()) {
            it = objects.emplace(name, std::make_unique<CollisionObject>()).first;
            it->second->SetName(name);
        }
        return *it->second;
    }
    Ball& BallOf(int player) { return *game.slots[static_cast<std::size_t>(player)].ball; }

    FakeGame& game;
    std::unique_ptr<TestBoard> board;
    std::map<std::string, std::unique_ptr<CollisionObject>> objects;
};

}  // namespace

TEST(BoardRegions, GoalAndMouseTrapNamesAreCaseSensitiveTheOthersAreNot) {
    struct Case {
        const char* name;
        bool goal;
        bool jump;
        bool leaves;
    };
    // "E:LIMITED" guards against prefix matching: it begins with "E:LIMIT" but must not take the
    // ball out of play.
    const Case cases[] = {
        {"N:GOAL", true, false, false},   {"n:goal", false, false, false}, {"N:Goal", false, false, false},
        {"E:JUMP", false, true, false},   {"e:jump", false, true, false},  {"E:Jump", false, true, false},
        {"E:LIMIT", false, false, true},  {"e:limit", false, false, true}, {"E:LIMITED", false, false, false},
    };
    for (const Case& c : cases) {
        FakeGame game;
        RegionBoard r(game);
        r.Touch(c.name);
        EXPECT_EQ(game.slots[0].finished, c.goal) << c.name;
        // Compares with exactly one play, so a jump that sounded twice would fail the case as
        // well.
        EXPECT_EQ(game.Count("sounds\\fwing") == 1, c.jump) << c.name;
        EXPECT_EQ(!r.BallOf(0).inPlay, c.leaves) << c.name;
    }
}

TEST(BoardRegions, TheGoalStartsTheFinishOncePerPlayerAndLightsTheGoalAtTheFirstTouch) {
    struct Case {
        bool mirror;
        const char* lit;
        const char* litRound;
    };
    const Case cases[] = {{false, "goal-lit.png", "goal-round-lit.png"},
                          {true, "goal-lit-mirrored.png", "goal-round-lit-mirrored.png"}};
    for (const Case& c : cases) {
        FakeGame game;
        game.mirror = c.mirror;
        RegionBoard r(game, 2);
        r.Touch("N:GOAL");
        EXPECT_EQ(game.slots[0].finishStage, 1);
        EXPECT_TRUE(game.slots[0].finished);
        EXPECT_EQ(game.shown["goal.png"], c.lit);
        EXPECT_EQ(game.shown["goal-round.png"], c.litRound);
        // Taken after the first goal has swapped its pictures; the six touches that follow, the
        // second player's included, must add no swap.
        const int swaps = game.textureSwaps;
        // The sequence moves on; later touches of the same ball do not restart it.
        game.slots[0].finishStage = 2;
        // Stage 2 was set by hand because a first touch sets 1, so a restarted finish would show
        // up as a drop back to 1.
        for (int i = 0; i < 5; ++i) r.Touch("N:GOAL");
        EXPECT_EQ(game.slots[0].finishStage, 2);
        // The second player's first touch starts its own finish; the song plays only for the first goal.
        r.Touch("N:GOAL", 1);
        EXPECT_EQ(game.slots[1].finishStage, 1);
        EXPECT_EQ(std::count(game.songs.begin(), game.songs.end(), "Goal!"), 1);
        EXPECT_EQ(game.textureSwaps, swaps);
        EXPECT_TRUE(r.board->firstGoal);
    }
}

TEST(BoardRegions, AFrozenOrOutOfPlayBallDoesNotScoreTheGoal) {
    FakeGame game;
    RegionBoard r(game);
    r.BallOf(0).inPlay = false;
    r.Touch("N:GOAL");
    EXPECT_FALSE(game.slots[0].finished);
    // Back in play, so that frozen alone is the reason the next touch is refused.
    r.BallOf(0).inPlay = true;
    r.BallOf(0).frozen = true;
    r.Touch("N:GOAL");
    EXPECT_FALSE(game.slots[0].finished);
    // Refused touches must not use up the first goal either, as the song plays only for that one.
    EXPECT_FALSE(r.board->firstGoal);
}

TEST(BoardRegions, ActionPointsAreSkillScaled) {
    struct Case {
        int skill;
        float points;
        const char* message;
    };
    // The 100 in the tag is the value for skill 1; skill 0 halves it and skill 2 doubles it, and
    // the ball's message shows the scaled number.
    const Case cases[] = {{0, 50.0f, "+50"}, {1, 100.0f, "+100"}, {2, 200.0f, "+200"}};
    for (const Case& c : cases) {
        FakeGame game;
        game.skill = c.skill;
        RegionBoard r(game);
        // The hex escape ends at the '>' because that is not a hex digit; a digit or a letter from
        // A to F straight after it would be read as part of the escape.
        r.Touch("E:ACTION<\xC7>100</\xC7>");
        EXPECT_EQ(game.slots[0].score, c.points) << "skill " << c.skill;
        EXPECT_EQ(r.BallOf(0).message, c.message);
    }
}

TEST(BoardRegions, ActionWithOncePaysOnlyOnTheFirstTouchOfEachBall) {
    struct Case {
        const char* name;
        float afterThreeTouches;
    };
    const Case cases[] = {
        {"E:ACTION<ONCE>TRUE</ONCE><\xC7>100</\xC7>", 100.0f},
        {"E:ACTION<ONCE>yes</ONCE><\xC7>100</\xC7>", 100.0f},
        {"E:ACTION<ONCE>NO</ONCE><\xC7>100</\xC7>", 300.0f},
        {"E:ACTION<\xC7>100</\xC7>", 300.0f},
    };
    // FakeGame starts at skill 1, so each paid touch is worth the full 100 and three paid touches
    // make 300. Player 1 then gets 100 in every case, which shows that ONCE is remembered per ball
    // and not per region.
    for (const Case& c : cases) {
        FakeGame game;
        RegionBoard r(game, 2);
        for (int i = 0; i < 3; ++i) r.Touch(c.name, 0);
        EXPECT_EQ(game.slots[0].score, c.afterThreeTouches) << c.name;
        r.Touch(c.name, 1);
        EXPECT_EQ(game.slots[1].score, 100.0f) << c.name;
    }
}

TEST(BoardRegions, TaggedParametersSetTrajectoryDizzyProtectionAndSafeGroup) {
    FakeGame game;
    RegionBoard r(game);
    Ball& ball = r.BallOf(0);
    r.Touch("E:TRAJECTORY<X>1.5</X><Z>-4</Z>");
    // The tag names no Y, and the vertical speed comes out as 0.
    EXPECT_EQ(ball.body.velocity, Vector3(1.5f, 0.0f, -4.0f));
    r.Touch("E:NODIZZY<TIME>321</TIME>");
    EXPECT_EQ(ball.dizzyHold, 321);
    r.Touch("E:NODIZZY<TIME>5</TIME>");
    EXPECT_EQ(ball.dizzyHold, 321);  // at least, never lowered
    r.Touch("E:SAFESWITCH(B)");
    // The group keeps its parentheses; a switch without one clears it.
    EXPECT_EQ(ball.respawnGroup, "(B)");
    r.Touch("E:SAFESWITCH");
    EXPECT_EQ(ball.respawnGroup, "");
}

TEST(BoardRegions, JumpAndSoundRegionsRespectTheirCooldowns) {
    FakeGame game;
    RegionBoard r(game);
    Ball& ball = r.BallOf(0);
    r.Touch("E:JUMP");
    // No tick passes between the two touches, so the cooldown of 10 is still whole and the second
    // jump is swallowed.
    r.Touch("E:JUMP");
    EXPECT_EQ(game.Count("sounds\\fwing"), 1);
    EXPECT_EQ(ball.jumpCooldown, 10);
    EXPECT_EQ(ball.noControlTimer, 10);
    EXPECT_EQ(ball.dizzyHold, 200);
    EXPECT_FLOAT_EQ(ball.gravityBoost, 0.002f);
    // Any-kind names: both prefixes count, the word ignores case.
    r.Touch("N:zip");
    r.Touch("E:ZIP");
    EXPECT_EQ(game.Count("sounds\\zip"), 1);
    // Drop-in needs speed.
    r.Touch("E:DROPIN");
    EXPECT_EQ(game.Count("sounds\\dropin"), 0);
    ball.body.velocity = Vector3(0.0f, 0.0f, 3.0f);
    r.Touch("N:DROPIN");
    EXPECT_EQ(game.Count("sounds\\dropin"), 1);
    r.Touch("N:POPOUT");
    r.Touch("N:PIPEBONK");
    // Drop-in, pop-out and zip are heard plain; the pipe's bonk is heard at the ball.
    const std::vector<std::string> plain = {"sounds\\zip", "sounds\\dropin", "sounds\\popout"};
    // Order counts in this comparison. The jump's sound is missing from the list too, because it
    // is played at a place.
    EXPECT_EQ(game.plainSounds, plain);
}

TEST(BoardRegions, UnlockSecretSetsTheArenaFlagOnceOnRacesFourToFifteen) {
    struct Case {
        int race;
        const char* flag;
    };
    // Races 4 and 15 are the two ends of the range that has an arena; race 1 lies below it and
    // must leave flags and sounds untouched.
    const Case cases[] = {{1, nullptr}, {4, "DizzyArena"}, {15, "ImpossibleArena"}};
    for (const Case& c : cases) {
        FakeGame game;
        game.race = c.race;
        RegionBoard r(game);
        r.Touch("N:UNLOCKSECRET");
        r.Touch("N:UNLOCKSECRET");
        if (c.flag == nullptr) {
            EXPECT_TRUE(game.flags.empty());
            EXPECT_EQ(game.Count("sounds\\unlock"), 0);
        } else {
            EXPECT_TRUE(game.Flag(c.flag));
            EXPECT_EQ(game.Count("sounds\\unlock"), 1);
            EXPECT_EQ(game.shown["locktile.png"], "locktile2.png");
        }
    }
}

TEST(BoardRegions, MouseTrapThrowsTheBallBackAndSnapsItsTrapThatThenLands) {
    FakeGame game;
    RegionBoard r(game);
    Ball& ball = r.BallOf(0);
    ball.body.velocity = Vector3(3.0f, -1.0f, 4.0f);
    r.Touch("n:mousetrap");
    EXPECT_EQ(ball.body.velocity, Vector3(3.0f, -1.0f, 4.0f));
    r.Touch("N:MOUSETRAP");
    // The direction is normalised with the vertical speed included: 9 + 1 + 16 = 26. The throw is
    // then about 11.77 in x and 15.69 in z, while y is replaced by a flat 15.
    const float unitX = 3.0f / std::sqrt(26.0f);
    const float unitZ = 4.0f / std::sqrt(26.0f);
    EXPECT_NEAR(ball.body.velocity.x, 20.0f * unitX, 1e-4f);
    EXPECT_EQ(ball.body.velocity.y, 15.0f);
    EXPECT_NEAR(ball.body.velocity.z, 20.0f * unitZ, 1e-4f);

    // This trap is built and snapped directly, apart from the touch above. The sound count spans
    // both, so that touch played no snap of its own.
    MouseTrap trap(&r.board->machines, Vector3(0, 0, 0), 90.0f);
    trap.Snap();
    EXPECT_EQ(game.Count("sounds\\snap"), 1);
    int ticks = 0;
    float highest = 0.0f;
    while (trap.Update()) {
        highest = std::max(highest, trap.height);
        // Counts only updates that returned true, which leaves out the landing one, and ends the
        // test if the trap never lands.
        ASSERT_LT(++ticks, 1000);
    }
    // Up at 50, slowing by 2 a tick: back at height 0 after 51 ticks, below it (and landed) in the 52nd.
    EXPECT_EQ(ticks, 51);
    // The height grows by 50, 48 and so on down to 2, which adds up to 650 after 25 ticks. These
    // are whole numbers that a float holds exactly, so plain equality works.
    EXPECT_EQ(highest, 650.0f);
    EXPECT_FALSE(trap.sprung);
    // The landing tick would carry the trap below the floor, so the height has to be put back to
    // 0.
    EXPECT_EQ(trap.height, 0.0f);
}
