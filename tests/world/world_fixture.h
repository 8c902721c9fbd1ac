// Shared fixture of the mesh and mesh world tests: content, user and cache roots in a fresh directory, a
// Graphics on a recording null device that also records indexed and vertex-buffer draws with the state
// they were made in, and small worlds built in code.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/graphics.h"
#include "graphics/recording_device.h"
#include "platform/file_io.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "support/test_dir.h"
#include "world/indexed_mesh_builder.h"
#include "world/mesh_world.h"

struct WorldDraw {
    enum Kind { Subset, Buffer, Memory } kind;
    std::uint32_t first;   // subset id, or first vertex
    std::size_t count;     // triangles (0 for subsets)
    bool depthWrite;
    platform::StencilOp stencilPass;
    bool alphaBlend;
};

class WorldRecordingDevice : public RecordingDevice {
public:
    using RecordingDevice::RecordingDevice;
    std::vector<WorldDraw> worldDraws;

    void DrawSubset(platform::GpuMesh& mesh, std::uint32_t attribute) override {
        worldDraws.push_back(Record(WorldDraw::Subset, attribute, 0));
        RecordingDevice::DrawSubset(mesh, attribute);
    }
    void DrawPrimitive(platform::PrimitiveType type, std::size_t start, std::size_t count) override {
        worldDraws.push_back(Record(WorldDraw::Buffer, static_cast<std::uint32_t>(start), count));
        RecordingDevice::DrawPrimitive(type, start, count);
    }
    void DrawPrimitiveFromMemory(platform::PrimitiveType type, std::size_t count, const void* vertices,
                                 std::size_t stride) override {
        worldDraws.push_back(Record(WorldDraw::Memory, 0, count));
        RecordingDevice::DrawPrimitiveFromMemory(type, count, vertices, stride);
    }

private:
    WorldDraw Record(WorldDraw::Kind kind, std::uint32_t first, std::size_t count) const {
        const platform::RenderState& s = State();
        return {kind, first, count, s.depthWrite, s.stencilPass, s.alphaBlend};
    }
};

class WorldFixture : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetHeadless(true);
        for (const char* sub : {"content", "user", "cache", "config"}) std::filesystem::create_directories(dir.Path() / sub);
        platform::SetRoots({dir / "content", dir / "user", dir / "cache", dir / "config"});
        IndexedMeshBuilder::writeCaches = true;
    }
    void TearDown() override {
        IndexedMeshBuilder::writeCaches = false;
        graphics.reset();
    }

    Graphics& MakeGraphics() {
        graphics = std::make_unique<Graphics>(nullptr, true);
        graphics->SetDeviceFactory([this](platform::Window*, int w, int h, std::string*) {
            auto device = std::make_unique<WorldRecordingDevice>(platform::CreateNullDevice(w, h));
            recorder = device.get();
            return device;
        });
        graphics->Initialize(nullptr, 800, 600, false);
        return *graphics;
    }

    // A file below the content root (parent directories created).
    void WriteContent(const std::string& relative, const std::vector<std::uint8_t>& bytes) {
        std::filesystem::path path = dir.Path() / "content" / relative;
        std::filesystem::create_directories(path.parent_path());
        ASSERT_TRUE(platform::WriteFileAtomic(path.string(), bytes));
    }

    TestDir dir;
    std::unique_ptr<Graphics> graphics;
    WorldRecordingDevice* recorder = nullptr;
};

inline MeshVertex Up(float x, float y, float z, float u = 0, float v = 0) { return {x, y, z, 0, 1, 0, u, v}; }

inline MeshMaterial ColourMaterial(float r, float g, float b, float a = 1.0f) {
    MeshMaterial m;
    m.material.diffuse = {r, g, b, a};
    m.material.ambient = {r, g, b, 1};
    m.transparent = a != 1.0f ? 1 : 0;
    return m;
}

// A world as a ".meshworld" would give it: a root with two leaves. Leaf 0 (box x 0..100, z 100..200) holds
// "FLOOR", "E:TRIGGER", "T:WATER (WANTZ)" and "N:GLASS PANE"; leaf 1 (box x 0..100, z -1100..-1000, behind
// the default camera) holds "O:SIGN" and "FAR". Each object is one two-triangle strip of the shared table
// (a quad at y = 0, normals up); points, paths and one light complete it.
inline std::vector<std::uint8_t> SampleWorldBytes() {
    meshfile::WorldFile w;
    w.points = {{"START1", {10, 20, 150}, {0, 90, 0}, std::nullopt},
                {"Flag", {1, 2, 3}, {4, 5, 6}, meshfile::MaterialRecord{{1, 0, 0, 1}, {0, 1, 0, 1}, {}, {}, 5, true, ""}}};
    w.paths = {{"CameraLocus", {{0, 7, 0}, {100, 7, 0}, {100, 7, 100}, {0, 7, 100}}}};
    meshfile::WorldFileLight sun;
    sun.position = {0, 1000, 0};
    sun.direction = {0, -1, 0};
    sun.colour = {1, 0.5f, 0.25f};
    meshfile::WorldFileLight point;
    point.type = 2;
    w.lights = {point, sun};
    w.fog = {0.5f, 0.5f, 0.6f};
    w.ambient = {0.3f, 0.3f, 0.3f};
    auto quad = [&](float x0, float z0) {
        std::int32_t first = static_cast<std::int32_t>(w.vertices.size());
        w.vertices.push_back(Up(x0, 0, z0));
        w.vertices.push_back(Up(x0, 0, z0 + 10));
        w.vertices.push_back(Up(x0 + 10, 0, z0));
        w.vertices.push_back(Up(x0 + 10, 0, z0 + 10));
        return meshfile::WorldFileStrip{2, first};
    };
    meshfile::MaterialRecord opaque{{0.2f, 0.2f, 0.2f, 1}, {1, 1, 1, 1}, {}, {}, 0, false, ""};
    meshfile::MaterialRecord clear{{0.2f, 0.2f, 0.2f, 0.5f}, {1, 1, 1, 0.5f}, {}, {}, 0, false, ""};
    meshfile::WorldFileNode near, far;
    near.box.min = {0, 0, 100};
    near.box.max = {100, 0, 200};
    near.objects = {{"FLOOR", opaque, {quad(0, 100)}},
                    {"E:TRIGGER", opaque, {quad(20, 100)}},
                    {"T:WATER (WANTZ)", clear, {quad(40, 100)}},
                    {"N:GLASS PANE", clear, {quad(60, 100)}}};
    far.box.min = {0, 0, -1100};
    far.box.max = {100, 0, -1000};
    far.objects = {{"O:SIGN", opaque, {quad(0, -1100)}}, {"FAR", opaque, {quad(20, -1100)}}};
    w.root.box.min = {0, 0, -1100};
    w.root.box.max = {100, 0, 200};
    w.root.children = {near, far};
    return *meshfile::WriteWorldFile(w);
}
