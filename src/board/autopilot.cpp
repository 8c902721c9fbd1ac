// The autopilot's route following.
#include "board/autopilot.h"

#include <algorithm>
#include <cmath>

#include "world/world_path.h"

namespace {

// Height is ignored, so ramps and drops do not affect which route point counts as nearest.
float FlatDistance(const Vector3& a, const Vector3& b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

Vector3 Autopilot::Steer(const Vector3& position, const Vector3& velocity) {
    if (path == nullptr || path->PointCount() < 2) {
        return Vector3();
    }
    const float last = static_cast<float>(path->PointCount() - 1);
    const float step = 0.02f;
    // The first call scans the whole route, since the ball may start anywhere along it.
    if (!searched) {
        float best = 0.0f;
        float bestDistance = 1.0e30f;
        for (float u = 0.0f; u <= last; u += step) {
            const float d = FlatDistance(path->PointAt(u), position);
            if (d < bestDistance) {
                bestDistance = d;
                best = u;
            }
        }
        t = best;
        searched = true;
    } else {
        // Search a window around the last parameter, mostly forward.
        float best = t;
        float bestDistance = FlatDistance(path->PointAt(t), position);
        // Later calls look from 0.5 behind to 2 ahead, so the aim cannot jump to a distant stretch
        // of the route that passes close by. If no sample is nearer, t stays.
        for (float u = std::max(0.0f, t - 0.5f); u <= std::min(last, t + 2.0f); u += step) {
            const float d = FlatDistance(path->PointAt(u), position);
            if (d < bestDistance) {
                bestDistance = d;
                best = u;
            }
        }
        t = best;
    }
    // Near the end the look-ahead is clamped, so the aim rests on the last point.
    const Vector3 aim = path->PointAt(std::min(last, t + kLookAhead));
    // Aim at the route point, less the sideways part of the ball's own motion, so it does not swing about.
    Vector3 want(aim.x - position.x, 0.0f, aim.z - position.z);
    const float length = std::sqrt(want.x * want.x + want.z * want.z);
    if (length < 1.0e-4f) {
        return Vector3();
    }
    want = want * (1.0f / length);
    Vector3 flatVelocity(velocity.x, 0.0f, velocity.z);
    // With want (1, 0, 0) and velocity (3, 0, 2), along is 3 and side is (0, 0, 2), so steer
    // becomes (1, 0, -1) before it is scaled to kForce.
    const float along = flatVelocity.x * want.x + flatVelocity.z * want.z;
    Vector3 side = flatVelocity - want * along;
    Vector3 steer = want - side * 0.5f;
    const float steerLength = std::sqrt(steer.x * steer.x + steer.z * steer.z);
    if (steerLength < 1.0e-4f) {
        return Vector3();
    }
    return steer * (kForce / steerLength);
}

Vector3 Autopilot::HoldAt(const Vector3& point, const Vector3& position, const Vector3& velocity) const {
    // The wanted velocity points at the hold point, slowing to rest as the ball arrives.
    Vector3 want((point.x - position.x) * kHoldGain, 0.0f, (point.z - position.z) * kHoldGain);
    const float wantLength = std::sqrt(want.x * want.x + want.z * want.z);
    // Far away the wanted speed is capped at kHoldSpeed; closer in it shrinks with the distance.
    if (wantLength > kHoldSpeed) {
        want = want * (kHoldSpeed / wantLength);
    }
    // Steering follows the velocity error, so a ball arriving too fast is pushed backwards. An
    // error below 0.001 gives no force, which also avoids dividing by zero.
    const Vector3 steer(want.x - velocity.x, 0.0f, want.z - velocity.z);
    const float length = std::sqrt(steer.x * steer.x + steer.z * steer.z);
    if (length < 1.0e-3f) {
        return Vector3();
    }
    return steer * (kForce / length);
}
