// PhysicsBody: force, damping, the collide-and-respond loop, gravity and airtime.
#include "world/physics_body.h"

#include <algorithm>

#include "world/sphere_collider.h"

namespace {

// Motions shorter than this are no motion at all.
constexpr float kMinMotion = 0.0001f;

// Takes a world vector into the space where the ellipsoid is a unit sphere; every radius must be
// non-zero.
Vector3 DivideBy(const Vector3& v, const Vector3& r) { return {v.x / r.x, v.y / r.y, v.z / r.z}; }
Vector3 MultiplyBy(const Vector3& v, const Vector3& r) { return {v.x * r.x, v.y * r.y, v.z * r.z}; }

}  // namespace

PhysicsBody::PhysicsBody() { Reset(); }

PhysicsBody::~PhysicsBody() = default;

// The radius and gravity direction are set before SetGravity, which reads both; radius 25 gives a
// strength of about 26.76.
void PhysicsBody::Reset() {
    recordContacts = true;
    contacts.clear();
    colliders.clear();
    touches.clear();
    iterations = 3;
    damping = 0.555f;
    ownerValue = 1.0f;
    maxSpeed = 1000.0f;
    airtime = 0.0f;
    radius = 25.0f;
    collide = true;
    lastVelocity = Vector3();
    gravityDirection = Vector3(0.0f, -1.0f, 0.0f);
    velocity = Vector3();
    lastContactNormal = Vector3();
    touched = false;
    SetGravity(DefaultGravityStrength());
}

float PhysicsBody::DefaultGravityStrength() const { return 3.28f * 4.0f * 12.0f / (radius / 4.25f); }

// The vector is computed here alone, so a later change of gravityDirection leaves it as it was;
// Step multiplies direction and strength itself.
void PhysicsBody::SetGravity(float strength) {
    gravityStrength = strength;
    gravityVector = gravityDirection * strength;
}

void PhysicsBody::AddCollider(SphereCollider* collider) {
    if (collider == nullptr) {
        return;
    }
    collider->owner = this;
    colliders.push_back(collider);
}

// Velocity is displacement per step: neither the force nor the move is scaled by dt. Gravity joins
// after the move and shifts the body from the next step on.
Vector3 PhysicsBody::Step(const Vector3& position, const Vector3& force, const Vector3& radii, float dt) {
    if (recordContacts) {
        contacts.clear();
    }
    touches.clear();
    touched = false;

    if (!(force == Vector3())) {
        const float before = velocity.Length();
        velocity += force;
        const float after = velocity.Length();
        if (after > maxSpeed) {
            // A push from 900 to 1050 ends at 1000, while a body already at 1200 keeps 1200
            // instead of being cut to the cap.
            velocity.SetLength(std::max(maxSpeed, before));
        }
    }
    // Equals 1 - damping * dt: 0.555 at dt 0.01 keeps 0.99445 of the velocity.
    velocity *= (1.0f - damping) * dt + (1.0f - dt);

    const Vector3 next = collide ? MoveWithCollision(position, velocity, radii, dt) : position + velocity;

    velocity += gravityDirection * (1.5f * dt * gravityStrength);

    if (touched) {
        airtime = 0.0f;
    } else {
        airtime += dt;
        if (recordContacts) {
            CollisionResult airborne;
            airborne.kind = ResponseKind::Airborne;
            airborne.velocityBefore = velocity;
            airborne.velocityAfter = velocity;
            airborne.airtime = airtime;
            contacts.push_back(airborne);
        }
    }
    return next;
}

Vector3 PhysicsBody::MoveWithCollision(const Vector3& position, const Vector3& velocity_, const Vector3& radii,
                                       float dt) {
    touched = false;
    // Leaves lastVelocity untouched and tests no collider.
    if (velocity_.Length() < kMinMotion) {
        return position;
    }
    CollisionMove move;
    move.radii = radii;
    move.origin = DivideBy(position, radii);
    // From Step, velocity_ refers to the velocity member, which a response may change, so it is
    // read only before the loop.
    move.SetMotion(DivideBy(velocity_, radii));
    Vector3 p = move.origin;

    for (int pass = 0; pass < iterations; ++pass) {
        CollisionResult result;
        for (SphereCollider* collider : colliders) {
            collider->TestMeshes(move, result);
        }
        // Free path: the whole remaining motion is spent. If every pass finds a contact instead,
        // the motion left after the last one is dropped.
        if (!result.Found()) {
            p += move.motion;
            break;
        }
        touched = true;
        SphereCollider* collider = result.collider;
        p = collider->slide ? collider->RespondSlide(result, move, dt) : collider->Respond(result, move, dt);
        if (recordContacts) {
            CollisionResult copy = result;
            copy.point = MultiplyBy(copy.point, radii);
            contacts.push_back(copy);
        }
        if (move.length < kMinMotion) {
            break;
        }
    }
    // The motion left over from the last response, or the full motion when nothing was hit.
    lastVelocity = MultiplyBy(move.motion, radii);
    return MultiplyBy(p, radii);
}
