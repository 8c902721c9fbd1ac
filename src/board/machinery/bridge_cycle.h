// BridgeCycle: a drawbridge that stands up, falls, slams flat, lies down and rises again, for ever.
//
// The bridge turns about its hinge (the pivot) on the world's z axis: its placement is RotateZ (-angle), then
// the pivot. Up it stands at 45 degrees for 75 ticks, falls 3 degrees a tick (15 ticks) and slams, lies flat
// for 125 ticks and rises half a degree a tick (90 ticks), clanking its gears every 7 degrees. The first slam
// comes 65 ticks after the first step, then one every 305. The board plays the sounds the step reports and
// carries the balls riding the bridge while it rises.
#pragma once

#include "math/matrix.h"
#include "math/vector3.h"

class BridgeCycle {
public:
    static constexpr float kUpAngle = 45.0f;
    static constexpr float kFallPerTick = 3.0f;
    static constexpr float kRisePerTick = 0.5f;
    static constexpr int kUpTicks = 75;
    static constexpr int kDownTicks = 125;
    static constexpr float kClankEvery = 7.0f;

    enum Stage { Up = 0, Falling = 1, Down = 2, Rising = 3 };

    // What one step did.
    struct Step {
        bool slammed = false;  // it has just come down flat
        bool clanked = false;  // it rose through a multiple of 7 degrees
        bool rose = false;     // it rose this tick (the riding balls turn with it by -kRisePerTick about z)
    };

    explicit BridgeCycle(const Vector3& hinge = Vector3()) : pivot(hinge) {}

    Step Advance();
    // RotateZ (-angle), then Translate (pivot).
    Matrix Placement() const;
    // A point turned with the bridge's rise of one tick about the pivot.
    Vector3 CarryRising(const Vector3& point) const;

    Vector3 pivot;
    float angle = kUpAngle;
    int stage = Up;
    int timer = 50;
};
