// Tiny collision worlds built in code for the collision tests.
#pragma once

#include <cmath>
#include <string_view>

#include "math/vector3.h"
#include "world/collision_mesh.h"

namespace collision_test {

// A horizontal square [x0, x1] x [z0, z1] at height y, both triangles facing up.
inline void AddFloor(CollisionObject& object, float x0, float z0, float x1, float z1, float y) {
    object.AddFace({x0, y, z0}, {x0, y, z1}, {x1, y, z0});
    object.AddFace({x1, y, z0}, {x0, y, z1}, {x1, y, z1});
}

// A square of half-size h centred on the origin, tilted by `degrees` about the z axis (a ramp rising toward -x),
// facing up-ish: its normal is (sin a, cos a, 0).
inline void AddTiltedSquare(CollisionObject& object, float h, float degrees) {
    const float a = degrees * 3.14159265f / 180.0f;
    const float c = std::cos(a);
    const float s = std::sin(a);
    auto at = [&](float x, float z) { return Vector3(x * c, -x * s, z); };
    object.AddFace(at(-h, -h), at(-h, h), at(h, -h));
    object.AddFace(at(h, -h), at(-h, h), at(h, h));
}

// A wall in the plane x = x0 spanning y and z in [-h, h], facing -x (toward a body coming from -x).
inline void AddWallFacingMinusX(CollisionObject& object, float x0, float h) {
    object.AddFace({x0, -h, -h}, {x0, -h, h}, {x0, h, -h});
    object.AddFace({x0, -h, h}, {x0, h, h}, {x0, h, -h});
}

// One leaf holding a floor object named `name` of half-size h at height y; boxes computed.
inline void MakeFloorMesh(CollisionMesh& mesh, std::string_view name, float h, float y) {
    AddFloor(mesh.AddObject(name), -h, -h, h, h, y);
    mesh.ComputeBoxes();
}

}  // namespace collision_test
