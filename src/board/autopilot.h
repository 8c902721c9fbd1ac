// Autopilot: a controller that steers a ball along the level's route, a named path that no game rule reads.
//
// It keeps a parameter along the path near the ball (searching forward from where it was, so a route that
// passes under itself does not make it jump), aims at the path point a little further on, and answers the
// steering force a keyboard player would give toward it. Deterministic: the same ball states give the same
// forces.
#pragma once

#include "math/vector3.h"

class WorldPath;

class Autopilot {
public:
    static constexpr float kForce = 0.12f;     // the keyboard's force size
    static constexpr float kLookAhead = 1.5f;  // path points ahead of the nearest one
    static constexpr float kHoldGain = 0.02f;  // a holding ball is wanted at this part of its distance a tick
    static constexpr float kHoldSpeed = 2.0f;  // and no faster

    explicit Autopilot(const WorldPath* route) : path(route) {}

    // The steering force for a ball at position (zero without a route).
    Vector3 Steer(const Vector3& position, const Vector3& velocity);
    // The force that brings a ball to rest at point (a level makes the autopilot wait there): toward it, less
    // the ball's own motion, so it settles instead of circling.
    Vector3 HoldAt(const Vector3& point, const Vector3& position, const Vector3& velocity) const;
    // The ball was put back on the course: search the whole route again.
    void Reset() { searched = false; }

    const WorldPath* path;
    float t = 0.0f;
    bool searched = false;
};
