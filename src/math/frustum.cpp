// View-frustum plane extraction and the sphere test.
#include "math/frustum.h"

void Frustum::Build(const Matrix4& world, const Matrix4& view, const Matrix4& projection) {
    Build(MatrixMultiply(MatrixMultiply(world, view), projection));
}

void Frustum::Build(const Matrix4& t) {
    // With row vectors a clip-space coordinate is the dot product of (x, y, z, 1) with a column of t. The visible
    // volume is -w <= x <= w, -w <= y <= w, 0 <= z <= w; each inequality is one plane built from two columns.
    auto column = [&t](int c) { return Plane(t.m[0][c], t.m[1][c], t.m[2][c], t.m[3][c]); };
    const Plane cx = column(0);
    const Plane cy = column(1);
    const Plane cz = column(2);
    const Plane cw = column(3);
    auto add = [](const Plane& p, const Plane& q) { return Plane(p.a + q.a, p.b + q.b, p.c + q.c, p.d + q.d); };
    auto sub = [](const Plane& p, const Plane& q) { return Plane(p.a - q.a, p.b - q.b, p.c - q.c, p.d - q.d); };
    planes[0] = PlaneNormalize(add(cw, cx));  // left
    planes[1] = PlaneNormalize(sub(cw, cx));  // right
    planes[2] = PlaneNormalize(sub(cw, cy));  // top
    planes[3] = PlaneNormalize(add(cw, cy));  // bottom
    planes[4] = PlaneNormalize(cz);           // near
    planes[5] = PlaneNormalize(sub(cw, cz));  // far
}

bool Frustum::ContainsSphere(float x, float y, float z, float r) const {
    for (const Plane& p : planes) {
        if (p.a * x + p.b * y + p.c * z + p.d < -r) {
            return false;
        }
    }
    return true;
}
