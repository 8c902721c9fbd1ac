// Matrix, plane and vector functions, written from the mathematics of left-handed row-vector transforms.
#include "math/transform_math.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// Builds 4x4 row-vector transforms and applies them to points and directions, next to plane,
// distance, heading and triangle helpers. The functions share no state, so they can be called in
// any order. The inverse and the determinant come from one double-precision cofactor pass, and
// projecting and unprojecting both start from the same world, view, projection product, which
// keeps the two directions consistent. Where degenerate input is tested for, the answer is a zero
// vector, a zero plane or an empty optional; elsewhere a zero divisor runs through as infinity or
// NaN.
Matrix4 MatrixMultiply(const Matrix4& a, const Matrix4& b) {
    Matrix4 out = Matrix4::Zero();
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            out.m[r][c] = a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c] + a.m[r][2] * b.m[2][c] +
                          a.m[r][3] * b.m[3][c];
        }
    }
    return out;
}

namespace {

// Cofactor expansion in double precision; the adjugate is transposed into place by the caller.
struct Cofactors {
    double c[4][4];
    double determinant;
};

// Determinant of the 3x3 matrix left after striking out one row and one column. Skipped indices do
// not advance vr or vc, so the kept entries close up: with skipRow 1, rows 0, 2 and 3 of s land in
// rows 0, 1 and 2 of v.
double Minor3(const double s[4][4], int skipRow, int skipCol) {
    double v[3][3];
    for (int r = 0, vr = 0; r < 4; ++r) {
        if (r == skipRow) continue;
        for (int c = 0, vc = 0; c < 4; ++c) {
            if (c == skipCol) continue;
            v[vr][vc++] = s[r][c];
        }
        ++vr;
    }
    return v[0][0] * (v[1][1] * v[2][2] - v[1][2] * v[2][1]) - v[0][1] * (v[1][0] * v[2][2] - v[1][2] * v[2][0]) +
           v[0][2] * (v[1][0] * v[2][1] - v[1][1] * v[2][0]);
}

Cofactors ComputeCofactors(const Matrix4& m) {
    double s[4][4];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            s[r][c] = m.m[r][c];
        }
    }
    Cofactors out{};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            // The signs form a checkerboard that starts with plus at (0, 0): entry (0, 1) is
            // negated, entry (1, 1) is not.
            const double sign = ((r + c) % 2 == 0) ? 1.0 : -1.0;
            out.c[r][c] = sign * Minor3(s, r, c);
        }
    }
    // Expanding along row 0 reuses cofactors that are already there, signs included, so the four
    // products are simply added.
    out.determinant = s[0][0] * out.c[0][0] + s[0][1] * out.c[0][1] + s[0][2] * out.c[0][2] + s[0][3] * out.c[0][3];
    return out;
}

}  // namespace

float MatrixDeterminant(const Matrix4& m) { return static_cast<float>(ComputeCofactors(m).determinant); }

// Divides the transposed cofactors by the determinant. Judge success by the optional and not by
// the stored determinant: a tiny nonzero double can narrow to 0.0f although an inverse is
// returned.
std::optional<Matrix4> MatrixInverse(const Matrix4& m, float* determinant) {
    const Cofactors cof = ComputeCofactors(m);
    if (determinant != nullptr) {
        *determinant = static_cast<float>(cof.determinant);
    }
    // Compares with exactly zero, so a nearly singular matrix still yields an inverse, with very
    // large entries. The finite test rejects input holding NaN or infinity.
    if (cof.determinant == 0.0 || !std::isfinite(cof.determinant)) {
        return std::nullopt;
    }
    Matrix4 out = Matrix4::Zero();
    const double scale = 1.0 / cof.determinant;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            // The swapped indices do the transposition that turns cofactors into the adjugate.
            out.m[r][c] = static_cast<float>(cof.c[c][r] * scale);
        }
    }
    return out;
}

Matrix4 MatrixTranspose(const Matrix4& m) {
    Matrix4 out = Matrix4::Zero();
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            out.m[r][c] = m.m[c][r];
        }
    }
    return out;
}

// Relies on a default-constructed Matrix4 being the identity, as the scaling and rotation builders
// below do: they write just the entries that differ. The offset sits in the fourth row because
// vectors are rows.
Matrix4 MatrixTranslation(float x, float y, float z) {
    Matrix4 out;
    out._41 = x;
    out._42 = y;
    out._43 = z;
    return out;
}

Matrix4 MatrixScaling(float x, float y, float z) {
    Matrix4 out;
    out._11 = x;
    out._22 = y;
    out._33 = z;
    return out;
}

Matrix4 MatrixRotationX(float radians) {
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    Matrix4 out;
    out._22 = c;
    out._23 = s;
    out._32 = -s;
    out._33 = c;
    return out;
}

// The sine signs are mirrored against the X and Z rotations because the axes turn in cyclic order,
// here from +Z toward +X.
Matrix4 MatrixRotationY(float radians) {
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    Matrix4 out;
    out._11 = c;
    out._13 = -s;
    out._31 = s;
    out._33 = c;
    return out;
}

Matrix4 MatrixRotationZ(float radians) {
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    Matrix4 out;
    out._11 = c;
    out._12 = s;
    out._21 = -s;
    out._22 = c;
    return out;
}

// Rodrigues' formula in row-vector form. The axis must have unit length or the result would also
// scale, hence the normalisation. With axis (0, 1, 0) the terms reduce to MatrixRotationY: _11 =
// c, _13 = -s, _31 = s.
Matrix4 MatrixRotationAxis(const Vector3& axis, float radians) {
    const Vector3 n = Vec3Normalize(axis);
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    const float t = 1.0f - c;
    Matrix4 out;
    out._11 = t * n.x * n.x + c;
    out._12 = t * n.x * n.y + s * n.z;
    out._13 = t * n.x * n.z - s * n.y;
    out._21 = t * n.x * n.y - s * n.z;
    out._22 = t * n.y * n.y + c;
    out._23 = t * n.y * n.z + s * n.x;
    out._31 = t * n.x * n.z + s * n.y;
    out._32 = t * n.y * n.z - s * n.x;
    out._33 = t * n.z * n.z + c;
    return out;
}

// The camera axes fill the columns, which makes the 3x3 part the inverse of the camera's rotation,
// and the last row moves the eye to the origin. yAxis needs no normalising, being the cross
// product of two perpendicular unit vectors. An up vector parallel to the view direction leaves
// xAxis and yAxis zero.
Matrix4 MatrixLookAtLH(const Vector3& eye, const Vector3& at, const Vector3& up) {
    const Vector3 zAxis = Vec3Normalize(at - eye);
    const Vector3 xAxis = Vec3Normalize(Cross(up, zAxis));
    const Vector3 yAxis = Cross(zAxis, xAxis);
    return Matrix4(xAxis.x, yAxis.x, zAxis.x, 0.0f,
                   xAxis.y, yAxis.y, zAxis.y, 0.0f,
                   xAxis.z, yAxis.z, zAxis.z, 0.0f,
                   -xAxis.Dot(eye), -yAxis.Dot(eye), -zAxis.Dot(eye), 1.0f);
}

Matrix4 MatrixPerspectiveFovLH(float fovY, float aspect, float zn, float zf) {
    const float yScale = 1.0f / std::tan(fovY * 0.5f);
    const float xScale = yScale / aspect;
    const float depth = zf / (zf - zn);
    Matrix4 out = Matrix4::Zero();
    out._11 = xScale;
    out._22 = yScale;
    out._33 = depth;
    out._34 = 1.0f;
    // Together with _34 = 1, which copies view depth into w, this fixes both ends of the range.
    // For zn = 1 and zf = 101, depth is 1.01: z = 1 gives 0 / 1 = 0, and z = 101 gives (102.01 -
    // 1.01) / 101 = 1.
    out._43 = -zn * depth;
    return out;
}

Matrix4 MatrixShadow(const Vector4& light, const Plane& plane) {
    // v * (dot(P, L) * I - P^T * L): every point is pushed along its ray from the light onto the plane.
    const Plane p = PlaneNormalize(plane);
    // For the plane y = 0 and light (1, 1, 0, 0) this is 1, and the point (0, 2, 0) lands on (-2,
    // 0, 0). With a point light the resulting w varies by vertex, so the homogeneous divide is
    // still needed.
    const float dot = p.a * light.x + p.b * light.y + p.c * light.z + p.d * light.w;
    const float pv[4] = {p.a, p.b, p.c, p.d};
    const float lv[4] = {light.x, light.y, light.z, light.w};
    Matrix4 out = Matrix4::Zero();
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            out.m[r][c] = -pv[r] * lv[c] + (r == c ? dot : 0.0f);
        }
    }
    return out;
}

// The order of the points decides which side the normal faces; swapping two flips it. Collinear
// points have a zero cross product and give an all-zero plane.
Plane PlaneFromPoints(const Vector3& p1, const Vector3& p2, const Vector3& p3) {
    const Vector3 normal = Vec3Normalize(Cross(p2 - p1, p3 - p1));
    return Plane(normal.x, normal.y, normal.z, -normal.Dot(p1));
}

// d is divided along with the normal, so the plane stays where it is and DotCoord becomes a true
// distance.
Plane PlaneNormalize(const Plane& plane) {
    const float length = std::sqrt(plane.a * plane.a + plane.b * plane.b + plane.c * plane.c);
    if (length == 0.0f) {
        return Plane();
    }
    return Plane(plane.a / length, plane.b / length, plane.c / length, plane.d / length);
}

// The plane need not be normalised, since its scale cancels in the quotient. For y = 0 with p1 =
// (0, 2, 0) and p2 = (0, 1, 0), along is -1 and t is -2, which gives (0, 0, 0).
std::optional<Vector3> PlaneIntersectLine(const Plane& plane, const Vector3& p1, const Vector3& p2) {
    const Vector3 direction = p2 - p1;
    const float along = plane.a * direction.x + plane.b * direction.y + plane.c * direction.z;
    if (along == 0.0f) {
        return std::nullopt;
    }
    const float t = plane.DotCoord(p1) / along;
    return p1 - direction * t;
}

Vector3 Vec3Normalize(const Vector3& v) {
    const float length = v.Length();
    if (length == 0.0f) {
        return Vector3();
    }
    return v / length;
}

Vector4 Vec3Transform(const Vector3& v, const Matrix4& m) { return Vec4Transform(Vector4(v, 1.0f), m); }

// Meant for points whose resulting w is not zero; the divide is not guarded.
Vector3 Vec3TransformCoord(const Vector3& v, const Matrix4& m) {
    const Vector4 h = Vec3Transform(v, m);
    return Vector3(h.x / h.w, h.y / h.w, h.z / h.w);
}

Vector3 Vec3TransformNormal(const Vector3& v, const Matrix4& m) {
    return Vector3(v.x * m._11 + v.y * m._21 + v.z * m._31, v.x * m._12 + v.y * m._22 + v.z * m._32,
                   v.x * m._13 + v.y * m._23 + v.z * m._33);
}

Vector4 Vec4Transform(const Vector4& v, const Matrix4& m) {
    return Vector4(v.x * m._11 + v.y * m._21 + v.z * m._31 + v.w * m._41,
                   v.x * m._12 + v.y * m._22 + v.z * m._32 + v.w * m._42,
                   v.x * m._13 + v.y * m._23 + v.z * m._33 + v.w * m._43,
                   v.x * m._14 + v.y * m._24 + v.z * m._34 + v.w * m._44);
}

namespace {
// Multiplies in the order world, view, projection, since the left factor acts first. A null matrix
// is skipped, which equals the identity.
Matrix4 Combined(const Matrix4* projection, const Matrix4* view, const Matrix4* world) {
    Matrix4 t;
    if (world != nullptr) t = *world;
    if (view != nullptr) t = MatrixMultiply(t, *view);
    if (projection != nullptr) t = MatrixMultiply(t, *projection);
    return t;
}
}  // namespace

Vector3 Vec3Project(const Vector3& v, const ScreenViewport& viewport, const Matrix4* projection,
                    const Matrix4* view, const Matrix4* world) {
    const Vector3 clip = Vec3TransformCoord(v, Combined(projection, view, world));
    const float w = static_cast<float>(viewport.width);
    const float h = static_cast<float>(viewport.height);
    return Vector3(static_cast<float>(viewport.x) + (1.0f + clip.x) * w * 0.5f,
                   static_cast<float>(viewport.y) + (1.0f - clip.y) * h * 0.5f,
                   viewport.minZ + clip.z * (viewport.maxZ - viewport.minZ));
}

std::optional<Vector3> Vec3Unproject(const Vector3& screen, const ScreenViewport& viewport,
                                     const Matrix4* projection, const Matrix4* view, const Matrix4* world) {
    const std::optional<Matrix4> inverse = MatrixInverse(Combined(projection, view, world));
    if (!inverse) {
        return std::nullopt;
    }
    const float w = static_cast<float>(viewport.width);
    const float h = static_cast<float>(viewport.height);
    const float depthRange = viewport.maxZ - viewport.minZ;
    // Undoes the viewport step of Vec3Project, including the flipped y. In a viewport 640 wide at
    // x = 0, screen x 480 gives 2 * 480 / 640 - 1 = 0.5. An empty depth range has no unique
    // answer, so depth 0 is used.
    const Vector3 clip(2.0f * (screen.x - static_cast<float>(viewport.x)) / w - 1.0f,
                       1.0f - 2.0f * (screen.y - static_cast<float>(viewport.y)) / h,
                       depthRange != 0.0f ? (screen.z - viewport.minZ) / depthRange : 0.0f);
    return Vec3TransformCoord(clip, *inverse);
}

Vector3& TransformPoint(const Matrix4& m, Vector3& v) {
    // The copy is needed because v.x is overwritten before v.y and v.z are computed from it.
    const Vector3 in = v;
    v.x = in.x * m._11 + in.y * m._21 + in.z * m._31 + m._41;
    v.y = in.x * m._12 + in.y * m._22 + in.z * m._32 + m._42;
    v.z = in.x * m._13 + in.y * m._23 + in.z * m._33 + m._43;
    return v;
}

Vector3& TransformNormal(const Matrix4& m, Vector3& v) {
    v = Vec3TransformNormal(v, m);
    return v;
}

float DistanceSquared(float x1, float y1, float z1, float x2, float y2, float z2) {
    const float dx = x1 - x2;
    const float dy = y1 - y2;
    const float dz = z1 - z2;
    return dx * dx + dy * dy + dz * dz;
}

float Distance2D(float x1, float y1, float x2, float y2) {
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    return std::sqrt(dx * dx + dy * dy);
}

int ApproxDistance2D(int x1, int y1, int x2, int y2) {
    // 64-bit so that far-apart points neither overflow the differences nor the weighted sum.
    const std::int64_t dx = std::llabs(static_cast<std::int64_t>(x2) - x1);
    const std::int64_t dy = std::llabs(static_cast<std::int64_t>(y2) - y1);
    const std::int64_t big = dx > dy ? dx : dy;
    const std::int64_t small = dx > dy ? dy : dx;
    // The weights are fractions of 256. For differences 300 and 400 the sum is 98400 + 30600 =
    // 129000, and the shift gives 503 where the true distance is 500.
    return static_cast<int>((246 * big + 102 * small) >> 8);
}

// Walks from a in both directions at once, one degree per round, and reports the side that meets b
// first. From 350 to 10 the upward walk arrives after 20 steps, the downward one would need 340,
// so the answer is +1.
int TurnDirection(int a, int b) {
    if (b < 0 || b >= 360) {
        return 0;
    }
    // The remainder of a negative int is negative or zero in C++, so 360 is added back: -1 becomes
    // 359. This also brings an a outside the circle into range.
    auto wrap = [](int angle) {
        angle %= 360;
        return angle < 0 ? angle + 360 : angle;
    };
    int up = wrap(a);
    int down = up;
    for (int round = 0; round < 360; ++round) {
        // Testing up first is what settles ties, both for equal and for opposite headings, as +1.
        if (up == b) return 1;
        if (down == b) return -1;
        up = wrap(up + 1);
        down = wrap(down - 1);
    }
    return 0;
}

bool PointInTriangle2D(float x, float y, const void* tri, int strideBytes) {
    const auto* bytes = static_cast<const unsigned char*>(tri);
    float p[3][2];
    for (int i = 0; i < 3; ++i) {
        // Copying the two floats avoids assumptions about the alignment and type of the caller's
        // vertex data.
        std::memcpy(p[i], bytes + static_cast<std::ptrdiff_t>(i) * strideBytes, sizeof p[i]);
    }
    auto cross = [x, y](const float* from, const float* to) {
        return (to[0] - from[0]) * (y - from[1]) - (to[1] - from[1]) * (x - from[0]);
    };
    const float c1 = cross(p[1], p[2]);
    const float c2 = cross(p[0], p[1]);
    const float c3 = cross(p[2], p[0]);
    // The point is inside when it lies on the same side of the three edges, so either winding
    // works. A zero product means it is on an edge line, or the triangle is degenerate, and counts
    // as outside.
    return c1 * c2 > 0.0f && c3 * c1 > 0.0f;
}
