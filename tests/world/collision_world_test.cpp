// CollisionMesh built from a mesh world read from ".meshworld" bytes made in code: tree shape, boxes, the
// world's transform, strip winding, "(NOCOLLIDE)" objects left out, and no diagnostic drawing for such trees.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/file_io.h"
#include "platform/paths.h"
#include "support/test_dir.h"
#include "world/ase_format.h"
#include "world/collision_mesh.h"
#include "world/mesh_formats.h"
#include "world/mesh_world.h"
#include "world/ray_cast.h"

namespace {

using meshfile::MeshVertex;

MeshVertex At(float x, float y, float z) {
    MeshVertex v;
    v.x = x;
    v.y = y;
    v.z = z;
    v.ny = 1;
    return v;
}

meshfile::WorldFileObject StripObject(const char* name, int firstVertex, int triangles) {
    meshfile::WorldFileObject object;
    object.name = name;
    object.material.diffuse = {1, 1, 1, 1};
    object.strips.push_back({triangles, firstVertex});
    return object;
}

meshfile::Box BoxOf(float x0, float y0, float z0, float x1, float y1, float z1) {
    meshfile::Box box;
    box.min = {x0, y0, z0};
    box.max = {x1, y1, z1};
    return box;
}

// Leaf A: a floor strip (two triangles), a "(NOCOLLIDE)" roof above it and an "N:GOAL" pad.
// Leaf B: an "E:JUMP" square.
std::vector<std::uint8_t> SampleWorldBytes() {
    meshfile::WorldFile file;
    file.vertices = {At(0, 0, 0), At(0, 0, 10), At(10, 0, 0), At(10, 0, 10),          // floor
                     At(0, 5, 0), At(0, 5, 10), At(10, 5, 0), At(10, 5, 10),          // roof
                     At(20, 1, 0), At(20, 1, 10), At(30, 1, 0),                         // goal
                     At(40, 0, 0), At(40, 0, 10), At(50, 0, 0), At(50, 0, 10)};        // jump
    meshfile::WorldFileNode a;
    a.box = BoxOf(0, 0, 0, 30, 5, 10);
    a.objects = {StripObject("floor", 0, 2), StripObject("roof (NOCOLLIDE)", 4, 2), StripObject("N:GOAL", 8, 1)};
    meshfile::WorldFileNode b;
    b.box = BoxOf(40, 0, 0, 50, 0, 10);
    b.objects = {StripObject("E:JUMP", 11, 2)};
    file.root.box = BoxOf(0, 0, 0, 50, 5, 10);
    file.root.children = {a, b};
    const std::optional<std::vector<std::uint8_t>> bytes = meshfile::WriteWorldFile(file);
    return bytes.value_or(std::vector<std::uint8_t>());
}

class CountingSink : public CollisionDrawSink {
public:
    void DrawTriangle(const Vector3*, const Vector3&, float, float, float) override { ++count; }
    int count = 0;
};

TEST(CollisionFromWorld, MirrorsTheTreeAndLeavesOutNoCollideObjects) {
    const std::vector<std::uint8_t> bytes = SampleWorldBytes();
    ASSERT_FALSE(bytes.empty());
    MeshWorld world(nullptr);
    ASSERT_TRUE(world.ReadMeshWorldBytes(bytes));

    CollisionMesh collision;
    collision.BuildFromWorld(world);
    ASSERT_EQ(collision.Children().size(), 2u);
    const CollisionMesh& a = *collision.Children()[0];
    const CollisionMesh& b = *collision.Children()[1];
    EXPECT_EQ(collision.Root(), &world);
    EXPECT_EQ(a.Root(), &world);
    EXPECT_EQ(b.Root(), &world);
    EXPECT_EQ(a.Transform(), world.Transform());
    EXPECT_EQ(a.box.min, world.Children()[0]->Data().box.min);
    EXPECT_EQ(b.box.max, world.Children()[1]->Data().box.max);

    ASSERT_EQ(a.Objects().size(), 2u);  // the roof is not there at all
    EXPECT_EQ(a.Objects()[0].name, "floor");
    EXPECT_EQ(a.Objects()[1].name, "N:GOAL");
    EXPECT_TRUE(a.Objects()[1].report);
    ASSERT_EQ(b.Objects().size(), 1u);
    EXPECT_TRUE(b.Objects()[0].event);
    EXPECT_EQ(collision.FaceCount(), 2u + 1u + 2u);

    // Strip triangles: (i, i+1, i+2) for even i, (i, i+2, i+1) for odd i, so both face up.
    const std::vector<CollisionFace>& floor = a.Objects()[0].faces;
    ASSERT_EQ(floor.size(), 2u);
    EXPECT_EQ(floor[0].corner[0], Vector3(0, 0, 0));
    EXPECT_EQ(floor[0].corner[1], Vector3(0, 0, 10));
    EXPECT_EQ(floor[0].corner[2], Vector3(10, 0, 0));
    EXPECT_EQ(floor[1].corner[0], Vector3(0, 0, 10));
    EXPECT_EQ(floor[1].corner[1], Vector3(10, 0, 10));
    EXPECT_EQ(floor[1].corner[2], Vector3(10, 0, 0));
    for (const CollisionFace& face : floor) {
        EXPECT_NEAR(face.normal.y, 1.0f, 1e-6f);
    }

    // A ray down through the roof reaches the floor: the roof does not collide.
    EXPECT_NEAR(RayCast(collision, {5, 50, 5}, {0, -1, 0}, 1.0f).y, 0.0f, 1e-3f);
    // Trees built from a ".meshworld" world are not drawn by the diagnostic drawing.
    CountingSink sink;
    collision.DrawDiagnostic(sink);
    EXPECT_EQ(sink.count, 0);
}

TEST(CollisionFromWorld, FollowsTheWorldsTransform) {
    MeshWorld world(nullptr);
    ASSERT_TRUE(world.ReadMeshWorldBytes(SampleWorldBytes()));
    CollisionMesh collision;
    collision.BuildFromWorld(world);
    ASSERT_NE(world.Transform(), nullptr);
    world.Transform()->Translate(0, 50, 0);
    EXPECT_NEAR(RayCast(collision, {5, 200, 5}, {0, -1, 0}, 1.0f).y, 50.0f, 1e-3f);
}

TEST(CollisionFromWorld, LoadCollisionFallsBackToAnAseExport) {
    TestDir dir;
    std::filesystem::create_directories(dir.Path() / "content" / "Meshes");
    platform::SetRoots({dir / "content", dir / "user", dir / "cache", dir / "config"});
    meshfile::AseScene scene;
    scene.materials.emplace_back();
    meshfile::AseObject object;
    object.faces.push_back({At(0, 0, 0), At(0, 0, 10), At(10, 0, 0)});
    object.faces.push_back({At(10, 0, 0), At(0, 0, 10), At(10, 0, 10)});
    scene.objects.push_back(object);
    const std::string text = meshfile::WriteAse(scene);
    ASSERT_TRUE(platform::WriteFileAtomic(dir / "content/Meshes/Pad.ase",
                                          std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())));
    CollisionMesh collision;
    ASSERT_TRUE(collision.LoadCollision("meshes\\pad"));
    EXPECT_EQ(collision.FaceCount(), 2u);
    EXPECT_FALSE(collision.FromMeshWorld());
    // Whatever hand the export was written in, a ray finds the pad at height 0.
    EXPECT_NEAR(RayCast(collision, {5, 50, 5}, {0, -1, 0}, 1.0f).y, 0.0f, 1e-3f);
}

}  // namespace
