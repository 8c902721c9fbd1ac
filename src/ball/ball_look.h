// BallLook: the presentation state a ball carries besides its physics: the rolling shell transform, the
// stage it is drawn on, the markers' flags and the camera's smoothed follow point.
#pragma once

#include "app/text_buffer.h"
#include "ball/rolling_matrix.h"
#include "math/vector3.h"

class BallStage;

// The camera's smoothed follow point of a ball: the first call takes the point; later calls move 5 % of
// the remaining distance, or onto the point once it is within 1.
struct SmoothedPoint {
    Vector3 point;
    bool initialised = false;

    void Smooth(const Vector3& target);
};

struct BallLook {
    BallLook() { sweat.period = 20; }

    BallStage* stage = nullptr;  // not owned; set by the board
    RollingMatrix rolling;
    int character = 0;           // the hamster character of the ball's player (kept by its shards)
    int frameStamp = -1;         // the device frame last drawn
    bool jitter = false;         // drawn shaking (the vacuum)
    bool reflect = false;        // shows a mirror image on shiny floors
    bool straining = false;      // sweat drops
    Blinker sweat;
    bool heated = false;         // the burn glow
    SmoothedPoint follow;        // the camera's smoothed follow point

    // Called by the ball's update at the end of each tick: the rolling matrix tracks the position, the
    // sweat shows while the ball strains uphill (its gravity held at the low limit) and blinks.
    void AfterTick(const Vector3& position, bool strainingUphill);
};
