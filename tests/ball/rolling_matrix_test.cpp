// The rolling shell: 2 degrees of turn per unit rolled about the axis across the motion, whatever the
// ball's size, the gravity axis or how often it is drawn.
#include <gtest/gtest.h>

#include <string>

#include "ball/ball_scene.h"
#include "ball/rolling_matrix.h"
#include "math/transform_math.h"

namespace {

void ExpectNear(const Vector3& got, const Vector3& want, float tolerance = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

TEST(RollingMatrix, RollingFortyFiveUnitsTurnsTheShellAQuarterTurnForward) {
    struct Case {
        std::string what;
        int axis;
        Vector3 motion;  // per tick
        Vector3 top;     // the shell's point on the side away from gravity
        Vector3 ahead;   // where the top goes after a quarter turn
        float scale;
        int drawEvery;   // ticks between rebuilds
    };
    const std::vector<Case> cases = {
        {"gravity down, rolling +x", 0, {5, 0, 0}, {0, 1, 0}, {1, 0, 0}, 1.05f, 1},
        {"gravity down, rolling -z, drawn every third tick", 0, {0, 0, -5}, {0, 1, 0}, {0, 0, -1}, 1.05f, 3},
        {"gravity down, a small ball drawn once", 0, {5, 0, 0}, {0, 1, 0}, {1, 0, 0}, 0.525f, 9},
        {"gravity down, up a slope: the turn is about a level axis by the distance along the slope", 0,
         {3, 4, 0}, {0, 1, 0}, {1, 0, 0}, 1.05f, 1},
        {"gravity -x, rolling +z", 1, {0, 0, 5}, {1, 0, 0}, {0, 0, 1}, 1.05f, 1},
        {"gravity +z, rolling +x", 2, {5, 0, 0}, {0, 0, -1}, {1, 0, 0}, 1.05f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RollingMatrix rolling;
        rolling.gravityAxis = c.axis;
        rolling.ScaleUniform(c.scale);
        Vector3 at(100, 50, -20);
        rolling.Track(at);
        rolling.Rebuild();
        for (int tick = 1; tick <= 9; ++tick) {
            at += c.motion;
            rolling.Track(at);
            if (tick % c.drawEvery == 0) rolling.Rebuild();
        }
        rolling.Rebuild();  // the frame after the last tick
        // 45 units of travel: 90 degrees.
        ExpectNear(Vec3TransformNormal(c.top, rolling.orientation), c.ahead);
        // The matrix is orientation, then scale, then the position.
        ExpectNear(Vec3TransformCoord(c.top, rolling.Raw()), at + c.ahead * c.scale);
        // Rebuilding again without motion turns nothing more.
        rolling.Rebuild();
        ExpectNear(Vec3TransformNormal(c.top, rolling.orientation), c.ahead);
    }
}

TEST(RollingMatrix, ScaleReplacesAndPendingOffsetRollsOnce) {
    RollingMatrix rolling;
    rolling.ScaleUniform(3.0f);
    rolling.Scale(2.0f, 2.0f, 2.0f);
    rolling.Rebuild();
    EXPECT_FLOAT_EQ(rolling._11, 2.0f) << "the second scale replaced the first";
    rolling.pendingOffset = Vector3(0, 0, 45);
    rolling.Rebuild();
    ExpectNear(Vec3TransformNormal(Vector3(0, 1, 0), rolling.orientation), Vector3(0, 0, 1));
    EXPECT_EQ(rolling.pendingOffset, Vector3());
    rolling.Rebuild();
    ExpectNear(Vec3TransformNormal(Vector3(0, 1, 0), rolling.orientation), Vector3(0, 0, 1));
}

TEST_F(BallScene, AShakingBallAtRestDoesNotTurnItsShell) {
    auto ball = PlayerBall(Vector3(0, 26, 0));
    ball->look.jitter = true;
    for (int frame = 0; frame < 30; ++frame) {
        NextFrame();
        ball->Draw();
    }
    const Matrix4& o = ball->look.rolling.orientation;
    ExpectNear(Vector3(o._11, o._22, o._33), Vector3(1, 1, 1), 1e-4f);
    // It is still drawn shaking.
    ASSERT_FALSE(meshDraws.empty());
}

TEST_F(BallScene, TheShellTurnsWithTheTicksNotWithTheFrames) {
    // A ball rolled through its update on a floor turns as far whether it is drawn every tick or twice per
    // tick.
    float turned[2] = {};
    for (int drawsPerTick : {1, 2}) {
        SceneHost floorHost;
        CollisionObject& floor = floorHost.level.AddObject("floor");
        floor.AddFace({-5000, 0, -5000}, {-5000, 0, 5000}, {5000, 0, -5000});
        floor.AddFace({5000, 0, -5000}, {-5000, 0, 5000}, {5000, 0, 5000});
        floorHost.level.ComputeBoxes();
        Ball ball(&floorHost);
        ball.look.stage = &stage;
        ball.radius = 26.0f;
        ball.position = Vector3(0, 26, 0);
        ball.SetVelocity(Vector3(3, 0, 0));
        floorHost.balls.push_back(&ball);
        const float startX = ball.position.x;
        NextFrame();
        ball.Draw();
        for (int tick = 0; tick < 10; ++tick) {
            ball.Update();
            for (int d = 0; d < drawsPerTick; ++d) {
                NextFrame();
                ball.Draw();
            }
        }
        const float travelled = ball.position.x - startX;
        const Vector3 top = Vec3TransformNormal(Vector3(0, 1, 0), ball.look.rolling.orientation);
        const float degrees = std::atan2(top.x, top.y) * 180.0f / 3.14159265f;
        EXPECT_NEAR(degrees, travelled * 2.0f, 0.5f) << drawsPerTick;
        turned[drawsPerTick - 1] = degrees;
    }
    EXPECT_NEAR(turned[0], turned[1], 0.01f);
}

}  // namespace
