// Triangle / box overlap by separating axes (see triangle_box.h).
#include "world/triangle_box.h"

#include <algorithm>
#include <cmath>

namespace {

// True when the projections of the triangle (v0..v2, relative to the box centre) and of the box (half
// extents h) onto axis do not overlap.
bool Separated(const Vector3& axis, const Vector3& v0, const Vector3& v1, const Vector3& v2, const Vector3& h) {
    float p0 = Dot(axis, v0), p1 = Dot(axis, v1), p2 = Dot(axis, v2);
    float r = h.x * std::fabs(axis.x) + h.y * std::fabs(axis.y) + h.z * std::fabs(axis.z);
    return std::min({p0, p1, p2}) > r || std::max({p0, p1, p2}) < -r;
}

}  // namespace

bool TriangleOverlapsBox(const Vector3& a, const Vector3& b, const Vector3& c, const BoundingBox& box) {
    Vector3 centre = (box.min + box.max) * 0.5f;
    Vector3 half = (box.max - box.min) * 0.5f;
    if (half.x < 0 || half.y < 0 || half.z < 0) return false;
    Vector3 v0 = a - centre, v1 = b - centre, v2 = c - centre;
    const Vector3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (const Vector3& axis : axes)
        if (Separated(axis, v0, v1, v2, half)) return false;
    Vector3 e0 = v1 - v0, e1 = v2 - v1, e2 = v0 - v2;
    Vector3 normal = Cross(e0, e1);
    if (Separated(normal, v0, v1, v2, half)) return false;
    for (const Vector3& axis : axes)
        for (const Vector3& edge : {e0, e1, e2}) {
            Vector3 test = Cross(axis, edge);
            if (test.LengthSquared() > 0 && Separated(test, v0, v1, v2, half)) return false;
        }
    return true;
}
