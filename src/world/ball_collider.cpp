// BallCollider: swept sphere against the spheres of other bodies, with a damped elastic exchange.
#include "world/ball_collider.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "math/transform_math.h"
#include "world/physics_body.h"

namespace {

// Dividing by the radii moves a position or velocity into the space of the move, where the moving
// sphere has radius 1.
Vector3 DivideBy(const Vector3& v, const Vector3& r) { return {v.x / r.x, v.y / r.y, v.z / r.z}; }

}  // namespace

BallCollider::BallCollider() = default;

BallCollider::~BallCollider() = default;

void BallCollider::TestMeshes(const CollisionMove& move, CollisionResult& result) {
    const float ownRadius = move.radii.x;
    for (const BallTarget& target : targets) {
        // Written as a negated comparison so that a NaN radius is skipped too, before it serves as
        // a divisor below.
        if (target.body == nullptr || target.body == owner || !(ownRadius > 0.0f)) {
            continue;
        }
        const Vector3 centre = DivideBy(target.position, move.radii);
        // Measured in own radii: with own 0.5 and target 0.25 the larger value counts, so
        // targetRadius is 1 and reach is 2.
        const float targetRadius = std::max(ownRadius, target.radius) / ownRadius;
        const float reach = 1.0f + targetRadius;
        const Vector3 w = move.origin - centre;
        const float b = w.Dot(move.direction);
        // Constant term of t*t + 2bt + c = 0, which needs a unit-length direction. For w (0, 0,
        // -3), direction (0, 0, 1) and reach 2: b = -3, c = 5, disc = 4, t = 1.
        const float c = w.LengthSquared() - reach * reach;
        float t = 0.0f;
        Vector3 normal;
        if (c < 0.0f) {
            // Already overlapping: only a body that still closes in is stopped; one moving apart is let go.
            if (b >= 0.0f) {
                continue;
            }
            // Minus the penetration depth, so an overlap beats contacts ahead and the deepest
            // overlap wins.
            t = w.Length() - reach;
            normal = w.LengthSquared() > 0.0f ? Vec3Normalize(w) : -move.direction;
        } else {
            const float disc = b * b - c;
            if (disc < 0.0f) {
                continue;
            }
            t = -b - std::sqrt(disc);
            if (t < 0.0f || t > move.length) {
                continue;
            }
            normal = Vec3Normalize(move.origin + move.direction * t - centre);
        }
        if (result.Found() && t >= result.distance) {
            continue;
        }
        result.Clear();
        result.feature = ContactFeature::Ball;
        result.distance = t;
        result.point = centre + normal * targetRadius;
        result.normal = normal;
        result.collider = this;
        result.otherBody = target.body;
    }
}

Vector3 BallCollider::Respond(CollisionResult& result, CollisionMove& move, float /*dt*/) {
    if (stopAtContact) {
        return result.point;
    }
    const Vector3 n = result.normal;
    // One own radius away from the contact point, plus a small gap that keeps the next test from
    // starting in an overlap.
    const Vector3 centre = result.point + n * 1.0001f;
    result.kind = ResponseKind::Impact;
    result.approach = -n.Dot(move.direction);

    // An approach of 1 gives 1, 0.5 (60 degrees) gives 1/3 and 0 gives 0. The inner clamp keeps
    // rounding from leaving the domain of acos.
    const float headOn =
        std::clamp(1.0f - 2.0f * std::acos(std::clamp(result.approach, -1.0f, 1.0f)) / std::numbers::pi_v<float>,
                   0.0f, 1.0f);
    const float transfer = (1.0f - baseAbsorption) * headOn;

    Vector3 own = owner != nullptr ? owner->velocity : Vector3();
    Vector3 other = result.otherBody != nullptr ? result.otherBody->velocity : Vector3();
    // Both components are read before either velocity changes. With 4 against 0 and transfer 0.5,
    // own ends with 0 along n and other with 2.
    const float ownAlong = own.Dot(n);
    const float otherAlong = other.Dot(n);
    result.velocityBefore = own;
    own = own - n * ownAlong + n * (otherAlong * transfer);
    other = other - n * otherAlong + n * (ownAlong * transfer);
    result.velocityAfter = own;
    if (owner != nullptr) {
        owner->velocity = own;
    }
    if (result.otherBody != nullptr) {
        result.otherBody->velocity = other;
    }

    // An overlap's negative distance counts as 0, so it cannot lengthen the remaining motion.
    const float left = std::max(0.0f, move.length - std::max(0.0f, result.distance));
    move.origin = centre;
    move.SetMotion(Vec3Normalize(DivideBy(own, move.radii)) * left);
    return centre;
}

Vector3 BallCollider::RespondSlide(CollisionResult& result, CollisionMove& move, float dt) {
    return Respond(result, move, dt);
}
