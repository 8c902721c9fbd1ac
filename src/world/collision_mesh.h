// CollisionMesh: the tree of plain triangle lists that rolling bodies collide with.
//
// A collision tree mirrors a mesh world: group nodes hold children, leaves hold CollisionObjects, each a flat
// list of faces in the node's local frame. Every node uses one transform (the tree's own, or one bound from the
// world it mirrors, so that moving machinery carries its collision along). Objects whose names start with "N:"
// or "E:" report contacts to the body; "E:" objects never block it.
//
// The tree owns its children and, unless it is an instance, its face lists; it never owns a bound transform.
// Nothing here touches the GPU: the diagnostic drawing hands flat-coloured triangles to a sink.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "math/bounding_box.h"
#include "math/matrix.h"
#include "math/vector3.h"

class MeshWorld;
class CollisionMesh;

// One triangle. corner[] are local positions; normal is the stored diagnostic normal (see FaceNormal).
struct CollisionFace {
    Vector3 corner[3];
    Vector3 normal;

    bool operator==(const CollisionFace&) const = default;
};

// The diagnostic normal kept with a face: normalize((K0 - K2) x (K0 - K1)) with its y negated. The collision
// tests compute their own normals and never read it.
Vector3 FaceNormal(const Vector3& k0, const Vector3& k1, const Vector3& k2);

struct CollisionObject {
    std::string name;
    bool report = false;  // name starts with "N:" or "E:" (any case): contacts append a TouchRecord
    bool event = false;   // name starts with "E:" (any case): reported, never blocks
    std::vector<CollisionFace> faces;

    // Sets the name and the two flags from it.
    void SetName(std::string_view text);
    // Appends a face with its diagnostic normal.
    void AddFace(const Vector3& k0, const Vector3& k1, const Vector3& k2);

    bool operator==(const CollisionObject&) const = default;
};

// Receives the diagnostic drawing: one flat-coloured triangle at a time, in world space.
class CollisionDrawSink {
public:
    virtual ~CollisionDrawSink() = default;
    // diffuse = ambient = (r, g, b), alpha 1; red for ordinary objects, green for reporting ones.
    virtual void DrawTriangle(const Vector3 corner[3], const Vector3& normal, float r, float g, float b) = 0;
};

class CollisionMesh {
public:
    // Limits of the ".meshcollision" reader: deeper trees, longer names or more entries than the bytes left
    // could hold are rejected as corrupt.
    static constexpr int kMaxDepth = 64;
    static constexpr int kMaxNameLength = 4096;

    CollisionMesh();
    CollisionMesh(const CollisionMesh&) = delete;
    CollisionMesh& operator=(const CollisionMesh&) = delete;

    // Frees the children; a bound transform belongs to its world and is never freed here.
    virtual ~CollisionMesh();
    // Reads "<name>.meshcollision" (the name as the game writes it, resolved case-insensitively); without one,
    // imports "<name>.ase" unstripped. False when neither works; the tree is then empty.
    virtual bool LoadCollision(std::string_view name);
    // Reads a whole ".meshcollision" file from disk. False (tree empty) on a missing, truncated or corrupt file.
    virtual bool ReadCollisionFile(const std::string& path);
    // Diagnostic drawing: group nodes draw their children; leaves not built from a ".meshworld" world hand every
    // face to the sink, red for ordinary objects and green for reporting ones.
    virtual void DrawDiagnostic(CollisionDrawSink& sink) const;
    // Builds this node (and below) as a mirror of a world node: same box, transform and tree shape, and Root()
    // the world node given here on every node; faces from every strip triangle of every object whose name
    // lacks "(NOCOLLIDE)" (an object that was never stripped gives its faces as they are).
    virtual void BuildFromWorld(const MeshWorld& world);

    // Parses ".meshcollision" bytes into this (emptied) node. False, with the tree left empty, on any
    // truncation, negative count or count larger than the bytes left could hold.
    bool ReadCollisionBytes(std::span<const std::uint8_t> bytes);
    // The ".meshcollision" bytes of this tree (the exact inverse of ReadCollisionBytes).
    std::vector<std::uint8_t> WriteCollisionBytes() const;
    // Writes the tree to path through a temporary file renamed into place.
    bool WriteCollisionFile(const std::string& path) const;

    // Drops an owned transform and uses another world's (every node of the tree). Null means identity.
    void BindTransform(const Matrix* transform);
    // A new tree of the same shape sharing this tree's faces, with its own identity transform.
    std::unique_ptr<CollisionMesh> MakeInstance() const;
    // The transform this root created for itself (an instance's), for its owner to move; null otherwise.
    Matrix* OwnTransform();
    // Appends every face once for each of its corners inside box (inclusive), so up to three times.
    void CollectFacesInBox(const BoundingBox& box, std::vector<const CollisionFace*>& list) const;
    // Where a sphere of the given radius moving from start along direction first touches this mesh, or
    // start + 100000 * direction when it touches nothing.
    Vector3 RayCast(const Vector3& start, const Vector3& direction, float radius) const;

    // Building in code (content tool, tests). A node is a group once it has children; a group holds no objects.
    CollisionMesh& AddChild();
    // Moves a tree in as this group's last child; it keeps its own transform and stays where it is in memory,
    // so pointers to it stay good. Null is ignored (the answer is then this node).
    CollisionMesh& AttachChild(std::unique_ptr<CollisionMesh> child);
    // Takes one of this group's children back out (its transform and contents untouched); null when the tree
    // is not a direct child.
    std::unique_ptr<CollisionMesh> DetachChild(const CollisionMesh* child);
    bool HasChild(const CollisionMesh* child) const;
    CollisionObject& AddObject(std::string_view name);
    // Sets the boxes of this node and every node below from their faces (a group's box holds its children's).
    void ComputeBoxes();
    void Clear();

    bool IsGroup() const { return !children.empty(); }
    const std::vector<std::unique_ptr<CollisionMesh>>& Children() const { return children; }
    const std::vector<CollisionObject>& Objects() const;
    const Matrix* Transform() const { return transform; }
    // The world node this tree was built from (every node of a tree built from a world points to the same one).
    const MeshWorld* Root() const { return root; }
    bool FromMeshWorld() const { return fromMeshWorld; }
    std::size_t FaceCount() const;

    BoundingBox box;

private:
    bool ReadNode(class CollisionReader& reader, int depth);
    void WriteNode(class CollisionWriter& writer) const;
    std::vector<CollisionObject>& MutableObjects();
    void SetTransformAll(const Matrix* shared);
    void BuildNodeFromWorld(const MeshWorld& node, const MeshWorld& rootWorld);
    // Imports "<name>.ase" unstripped into this (emptied) node; false when it cannot be read.
    bool ImportCollisionAse(std::string_view name);

    std::vector<std::unique_ptr<CollisionMesh>> children;
    // Shared between a tree and its instances; never null.
    std::shared_ptr<std::vector<CollisionObject>> objects;
    const Matrix* transform = nullptr;
    std::unique_ptr<Matrix> ownTransform;
    const MeshWorld* root = nullptr;
    bool fromMeshWorld = false;
};
