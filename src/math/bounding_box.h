// BoundingBox: an axis-aligned box grown point by point.
#pragma once

#include "math/vector3.h"

class BoundingBox {
public:
    Vector3 min;
    Vector3 max;

    // Starts empty (as after Reset).
    BoundingBox() { Reset(); }

    // Empties the box: min at +9999999, max at -9999999 on every axis, so that the first point sets both.
    void Reset();
    // Widens the box to hold the integer point (x, y, z).
    void AddPoint(int x, int y, int z);
    void CopyFrom(const BoundingBox& other) { *this = other; }
    // True when the point lies inside or on any of the six faces.
    bool Contains(float x, float y, float z) const;
};
