// PhysicsBody: an ellipsoid with a velocity, damping, gravity and a speed cap, moved each step by a
// collide-and-slide loop against its SphereColliders.
//
// The body does not own its colliders (the owner creates and deletes them around each step); it keeps, per
// step, copies of the contacts it made and the reporting objects it touched. Pure simulation: no GPU, no sound.
#pragma once

#include <vector>

#include "math/vector3.h"
#include "world/collision_result.h"

class SphereCollider;

class PhysicsBody {
public:
    PhysicsBody();
    PhysicsBody(const PhysicsBody&) = delete;
    PhysicsBody& operator=(const PhysicsBody&) = delete;

    virtual ~PhysicsBody();
    // One update: force, damping, the move, gravity, airtime. dt is the fraction of a step (the game passes 0.01
    // per tick). Returns the new position.
    virtual Vector3 Step(const Vector3& position, const Vector3& force, const Vector3& radii, float dt);
    // A spare slot for owners; does nothing here.
    virtual void Spare() {}
    // Every default, then the default gravity strength for the current radius.
    virtual void Reset();
    virtual void ClearDamping() { damping = 0.0f; }
    // Appends a collider (not owned) and makes this body its owner.
    virtual void AddCollider(SphereCollider* collider);
    virtual void ClearColliders() { colliders.clear(); }
    // Moves position by velocity with collision, up to `iterations` collide-and-respond passes. Returns the new
    // position; sets lastVelocity.
    virtual Vector3 MoveWithCollision(const Vector3& position, const Vector3& velocity, const Vector3& radii,
                                      float dt);

    // strength x gravity direction becomes the gravity vector.
    void SetGravity(float strength);
    // 3.28 * 4 * 12 / (radius / 4.25): the strength Reset gives.
    float DefaultGravityStrength() const;
    // Set by the last MoveWithCollision: something was touched.
    bool Touched() const { return touched; }

    bool recordContacts = true;
    std::vector<CollisionResult> contacts;
    std::vector<SphereCollider*> colliders;
    std::vector<TouchRecord> touches;
    int iterations = 3;
    float gravityStrength = 0.0f;
    float damping = 0.555f;
    float ownerValue = 1.0f;
    float maxSpeed = 1000.0f;
    float airtime = 0.0f;
    float radius = 25.0f;
    bool collide = true;
    Vector3 lastVelocity;
    Vector3 gravityDirection{0.0f, -1.0f, 0.0f};
    Vector3 gravityVector;
    Vector3 velocity;
    Vector3 lastContactNormal;

private:
    bool touched = false;
};
