// Fuzz target for the ".meshcollision" reader.
//
// Any input must either be rejected cleanly or give a tree that writes back to bytes the reader accepts and
// that write again to the very same bytes. An accepted tree is also swept by a ray cast and a box query, so
// that the collision tests run over whatever geometry a file can hold (no hang, no out-of-bounds access).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "math/bounding_box.h"
#include "world/collision_mesh.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CollisionMesh mesh;
    if (!mesh.ReadCollisionBytes(std::span(data, size))) {
        if (mesh.FaceCount() != 0 || !mesh.Children().empty()) {
            std::abort();  // a rejected file must leave the tree empty
        }
        return 0;
    }
    const std::vector<std::uint8_t> bytes = mesh.WriteCollisionBytes();
    CollisionMesh again;
    if (!again.ReadCollisionBytes(bytes) || again.WriteCollisionBytes() != bytes) {
        std::abort();
    }
    mesh.RayCast(Vector3(0.0f, 100.0f, 0.0f), Vector3(0.0f, -1.0f, 0.0f), 10.0f);
    BoundingBox query;
    query.min = Vector3(-100.0f, -100.0f, -100.0f);
    query.max = Vector3(100.0f, 100.0f, 100.0f);
    std::vector<const CollisionFace*> faces;
    mesh.CollectFacesInBox(query, faces);
    return 0;
}
