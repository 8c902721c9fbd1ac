// Frustum: the six view planes of a world * view * projection transform, for sphere visibility tests.
#pragma once

#include "math/matrix.h"
#include "math/transform_math.h"

class Frustum {
public:
    // Left, right, top, bottom, near, far; normals point inward, each plane normalised.
    Plane planes[6];

    // Extracts the planes from the combined transform (row vectors, depth 0..1 after projection).
    void Build(const Matrix4& worldViewProjection);
    void Build(const Matrix4& world, const Matrix4& view, const Matrix4& projection);

    // False as soon as the sphere lies wholly outside one plane (signed distance strictly below -r); a sphere
    // that touches a plane counts as visible.
    bool ContainsSphere(float x, float y, float z, float r) const;
};
