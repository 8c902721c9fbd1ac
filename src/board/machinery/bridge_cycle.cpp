// The bridge cycle.
#include "board/machinery/bridge_cycle.h"

#include <cmath>

#include "math/transform_math.h"

// Steps the bridge through its four stages, one tick per Advance call, and reports in the returned
// Step what happened in that tick. Placement rebuilds the pose from the current angle, while
// CarryRising turns a point by one rising tick whatever the stage, so it belongs to a tick whose
// Step has rose set.
BridgeCycle::Step BridgeCycle::Advance() {
    Step step;
    switch (stage) {
    case Up:
        if (--timer <= 0) {
            stage = Falling;
        }
        break;
    case Falling:
        angle -= kFallPerTick;
        if (angle <= 0.0f) {
            angle = 0.0f;
            timer = kDownTicks;
            stage = Down;
            step.slammed = true;
        }
        break;
    case Down:
        if (--timer <= 0) {
            stage = Rising;
        }
        break;
    case Rising:
        angle += kRisePerTick;
        step.rose = true;
        // The exact comparison works because the rise starts from a clamped 0 and 0.5 adds without
        // rounding: it hits at 7, 14 and so on up to 42.
        if (angle < kUpAngle && std::fmod(angle, kClankEvery) == 0.0f) {
            step.clanked = true;
        }
        if (angle >= kUpAngle) {
            angle = kUpAngle;
            timer = kUpTicks;
            stage = Up;
        }
        break;
    default:
        break;
    }
    return step;
}

Matrix BridgeCycle::Placement() const {
    Matrix m;
    m.RotateZ(-angle);
    m.Translate(pivot.x, pivot.y, pivot.z);
    return m;
}

Vector3 BridgeCycle::CarryRising(const Vector3& point) const {
    Matrix turn;
    turn.RotateZ(-kRisePerTick);
    Vector3 offset = point - pivot;
    TransformNormal(turn.Raw(), offset);
    return pivot + offset;
}
