// BallLook: the smoothed follow point.
#include "ball/ball_look.h"

void SmoothedPoint::Smooth(const Vector3& target) {
    if (!initialised) {
        point = target;
        initialised = true;
        return;
    }
    const Vector3 d = target - point;
    // A gap of 100 closes by 5, then by 4.75; the snap within 1 ends an approach that would
    // otherwise keep trailing behind.
    if (d.Length() > 1.0f) {
        point += d * 0.05f;
    } else {
        point = target;
    }
}

void BallLook::AfterTick(const Vector3& position, bool strainingUphill) {
    rolling.Track(position);
    straining = strainingUphill;
    sweat.Tick();
}
