// The swept-sphere tests against one triangle above a lower floor: which feature is found first, embedded
// overlaps, back-facing faces, and the triangle helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "world/collision_mesh.h"
#include "world/collision_test_fixtures.h"
#include "world/sphere_collider.h"

namespace {

// Sweeps a unit sphere through small meshes built in code and compares the reported contact with
// one worked out by hand. UnitMove supplies start and motion, SphereCollider::TestMeshes runs them
// against the mesh the collider was made with, and the CollisionResult passed in receives feature,
// distance, point and normal. Each sweep gets a fresh result, so no contact carries over from
// another one. The last test needs no mesh and calls the triangle helpers directly.
CollisionMove UnitMove(const Vector3& origin, const Vector3& motion) {
    CollisionMove move;
    move.radii = {1, 1, 1};
    move.origin = origin;
    move.SetMotion(motion);
    return move;
}

// One triangle (0,0,0) (0,0,10) (10,0,0) facing up, and a floor two units below it, in separate objects.
void MakeLedge(CollisionMesh& mesh) {
    mesh.AddObject("ledge").AddFace({0, 0, 0}, {0, 0, 10}, {10, 0, 0});
    collision_test::AddFloor(mesh.AddObject("floor"), -50, -50, 50, 50, -2.0f);
    // Comes after the last face is added, because with the node box test on, a box that misses the
    // motion hides its faces.
    mesh.ComputeBoxes();
}

struct FeatureCase {
    std::string name;
    Vector3 origin;
    ContactFeature feature;
    float distance;
    Vector3 point;
    Vector3 normal;
};

TEST(CollisionSweep, TheNearestFeatureWinsOverAFartherFace) {
    // At contact the centre is 1 from the edge, so 0.5 aside leaves a rise of sqrt(0.75) = 0.866
    // and a fall of 3 - 0.866 = 2.134.
    const float edgeRise = std::sqrt(1.0f - 0.25f);  // centre height when touching the edge from 0.5 aside
    const float vertexRise = std::sqrt(1.0f - 0.5f);
    // Distance is the travel of the centre, which stops 1 above a face: from y = 3 that is 2 to
    // the ledge and 4 to the floor. Beside the ledge the sphere also meets the triangle's plane
    // after 2, but outside the triangle, so that must not count as a face hit.
    const std::vector<FeatureCase> cases = {
        {"face of the ledge", {3, 3, 3}, ContactFeature::Face, 2.0f, {3, 0, 3}, {0, 1, 0}},
        {"edge x = 0 beside the ledge", {-0.5f, 3, 5}, ContactFeature::Edge, 3.0f - edgeRise, {0, 0, 5},
         {-0.5f, edgeRise, 0}},
        {"edge z = 0 beside the ledge", {5, 3, -0.5f}, ContactFeature::Edge, 3.0f - edgeRise, {5, 0, 0},
         {0, edgeRise, -0.5f}},
        {"vertex at the corner", {-0.5f, 3, -0.5f}, ContactFeature::Vertex, 3.0f - vertexRise, {0, 0, 0},
         {-0.5f, vertexRise, -0.5f}},
        {"clear of the ledge: the floor's face", {-3, 3, 5}, ContactFeature::Face, 4.0f, {-3, -2, 5}, {0, 1, 0}},
    };
    for (const FeatureCase& c : cases) {
        SCOPED_TRACE(c.name);
        CollisionMesh mesh;
        MakeLedge(mesh);
        SphereCollider collider(&mesh);
        CollisionResult result;
        collider.TestMeshes(UnitMove(c.origin, {0, -10, 0}), result);
        ASSERT_TRUE(result.Found());
        EXPECT_EQ(result.feature, c.feature);
        EXPECT_NEAR(result.distance, c.distance, 1e-4f);
        EXPECT_NEAR(result.point.x, c.point.x, 1e-4f);
        EXPECT_NEAR(result.point.y, c.point.y, 1e-4f);
        EXPECT_NEAR(result.point.z, c.point.z, 1e-4f);
        EXPECT_NEAR(result.normal.x, c.normal.x, 1e-4f);
        EXPECT_NEAR(result.normal.y, c.normal.y, 1e-4f);
        EXPECT_NEAR(result.normal.z, c.normal.z, 1e-4f);
        // The result refers back to the collider and to the node holding the struck object, which
        // is the root here since MakeLedge adds no children.
        EXPECT_EQ(result.collider, &collider);
        EXPECT_EQ(result.node, &mesh);
    }
}

TEST(CollisionSweep, SwitchedOffTestsAreNotRun) {
    // With edges off, the sphere beside the ledge falls past it to the floor.
    CollisionMesh mesh;
    MakeLedge(mesh);
    SphereCollider collider(&mesh);
    // Vertex tests stay on but find nothing: at z = 5 both corners on the line x = 0 are 5 away.
    collider.testEdges = false;
    CollisionResult result;
    collider.TestMeshes(UnitMove({-0.5f, 3, 5}, {0, -10, 0}), result);
    ASSERT_TRUE(result.Found());
    EXPECT_EQ(result.feature, ContactFeature::Face);
    EXPECT_NEAR(result.distance, 4.0f, 1e-4f);
}

TEST(CollisionSweep, AnOverlapIsEmbeddedEvenWhenLeavingButSweepsIgnoreFacesLookingAlongTheMotion) {
    struct Case {
        std::string name;
        Vector3 origin;
        Vector3 motion;
        bool found;
        ResponseKind kind;
    };
    // Overlap is judged at the start position with radius 1: beside the edge the centre is
    // sqrt(0.25 + 0.25) = 0.707 away and overlaps, while 1.2 aside gives sqrt(1.44 + 0.25) = 1.3
    // and does not.
    const std::vector<Case> cases = {
        {"leaving upward from above", {3, 3, 3}, {0, 10, 0}, false, ResponseKind::None},
        {"overlapping while leaving", {3, 0.5f, 3}, {0, 10, 0}, true, ResponseKind::Embedded},
        {"overlapping near the edge, outside", {-0.5f, 0.5f, 5}, {0, 10, 0}, true, ResponseKind::Embedded},
        {"too far aside to overlap", {-1.2f, 0.5f, 5}, {0, 10, 0}, false, ResponseKind::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CollisionMesh mesh;
        mesh.AddObject("ledge").AddFace({0, 0, 0}, {0, 0, 10}, {10, 0, 0});
        mesh.ComputeBoxes();
        SphereCollider collider(&mesh);
        CollisionResult result;
        collider.TestMeshes(UnitMove(c.origin, c.motion), result);
        EXPECT_EQ(result.Found(), c.found);
        EXPECT_EQ(result.kind, c.kind);
        if (c.found) {
            // An embedded contact is reported as Face even when the nearest point lies on an edge,
            // and its distance is negative.
            EXPECT_EQ(result.feature, ContactFeature::Face);
            EXPECT_LT(result.distance, 0.0f);
            EXPECT_NEAR(result.normal.Length(), 1.0f, 1e-5f);
        }
    }
}

TEST(CollisionSweep, NodeBoxesAndTransformsAreHonoured) {
    // The ledge moved up by 100 through a bound transform: found there, not at its stored place.
    CollisionMesh mesh;
    MakeLedge(mesh);
    Matrix lift;
    lift.Translate(0, 100, 0);
    mesh.BindTransform(&lift);
    SphereCollider collider(&mesh);
    CollisionResult atOldPlace;
    collider.TestMeshes(UnitMove({3, 3, 3}, {0, -10, 0}), atOldPlace);
    EXPECT_FALSE(atOldPlace.Found());
    CollisionResult atNewPlace;
    // The centre stops at y = 101, and the contact point comes back in world space, at 100 rather
    // than the stored 0.
    collider.TestMeshes(UnitMove({3, 103, 3}, {0, -10, 0}), atNewPlace);
    ASSERT_TRUE(atNewPlace.Found());
    EXPECT_NEAR(atNewPlace.point.y, 100.0f, 1e-3f);

    // A stale node box that misses the motion hides the faces when the box test is on, not when it is off.
    CollisionMesh stale;
    MakeLedge(stale);
    // Set after MakeLedge, whose ComputeBoxes call would otherwise replace it with a fitting box.
    stale.box.min = {500, 500, 500};
    stale.box.max = {501, 501, 501};
    SphereCollider boxed(&stale);
    CollisionResult hidden;
    boxed.TestMeshes(UnitMove({3, 3, 3}, {0, -10, 0}), hidden);
    EXPECT_FALSE(hidden.Found());
    boxed.nodeBoxTest = false;
    CollisionResult shown;
    boxed.TestMeshes(UnitMove({3, 3, 3}, {0, -10, 0}), shown);
    EXPECT_TRUE(shown.Found());
}

TEST(CollisionSweep, ClosestPointOnTriangleAndPointInTriangle) {
    const Vector3 tri[3] = {{0, 0, 0}, {0, 0, 10}, {10, 0, 0}};
    SphereCollider collider;
    struct Case {
        Vector3 p;
        Vector3 closest;
    };
    // Each point projects outside the triangle, so the answer lies on its border. The projection
    // of (8, 1, 8) passes the line x + z = 10 by 6, and taking 3 off each coordinate gives (5, 0,
    // 5).
    const std::vector<Case> cases = {
        {{-3, 1, 5}, {0, 0, 5}},      // edge T0T1
        {{5, 1, -3}, {5, 0, 0}},      // edge T2T0
        {{8, 1, 8}, {5, 0, 5}},       // hypotenuse T1T2
        {{-2, 0, -2}, {0, 0, 0}},     // corner
    };
    for (const Case& c : cases) {
        const Vector3 q = collider.ClosestPointOnTriangle(c.p, tri);
        EXPECT_NEAR(q.x, c.closest.x, 1e-5f);
        EXPECT_NEAR(q.y, c.closest.y, 1e-5f);
        EXPECT_NEAR(q.z, c.closest.z, 1e-5f);
    }
    EXPECT_TRUE(PointInTriangle({1, 5, 1}, tri));   // above the inside: the test looks along the normal
    EXPECT_TRUE(PointInTriangle({0, 0, 5}, tri));   // on an edge
    EXPECT_FALSE(PointInTriangle({-0.01f, 0, 5}, tri));
    EXPECT_FALSE(PointInTriangle({6, 0, 6}, tri));
}

}  // namespace
