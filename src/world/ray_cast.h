// RayCast: where a sphere swept from a start point along a direction first touches a collision mesh.
//
// The sweep is the body's own collide-and-respond move with a collider that stops at the first contact, so a
// ray cast sees exactly the surfaces a body of that radius would hit.
#pragma once

#include "math/vector3.h"

class CollisionMesh;

// The contact point of a sphere of the given radius moving from start along direction (up to 100000 units),
// or start + 100000 * direction (direction at unit length) when it touches nothing.
Vector3 RayCast(const CollisionMesh& mesh, const Vector3& start, const Vector3& direction, float radius);
