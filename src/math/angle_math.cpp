// Degree trigonometry and compass bearings.
#include "math/angle_math.h"

#include <cmath>

// Converts degrees for the standard radian functions, and builds bearings from an acute angle
// placed in its quadrant.
AngleMath gAngleMath;

namespace {
constexpr float kOneOver180 = 0.0055555557f;
}

float AngleMath::Sin(float degrees) const { return std::sin(degrees * pi * kOneOver180); }

float AngleMath::Cos(float degrees) const { return std::cos(degrees * pi * kOneOver180); }

float AngleMath::Bearing(float x1, float y1, float x2, float y2) const {
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    // Handles horizontal vectors first, avoiding division by zero.
    if (dy == 0.0f) {
        return dx > 0.0f ? 90.0f : 270.0f;
    }
    // For dx = 1, dy = 1 this is 45, giving 135 below.
    const float a = std::fabs(std::atan(dx / dy)) * (180.0f / pi);
    if (dx >= 0.0f) {
        return dy < 0.0f ? a : 180.0f - a;
    }
    return dy > 0.0f ? 180.0f + a : 360.0f - a;
}
