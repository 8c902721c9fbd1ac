// BallCollider: bodies meeting bodies. Head-on exchange, damping, grazing, the larger radius, no self-contact.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "world/ball_collider.h"
#include "world/physics_body.h"

namespace {

// Two bodies of which only a carries the collider and is stepped; b can change only in its
// velocity, through a contact. Gravity and damping are off, so every change of speed comes from
// the contact.
struct Pair {
    Pair(float radiusA, float radiusB) : ra(radiusA), rb(radiusB) {
        for (PhysicsBody* body : {&a, &b}) {
            body->SetGravity(0.0f);
            body->ClearDamping();
        }
        collider.baseAbsorption = 0.0f;
        // The body keeps this pointer, which is why tests can still change the collider's settings
        // afterwards. A copied Pair would have a body that points into the original.
        a.AddCollider(&collider);
    }
    // Steps body a once against b (and a itself, which must be skipped).
    void StepA() {
        // Rebuilt for each step from the current positions and radii, so a test may set posA and
        // posB freely before it calls this.
        collider.targets = {{&a, posA, ra}, {&b, posB, rb}};
        // Velocity counts distance per step, not per second: at velocity 30 a free body moves 30
        // units here although dt is 0.01.
        posA = a.Step(posA, Vector3(), {ra, ra, ra}, 0.01f);
    }
    // A step without a hit still records an Airborne result, so an empty list cannot be the test
    // for a miss. The pointer refers into a.contacts; read it before the next step.
    const CollisionResult* Contact() const {
        for (const CollisionResult& c : a.contacts) {
            if (c.kind != ResponseKind::Airborne) return &c;
        }
        return nullptr;
    }
    float ra, rb;
    PhysicsBody a, b;
    BallCollider collider;
    Vector3 posA, posB;
};

TEST(BallCollider, HeadOnBodiesExchangeTheirSpeedAlongTheLineDampedByAbsorption) {
    struct Case {
        float absorption;
        float targetSpeed;  // b's speed after, a was moving at 10
    };
    // The radii sum to 20, so a stops at 25 - 20 = 5, halfway through its step. It hands over all
    // its speed in each case; absorption only shrinks what b receives: 10 * (1 - 0.1) = 9.
    for (const Case& c : std::vector<Case>{{0.0f, 10.0f}, {0.1f, 9.0f}, {0.5f, 5.0f}}) {
        SCOPED_TRACE(c.absorption);
        Pair pair(10, 10);
        pair.collider.baseAbsorption = c.absorption;
        pair.posA = {0, 0, 0};
        pair.posB = {25, 0, 0};
        pair.a.velocity = {10, 0, 0};
        pair.StepA();
        const CollisionResult* contact = pair.Contact();
        ASSERT_NE(contact, nullptr);
        EXPECT_EQ(contact->feature, ContactFeature::Ball);
        EXPECT_EQ(contact->kind, ResponseKind::Impact);
        // A contact of a with itself would show up here as the wrong body.
        EXPECT_EQ(contact->otherBody, &pair.b);
        EXPECT_NEAR(contact->approach, 1.0f, 1e-5f);
        EXPECT_NEAR(pair.a.velocity.x, 0.0f, 1e-4f);
        EXPECT_NEAR(pair.b.velocity.x, c.targetSpeed, 1e-3f);
        // Stopped where the two spheres touch, not inside b.
        EXPECT_NEAR(pair.posA.x, 5.0f, 0.01f);
    }
}

TEST(BallCollider, TheTargetSphereHasTheLargerRadiusAndAMissIsNoContact) {
    struct Case {
        std::string name;
        float ra, rb;
        Vector3 posB;
        bool hit;
        float stopX;
    };
    // Contact distance is a's radius plus the larger of the two. For 20 into 5 that is 20 + 20 =
    // 40, so a stops at 50 - 40 = 10; the plain sum 25 would let it reach 25. The last case passes
    // 21 to the side of a contact distance of 20 and completes its step.
    const std::vector<Case> cases = {
        {"small into large: touch at ra + rb", 5, 20, {40, 0, 0}, true, 15.0f},
        {"large into small: touch at twice its own radius", 20, 5, {50, 0, 0}, true, 10.0f},
        {"passing wide of the target", 10, 10, {25, 21, 0}, false, 30.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pair pair(c.ra, c.rb);
        pair.posA = {0, 0, 0};
        pair.posB = c.posB;
        pair.a.velocity = {30, 0, 0};
        pair.StepA();
        EXPECT_EQ(pair.Contact() != nullptr, c.hit);
        if (c.hit) {
            EXPECT_NEAR(pair.posA.x, c.stopX, 0.02f);
        } else {
            EXPECT_NEAR(pair.posA.x, c.stopX, 1e-4f);
            EXPECT_EQ(pair.b.velocity, Vector3());
        }
    }
}

// At the touch the centres are 19 apart in y, so sqrt(400 - 361) = 6.24 apart in x. The motion
// along the line is then 6.24 / 20 = 0.31 of the speed: b gets about 9.4, and a keeps about 27 in
// x.
TEST(BallCollider, AGlancingContactExchangesLittle) {
    Pair pair(10, 10);
    pair.posA = {0, 0, 0};
    pair.posB = {25, 19, 0};  // the line between the centres ends up steep to the motion
    pair.a.velocity = {30, 0, 0};
    pair.StepA();
    const CollisionResult* contact = pair.Contact();
    ASSERT_NE(contact, nullptr);
    EXPECT_LT(contact->approach, 0.5f);
    // a keeps moving forward; b gets much less than a head-on hit would give it.
    EXPECT_GT(pair.a.velocity.x, 10.0f);
    EXPECT_LT(pair.b.velocity.Length(), 10.0f);
    EXPECT_GE((pair.posA - pair.posB).Length(), 20.0f - 0.01f);
}

// The centres are 15 apart where 20 would be touching. A contact here would hold the bodies
// together, so moving apart must give the full step to x = -5.
TEST(BallCollider, OverlappingBodiesMovingApartAreLetGo) {
    Pair pair(10, 10);
    pair.posA = {0, 0, 0};
    pair.posB = {15, 0, 0};
    pair.a.velocity = {-5, 0, 0};
    pair.StepA();
    EXPECT_EQ(pair.Contact(), nullptr);
    EXPECT_NEAR(pair.posA.x, -5.0f, 1e-4f);
}

}  // namespace
