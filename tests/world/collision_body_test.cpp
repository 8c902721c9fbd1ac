// PhysicsBody against tiny meshes built in code: resting and rolling contact, falls and the absorption rule,
// impacts from a turning normal, event and reporting objects, the speed threshold.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "world/collision_mesh.h"
#include "world/collision_test_fixtures.h"
#include "world/physics_body.h"
#include "world/sphere_collider.h"

namespace {

using collision_test::AddFloor;
using collision_test::AddTiltedSquare;
using collision_test::AddWallFacingMinusX;
using collision_test::MakeFloorMesh;

constexpr float kRadius = 10.0f;
// Equal radii on all three axes make the body a sphere.
const Vector3 kRadii{kRadius, kRadius, kRadius};

// A body with one collider over one mesh, stepped like a ball: dt 0.01 per tick.
struct Rig {
    // The collider keeps a pointer to the mesh and the body one to the collider, so the mesh must
    // outlive the rig and the rig must not be copied.
    explicit Rig(const CollisionMesh& mesh) : collider(&mesh) { body.AddCollider(&collider); }
    // The position lives in the rig: the body takes the old one, returns the new one and keeps
    // only its velocity and contact state between steps.
    Vector3 Step(const Vector3& force = Vector3()) {
        position = body.Step(position, force, kRadii, 0.01f);
        return position;
    }
    // Skips the Airborne result that a step without a hit leaves behind, so null means that
    // nothing solid was met.
    const CollisionResult* FirstContact() const {
        for (const CollisionResult& c : body.contacts) {
            if (c.kind != ResponseKind::Airborne) {
                return &c;
            }
        }
        return nullptr;
    }
    PhysicsBody body;
    SphereCollider collider;
    Vector3 position;
};

struct RestingCase {
    std::string name;
    Vector3 velocity;
};

TEST(PhysicsBodyContact, ABodyRestingOnAFloorMakesRollingContactsWithVerticalSpeedAbsorbed) {
    const std::vector<RestingCase> cases = {
        {"at rest", {0, 0, 0}},
        {"creeping along x", {0.1f, 0, 0}},
        {"creeping diagonally", {0.05f, 0, -0.05f}},
    };
    for (const RestingCase& c : cases) {
        SCOPED_TRACE(c.name);
        CollisionMesh floor;
        MakeFloorMesh(floor, "floor", 1000.0f, 0.0f);
        Rig rig(floor);
        rig.position = {300, kRadius + 0.0001f, 300};  // well away from the seam of the two triangles
        rig.body.velocity = c.velocity;
        // Contacts are judged against the last normal. Starting with the floor's own normal makes
        // the first touch count as the same surface, and so as rolling and not as an impact.
        rig.body.lastContactNormal = {0, 1, 0};
        for (int tick = 0; tick < 3; ++tick) {
            rig.Step();  // settle: the first step has no downward motion yet
        }
        for (int tick = 0; tick < 40; ++tick) {
            rig.Step();
            const CollisionResult* contact = rig.FirstContact();
            ASSERT_NE(contact, nullptr) << "tick " << tick;
            EXPECT_EQ(contact->kind, ResponseKind::Rolling) << "tick " << tick;
            EXPECT_EQ(contact->feature, ContactFeature::Face);
            EXPECT_NEAR(contact->normal.y, 1.0f, 1e-5f);
            // The floor takes (almost) all the vertical speed the gravity of one step gave.
            EXPECT_LT(std::fabs(contact->velocityAfter.y), 0.7f * std::fabs(contact->velocityBefore.y))
                << "tick " << tick;
            // Each contact sets airtime back to zero. If a resting body lost touch now and then,
            // airtime would build up and later contacts could turn into impacts.
            EXPECT_FLOAT_EQ(rig.body.airtime, 0.0f);
            EXPECT_GE(rig.position.y, kRadius - 1e-3f);
            EXPECT_LT(rig.position.y, kRadius + 0.05f);
        }
        // The floor does not stop a creeping body: it keeps most of its horizontal speed.
        if (c.velocity.x != 0.0f) {
            // The at-rest case is left out because 0 > 0 would fail. The default damping alone
            // keeps about 79 percent of the speed over these 43 steps, so 30 percent leaves room
            // for what the contacts take.
            EXPECT_GT(std::fabs(rig.body.velocity.x), 0.3f * std::fabs(c.velocity.x));
        }
    }
}

TEST(PhysicsBodyContact, AVerticalDropOntoAFloorIsAbsorbedIntoIt) {
    CollisionMesh floor;
    MakeFloorMesh(floor, "floor", 1000.0f, 0.0f);
    Rig rig(floor);
    rig.position = {0, kRadius + 1.0f, 0};
    rig.body.velocity = {0, -3, 0};
    rig.body.lastContactNormal = {0, 1, 0};
    // Only the strength becomes zero. The absorption rule still uses the downward direction, which
    // is why the floor below absorbs 1.1 and not just the base 0.1.
    rig.body.SetGravity(0.0f);
    rig.body.ClearDamping();
    rig.Step();
    const CollisionResult* contact = rig.FirstContact();
    ASSERT_NE(contact, nullptr);
    // Straight down: approach 1, absorption 0.1 + 1 * 1, so the bounce keeps -0.1 of the speed.
    EXPECT_NEAR(contact->approach, 1.0f, 1e-5f);
    // An absorption above 1 turns the bounce round: 3 * (1 - 1.1) = -0.3, so the body keeps
    // pressing into the floor instead of leaving it.
    EXPECT_NEAR(contact->velocityAfter.y, -0.1f * 3.0f, 1e-4f);
    // The body stops a ten-thousandth of its radius above exact touch, at 10.001, so the next step
    // does not begin inside the floor.
    EXPECT_NEAR(rig.position.y, kRadius * 1.0001f, 1e-3f);
}

// At exactly 4 steps the formula gives 1 / (0.25 * 4) = 1, so the two branches meet without a
// jump.
struct AirtimeCase {
    int airborneSteps;
    ResponseKind kind;
    float absorption;  // 0.1 + k with k = 1 below 4 steps, else 1 / (0.25 f)
};

TEST(PhysicsBodyContact, AirtimeDecidesImpactAndHowMuchTheFloorAbsorbs) {
    // The kind changes between 5 and 7 steps while the absorption falls smoothly. For 16 steps k =
    // 1 / 4, the absorption is 0.35 and a speed of 2 leaves as 2 * 0.65 = 1.3; for 0 steps it is 2
    // * (1 - 1.1) = -0.2, still downward.
    const std::vector<AirtimeCase> cases = {
        {0, ResponseKind::Rolling, 1.1f},
        {3, ResponseKind::Rolling, 1.1f},
        {5, ResponseKind::Rolling, 0.1f + 1.0f / 1.25f},
        {7, ResponseKind::Impact, 0.1f + 1.0f / 1.75f},
        {8, ResponseKind::Impact, 0.6f},
        {16, ResponseKind::Impact, 0.35f},
    };
    for (const AirtimeCase& c : cases) {
        SCOPED_TRACE(c.airborneSteps);
        CollisionMesh floor;
        MakeFloorMesh(floor, "floor", 1000.0f, 0.0f);
        Rig rig(floor);
        rig.position = {0, kRadius + 1.0f, 0};
        rig.body.velocity = {0, -2, 0};
        // The same normal as the floor's, so a turned surface cannot cause the impact and airtime
        // alone decides.
        rig.body.lastContactNormal = {0, 1, 0};
        // Airtime is stored in seconds, so the step count is multiplied by the tick of 0.01. The
        // value before the step counts: 0.08 is treated as 8 steps, not 9.
        rig.body.airtime = 0.01f * static_cast<float>(c.airborneSteps);
        rig.body.SetGravity(0.0f);
        rig.body.ClearDamping();
        rig.Step();
        const CollisionResult* contact = rig.FirstContact();
        ASSERT_NE(contact, nullptr);
        EXPECT_EQ(contact->kind, c.kind);
        // Reflected straight up, then damped by approach * absorption along the normal.
        EXPECT_NEAR(contact->velocityAfter.y, 2.0f * (1.0f - c.absorption), 1e-3f);
        EXPECT_FLOAT_EQ(rig.body.airtime, 0.0f);
    }
}

TEST(PhysicsBodyContact, AFallOfEightAirborneStepsBouncesWithHalfTheFloorAbsorption) {
    // Find where a body released at rest is after 8 and 9 free steps, and put the floor between them.
    CollisionMesh nothing;
    // An empty mesh never blocks, so this rig records the free fall with the same gravity and
    // damping as the real run.
    Rig free(nothing);
    free.position = {0, 500, 0};
    std::vector<float> heights;
    for (int i = 0; i < 9; ++i) {
        heights.push_back(free.Step().y);
    }
    // heights[7] is the centre after 8 steps and heights[8] after 9. A floor one radius below
    // their midpoint is first touched in the middle of the ninth step, well away from rounding at
    // either end.
    const float floorY = 0.5f * (heights[7] + heights[8]) - kRadius;

    CollisionMesh floor;
    MakeFloorMesh(floor, "floor", 1000.0f, floorY);
    Rig rig(floor);
    // Must match the start of the free fall above, or the floor would no longer lie between the
    // eighth and ninth steps.
    rig.position = {0, 500, 0};
    for (int i = 0; i < 8; ++i) {
        rig.Step();
        ASSERT_EQ(rig.FirstContact(), nullptr) << "step " << i;
    }
    EXPECT_NEAR(rig.body.airtime, 0.08f, 1e-5f);
    rig.Step();
    const CollisionResult* contact = rig.FirstContact();
    ASSERT_NE(contact, nullptr);
    EXPECT_EQ(contact->kind, ResponseKind::Impact);
    // f = 8, k = 1 / (0.25 * 8) = 0.5: absorption 0.6, so the body leaves upward with 0.4 of its speed.
    const float speed = contact->velocityBefore.Length();
    EXPECT_NEAR(contact->velocityAfter.y, 0.4f * speed, 1e-3f * speed);
    // The body has to be on its way up, with an allowance of 1.5 ticks of gravity for pull that is
    // added after the bounce.
    EXPECT_GT(rig.body.velocity.y + 1.5f * 0.01f * rig.body.gravityStrength, 0.0f);
}

struct TurnCase {
    float degrees;
    ResponseKind kind;
};

TEST(PhysicsBodyContact, AContactNormalTurnedPastTheSameSurfaceCosineIsAnImpact) {
    // The cases lie on both sides of the limit cosine 0.9, which is about 25.8 degrees.
    const std::vector<TurnCase> cases = {
        {0.0f, ResponseKind::Rolling},
        {20.0f, ResponseKind::Rolling},
        {25.0f, ResponseKind::Rolling},  // cos 25 = 0.906
        {30.0f, ResponseKind::Impact},   // cos 30 = 0.866 < 0.9
        {60.0f, ResponseKind::Impact},
    };
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(c.degrees);
        CollisionMesh ramp;
        AddTiltedSquare(ramp.AddObject("ramp"), 500.0f, c.degrees);
        // Boxes are worked out from the faces, so this has to come after the last face is added
        // and before the body is stepped.
        ramp.ComputeBoxes();
        Rig rig(ramp);
        // The centre starts three radii up and moves down by as much, so it would reach the middle
        // of the ramp at the origin and must meet the surface on the way. Airtime is still zero,
        // so only the turned normal can make an impact.
        rig.position = {0, 3.0f * kRadius, 0};
        rig.body.velocity = {0, -3 * kRadius, 0};
        rig.body.lastContactNormal = {0, 1, 0};
        rig.Step();
        const CollisionResult* contact = rig.FirstContact();
        ASSERT_NE(contact, nullptr);
        EXPECT_EQ(contact->kind, c.kind);
        const float a = c.degrees * 3.14159265f / 180.0f;
        EXPECT_NEAR(contact->normal.x, std::sin(a), 1e-4f);
        EXPECT_NEAR(contact->normal.y, std::cos(a), 1e-4f);
        // The body remembers the new normal, so a second contact with the same ramp would be
        // compared with the ramp and not with the old upright normal.
        EXPECT_NEAR(rig.body.lastContactNormal.y, std::cos(a), 1e-4f);
    }
}

TEST(PhysicsBodyContact, AWallKeepsAlmostAllTheSpeed) {
    CollisionMesh wall;
    AddWallFacingMinusX(wall.AddObject("wall"), 50.0f, 500.0f);
    wall.ComputeBoxes();
    Rig rig(wall);
    rig.position = {0, 0, 0};
    // The near side of the sphere starts at 10 and the wall stands at 50, so the touch comes at x
    // = 40, two thirds into the step.
    rig.body.velocity = {60, 0, 0};
    rig.body.SetGravity(0.0f);
    rig.body.ClearDamping();
    rig.Step();
    const CollisionResult* contact = rig.FirstContact();
    ASSERT_NE(contact, nullptr);
    EXPECT_NEAR(contact->normal.x, -1.0f, 1e-5f);
    // Absorption 0.1 + |gravity . n| = 0.1 for a wall.
    EXPECT_NEAR(contact->velocityAfter.x, -60.0f * 0.9f, 1e-2f);
    // The rest of the step leads away from the wall, so the centre may not end beyond 40.
    EXPECT_LE(rig.position.x, 50.0f - kRadius + 1e-3f);
}

TEST(PhysicsBodyContact, ASlidingColliderKeepsTheSpeedAndLosesTheNormalComponent) {
    CollisionMesh wall;
    AddWallFacingMinusX(wall.AddObject("wall"), 50.0f, 500.0f);
    wall.ComputeBoxes();
    Rig rig(wall);
    rig.collider.slide = true;
    rig.position = {0, 0, 0};
    rig.body.velocity = {60, 0, 30};
    rig.body.SetGravity(0.0f);
    rig.body.ClearDamping();
    rig.Step();
    const CollisionResult* contact = rig.FirstContact();
    ASSERT_NE(contact, nullptr);
    EXPECT_EQ(contact->kind, ResponseKind::Slide);
    const float speed = std::sqrt(60.0f * 60.0f + 30.0f * 30.0f);
    // Sliding turns the velocity into the wall's plane without shortening it: (60, 0, 30) has
    // length 67.08, and all of that ends up in z.
    EXPECT_NEAR(rig.body.velocity.x, 0.0f, 1e-3f);
    EXPECT_NEAR(rig.body.velocity.z, speed, 1e-3f);
    // Stopped against the wall at x = 40 (z = 20 there), then the motion's own tangent part along it.
    EXPECT_NEAR(rig.position.x, 40.0f, 0.01f);
    // The whole z motion of the step is added after the stop, 20 + 30 = 50. It is neither the
    // unused third of it, which would give 30, nor the new speed of 67.
    EXPECT_NEAR(rig.position.z, 50.0f, 0.01f);
}

struct NamedObjectCase {
    std::string name;
    bool blocks;
    bool reports;
};

TEST(PhysicsBodyContact, NamedObjectsReportAndEventObjectsLetTheBodyPass) {
    // The prefix counts in either case, but only at the very start of the name. "E:" objects
    // report and let the body through, "N:" objects report and block, and other names block
    // silently.
    const std::vector<NamedObjectCase> cases = {
        {"E:TRIGGER", false, true},
        {"e:lower case event", false, true},
        {"N:GOAL", true, true},
        {"n:region", true, true},
        {"WALL", true, false},
        {"XE:not a prefix", true, false},
    };
    for (const NamedObjectCase& c : cases) {
        SCOPED_TRACE(c.name);
        CollisionMesh mesh;
        AddWallFacingMinusX(mesh.AddObject(c.name), 20.0f, 500.0f);
        mesh.ComputeBoxes();
        Rig rig(mesh);
        rig.position = {0, 0, 0};
        // Far enough to carry the centre right through a wall at 20, so a body that is let through
        // ends clearly beyond it.
        rig.body.velocity = {40, 0, 0};
        rig.body.SetGravity(0.0f);
        rig.body.ClearDamping();
        rig.Step();
        if (c.blocks) {
            ASSERT_NE(rig.FirstContact(), nullptr);
            EXPECT_LT(rig.position.x, 20.0f);
        } else {
            EXPECT_EQ(rig.FirstContact(), nullptr);
            EXPECT_NEAR(rig.position.x, 40.0f, 1e-3f);
            EXPECT_NEAR(rig.body.velocity.x, 40.0f, 1e-3f);
            // Exact equality: passing an event object must not push the body sideways at all.
            EXPECT_EQ(rig.position.y, 0.0f);
            EXPECT_EQ(rig.position.z, 0.0f);
        }
        if (c.reports) {
            ASSERT_FALSE(rig.body.touches.empty());
            // The report points at the mesh's own object and node, not at copies, so the mesh has
            // to stay alive and unchanged while touches are read.
            EXPECT_EQ(rig.body.touches.front().object, &mesh.Objects().front());
            EXPECT_EQ(rig.body.touches.front().node, &mesh);
        } else {
            EXPECT_TRUE(rig.body.touches.empty());
        }
    }
}

TEST(PhysicsBodyContact, AnEventObjectInFrontOfAWallDoesNotHideTheWall) {
    // Both objects in one node, the wall first: the nearer event must not erase the wall contact behind it.
    CollisionMesh mesh;
    // The body would meet the gate at x = 5 and the wall at x = 20. The gate is nearer and is
    // tested second, so code that kept just the nearest hit would drop the wall and let the body
    // through.
    AddWallFacingMinusX(mesh.AddObject("WALL"), 30.0f, 500.0f);
    AddWallFacingMinusX(mesh.AddObject("E:GATE"), 15.0f, 500.0f);
    mesh.ComputeBoxes();
    Rig rig(mesh);
    rig.position = {0, 0, 0};
    rig.body.velocity = {40, 0, 0};
    rig.body.SetGravity(0.0f);
    rig.Step();
    ASSERT_NE(rig.FirstContact(), nullptr);
    EXPECT_EQ(rig.FirstContact()->object, &mesh.Objects()[0]);
    EXPECT_LE(rig.position.x, 30.0f - kRadius + 1e-3f);
    ASSERT_FALSE(rig.body.touches.empty());
    // The wall has no prefix and does not report, so the gate is the one to expect at the front.
    EXPECT_EQ(rig.body.touches.front().object, &mesh.Objects()[1]);
}

TEST(PhysicsBodyContact, ABodyBelowTheSpeedThresholdNeitherMovesNorCollidesAndItsAirtimeGrows) {
    CollisionMesh floor;
    // A reporting name, so an overlap test that did run would leave an entry in touches. The empty
    // list below shows that collision was skipped altogether.
    MakeFloorMesh(floor, "N:FLOOR", 100.0f, 0.0f);
    Rig rig(floor);
    rig.position = {0, kRadius * 0.5f, 0};  // half sunk into the floor: an overlap a moving body would resolve
    rig.body.velocity = {0.00005f, 0, 0};
    rig.body.SetGravity(0.0f);
    for (int tick = 1; tick <= 5; ++tick) {
        const Vector3 before = rig.position;
        rig.Step();
        EXPECT_EQ(rig.position, before);
        // The list is replaced on each step and does not pile up: the fifth tick still has one
        // entry, now with airtime 0.05.
        ASSERT_EQ(rig.body.contacts.size(), 1u);
        EXPECT_EQ(rig.body.contacts[0].kind, ResponseKind::Airborne);
        EXPECT_NEAR(rig.body.contacts[0].airtime, 0.01f * tick, 1e-6f);
        EXPECT_TRUE(rig.body.touches.empty());
        EXPECT_NEAR(rig.body.airtime, 0.01f * tick, 1e-6f);
    }
}

TEST(PhysicsBodyStep, ForceIsCappedAtMaxSpeedButAHigherSpeedIsKept) {
    struct Case {
        Vector3 velocity;
        Vector3 force;
        float expectedSpeed;  // before damping
    };
    // The force is added to the velocity in full, without dt: 4 + 3 = 7 is cut to the cap of 5. In
    // the last row the sum has length sqrt(73) = 8.54 and is cut back to the old speed 8, because
    // that already lies above the cap.
    const std::vector<Case> cases = {
        {{0, 0, 0}, {3, 0, 0}, 3.0f},   // below the cap
        {{4, 0, 0}, {3, 0, 0}, 5.0f},   // capped
        {{8, 0, 0}, {0, 0, 3}, 8.0f},   // already faster: steering turns, never cuts
    };
    for (const Case& c : cases) {
        PhysicsBody body;
        // Leaves out collision, so the speed depends on force, cap and damping alone.
        body.collide = false;
        body.maxSpeed = 5.0f;
        body.SetGravity(0.0f);
        body.velocity = c.velocity;
        body.Step(Vector3(), c.force, kRadii, 0.01f);
        // The default damping for one tick of 0.01: 0.445 * 0.01 + 0.99 = 0.99445, so a capped
        // speed of 5 is measured as about 4.97.
        const float damping = (1.0f - 0.555f) * 0.01f + 0.99f;
        EXPECT_NEAR(body.velocity.Length(), c.expectedSpeed * damping, 1e-4f);
    }
}

TEST(PhysicsBodyStep, ResetRestoresTheDefaultsAndGravity) {
    PhysicsBody body;
    body.radius = 12.5f;
    body.damping = 0.0f;
    body.iterations = 9;
    body.Reset();
    EXPECT_EQ(body.iterations, 3);
    EXPECT_FLOAT_EQ(body.damping, 0.555f);
    EXPECT_FLOAT_EQ(body.radius, 25.0f);
    // The divisor holds the restored radius of 25 and the result is about 26.8. With the 12.5 set
    // above it would be twice that, so a stale radius would show.
    EXPECT_NEAR(body.gravityStrength, 3.28f * 4.0f * 12.0f / (25.0f / 4.25f), 1e-4f);
    EXPECT_NEAR(body.gravityVector.y, -body.gravityStrength, 1e-5f);
}

}  // namespace
