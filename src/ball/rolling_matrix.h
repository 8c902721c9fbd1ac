// RollingMatrix: the world transform of a rolling ball's shell, with the orientation the rolling gives it.
//
// The ball's update stores the ball's position once per tick; each Rebuild turns the orientation by the
// distance travelled since the previous Rebuild, about the horizontal axis across the motion, at 2 degrees
// per unit whatever the ball's size, and rebuilds the matrix as orientation * scale * translation.
#pragma once

#include "math/matrix.h"
#include "math/vector3.h"

class RollingMatrix : public Matrix {
public:
    // Turn of the shell per unit travelled, in radians (2 degrees).
    static constexpr float kRadiansPerUnit = 0.034906585f;

    RollingMatrix() = default;

    // --- operations after those of Matrix, in their fixed order
    // d = position - previous position + the pending offset; the orientation turns by |d| * kRadiansPerUnit
    // about the axis across d in the plane across gravity; then M = orientation * scale * translation.
    virtual void Rebuild();
    // With keep, the travel from the previous position to the current one is kept for the next Rebuild
    // before the current position becomes the previous one; then position = (x, y, z). The very first
    // position only places the matrix.
    virtual void SetPosition(float x, float y, float z, bool keep);
    // The scale becomes a uniform scaling (it replaces the scale, it does not compose).
    void ScaleUniform(float s) override;
    void Scale(float x, float y, float z) override;

    // What the ball's update calls once per tick: SetPosition (keep) and then SetPosition (no keep).
    void Track(const Vector3& at);

    Vector3 position;
    Vector3 previousPosition;
    Matrix4 orientation;
    Matrix4 scale;
    int gravityAxis = 0;
    Vector3 pendingOffset;
    bool placed = false;  // a position has been given (the first one is not a roll)
};
