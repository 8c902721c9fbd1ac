// Mesh: loading (.mesh, then ASE), the drawing paths, materials, the .mesh round trip and the cache name.
#include "world/mesh.h"

#include <gtest/gtest.h>

#include "graphics/texture.h"
#include "world/world_fixture.h"

namespace {

// Two objects, each a 2 x 2 quad grid (8 triangles) at y = 0 near z = 100, with their own material; the
// second is transparent and textured.
std::string TwoObjectAse() {
    // The blue material carries both the transparency and the bitmap, so later assertions on
    // material index 1 cover blending and texture loading, while index 0 stays plain opaque red.
    std::string text = "*MATERIAL_LIST {\r\n*MATERIAL_COUNT 2\r\n"
                       "*MATERIAL 0 {\r\n*MATERIAL_DIFFUSE 1 0 0\r\n}\r\n"
                       "*MATERIAL 1 {\r\n*MATERIAL_DIFFUSE 0 0 1\r\n*MATERIAL_TRANSPARENCY 0.5\r\n"
                       "*BITMAP \"stone.png\"\r\n}\r\n}\r\n";
    // Object 1 is shifted by 40 along x: object 0 covers x 0 to 20 and object 1 covers 40 to 60,
    // both at depths 100 to 120, so the two grids never share a vertex position.
    for (int object = 0; object < 2; ++object) {
        text += "*GEOMOBJECT {\r\n*MESH {\r\n*MESH_NUMVERTEX 9\r\n*MESH_NUMFACES 8\r\n";
        for (int j = 0, k = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i, ++k)
                // ASE (x, y, z) -> our (x, z, y): ASE y is our depth.
                text += "*MESH_VERTEX " + std::to_string(k) + " " + std::to_string(i * 10 + object * 40) + " " +
                        std::to_string(100 + j * 10) + " 0\r\n";
        for (int j = 0, f = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i) {
                // Rows hold three vertices, so the one in the next row is always 3 further on. For
                // j = 1, i = 0 this gives a = 3, b = 4, c = 6, d = 7 and the faces (3, 4, 6) and
                // (4, 7, 6), which share the edge 4-6 and can be joined into one strip.
                int a = j * 3 + i, b = a + 1, c = a + 3, d = a + 4;
                // Corners are stored as A, C, B.
                text += "*MESH_FACE " + std::to_string(f++) + ": A: " + std::to_string(a) + " B: " + std::to_string(b) +
                        " C: " + std::to_string(c) + "\r\n";
                text += "*MESH_FACE " + std::to_string(f++) + ": A: " + std::to_string(b) + " B: " + std::to_string(d) +
                        " C: " + std::to_string(c) + "\r\n";
            }
        // With the same axis swap as the vertices, the ASE normal (0, 0, 1) becomes our (0, 1, 0),
        // pointing up from the grid.
        for (int f = 0; f < 8; ++f) text += "*MESH_FACENORMAL " + std::to_string(f) + " 0 0 1\r\n";
        // The object number doubles as the material number, so object 1 takes the transparent blue
        // one.
        text += "}\r\n*MATERIAL_REF " + std::to_string(object) + "\r\n}\r\n";
    }
    return text;
}

std::size_t CountKind(const std::vector<WorldDraw>& draws, WorldDraw::Kind kind) {
    std::size_t n = 0;
    // The comparison yields 0 or 1, so adding it counts the matching draws.
    for (const auto& d : draws) n += d.kind == kind;
    return n;
}

}  // namespace

TEST(MeshNames, CacheNameCutsAtTheFirstDot) {
    EXPECT_EQ(CacheNameFor("Meshes\\Sphere.mesh"), "Meshes\\Sphere.cached");
    EXPECT_EQ(CacheNameFor("levels\\level1.meshworld"), "levels\\level1.cached");
    // Everything after the first dot is dropped, not just the extension, so names that differ only
    // after that dot share one cache name. The folder and the letter case are kept.
    EXPECT_EQ(CacheNameFor("Meshes\\ball.v2.mesh"), "Meshes\\ball.cached");
}

TEST_F(WorldFixture, MeshFileRoundTripIsIdentical) {
    // A null graphics pointer is enough for importing, packing and serialising; only the drawing
    // tests below create a device.
    Mesh mesh(nullptr);
    ASSERT_TRUE(mesh.ImportAseText(TwoObjectAse(), true));
    for (const auto& object : mesh.Data().objects) EXPECT_TRUE(object->stripped);
    EXPECT_TRUE(mesh.Data().packed);
    auto bytes = mesh.WriteMeshBytes();
    ASSERT_TRUE(bytes);
    Mesh back(nullptr);
    ASSERT_TRUE(back.ReadMeshBytes(*bytes));
    ASSERT_EQ(back.Data().objects.size(), 2u);
    for (std::size_t k = 0; k < 2; ++k) {
        const GeomObject& a = *mesh.Data().objects[k];
        const GeomObject& b = *back.Data().objects[k];
        // The strip counts must match before the inner loop, which indexes both lists with the
        // same s.
        ASSERT_EQ(a.strips.size(), b.strips.size());
        EXPECT_EQ(a.TriangleCount(), 8);
        EXPECT_EQ(b.TriangleCount(), 8);
        for (std::size_t s = 0; s < a.strips.size(); ++s) {
            // The comparison goes through StripVertices, so it covers the vertices each mesh
            // resolves for a strip rather than how the strip record refers to them. The
            // four-iterator std::equal also fails when the lengths differ.
            auto va = mesh.StripVertices(a.strips[s]), vb = back.StripVertices(b.strips[s]);
            EXPECT_TRUE(std::equal(va.begin(), va.end(), vb.begin(), vb.end()));
        }
        EXPECT_EQ(back.Data().materials[k].ToRecord(), mesh.Data().materials[k].ToRecord());
    }
    EXPECT_EQ(back.Data().materials[1].transparent, 1);
    EXPECT_EQ(back.Data().materials[1].textureName, "stone.png");
    EXPECT_EQ(back.Data().box.min, mesh.Data().box.min);
    EXPECT_EQ(back.Data().box.max, mesh.Data().box.max);
    // Writing the copy must give the same bytes again. Both sides are optionals, so a failed
    // second write would be empty and count as different.
    EXPECT_EQ(back.WriteMeshBytes(), bytes);
    // The ASE form reads back as the same triangles.
    auto scene = meshfile::ParseAse(meshfile::WriteAse(mesh.ToAseScene()));
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->objects[0].faces.size(), 8u);
}

TEST_F(WorldFixture, LoadPrefersTheMeshFileAndDrawsOneSubsetPerObject) {
    Mesh source(nullptr);
    ASSERT_TRUE(source.ImportAseText(TwoObjectAse(), true));
    // Only a .mesh file is put in place, and Load is then given its name without extension, in
    // lower case and with a backslash, so the lookup has to bridge all three differences.
    WriteContent("Meshes/Tile.mesh", *source.WriteMeshBytes());
    MakeGraphics();
    Mesh mesh(graphics.get());
    ASSERT_TRUE(mesh.Load("meshes\\tile", true));
    EXPECT_TRUE(mesh.Indexed());
    // The cache name keeps the spelling passed to Load, not the capitals of the file on disk.
    EXPECT_EQ(mesh.Data().cacheName, "meshes\\tile.cached");
    ASSERT_NE(mesh.Data().materials[1].texture, nullptr);  // loaded through the shared list (file absent)
    EXPECT_EQ(mesh.Data().materials[1].texture->name, "stone.png");
    // Clearing the recorder just before drawing leaves only the calls made by Draw to count.
    recorder->worldDraws.clear();
    mesh.Draw(nullptr);
    ASSERT_EQ(recorder->worldDraws.size(), 2u);
    EXPECT_EQ(recorder->worldDraws[0].kind, WorldDraw::Subset);
    // For a Subset draw, first holds the subset number, so the second object is subset 1.
    EXPECT_EQ(recorder->worldDraws[1].first, 1u);
    EXPECT_TRUE(recorder->worldDraws[1].alphaBlend);  // the transparent material blends
    // The cache is written below the cache directory and must not appear next to the content it
    // was built from.
    EXPECT_FALSE(platform::ResolveUnder(dir / "cache", "Meshes\\Tile.cached").empty());
    EXPECT_TRUE(platform::ResolveUnder(dir / "content", "Meshes\\Tile.cached").empty());

    MaterialList list;
    mesh.CollectMaterials(list);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Get(0)->d3d.diffuse.r, 1.0f);
    EXPECT_TRUE(list.Get(1)->translucent);
}

TEST_F(WorldFixture, LoadFallsBackToTheAseExportAndFailsWithoutEither) {
    std::string ase = TwoObjectAse();
    // No Soft.mesh exists, so Load can only succeed through the ASE text, and the result is still
    // indexed like a mesh read from .mesh.
    WriteContent("Meshes/Soft.ase", std::vector<std::uint8_t>(ase.begin(), ase.end()));
    MakeGraphics();
    Mesh mesh(graphics.get());
    ASSERT_TRUE(mesh.Load("Meshes\\Soft", true));
    EXPECT_TRUE(mesh.Indexed());
    EXPECT_NE(mesh.Data().objects[0]->objectMesh, nullptr);
    Mesh missing(graphics.get());
    EXPECT_FALSE(missing.Load("Meshes\\Nothing", true));
    // Five bytes end long before a whole mesh. There is no Broken.ase to fall back on either, so
    // Load fails and must leave no half-read objects behind.
    WriteContent("Meshes/Broken.mesh", {1, 0, 0, 0, 9});
    Mesh broken(graphics.get());
    EXPECT_FALSE(broken.Load("Meshes\\Broken", true));
    EXPECT_TRUE(broken.Data().objects.empty());
}

TEST_F(WorldFixture, DrawingPathsFollowHowTheMeshWasBuilt) {
    MakeGraphics();
    // All objects stripped, not indexed: strips from the vertex buffer.
    Mesh stripped(graphics.get());
    // ImportAseText alone does not index the mesh, unlike Load in the tests above, which is why
    // this one draws strips instead of subsets.
    ASSERT_TRUE(stripped.ImportAseText(TwoObjectAse(), true));
    EXPECT_TRUE(stripped.Data().compiled);
    recorder->worldDraws.clear();
    stripped.Draw(nullptr);
    std::size_t strips = 0;
    for (const auto& object : stripped.Data().objects) strips += object->strips.size();
    EXPECT_EQ(CountKind(recorder->worldDraws, WorldDraw::Buffer), strips);
    EXPECT_EQ(CountKind(recorder->worldDraws, WorldDraw::Memory), 0u);

    // One object cannot be stripped (a face given twice): the whole mesh draws from memory, faces as
    // one-triangle strips, and a material list is ignored.
    // A third object gives one face twice (a neighbour holding all three vertices of the start triangle).
    std::string ase = TwoObjectAse() +
                      "*GEOMOBJECT {\r\n*MESH {\r\n*MESH_NUMVERTEX 3\r\n*MESH_NUMFACES 2\r\n"
                      "*MESH_VERTEX 0 0 100 0\r\n*MESH_VERTEX 1 10 100 0\r\n*MESH_VERTEX 2 0 110 0\r\n"
                      "*MESH_FACE 0: A: 0 B: 1 C: 2\r\n*MESH_FACE 1: A: 0 B: 1 C: 2\r\n}\r\n*MATERIAL_REF 1\r\n}\r\n";
    Mesh mixed(graphics.get());
    ASSERT_TRUE(mixed.ImportAseText(ase, true));
    // One object left unstripped is enough to keep the whole mesh from being compiled, even though
    // the other two did become strips.
    EXPECT_FALSE(mixed.Data().compiled);
    EXPECT_TRUE(mixed.Data().objects[1]->stripped);
    EXPECT_FALSE(mixed.Data().objects[2]->stripped);
    MaterialList list;
    Material green;
    green.d3d.diffuse = {0, 1, 0, 1};
    // The list has entries at indices 0 and 1, the materials the objects refer to, so if the green
    // does not show up it is because the list was ignored, not because it was too short.
    list.Add(green);
    list.Add(green);
    recorder->worldDraws.clear();
    recorder->draws.clear();
    mixed.Draw(&list);
    EXPECT_EQ(CountKind(recorder->worldDraws, WorldDraw::Buffer), 0u);
    // Objects 0 and 1 give one memory draw per strip; the 2 is one draw for each of the third
    // object's faces.
    EXPECT_EQ(CountKind(recorder->worldDraws, WorldDraw::Memory), mixed.Data().objects[0]->strips.size() +
                                                                      mixed.Data().objects[1]->strips.size() + 2);
    ASSERT_EQ(mixed.Data().objects[2]->faces.size(), 2u);
    // The current material is the one set last, by the third object, which refers to blue material
    // 1.
    EXPECT_EQ(graphics->currentMaterial.d3d.diffuse.b, 1.0f);  // the object's own blue, not the list's green
}

TEST_F(WorldFixture, DrawSkipsMeshesOutsideTheView) {
    MakeGraphics();
    Mesh mesh(graphics.get());
    ASSERT_TRUE(mesh.ImportAseText(TwoObjectAse(), true));
    EXPECT_TRUE(mesh.IsVisible());
    Matrix behind;
    // The grids sit at z 100 to 120, so this moves them to -900 to -880, well behind the camera.
    behind.Translate(0, 0, -1000);
    recorder->worldDraws.clear();
    mesh.DrawAt(behind, nullptr);
    EXPECT_TRUE(recorder->worldDraws.empty());
    // IsVisible was true before the draw and is false after it, so its answer follows the
    // placement given to DrawAt.
    EXPECT_FALSE(mesh.IsVisible());
}
