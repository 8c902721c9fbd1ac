// SphereCollider: tests a body's swept unit sphere (ellipsoid space) against a list of collision trees and
// answers a contact with a bounce (Respond) or a slide (RespondSlide).
//
// The sweeps are the classic swept-sphere tests against a triangle: embedded overlap, face, vertex, edge. The
// collider holds its meshes by pointer and owns none of them.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "math/matrix.h"
#include "math/vector3.h"
#include "world/collision_result.h"

class CollisionMesh;
class PhysicsBody;

class SphereCollider {
public:
    SphereCollider();
    explicit SphereCollider(const CollisionMesh* mesh);

    virtual ~SphereCollider();
    // The defaults of every setting below.
    virtual void Reset();
    // Tests every mesh of the list (CollideWithNode); result holds the nearest contact.
    virtual void TestMeshes(const CollisionMove& move, CollisionResult& result);
    // The bounce. Moves move.origin to the contact (plus one radius and a margin), sets the owner's velocity and
    // the remaining motion, classifies the contact as impact or rolling. Returns the new centre. With
    // stopAtContact, returns the contact point and changes nothing.
    virtual Vector3 Respond(CollisionResult& result, CollisionMove& move, float dt);
    // The slide: the motion loses its component along the normal.
    virtual Vector3 RespondSlide(CollisionResult& result, CollisionMove& move, float dt);
    // Sphere at P moving along D (unit) for up to length against the plane of the triangle with normal N.
    // Accepted hits fill result and return true.
    virtual bool SweepFace(const CollisionMove& move, const Vector3 tri[3], const Vector3& normal,
                           CollisionResult& result) const;
    virtual bool SweepVertex(const CollisionMove& move, const Vector3& corner, const Vector3& normal,
                             CollisionResult& result) const;
    // Edge (e1, e2) of a triangle whose third corner is f.
    virtual bool SweepEdge(const CollisionMove& move, const Vector3& e1, const Vector3& e2, const Vector3& f,
                           const Vector3& normal, CollisionResult& result) const;
    // Recurses through a tree; keeps the nearest contact in result and appends TouchRecords to the owner.
    virtual void CollideWithNode(const CollisionMesh& node, const CollisionMove& move, CollisionResult& result);
    // The point of the triangle's edges (clamped) nearest p.
    virtual Vector3 ClosestPointOnTriangle(const Vector3& p, const Vector3 tri[3]) const;
    // True when the unit sphere at p overlaps the triangle; closest receives the nearest triangle point.
    virtual bool IsEmbedded(const Vector3& p, const Vector3 tri[3], const Vector3& normal, Vector3& closest) const;

    void AddMesh(const CollisionMesh* mesh) { meshes.push_back(mesh); }

    std::vector<const CollisionMesh*> meshes;
    PhysicsBody* owner = nullptr;
    float baseAbsorption = 0.1f;
    int impactAirtime = 6;
    float sameSurfaceCosine = 0.9f;
    bool slide = false;
    bool stopAtContact = false;
    bool nodeBoxTest = true;
    bool triangleBoxTest = true;
    bool testVertices = true;
    bool testEdges = true;
    bool testFaces = true;

private:
    // The local frame of the last node transform seen: valid only inside one TestMeshes call, where neither
    // the move nor any transform can change.
    struct LocalFrame {
        bool active = false;
        bool filled = false;
        bool invertible = true;
        const Matrix* transform = nullptr;
        Matrix4 toWorld;
        Matrix4 toLocal;
        Vector3 lo, hi;
    };
    LocalFrame frameCache;
    // The inverses of the last few transforms met, kept across calls: most transforms (the level's, a
    // platform's between its moves) stay the same for many sweeps, and inverting one costs more than
    // comparing it.
    struct InverseEntry {
        const Matrix* transform = nullptr;
        Matrix4 raw;
        std::optional<Matrix4> inverse;
    };
    std::array<InverseEntry, 4> inverses{};
    std::size_t nextInverse = 0;
    const std::optional<Matrix4>& InverseOf(const Matrix& transform);
};

// True when x lies inside the triangle (or within 1e-6 of its edges) seen along the triangle's normal.
bool PointInTriangle(const Vector3& x, const Vector3 tri[3]);
