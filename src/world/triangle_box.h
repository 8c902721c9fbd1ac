// Exact triangle / axis-aligned box overlap (separating axis test: the box's three axes, the triangle's
// plane and the nine edge cross products). Touching counts as overlapping.
#pragma once

#include "math/bounding_box.h"
#include "math/vector3.h"

bool TriangleOverlapsBox(const Vector3& a, const Vector3& b, const Vector3& c, const BoundingBox& box);
