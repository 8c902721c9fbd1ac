// RollingMatrix: the shell's orientation follows the distance rolled.
#include "ball/rolling_matrix.h"

#include "math/transform_math.h"

void RollingMatrix::Rebuild() {
    const Vector3 d = position - previousPosition + pendingOffset;
    pendingOffset = Vector3();
    // The travel is used once: a second Rebuild without motion leaves the orientation alone, so the turn
    // per unit does not depend on how often the ball is drawn.
    previousPosition = position;
    Matrix4 turn;
    if (d.LengthSquared() > 0.0f) {
        Vector3 axis = d;
        Matrix4 quarter;
        switch (gravityAxis) {
        case 1:
            axis.x = 0.0f;
            quarter = MatrixRotationX(1.5707964f);
            break;
        case 2:
            axis.z = 0.0f;
            quarter = MatrixRotationZ(-1.5707964f);
            break;
        default:
            axis.y = 0.0f;
            quarter = MatrixRotationY(1.5707964f);
            break;
        }
        axis = Vec3TransformNormal(axis, quarter);
        if (axis.LengthSquared() > 0.0f) {
            turn = MatrixRotationAxis(axis, d.Length() * kRadiansPerUnit);
        }
    }
    orientation = orientation * turn;
    Identity();
    MultiplyBy(scale);
    Translate(position.x, position.y, position.z);
    MultiplyBy(orientation);
}

void RollingMatrix::SetPosition(float x, float y, float z, bool keep) {
    if (!placed) {
        // The first position places the ball; it has not rolled there.
        placed = true;
        position = previousPosition = Vector3(x, y, z);
        return;
    }
    if (keep) {
        pendingOffset += position - previousPosition;
        previousPosition = position;
    }
    position = Vector3(x, y, z);
}

void RollingMatrix::ScaleUniform(float s) { Scale(s, s, s); }

void RollingMatrix::Scale(float x, float y, float z) { scale = MatrixScaling(x, y, z); }

void RollingMatrix::Track(const Vector3& at) {
    SetPosition(at.x, at.y, at.z, true);
    SetPosition(at.x, at.y, at.z, false);
}
