// Matrix4 basics and the composing Matrix object.
#include "math/matrix.h"

#include "math/angle_math.h"
#include "math/transform_math.h"

// Composes transforms in place: an operation such as RotateY builds one elementary matrix,
// multiplies it with the current values and stores the product through Raw(). Results accumulate,
// so call order matters: Translate by 10 then Scale by 2 takes x = 1 to 22, the reverse order to
// 12. Identity starts afresh.
Matrix4::Matrix4(float a11, float a12, float a13, float a14, float a21, float a22, float a23, float a24,
                 float a31, float a32, float a33, float a34, float a41, float a42, float a43, float a44)
    : m{{a11, a12, a13, a14}, {a21, a22, a23, a24}, {a31, a32, a33, a34}, {a41, a42, a43, a44}} {}

Matrix4 Matrix4::Zero() {
    return Matrix4(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

// Exact comparison without tolerance; a matrix holding a NaN is unequal even to itself.
bool Matrix4::operator==(const Matrix4& o) const {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (m[r][c] != o.m[r][c]) {
                return false;
            }
        }
    }
    return true;
}

Matrix4 operator*(const Matrix4& a, const Matrix4& b) { return MatrixMultiply(a, b); }

void Matrix::Identity() { Raw() = Matrix4::Identity(); }

void Matrix::Translate(float x, float y, float z) { Raw() = MatrixMultiply(Raw(), MatrixTranslation(x, y, z)); }

// The operands are swapped compared with Translate or Scale, which puts the other matrix first.
void Matrix::MultiplyBy(const Matrix& other) { Raw() = MatrixMultiply(other.Raw(), Raw()); }

void Matrix::MultiplyBy(const Matrix4& raw) { Raw() = MatrixMultiply(raw, Raw()); }

// Goes through the virtual Scale, so an override of Scale also governs uniform scaling.
void Matrix::ScaleUniform(float s) { Scale(s, s, s); }

void Matrix::Scale(float x, float y, float z) { Raw() = MatrixMultiply(Raw(), MatrixScaling(x, y, z)); }

void Matrix::FaceAway(float x, float y, float z) {
    // With the eye at the origin the view has no translation, so its inverse only turns.
    const Matrix4 view = MatrixLookAtLH(Vector3(0, 0, 0), Vector3(-x, -y, -z), Vector3(0, 1, 0));
    // A degenerate direction has no orientation to face; keep the matrix rather than multiply by garbage.
    if (const std::optional<Matrix4> inverse = MatrixInverse(view)) {
        Raw() = MatrixMultiply(Raw(), *inverse);
    }
}

void Matrix::RotateY(float degrees) { Raw() = MatrixMultiply(Raw(), MatrixRotationY(degrees * kDegreesToRadians)); }

void Matrix::RotateX(float degrees) { Raw() = MatrixMultiply(Raw(), MatrixRotationX(degrees * kDegreesToRadians)); }

void Matrix::RotateZ(float degrees) { Raw() = MatrixMultiply(Raw(), MatrixRotationZ(degrees * kDegreesToRadians)); }

void Matrix::FlattenShadow() {
    const Plane ground = PlaneFromPoints(Vector3(0, 0, 0), Vector3(0, 0, 1), Vector3(1, 0, 0));
    // For example, the point (4, 1, 2) lands on (2, 0, 1) after the divide by w.
    Raw() = MatrixMultiply(Raw(), MatrixShadow(Vector4(0, -1, 0, 1), ground));
}
