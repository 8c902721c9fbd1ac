// Axis-aligned box.
#include "math/bounding_box.h"

namespace {
// Grows a box around integer points and tests positions against it. An empty box has min above
// max, so Contains is false for every position.
constexpr float kEmptyExtent = 9999999.0f;
}

void BoundingBox::Reset() {
    min = Vector3(kEmptyExtent, kEmptyExtent, kEmptyExtent);
    max = Vector3(-kEmptyExtent, -kEmptyExtent, -kEmptyExtent);
}

void BoundingBox::AddPoint(int x, int y, int z) {
    const Vector3 p(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    if (p.x < min.x) min.x = p.x;
    if (p.y < min.y) min.y = p.y;
    if (p.z < min.z) min.z = p.z;
    // Not an else branch: the first point must set both min and max.
    if (p.x > max.x) max.x = p.x;
    if (p.y > max.y) max.y = p.y;
    if (p.z > max.z) max.z = p.z;
}

bool BoundingBox::Contains(float x, float y, float z) const {
    return x >= min.x && x <= max.x && y >= min.y && y <= max.y && z >= min.z && z <= max.z;
}
