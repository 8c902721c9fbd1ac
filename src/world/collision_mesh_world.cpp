// CollisionMesh from mesh worlds: BuildFromWorld mirrors a world tree, and LoadCollision's fallback imports
// an ASE export through the mesh importer.
#include <algorithm>
#include <string>

#include "world/collision_mesh.h"
#include "world/mesh.h"
#include "world/mesh_world.h"

namespace {

// Names holding this marker stay out of the collision tree.
constexpr std::string_view kNoCollide = "(NOCOLLIDE)";

Vector3 PositionOf(const MeshVertex& v) { return {v.x, v.y, v.z}; }

// Every triangle of one world object: strip triangles (i, i+1, i+2) for even i and (i, i+2, i+1) for odd i,
// so that every face keeps the winding the strip draws with; an object that was never stripped gives its
// faces as they are.
void AddWorldObjectFaces(const MeshWorld& world, const GeomObject& source, CollisionObject& target) {
    if (!source.stripped) {
        for (const MeshFace& face : source.faces) {
            target.AddFace(PositionOf(face[0]), PositionOf(face[1]), PositionOf(face[2]));
        }
        return;
    }
    for (const Strip& strip : source.strips) {
        const std::span<const MeshVertex> vertices = world.StripVertices(strip);
        const std::size_t count = static_cast<std::size_t>(std::max(strip.triangleCount, 0));
        for (std::size_t i = 0; i < count && i + 2 < vertices.size(); ++i) {
            const Vector3 a = PositionOf(vertices[i]);
            const Vector3 b = PositionOf(vertices[i + 1]);
            const Vector3 c = PositionOf(vertices[i + 2]);
            if (i % 2 == 0) {
                target.AddFace(a, b, c);
            } else {
                target.AddFace(a, c, b);
            }
        }
    }
}

}  // namespace

void CollisionMesh::BuildFromWorld(const MeshWorld& world) {
    Clear();
    ownTransform.reset();
    BuildNodeFromWorld(world, world);
}

void CollisionMesh::BuildNodeFromWorld(const MeshWorld& node, const MeshWorld& rootWorld) {
    box = node.Data().box;
    transform = node.Transform();
    root = &rootWorld;
    fromMeshWorld = node.Shared().loadedFromMeshWorld;
    if (node.IsGroup()) {
        for (const auto& child : node.Children()) {
            CollisionMesh& mirror = AddChild();
            mirror.BuildNodeFromWorld(*child, rootWorld);
        }
        return;
    }
    std::vector<CollisionObject>& list = MutableObjects();
    for (const auto& object : node.Data().objects) {
        if (object->name.find(kNoCollide) != std::string::npos) {
            continue;
        }
        CollisionObject& target = list.emplace_back();
        target.SetName(object->name);
        AddWorldObjectFaces(node, *object, target);
    }
}

bool CollisionMesh::ImportCollisionAse(std::string_view name) {
    Mesh mesh(nullptr);
    if (!mesh.ImportAse(name, false)) {
        return false;
    }
    box = mesh.Data().box;
    std::vector<CollisionObject>& list = MutableObjects();
    for (const auto& object : mesh.Data().objects) {
        CollisionObject& target = list.emplace_back();
        target.SetName(object->name);
        for (const MeshFace& face : object->faces) {
            target.AddFace(PositionOf(face[0]), PositionOf(face[1]), PositionOf(face[2]));
        }
    }
    return true;
}
