// BallCollider: a SphereCollider that tests the owner's swept sphere against other bodies' spheres instead of
// triangle meshes, and answers a hit with an elastic exchange of the velocity components along the line between
// the centres.
//
// A target sphere has the larger of the two radii (so two equal balls touch at twice their radius). Contacts
// are reported as feature Ball with kind Impact. The exchange is damped by (1 - baseAbsorption) and by the
// head-on factor 1 - 2 acos(approach) / pi, so a grazing touch exchanges almost nothing.
#pragma once

#include <vector>

#include "math/vector3.h"
#include "world/sphere_collider.h"

class PhysicsBody;

struct BallTarget {
    PhysicsBody* body = nullptr;  // its velocity is changed by the exchange; the owner's own entry is skipped
    Vector3 position;
    float radius = 0.0f;
};

class BallCollider : public SphereCollider {
public:
    BallCollider();
    ~BallCollider() override;

    // Finds the nearest target sphere along the motion (or one already overlapping).
    void TestMeshes(const CollisionMove& move, CollisionResult& result) override;
    // Places the sphere against the target, exchanges velocities, continues the remaining motion along the new
    // velocity's direction.
    Vector3 Respond(CollisionResult& result, CollisionMove& move, float dt) override;
    // Balls never slide on each other: the same exchange as Respond.
    Vector3 RespondSlide(CollisionResult& result, CollisionMove& move, float dt) override;

    std::vector<BallTarget> targets;
};
