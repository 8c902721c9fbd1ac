// Matrix, plane and vector functions of the 3D code: building transforms, inverting, planes, projecting points
// to the screen and back.
//
// Conventions: left-handed space, row vectors (v' = v * M), angles in radians here (the game's own interfaces
// speak degrees and convert with kDegreesToRadians). Projection maps view depth onto 0..1. Functions that can
// have no answer (a singular matrix, a line parallel to a plane) return an empty optional rather than garbage.
#pragma once

#include <optional>

#include "math/matrix.h"
#include "math/vector3.h"

// A plane a*x + b*y + c*z + d = 0; (a, b, c) is its normal.
struct Plane {
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 0.0f;

    constexpr Plane() = default;
    constexpr Plane(float pa, float pb, float pc, float pd) : a(pa), b(pb), c(pc), d(pd) {}
    // Signed distance of a point when the plane is normalised: a*x + b*y + c*z + d.
    constexpr float DotCoord(const Vector3& v) const { return a * v.x + b * v.y + c * v.z + d; }
    constexpr bool operator==(const Plane& o) const = default;
};

// The screen rectangle and depth range that projection maps onto.
struct ScreenViewport {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    float minZ = 0.0f;
    float maxZ = 1.0f;
};

// ---- matrices -------------------------------------------------------------------------------------------------

// a * b: a acts first.
Matrix4 MatrixMultiply(const Matrix4& a, const Matrix4& b);
// The inverse, or nothing when the determinant is zero. The determinant is stored when asked for, also when
// there is no inverse.
std::optional<Matrix4> MatrixInverse(const Matrix4& m, float* determinant = nullptr);
float MatrixDeterminant(const Matrix4& m);
Matrix4 MatrixTranspose(const Matrix4& m);
Matrix4 MatrixTranslation(float x, float y, float z);
Matrix4 MatrixScaling(float x, float y, float z);
// Rotations by an angle in radians, clockwise when looking along the axis toward the origin (left-handed):
// RotationY(pi/2) carries +X onto -Z.
Matrix4 MatrixRotationX(float radians);
Matrix4 MatrixRotationY(float radians);
Matrix4 MatrixRotationZ(float radians);
// Rotation about an arbitrary axis (normalised here; a zero axis gives the identity).
Matrix4 MatrixRotationAxis(const Vector3& axis, float radians);
// Left-handed view transform: the eye at the origin looking down +Z with the given up direction.
Matrix4 MatrixLookAtLH(const Vector3& eye, const Vector3& at, const Vector3& up);
// Left-handed perspective projection from a vertical field of view; depth zn..zf maps onto 0..1.
Matrix4 MatrixPerspectiveFovLH(float fovY, float aspect, float zn, float zf);
// Projects geometry onto a plane from a light: w = 0 for a directional light (direction toward the light),
// w = 1 for a point light. The plane is normalised first.
Matrix4 MatrixShadow(const Vector4& light, const Plane& plane);

// ---- planes ---------------------------------------------------------------------------------------------------

// The plane through three points, its normal normalise((p2 - p1) x (p3 - p1)).
Plane PlaneFromPoints(const Vector3& p1, const Vector3& p2, const Vector3& p3);
// Scales the plane so that its normal has unit length; a plane with a zero normal becomes all zero.
Plane PlaneNormalize(const Plane& plane);
// Where the line through p1 and p2 (not just the segment) meets the plane; nothing if the line is parallel.
std::optional<Vector3> PlaneIntersectLine(const Plane& plane, const Vector3& p1, const Vector3& p2);

// ---- vectors --------------------------------------------------------------------------------------------------

// Unit-length copy; a zero vector stays zero.
Vector3 Vec3Normalize(const Vector3& v);
// (x, y, z, 1) * m, all four results.
Vector4 Vec3Transform(const Vector3& v, const Matrix4& m);
// (x, y, z, 1) * m divided by the resulting w.
Vector3 Vec3TransformCoord(const Vector3& v, const Matrix4& m);
// (x, y, z, 0) * m: direction, no translation.
Vector3 Vec3TransformNormal(const Vector3& v, const Matrix4& m);
Vector4 Vec4Transform(const Vector4& v, const Matrix4& m);
// Object space to screen: through world, view and projection (null means identity), the homogeneous divide,
// then onto the viewport: x to x..x+width, y downward, depth onto minZ..maxZ.
Vector3 Vec3Project(const Vector3& v, const ScreenViewport& viewport, const Matrix4* projection,
                    const Matrix4* view, const Matrix4* world);
// The inverse of Vec3Project: a screen point with depth back to object space. Nothing when the combined
// transform has no inverse.
std::optional<Vector3> Vec3Unproject(const Vector3& screen, const ScreenViewport& viewport,
                                     const Matrix4* projection, const Matrix4* view, const Matrix4* world);

// ---- the game's own small helpers -----------------------------------------------------------------------------

// x' = x*_11 + y*_21 + z*_31 + _41 and likewise for y', z'; no divide by w. Changes v in place and returns it.
Vector3& TransformPoint(const Matrix4& m, Vector3& v);
// The same without the fourth row.
Vector3& TransformNormal(const Matrix4& m, Vector3& v);
// Squared distance, no square root.
float DistanceSquared(float x1, float y1, float z1, float x2, float y2, float z2);
float Distance2D(float x1, float y1, float x2, float y2);
// Integer estimate of the 2D distance (alpha max plus beta min): (246 * max + 102 * min) >> 8 of the absolute
// differences; within about 4% of the true value.
int ApproxDistance2D(int x1, int y1, int x2, int y2);
// Which way to turn heading a (integer degrees in [0, 360)) to reach heading b the short way: +1 means a should
// increase, -1 that it should decrease. a == b and an exactly opposite b give +1; 0 only when b lies outside
// [0, 360).
int TurnDirection(int a, int b);
// True when (x, y) lies strictly inside the screen triangle whose three vertices start at tri, strideBytes apart,
// each beginning with its float x and y. Points on an edge are outside.
bool PointInTriangle2D(float x, float y, const void* tri, int strideBytes = 32);
