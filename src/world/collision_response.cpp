// SphereCollider settings and its answers to a contact: the bounce (Respond) and the slide (RespondSlide).
//
// The bounce loses energy by how much the contact faces gravity and by how long the body was airborne: walls
// keep almost all speed, floors absorb the motion into the floor so the body rolls, and after a long fall a
// floor absorbs less so the body bounces.
#include <cmath>

#include "math/transform_math.h"
#include "world/physics_body.h"
#include "world/sphere_collider.h"

void CollisionMove::SetMotion(const Vector3& m) {
    motion = m;
    length = m.Length();
    direction = length > 0.0f ? m / length : Vector3();
}

SphereCollider::SphereCollider() { Reset(); }

SphereCollider::SphereCollider(const CollisionMesh* mesh) {
    Reset();
    if (mesh != nullptr) {
        meshes.push_back(mesh);
    }
}

SphereCollider::~SphereCollider() = default;

void SphereCollider::Reset() {
    baseAbsorption = 0.1f;
    impactAirtime = 6;
    sameSurfaceCosine = 0.9f;
    slide = false;
    stopAtContact = false;
    nodeBoxTest = true;
    triangleBoxTest = true;
    testVertices = true;
    testEdges = true;
    testFaces = true;
}

Vector3 SphereCollider::Respond(CollisionResult& result, CollisionMove& move, float dt) {
    if (stopAtContact) {
        return result.point;
    }
    const Vector3 n = result.normal;
    const Vector3 centre = result.point + n * 1.0001f;

    const float airtime = owner != nullptr ? owner->airtime : 0.0f;
    const float f = dt > 0.0f ? airtime / dt : 0.0f;
    const float k = f < 4.0f ? 1.0f : 1.0f / (0.25f * f);
    const Vector3 gravity = owner != nullptr ? owner->gravityDirection : Vector3(0.0f, -1.0f, 0.0f);
    const float absorption = baseAbsorption + k * std::fabs(gravity.Dot(n));

    const Vector3 lastNormal = owner != nullptr ? owner->lastContactNormal : Vector3();
    result.kind = ResponseKind::Rolling;
    if (f > static_cast<float>(impactAirtime) || lastNormal.Dot(n) < sameSurfaceCosine) {
        result.kind = ResponseKind::Impact;
    }
    if (owner != nullptr) {
        owner->lastContactNormal = n;
    }
    const Vector3& d = move.direction;
    result.approach = -n.Dot(d);

    const Vector3 reflected = d - n * (2.0f * n.Dot(d));
    const float c = result.approach * absorption;
    const Vector3 damped{reflected.x - reflected.x * std::fabs(n.x) * c,
                         reflected.y - reflected.y * std::fabs(n.y) * c,
                         reflected.z - reflected.z * std::fabs(n.z) * c};

    if (owner != nullptr) {
        result.velocityBefore = owner->velocity;
        owner->velocity = damped * owner->velocity.Length();
        result.velocityAfter = owner->velocity;
    }
    const Vector3 remaining = damped * (move.length - result.distance);
    move.origin = centre;
    move.SetMotion(remaining);
    return centre;
}

Vector3 SphereCollider::RespondSlide(CollisionResult& result, CollisionMove& move, float /*dt*/) {
    result.kind = ResponseKind::Slide;
    const Vector3 n = result.normal;
    const Vector3 projected = move.motion - n * n.Dot(move.motion);
    const Vector3 centre = result.point + n * 1.0001f;
    result.approach = -n.Dot(move.direction);
    if (owner != nullptr) {
        result.velocityBefore = owner->velocity;
        owner->velocity = Vec3Normalize(projected) * owner->velocity.Length();
        result.velocityAfter = owner->velocity;
    }
    move.origin = centre;
    move.SetMotion(projected);
    return centre;
}
