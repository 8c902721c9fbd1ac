// IndexedMeshBuilder: sharing within a subset, one winding for strips, and the ".cached" file's life.
#include "world/indexed_mesh_builder.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/file_io.h"
#include "platform/paths.h"
#include "support/test_dir.h"

using meshfile::MeshVertex;

namespace {

MeshVertex V(float x, float y, float u = 0) { return {x, y, 0, 0, 0, -1, u, 0}; }

class IndexedMeshBuilderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir.Path() / "content" / "Meshes");
        std::filesystem::create_directories(dir.Path() / "cache");
        std::filesystem::create_directories(dir.Path() / "user");
        platform::SetRoots({dir / "content", dir / "user", dir / "cache", dir / "config"});
        IndexedMeshBuilder::writeCaches = true;
        device = platform::CreateNullDevice(64, 64);
    }
    void TearDown() override { IndexedMeshBuilder::writeCaches = false; }

    // Two subsets: a strip of four vertices where the fourth repeats the first's position with another u,
    // then a triangle repeating the first vertex exactly.
    static void Feed(IndexedMeshBuilder& builder) {
        builder.BeginSubset(0);
        const MeshVertex strip[] = {V(0, 0), V(1, 0), V(0, 1), V(0, 0, 0.5f)};
        builder.AddStrip(strip);
        builder.BeginSubset(1);
        const MeshVertex triangle[] = {V(0, 0), V(1, 0), V(1, 1)};
        builder.AddStrip(triangle);
    }

    TestDir dir;
    std::unique_ptr<platform::GpuDevice> device;
};

}  // namespace

TEST_F(IndexedMeshBuilderTest, SharesOnlyExactVerticesWithinASubset) {
    IndexedMeshBuilder::writeCaches = false;
    IndexedMeshBuilder builder(nullptr, false, 64, "");
    Feed(builder);
    const auto& data = builder.Data();
    // Subset 0: 4 distinct vertices (the texture seam stays apart); subset 1 starts its own three.
    EXPECT_EQ(data.vertices.size(), 7u);
    // Even strip triangles keep (i, i+1, i+2), odd ones become (i, i+2, i+1): one winding for all.
    EXPECT_EQ(data.indices, (std::vector<std::uint16_t>{0, 1, 2, 1, 3, 2, 4, 5, 6}));
    EXPECT_EQ(data.attributes, (std::vector<std::int32_t>{0, 0, 1}));
    EXPECT_EQ(builder.Finish(), nullptr);  // no device
}

TEST_F(IndexedMeshBuilderTest, FinishGivesAMeshWithOneSubsetPerId) {
    IndexedMeshBuilder::writeCaches = false;
    IndexedMeshBuilder builder(device.get(), false, 64, "");
    Feed(builder);
    auto mesh = builder.Finish();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->VertexCount(), 7u);
    EXPECT_EQ(mesh->SubsetFaceCount(0), 2u);
    EXPECT_EQ(mesh->SubsetFaceCount(1), 1u);
}

TEST_F(IndexedMeshBuilderTest, CacheIsWrittenThenUsedInsteadOfTheInput) {
    const std::string name = "Meshes\\Thing.cached";
    meshfile::CacheFile written;
    {
        IndexedMeshBuilder builder(device.get(), false, 64, name);
        EXPECT_FALSE(builder.CacheLoaded());
        Feed(builder);
        ASSERT_NE(builder.Finish(), nullptr);
        written = builder.Data();
    }
    const std::string cachePath = dir / "cache/Meshes/Thing.cached";
    ASSERT_TRUE(std::filesystem::exists(cachePath));
    EXPECT_FALSE(std::filesystem::exists(dir / "content/Meshes/Thing.cached"));

    // A cache with the right version is used even if the input changed: the new vertices are ignored.
    IndexedMeshBuilder again(device.get(), false, 64, name);
    EXPECT_TRUE(again.CacheLoaded());
    again.BeginSubset(0);
    again.AddVertex(V(9, 9));
    EXPECT_EQ(again.Data(), written);
    auto mesh = again.Finish();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->SubsetFaceCount(0), 2u);
}

TEST_F(IndexedMeshBuilderTest, WrongOrCorruptCachesAreRebuiltAndRewritten) {
    meshfile::CacheFile other;
    other.vertices = {V(5, 5), V(6, 5), V(5, 6)};
    other.indices = {0, 1, 2};
    other.attributes = {0};
    auto corrupt = meshfile::WriteCacheFile(other);
    corrupt.resize(corrupt.size() - 2);
    const std::vector<std::vector<std::uint8_t>> bad = {
        meshfile::WriteCacheFile(other, 3.5f),  // another version
        corrupt,                                 // right header, truncated body
        {1, 2, 3, 4, 5, 6, 7, 8},                // not a cache at all
    };
    const std::string path = dir / "content/Meshes/Old.cached";
    for (std::size_t i = 0; i < bad.size(); ++i) {
        SCOPED_TRACE(i);
        std::filesystem::remove_all(dir / "cache");
        ASSERT_TRUE(platform::WriteFileAtomic(path, bad[i]));
        {
            IndexedMeshBuilder builder(device.get(), false, 64, "meshes\\old.cached");
            EXPECT_FALSE(builder.CacheLoaded());
            Feed(builder);
            builder.Finish();
        }
        auto rewritten = platform::ReadFile(dir / "cache/meshes/old.cached", platform::ContentKind::Mesh);
        ASSERT_TRUE(rewritten);
        auto back = meshfile::ReadCacheFile(*rewritten);
        EXPECT_EQ(back.status, meshfile::CacheStatus::Loaded);
        EXPECT_EQ(back.cache.vertices.size(), 7u);
    }
    // The cache beside the content is read when the cache root has none.
    std::filesystem::remove_all(dir / "cache");
    ASSERT_TRUE(platform::WriteFileAtomic(path, meshfile::WriteCacheFile(other)));
    IndexedMeshBuilder fromContent(device.get(), false, 64, "Meshes\\Old.cached");
    EXPECT_TRUE(fromContent.CacheLoaded());
    EXPECT_EQ(fromContent.Data(), other);
}

TEST_F(IndexedMeshBuilderTest, MeshesTooLargeForTheFileAreBuiltButNotCached) {
    const std::size_t triangles = 0x10000 / 3 + 10;
    {
        IndexedMeshBuilder builder(device.get(), false, triangles * 3 + 8, "Meshes\\Big.cached");
        builder.BeginSubset(0);
        for (std::size_t t = 0; t < triangles; ++t)
            for (int k = 0; k < 3; ++k) builder.AddVertex(V(float(t), float(k)));
        auto mesh = builder.Finish();
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->VertexCount(), triangles * 3);
        // The GPU mesh keeps the full indices.
        auto indices = mesh->Indices();
        EXPECT_EQ(*std::max_element(indices.begin(), indices.end()), triangles * 3 - 1);
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "cache/Meshes/Big.cached"));
}
