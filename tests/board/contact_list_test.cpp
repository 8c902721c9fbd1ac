// Contact lists and carrying: a ball counts as on an object for ten ticks after its last touch, and a carried
// ball keeps its place on an object that moves and turns.
#include "board/machinery/contact_list.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ball/ball.h"
#include "math/transform_math.h"

namespace {

TEST(ContactList, ABallCountsForTenTicksAfterItsLastTouch) {
    Ball a(nullptr);
    Ball b(nullptr);
    ContactList list;
    list.Touch(&a);
    list.Touch(&a);  // twice: still one entry
    EXPECT_EQ(list.Entries().size(), 1u);
    for (int tick = 1; tick <= 15; ++tick) {
        if (tick == 5) list.Touch(&b);
        if (tick == 7) list.Touch(&a);  // refreshed: ten more ticks from here
        // A touch made before a tick's ageing lasts through nine more ageings; the tenth drops it.
        list.Age();
        EXPECT_EQ(list.Contains(&a), tick < 7 + 9) << "tick " << tick;
        EXPECT_EQ(list.Contains(&b), tick >= 5 && tick < 5 + 9) << "tick " << tick;
    }
    list.Touch(&b);
    list.Forget(&b);
    EXPECT_FALSE(list.Contains(&b));
    list.Touch(nullptr);
    EXPECT_FALSE(list.Contains(nullptr));
}

TEST(ContactList, CarryingTurnsTheOffsetAndTheVelocityAndFollowsTheMove) {
    struct Case {
        const char* what;
        Matrix step;
        Vector3 oldPivot, newPivot, ball, velocity;
        Vector3 wantBall, wantVelocity;
    };
    Matrix turnY;
    turnY.RotateY(90.0f);
    Matrix tiltX;
    tiltX.RotateX(90.0f);
    const std::vector<Case> cases = {
        {"no turn, the object slides along x", Matrix(), {0, 0, 0}, {5, 0, 0}, {10, 30, 0}, {1, 0, 0},
         {15, 30, 0}, {1, 0, 0}},
        {"a quarter turn about y", turnY, {100, 0, 100}, {100, 0, 100}, {110, 26, 100}, {1, 0, 0},
         {100, 26, 90}, {0, 0, -1}},
        {"a quarter tilt about x while moving up", tiltX, {0, 0, 0}, {0, 10, 0}, {0, 0, 20}, {0, 0, 2},
         {0, -10, 0}, {0, -2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ball ball(nullptr);
        ball.position = c.ball;
        ball.body.velocity = c.velocity;
        CarryBall(ball, c.oldPivot, c.newPivot, c.step);
        EXPECT_NEAR(ball.position.x, c.wantBall.x, 1e-3f);
        EXPECT_NEAR(ball.position.y, c.wantBall.y, 1e-3f);
        EXPECT_NEAR(ball.position.z, c.wantBall.z, 1e-3f);
        EXPECT_NEAR(ball.body.velocity.x, c.wantVelocity.x, 1e-4f);
        EXPECT_NEAR(ball.body.velocity.y, c.wantVelocity.y, 1e-4f);
        EXPECT_NEAR(ball.body.velocity.z, c.wantVelocity.z, 1e-4f);
    }
}

}  // namespace
