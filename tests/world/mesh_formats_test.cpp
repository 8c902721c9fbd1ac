// The binary formats: round trips, and clean rejection of truncated or corrupt bytes.
#include "world/mesh_formats.h"

#include <cstring>

#include <gtest/gtest.h>

#include "support/memory_limit.h"

using namespace meshfile;

namespace {

// Writes sample structures to bytes, reads them back and compares, then damages such bytes and
// expects the readers to refuse them. The Sample functions fill the structures, the Write
// functions turn them into bytes, and PutInt overwrites one integer field at an offset worked out
// from the layout. Where the writer itself refuses a structure, as with too deep a node tree, the
// bytes for the reader are put together by hand. The last test limits the memory a read may take,
// not its outcome.
MeshVertex V(float x, float y, float z, float u = 0, float v = 0) { return {x, y, z, 0, 1, 0, u, v}; }

// The four colours differ from each other, so a reader or writer that swaps two of them fails the
// equality check. Exact comparison works because floats are stored bit for bit.
MaterialRecord SampleMaterial(const char* texture) {
    MaterialRecord m;
    m.ambient = {0.1f, 0.2f, 0.3f, 1};
    m.diffuse = {0.4f, 0.5f, 0.6f, 0.5f};
    m.specular = {0.7f, 0.8f, 0.9f, 1};
    m.emissive = {0, 0.25f, 0, 1};
    m.power = 12.5f;
    m.reflect = true;
    m.texture = texture;
    return m;
}

// The first object has strips of different lengths, four and three vertices; the second has no
// name, texture or strips, so empty strings and zero counts are written and read too.
MeshFile SampleMesh() {
    MeshFile file;
    MeshFileObject a;
    a.name = "N:GLASS wall";
    a.position = {1, 2, 3};
    a.material = SampleMaterial("textures\\glass.png");
    a.strips = {{V(0, 0, 0), V(1, 0, 0), V(0, 0, 1), V(1, 0, 1, 0.5f, 0.5f)}, {V(5, 5, 5), V(6, 5, 5), V(5, 6, 5)}};
    MeshFileObject b;
    b.material = SampleMaterial("");
    b.material.reflect = false;
    file.objects = {a, b};
    file.box.min = {0, 0, 0};
    file.box.max = {6, 6, 5};
    return file;
}

WorldFile SampleWorld() {
    WorldFile w;
    // One point has no material and the other has one, which covers both states of the optional
    // field.
    WorldFilePoint start{"START1", {10, 20, 30}, {0, 90, 0}, std::nullopt};
    WorldFilePoint prop{"PROP", {1, 2, 3}, {4, 5, 6}, SampleMaterial("textures\\flag.png")};
    w.points = {start, prop};
    w.paths = {{"CAMERALOCUS", {{0, 0, 0}, {100, 0, 0}, {100, 0, 100}}}};
    WorldFileLight sun;
    sun.type = 0;
    sun.position = {0, 1000, 0};
    sun.direction = {0, -1, 0.5f};
    sun.colour = {1, 0.9f, 0.8f};
    w.lights = {sun};
    w.fog = {0.5f, 0.6f, 0.7f};
    w.ambient = {0.2f, 0.2f, 0.25f};
    for (int i = 0; i < 8; ++i) w.vertices.push_back(V(float(i), 0, float(i % 2)));
    WorldFileNode left, right;
    left.box.min = {0, 0, 0};
    left.box.max = {3, 0, 1};
    // A strip is {triangle count, first vertex} and uses count + 2 entries of the shared table:
    // {2, 0} takes vertices 0 to 3, and {1, 5} below takes 5 to 7, the last of the eight.
    left.objects = {{"FLOOR", SampleMaterial(""), {{2, 0}}}};
    right.box.min = {4, 0, 0};
    right.box.max = {7, 0, 1};
    right.objects = {{"E:GOAL", SampleMaterial("textures\\goal.png"), {{1, 4}, {1, 5}}}};
    w.root.box.min = {0, 0, 0};
    w.root.box.max = {7, 0, 1};
    w.root.children = {left, right};
    return w;
}

// Copies bytes instead of writing through an int pointer because names of varying length can leave
// a field unaligned. The caller must keep offset + 4 within the buffer.
void PutInt(std::vector<std::uint8_t>& bytes, std::size_t offset, std::int32_t value) {
    std::memcpy(bytes.data() + offset, &value, 4);
}

}  // namespace

TEST(MeshFormats, RoundTripsAreIdentical) {
    MeshFile mesh = SampleMesh();
    auto meshBytes = WriteMeshFile(mesh);
    ASSERT_TRUE(meshBytes);
    auto meshBack = ReadMeshFile(*meshBytes);
    ASSERT_TRUE(meshBack);
    EXPECT_EQ(*meshBack, mesh);

    WorldFile world = SampleWorld();
    auto worldBytes = WriteWorldFile(world);
    ASSERT_TRUE(worldBytes);
    auto worldBack = ReadWorldFile(*worldBytes);
    ASSERT_TRUE(worldBack);
    EXPECT_EQ(*worldBack, world);

    CacheFile cache;
    cache.vertices = {V(0, 0, 0), V(1, 0, 0), V(0, 1, 0), V(1, 1, 0)};
    cache.indices = {0, 1, 2, 2, 1, 3};
    // One subset id per triangle, so six indices need two entries.
    cache.attributes = {0, 1};
    auto cacheBack = ReadCacheFile(WriteCacheFile(cache));
    ASSERT_EQ(cacheBack.status, CacheStatus::Loaded);
    EXPECT_EQ(cacheBack.cache, cache);
}

TEST(MeshFormats, CacheHeaderDecidesStatus) {
    CacheFile cache;
    cache.vertices = {V(0, 0, 0), V(1, 0, 0), V(0, 1, 0)};
    cache.indices = {0, 1, 2};
    cache.attributes = {0};
    auto bytes = WriteCacheFile(cache);
    std::int32_t magic = 0;
    float version = 0;
    std::memcpy(&magic, bytes.data(), 4);
    std::memcpy(&version, bytes.data() + 4, 4);
    EXPECT_EQ(magic, 48879);
    EXPECT_EQ(version, 3.6f);

    EXPECT_EQ(ReadCacheFile(bytes, 3.5f).status, CacheStatus::WrongVersion);
    auto badMagic = bytes;
    // One less than the 48879 checked above, with the rest of the header left valid.
    PutInt(badMagic, 0, 0xBEEE);
    EXPECT_EQ(ReadCacheFile(badMagic).status, CacheStatus::WrongMagic);
    // Empty input counts as a wrong magic, not as corrupt, since there is no header to recognise.
    EXPECT_EQ(ReadCacheFile(std::span<const std::uint8_t>()).status, CacheStatus::WrongMagic);
}

TEST(MeshFormats, EveryTruncationIsRejected) {
    auto mesh = *WriteMeshFile(SampleMesh());
    auto world = *WriteWorldFile(SampleWorld());
    CacheFile cacheContent;
    cacheContent.vertices = {V(0, 0, 0), V(1, 0, 0), V(0, 1, 0)};
    cacheContent.indices = {0, 1, 2};
    cacheContent.attributes = {0};
    auto cache = WriteCacheFile(cacheContent);
    for (std::size_t n = 0; n < mesh.size(); ++n)
        EXPECT_FALSE(ReadMeshFile(std::span(mesh.data(), n))) << "mesh cut at " << n;
    for (std::size_t n = 0; n < world.size(); ++n)
        EXPECT_FALSE(ReadWorldFile(std::span(world.data(), n))) << "world cut at " << n;
    // Starts at 8, the size of magic and version: only with a whole, matching header does a short
    // file count as Corrupt.
    for (std::size_t n = 8; n < cache.size(); ++n)
        EXPECT_EQ(ReadCacheFile(std::span(cache.data(), n)).status, CacheStatus::Corrupt) << "cache cut at " << n;
}

// Byte offsets into the sample files, computed from the layout.
TEST(MeshFormats, CorruptFieldsAreRejected) {
    struct Case {
        const char* what;
        std::size_t offset;
        std::int32_t value;
    };
    // .mesh: [0] object count; [4] name length of object 0.
    const auto mesh = *WriteMeshFile(SampleMesh());
    const Case meshCases[] = {
        {"negative object count", 0, -1},
        {"object count beyond the bytes", 0, 0x7FFFFFFF},
        {"negative name length", 4, -5},
        {"name longer than 256", 4, 257},
    };
    for (const Case& c : meshCases) {
        // A fresh copy for each case, so exactly one field is wrong at a time.
        auto bytes = mesh;
        PutInt(bytes, c.offset, c.value);
        EXPECT_FALSE(ReadMeshFile(bytes)) << c.what;
    }

    // .meshworld: a world of one leaf with one strip; locate fields from the end of the file.
    WorldFile small;
    for (int i = 0; i < 4; ++i) small.vertices.push_back(V(float(i), 0, 0));
    // The strip needs 2 + 2 = 4 vertices, the whole table, so moving its start to 1 is already one
    // too far. Being the last thing written, it puts its two integers in the final eight bytes.
    small.root.objects = {{"A", MaterialRecord{}, {{2, 0}}}};
    const auto world = *WriteWorldFile(small);
    const std::size_t firstVertexAt = world.size() - 4, triangleCountAt = world.size() - 8;
    const std::size_t vertexCountAt = 4 + 4 + 4 + 24;  // points, paths, lights, colours
    // The huge triangle count guards the range check itself: 0x7FFFFFFF + 2 overflows a signed
    // 32-bit integer, and a wrapped negative sum would seem to fit the table.
    const Case worldCases[] = {
        {"strip past the vertex table", firstVertexAt, 1},
        {"strip starting past the table", firstVertexAt, 100},
        {"negative first vertex", firstVertexAt, -1},
        {"huge triangle count", triangleCountAt, 0x7FFFFFFF},
        {"zero triangles", triangleCountAt, 0},
        {"negative point count", 0, -1},
        {"point count beyond the bytes", 0, 1000000},
        {"vertex count beyond the bytes", vertexCountAt, 1000000},
        // After the 4 vertices: root box, child count, object count, then the object's name length.
        {"object name longer than 256", vertexCountAt + 4 + 4 * 32 + 24 + 4 + 4, 300},
        {"negative object count", vertexCountAt + 4 + 4 * 32 + 24 + 4, -2},
    };
    for (const Case& c : worldCases) {
        auto bytes = world;
        PutInt(bytes, c.offset, c.value);
        EXPECT_FALSE(ReadWorldFile(bytes)) << c.what;
    }

    // .cached: [8] vertex count, [12 + 3*32] index count, indices after it.
    CacheFile cacheContent;
    cacheContent.vertices = {V(0, 0, 0), V(1, 0, 0), V(0, 1, 0)};
    cacheContent.indices = {0, 1, 2};
    cacheContent.attributes = {0};
    const auto cache = WriteCacheFile(cacheContent);
    const std::size_t indexCountAt = 12 + 3 * 32;
    auto notTriangles = cache;
    PutInt(notTriangles, indexCountAt, 2);
    EXPECT_EQ(ReadCacheFile(notTriangles).status, CacheStatus::Corrupt);
    auto indexPastVertices = cache;
    // Changes the low byte of the first index from 0 to 3, one past the last of the three
    // vertices.
    indexPastVertices[indexCountAt + 4] = 3;
    EXPECT_EQ(ReadCacheFile(indexPastVertices).status, CacheStatus::Corrupt);
    auto hugeVertexCount = cache;
    // At 32 bytes a vertex this is 2^35 bytes, which wraps to 0 in 32-bit arithmetic and would
    // then pass a size check.
    PutInt(hugeVertexCount, 8, 0x40000000);
    EXPECT_EQ(ReadCacheFile(hugeVertexCount).status, CacheStatus::Corrupt);
    auto negativeSubset = cache;
    // The file ends with the subset ids, so the last four bytes are the id of the only triangle.
    PutInt(negativeSubset, cache.size() - 4, -1);
    EXPECT_EQ(ReadCacheFile(negativeSubset).status, CacheStatus::Corrupt);
}

TEST(MeshFormats, WorldLightsOfOtherTypesCarryNoData) {
    WorldFile w;
    WorldFileLight point;
    point.type = 1;
    WorldFileLight sun;
    // The type is left at its default; the size check below counts this light as type 0, with its
    // 36 bytes of data.
    sun.colour = {1, 1, 1};
    w.lights = {point, sun};
    auto bytes = *WriteWorldFile(w);
    // points, paths, light count, type 1 (no data), type 0 with 9 floats, fog, ambient, vertices, root.
    EXPECT_EQ(bytes.size(), 4u + 4 + 4 + 4 + (4 + 36) + 24 + 4 + 24 + 4 + 4);
    auto back = ReadWorldFile(bytes);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->lights.size(), 2u);
    EXPECT_EQ(back->lights[0].type, 1);
    EXPECT_EQ(back->lights[1].colour, sun.colour);
}

TEST(MeshFormats, WritersRefuseWhatTheReadersWouldReject) {
    MeshFile mesh = SampleMesh();
    mesh.objects[0].name = std::string(300, 'x');
    EXPECT_FALSE(WriteMeshFile(mesh));

    WorldFile world = SampleWorld();
    world.root.children[1].objects[0].strips.push_back({3, 6});  // 5 vertices from 6: past the 8 of the table
    EXPECT_FALSE(WriteWorldFile(world));

    WorldFile mixed = SampleWorld();
    // The root already has children, and a node may not hold both children and objects.
    mixed.root.objects.push_back({"X", MaterialRecord{}, {}});
    EXPECT_FALSE(WriteWorldFile(mixed));
}

TEST(MeshFormats, DeepNodeTreesAreRejected) {
    WorldFile w;
    WorldFileNode* node = &w.root;
    // Runs kMaxNodeDepth + 1 times, so the chain ends one level below the limit.
    for (int depth = 0; depth <= kMaxNodeDepth; ++depth) {
        node->children.resize(1);
        // Stays valid as the chain grows, because the next step resizes the new node's own list,
        // not the one it lives in.
        node = &node->children[0];
    }
    EXPECT_FALSE(WriteWorldFile(w));
    // Hand-made: a chain of single-child nodes deeper than the limit.
    std::vector<std::uint8_t> bytes(4 * 3 + 24 + 4, 0);
    for (int depth = 0; depth < kMaxNodeDepth + 10; ++depth) {
        bytes.insert(bytes.end(), 24, 0);
        std::int32_t one = 1;
        bytes.insert(bytes.end(), reinterpret_cast<std::uint8_t*>(&one), reinterpret_cast<std::uint8_t*>(&one) + 4);
    }
    bytes.insert(bytes.end(), 24 + 4 + 4, 0);
    EXPECT_FALSE(ReadWorldFile(bytes));
}

// Every level of a node tree may claim as many children as the bytes left could hold; a reader that sized
// each child list before reading it would reserve those bytes again at every level (a 4 MiB file would
// need some 600 MB). Reading must stay within a small multiple of the file.
TEST(MeshFormats, NestedCountsReserveNoMoreThanTheFileHolds) {
    constexpr std::size_t kFileBytes = std::size_t{4} << 20;
    std::vector<std::uint8_t> bytes(4 * 3 + 24 + 4, 0);  // no points, paths, lights; colours; no vertices
    for (int depth = 0; depth < kMaxNodeDepth; ++depth) {
        bytes.insert(bytes.end(), 24, 0);
        // The largest count the file could still hold: the bytes left after this 4-byte field,
        // divided by the 32 of an empty leaf (24 for the box, 4 for each of two counts). At depth
        // 0, 64 bytes are already written, so (4194304 - 64 - 4) / 32 gives 131069.
        const auto claimed = static_cast<std::int32_t>((kFileBytes - bytes.size() - 4) / 32);
        bytes.insert(bytes.end(), reinterpret_cast<const std::uint8_t*>(&claimed),
                     reinterpret_cast<const std::uint8_t*>(&claimed) + 4);
    }
    bytes.resize(kFileBytes, 0);  // empty leaves (box, no children, no objects) fill the rest
    // The limit of 96 MiB is 24 times the file. The read's result is dropped, so accepting or
    // refusing the bytes makes no difference here.
    EXPECT_WITHIN_MEMORY(std::size_t{96} << 20, [&] {
        (void)ReadWorldFile(bytes);
        return true;
    });
}
