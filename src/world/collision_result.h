// Collision records: what a sweep found (CollisionResult), which reporting object a body touched (TouchRecord),
// and the state of one collide-and-slide pass (CollisionMove).
//
// Positions and normals inside a pass are in ellipsoid space (world divided component-wise by the body's radii,
// so the body is a unit sphere). Copies kept in a body's contact list are scaled back to world units.
#pragma once

#include "math/vector3.h"

class CollisionMesh;
class PhysicsBody;
class SphereCollider;
struct CollisionObject;

// How the response treated a contact. The numbers are those the game logic compares against.
enum class ResponseKind : int {
    None = 0,
    Impact = 1,    // a bounce after a fall or against a differently facing surface
    Rolling = 2,   // a contact with the same surface as the last one
    Slide = 3,     // RespondSlide
    Embedded = 4,  // the sphere already overlapped the face (set before the response runs)
    Airborne = 5,  // the record Step appends for a step without contact
};

enum class ContactFeature : int {
    None = 0,
    Face = 1,  // also an embedded overlap
    Edge = 2,
    Vertex = 3,
    Ball = 4,  // another body's sphere (ball collider)
};

struct CollisionResult {
    ResponseKind kind = ResponseKind::None;
    ContactFeature feature = ContactFeature::None;
    // Along the motion to the contact, ellipsoid units; for an embedded contact its depth: distance - 1 (< 0).
    float distance = 0.0f;
    const CollisionObject* object = nullptr;
    const CollisionMesh* node = nullptr;
    Vector3 point;
    Vector3 normal;
    float approach = 0.0f;  // -(normal . motion direction)
    Vector3 velocityBefore;
    Vector3 velocityAfter;
    float airtime = 0.0f;  // airborne record only
    SphereCollider* collider = nullptr;
    PhysicsBody* otherBody = nullptr;  // ball contacts: the body that was hit

    bool Found() const { return feature != ContactFeature::None; }
    void Clear() { *this = CollisionResult(); }
};

struct TouchRecord {
    const CollisionMesh* node = nullptr;
    const CollisionObject* object = nullptr;
    Vector3 point;
    Vector3 normal;
};

// One pass of a move, ellipsoid space except worldRadii.
struct CollisionMove {
    Vector3 origin;      // sphere centre
    Vector3 motion;      // full motion of this pass
    Vector3 direction;   // motion, unit length
    float length = 0.0f; // |motion|
    Vector3 radii;       // the body's radii, world units

    // Sets motion, direction and length together.
    void SetMotion(const Vector3& m);
};
