// The castle machinery on its own (no board): the catapult's throw, the mace's swing, the drawbridge's fall
// and chains, the trapdoor's leaves; and the Tower board on its generated level (easy skill, regions).
#include "board/machinery/castle.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ball/ball.h"
#include "board/levels/tower.h"
#include "board/race_catalogue.h"
#include "board_fixture.h"
#include "graphics/flag_cloth.h"
#include "math/random.h"

namespace {

// Steps each castle piece by hand, one Update a tick, and pins the tick on which its state
// changes. The pieces get null as their first argument and run alone, and the checks read their
// fields directly. A loop that waits for an event stops on that very tick, so the checks after it
// see the moment itself, and a tick limit ends it if the event never comes. The last test builds a
// whole Tower board and checks what it holds after Start at two skills.
TEST(Catapult, HoldsTheBallThroughTheDelayThrowsItOnTheThirteenthTickAndComesBack) {
    Catapult catapult(nullptr, Vector3(0, 0, 0), 17.0f);
    catapult.Update();  // rests at 0
    Ball ball(nullptr);
    ball.position = Vector3(0, 20, 150);
    catapult.Arm(&ball);
    int releasedAt = 0;
    for (int tick = 1; tick <= 200 && releasedAt == 0; ++tick) {
        catapult.Update();
        if (tick <= 50) {
            EXPECT_EQ(catapult.angle, 0.0f) << "the arm moved during the delay, tick " << tick;
        }
        // The throw clears the catapult's ball pointer, so a null here marks the release: 50 ticks
        // of delay and 13 of swing give 63.
        if (catapult.ball == nullptr) releasedAt = tick;
    }
    EXPECT_EQ(releasedAt, 63);
    EXPECT_EQ(catapult.angle, -45.0f);
    const Vector3 v = ball.body.velocity;
    EXPECT_NEAR(v.Length(), 17.0f, 1e-3f);
    EXPECT_NEAR(v.y, -v.z, 1e-3f);
    EXPECT_GT(v.y, 0.0f);
    EXPECT_EQ(ball.noLevelCollisionTimer, 10);
    // The bowl carried the ball up with the arm (1.25 times its turn).
    EXPECT_GT(ball.position.y, 20.0f + 100.0f);
    int back = 0;
    for (int tick = 1; tick <= 200 && catapult.angle != 0.0f; ++tick) {
        catapult.Update();
        back = tick;
    }
    EXPECT_EQ(back, 50 + 45);
    EXPECT_FALSE(catapult.returning);
}

TEST(Mace, UntriggeredItHangsStillOnceTriggeredItFallsSlamsRisesAndKeepsCycling) {
    Mace mace(nullptr, Vector3(100, 200, 0), 0.0f);
    for (int i = 0; i < 100; ++i) mace.Update();
    EXPECT_EQ(mace.angle, 0.0f);
    EXPECT_FALSE(mace.Swinging() && mace.angle > 0.0f);
    mace.Trigger();
    int slam = 0;
    bool sawSwinging = false;
    for (int tick = 1; tick <= 200 && slam == 0; ++tick) {
        mace.Update();
        if (mace.angle > 0.0f && mace.Swinging()) sawSwinging = true;
        if (mace.state == 1) slam = tick;
    }
    EXPECT_TRUE(sawSwinging);
    // 0.05 growing by 1.15 a tick passes 80 on its 53rd step.
    EXPECT_EQ(slam, 53);
    // 0.05 * 1.15^53 is about 82, past the limit, so this exact match needs the slam to store
    // kDown instead of the grown angle.
    EXPECT_EQ(mace.angle, Mace::kDown);
    EXPECT_FALSE(mace.Swinging());
    // The count starts from the slammed state 1, so four changes (2, 3, 0, 1) make one full round
    // and bring the mace to a second slam.
    int states = 0, last = 1;
    for (int tick = 0; tick < 2000 && states < 4; ++tick) {
        mace.Update();
        if (mace.state != last) {
            EXPECT_EQ(mace.state, (last + 1) % 4);
            last = mace.state;
            ++states;
        }
    }
    EXPECT_EQ(states, 4) << "a triggered mace keeps cycling";
}

TEST(Mace, ALoweredMaceWaitsFiftyTicksBeforeItRises) {
    Mace mace(nullptr, Vector3(), 0.0f);
    // StartLowered skips the fall, so the wait is timed on its own: 50 updates pass in the lowered
    // state and the 51st moves it to state 2.
    mace.StartLowered();
    mace.Trigger();
    int rising = 0;
    for (int tick = 1; tick <= 100 && rising == 0; ++tick) {
        mace.Update();
        if (mace.state == 2) rising = tick;
    }
    EXPECT_EQ(rising, 51);
}

TEST(Drawbridge, FallsOpenOnceInTwentyOneTicksAndItsChainsFollowTheDeck) {
    Drawbridge bridge(nullptr, Vector3(0, 0, 0), nullptr);
    bridge.localBridge1 = Vector3(385, 2, -100);
    bridge.wall1 = Vector3(-20, 250, -100);
    EXPECT_TRUE(bridge.Update());
    // Upright, the deck's far end is high above the hinge, near the wall end.
    EXPECT_GT(bridge.bridge1.y, 300.0f);
    const int upright = ChainRenderer::LinkCount(bridge.wall1, bridge.bridge1, 20.0f);
    bridge.Open();
    int slam = 0;
    for (int tick = 1; tick <= 100 && slam == 0; ++tick) {
        if (tick == 5) bridge.Open();  // opening again changes nothing
        // Update answers false on the landing tick itself. Had the second Open restarted the fall
        // at tick 5, that tick would come later than 21.
        if (!bridge.Update()) slam = tick;
    }
    EXPECT_EQ(slam, 21);
    EXPECT_TRUE(bridge.IsOpen());
    EXPECT_NEAR(bridge.bridge1.y, 2.0f, 1e-3f);
    EXPECT_NEAR(bridge.bridge1.x, 385.0f, 1e-3f);
    // The lowered deck end (385, 2) is about 475 from the wall end (-20, 250), nearly 24 links of
    // 20, while the upright one is much nearer.
    EXPECT_GT(ChainRenderer::LinkCount(bridge.wall1, bridge.bridge1, 20.0f), upright);
    bridge.Open();
    EXPECT_FALSE(bridge.Update()) << "an open bridge stays at rest";
    EXPECT_EQ(ChainRenderer::LinkCount(Vector3(), Vector3(0, 19, 0), 20.0f), 0);
}

TEST(TowerTrapdoor, StaysOpenWhileTouchedAndClosesAtADegreeATick) {
    TowerTrapdoor door(nullptr, Vector3());
    door.Open();
    int open = 0;
    for (int tick = 1; tick <= 60; ++tick) {
        door.Open();  // a ball stays on it
        door.Update();
        if (door.angle == 80.0f && open == 0) open = tick;
    }
    EXPECT_GT(open, 0);
    EXPECT_LT(open, 40);
    // The last touch gave ten ticks, one of them spent by that tick's own update.
    for (int tick = 0; tick < 9; ++tick) door.Update();
    EXPECT_EQ(door.angle, 80.0f) << "the door holds ten ticks after the last touch";
    // The first of these updates begins the closing, so 80 of them take 80 degrees to exactly 0; a
    // hold one tick longer would leave 1.
    for (int tick = 0; tick < 80; ++tick) door.Update();
    EXPECT_EQ(door.angle, 0.0f);
}

class TowerBoardTest : public ContentTest {};

TEST_F(TowerBoardTest, EasySkillHasNoMacesAndTheSecondMaceStartsLowered) {
    for (int skill : {0, 1}) {
        SCOPED_TRACE(skill);
        // Reseeding on each pass gives both boards the same random sequence, so the skill is what
        // differs between them.
        gRandom.Seed(7);
        FakeGame game;
        game.practice = true;
        game.skill = skill;
        BoardTower board(&game, *FindRace(5));
        board.Start();
        EXPECT_EQ(board.maces.size(), skill == 0 ? 0u : 2u);
        EXPECT_EQ(board.catapults.size(), 1u);
        EXPECT_EQ(board.drawbridges.size(), 1u);
        ASSERT_EQ(board.trapdoors.size(), 3u);
        EXPECT_NE(board.windmill, nullptr);
        EXPECT_TRUE(board.hasChomper);
        if (skill != 0) {
            EXPECT_EQ(board.maces[0]->angle, 0.0f);
            EXPECT_EQ(board.maces[1]->angle, Mace::kDown);
        }
        ASSERT_TRUE(board.flagCloth);
        EXPECT_TRUE(board.flagCloth->pennant);
    }
}

}  // namespace
