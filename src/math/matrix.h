// Matrix4 (the raw 4x4 transform) and Matrix (the composing transform object).
//
// Row-vector convention: a point transforms as v' = v * M, the translation sits in the fourth row (_41, _42, _43),
// space is left-handed. Matrix4 is sixteen row-major floats, readable as m[row][col] or _11 .. _44, and can be
// handed to the GPU as it is (Data()).
//
// Matrix composes by appending: every transform operation replaces M by M * T, so the first operation applied to
// an identity matrix acts first on a vertex (identity -> scale -> rotations -> translate). The two MultiplyBy
// operations are the exception: they prepend (M becomes other * M). Angles are in degrees.
#pragma once

#include "math/vector3.h"

struct Matrix4 {
    union {
        float m[4][4] = {{1.0f, 0.0f, 0.0f, 0.0f},
                         {0.0f, 1.0f, 0.0f, 0.0f},
                         {0.0f, 0.0f, 1.0f, 0.0f},
                         {0.0f, 0.0f, 0.0f, 1.0f}};
        struct {
            float _11, _12, _13, _14;
            float _21, _22, _23, _24;
            float _31, _32, _33, _34;
            float _41, _42, _43, _44;
        };
    };

    // Default-constructed matrices are the identity.
    Matrix4() = default;
    Matrix4(float a11, float a12, float a13, float a14, float a21, float a22, float a23, float a24,
            float a31, float a32, float a33, float a34, float a41, float a42, float a43, float a44);

    static Matrix4 Identity() { return Matrix4(); }
    static Matrix4 Zero();

    // The sixteen values in row-major order.
    float* Data() { return &m[0][0]; }
    const float* Data() const { return &m[0][0]; }

    bool operator==(const Matrix4& o) const;
};

// a * b: the transform that applies a first, then b.
Matrix4 operator*(const Matrix4& a, const Matrix4& b);

class Matrix : public Matrix4 {
public:
    // Created as the identity.
    Matrix() = default;
    explicit Matrix(const Matrix4& raw) : Matrix4(raw) {}
    Matrix(const Matrix&) = default;
    Matrix& operator=(const Matrix&) = default;

    // Virtual operations in their fixed order; derived transforms override by this order and add at the end.
    virtual ~Matrix() = default;
    virtual void Identity();
    virtual void Translate(float x, float y, float z);
    // M = other * M: the other matrix acts first on a vertex.
    virtual void MultiplyBy(const Matrix& other);
    // M = raw * M, as above.
    virtual void MultiplyBy(const Matrix4& raw);
    virtual void ScaleUniform(float s);
    virtual void Scale(float x, float y, float z);
    // Appends the rotation that carries local +Z onto the direction (-x, -y, -z) with +Y as up: the inverse of a
    // left-handed look-at from the origin toward (-x, -y, -z). When that view has no inverse (a zero direction,
    // or one parallel to +Y) the matrix is left unchanged.
    virtual void FaceAway(float x, float y, float z);
    virtual void RotateY(float degrees);
    virtual void RotateX(float degrees);
    virtual void RotateZ(float degrees);
    // Appends the projection onto the ground plane y = 0 from a light at (0, -1, 0, 1): after the homogeneous
    // divide (x, y, z) lands on (x / (y + 1), 0, z / (y + 1)).
    virtual void FlattenShadow();

    // Copies the sixteen values of another matrix.
    void SetFrom(const Matrix& other) { static_cast<Matrix4&>(*this) = other; }

    const Matrix4& Raw() const { return *this; }
    Matrix4& Raw() { return *this; }
};
