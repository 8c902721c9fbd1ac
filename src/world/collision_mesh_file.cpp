// CollisionMesh on disk: reading and writing ".meshcollision" files and loading a collision mesh by name.
#include "world/collision_mesh.h"

#include "platform/file_io.h"
#include "platform/paths.h"

bool CollisionMesh::WriteCollisionFile(const std::string& path) const {
    const std::vector<std::uint8_t> bytes = WriteCollisionBytes();
    return platform::WriteFileAtomic(path, bytes);
}

// Each failure leaves an empty tree, so a caller cannot go on colliding with the level loaded
// before.
bool CollisionMesh::ReadCollisionFile(const std::string& path) {
    const std::optional<std::vector<std::uint8_t>> bytes = platform::ReadFile(path, platform::ContentKind::Level);
    if (!bytes) {
        Clear();
        return false;
    }
    return ReadCollisionBytes(*bytes);
}

bool CollisionMesh::LoadCollision(std::string_view name) {
    const std::string path = platform::ResolveRead(std::string(name) + ".meshcollision");
    // A resolved path settles the outcome: when that file turns out corrupt the answer is false,
    // and the ASE import is not tried.
    if (!path.empty()) {
        return ReadCollisionFile(path);
    }
    // ImportCollisionAse appends to the object list, so old contents have to go first.
    Clear();
    if (!ImportCollisionAse(name)) {
        Clear();
        return false;
    }
    return true;
}
