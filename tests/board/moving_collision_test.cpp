// Machinery that moves or comes and goes, on small worlds built in code: a detached collision tree lets a
// ball fall through and a re-attached one holds it; a ball resting on a platform that slides, turns and tilts
// is carried through half a turn, keeping its place on it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "ball/ball.h"
#include "ball/null_ball_host.h"
#include "board/machinery/contact_list.h"
#include "board/machinery/detachable_collider.h"
#include "math/matrix.h"
#include "math/transform_math.h"
#include "world/collision_mesh.h"

namespace {

// A flat square of half size h at height y, as one collision object.
void AddSquare(CollisionMesh& node, float h, float y, const char* name = "FLOOR") {
    CollisionObject& object = node.AddObject(name);
    const Vector3 a(-h, y, -h), b(-h, y, h), c(h, y, -h), d(h, y, h);
    object.AddFace(a, b, c);
    object.AddFace(c, b, d);
    node.ComputeBoxes();
}

class WorldHost : public NullBallHost {
public:
    WorldHost() {
        AddSquare(world.AddChild(), 5000.0f, -600.0f);  // far below: where a ball that falls through ends
        world.ComputeBoxes();
    }
    const CollisionMesh* LevelCollision() const override { return &world; }
    const std::vector<Ball*>& Balls() const override { return balls; }
    CollisionMesh world;
    std::vector<Ball*> balls;
};

std::unique_ptr<Ball> RestingBall(WorldHost& host, const Vector3& at) {
    auto ball = std::make_unique<Ball>(&host);
    ball->playerIndex = 0;
    ball->radius = 26.0f;
    ball->maxSpeed = 5.0f;
    ball->levelAbsorption = 0.5f;
    ball->position = at;
    ball->lastGroundPosition = at;
    ball->Init();
    host.balls.push_back(ball.get());
    return ball;
}

TEST(DetachableCollider, ADetachedTreeLetsTheBallThroughAndAReattachedOneHoldsIt) {
    WorldHost host;
    auto tree = std::make_unique<CollisionMesh>();
    AddSquare(*tree, 200.0f, 0.0f, "TRAPDOOR");
    CollisionMesh* door = tree.get();
    DetachableCollider slot(std::move(tree));
    ASSERT_FALSE(slot.Attached());
    slot.Attach(host.world);
    slot.Attach(host.world);  // twice: still one child
    EXPECT_TRUE(host.world.HasChild(door));
    EXPECT_EQ(host.world.Children().size(), 2u);

    auto ball = RestingBall(host, Vector3(0.0f, 40.0f, 0.0f));
    for (int tick = 0; tick < 200; ++tick) ball->Update();
    EXPECT_NEAR(ball->position.y, 26.0f, 3.0f) << "held by the attached door";

    slot.Detach();
    EXPECT_FALSE(host.world.HasChild(door));
    EXPECT_EQ(slot.Tree(), door) << "the same tree, now held outside the world";
    for (int tick = 0; tick < 300; ++tick) ball->Update();
    EXPECT_LT(ball->position.y, -400.0f) << "fell through the open door";

    ball->position = Vector3(0.0f, 40.0f, 0.0f);
    ball->body.velocity = Vector3();
    slot.Attach(host.world);
    for (int tick = 0; tick < 200; ++tick) ball->Update();
    EXPECT_NEAR(ball->position.y, 26.0f, 3.0f) << "held again once the door is back";
}

TEST(DetachableCollider, AHolderTakesItsTreeOutOfTheWorldWhenItGoes) {
    CollisionMesh world;
    auto tree = std::make_unique<CollisionMesh>();
    const CollisionMesh* raw = tree.get();
    {
        DetachableCollider slot(std::move(tree));
        slot.Attach(world);
        DetachableCollider moved(std::move(slot));
        EXPECT_TRUE(moved.Attached());
        EXPECT_FALSE(slot.Attached());
        EXPECT_TRUE(world.HasChild(raw));
    }
    EXPECT_FALSE(world.HasChild(raw)) << "no world keeps a tree whose holder is gone";
    EXPECT_EQ(world.Children().size(), 0u);
    EXPECT_EQ(world.DetachChild(nullptr), nullptr);
}

TEST(Carrying, ABallRestingOnAPlatformThatSlidesTurnsAndTiltsStaysOnItForAWholeCycle) {
    struct Case {
        const char* what;
        float turnPerTick;   // degrees about y
        float tiltDegrees;   // amplitude about x
        float slide;         // amplitude along x
        float drift;         // how far the ball may roll on the platform meanwhile
    };
    const Case cases[] = {
        {"turning", 1.0f, 0.0f, 0.0f, 25.0f},
        {"turning and sliding", -1.0f, 0.0f, 120.0f, 25.0f},
        {"tilting and turning (it rolls a little down each tilt)", 1.0f, 1.5f, 0.0f, 100.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorldHost host;
        Matrix transform;
        auto tree = std::make_unique<CollisionMesh>();
        AddSquare(*tree, 300.0f, 0.0f, "N:SPINNER");
        tree->BindTransform(&transform);
        DetachableCollider platform(std::move(tree));
        platform.Attach(host.world);

        const Vector3 start(120.0f, 27.0f, 0.0f);  // off the centre: turning moves it
        auto ball = RestingBall(host, start);
        for (int tick = 0; tick < 30; ++tick) ball->Update();  // settle
        ContactList contacts;
        Vector3 pivot;
        float yaw = 0.0f;
        float tilt = 0.0f;
        for (int tick = 1; tick <= 180; ++tick) {
            const float phase = static_cast<float>(tick) * 3.14159265f / 90.0f;
            const float newYaw = yaw + c.turnPerTick;
            const float newTilt = c.tiltDegrees * std::sin(phase);
            const Vector3 newPivot(c.slide * std::sin(phase), 0.0f, 0.0f);
            // The step of this tick, in the platform's own frame: undo the old tilt, turn, tilt again.
            Matrix step;
            step.RotateX(-tilt);
            step.RotateY(c.turnPerTick);
            step.RotateX(newTilt);
            transform.Identity();
            transform.RotateY(newYaw);
            transform.RotateX(newTilt);
            transform.Translate(newPivot.x, newPivot.y, newPivot.z);
            contacts.Age();
            contacts.Touch(ball.get());  // the platform's region reports the ball every tick it rests on it
            CarryBalls(contacts, pivot, newPivot, step);
            ball->Update();
            yaw = newYaw;
            tilt = newTilt;
            pivot = newPivot;
            ASSERT_GT(ball->position.y, -50.0f) << "fell off at tick " << tick;
        }
        // Half a turn later the ball is where it started in the platform's own frame, so on the far side.
        Matrix unturn;
        unturn.RotateY(-yaw);
        const Vector3 local = Vec3TransformNormal(ball->position - pivot, unturn);
        EXPECT_NEAR(local.x, start.x, c.drift) << "kept its place on the platform";
        EXPECT_NEAR(local.z, start.z, c.drift) << "kept its place on the platform";
    }
}

}  // namespace
