// RayCast through a temporary body whose single collider stops at the first contact.
#include "world/ray_cast.h"

#include "world/collision_mesh.h"
#include "world/physics_body.h"
#include "world/sphere_collider.h"

namespace {
constexpr float kRayLength = 100000.0f;
}  // namespace

Vector3 RayCast(const CollisionMesh& mesh, const Vector3& start, const Vector3& direction, float radius) {
    PhysicsBody body;
    body.recordContacts = false;
    SphereCollider collider(&mesh);
    collider.stopAtContact = true;
    body.AddCollider(&collider);
    Vector3 motion = direction;
    motion.SetLength(kRayLength);
    return body.MoveWithCollision(start, motion, Vector3(radius, radius, radius), 0.01f);
}
