// Indexed mesh building and the ".cached" file (see indexed_mesh_builder.h).
#include "world/indexed_mesh_builder.h"

#include <cstdlib>
#include <cstring>

#include "app/debug_log.h"
#include "platform/file_io.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "world/vertex_key.h"

// Merges equal triangle corners into one vertex array with indices and a subset id per triangle,
// then has the GPU device make a mesh of them. The constructor first tries the cache; when that
// loads, AddVertex does nothing and Finish uploads the cached arrays as they are. Otherwise the
// order is BeginSubset, that subset's corners through AddVertex or AddStrip, and at the end
// Finish. Finish copies the optimised order back into data, which the destructor writes out, so it
// must run before the builder is destroyed.
bool IndexedMeshBuilder::writeCaches = false;

// Defined here so that the header needs no vertex_key.h. Destroying the unique_ptr needs the full
// type, so the destructor must stay in this file too.
struct IndexedMeshBuilder::Lookup {
    meshfile::VertexLookup vertices;
};

std::string IndexedMeshBuilder::CacheReadPath(const std::string& cacheName) {
    const std::string& cacheRoot = platform::GetRoots().cache;
    if (!cacheRoot.empty()) {
        std::string path = platform::ResolveUnder(cacheRoot, cacheName);
        if (!path.empty()) return path;
    }
    return platform::ResolveRead(cacheName);
}

std::string IndexedMeshBuilder::CacheWritePath(const std::string& cacheName) {
    return platform::ResolveCacheWrite(cacheName);
}

IndexedMeshBuilder::IndexedMeshBuilder(platform::GpuDevice* device, bool dynamicMeshes, std::size_t capacity,
                                       std::string cacheName)
    : device(device), dynamicMeshes(dynamicMeshes), capacity(capacity), cacheName(std::move(cacheName)),
      lookup(std::make_unique<Lookup>()) {
    // The parameter of the same name was moved from in the initialiser list, so the body must read
    // the member through this.
    if (this->cacheName.empty()) return;
    std::string path = CacheReadPath(this->cacheName);
    if (path.empty()) return;
    auto bytes = platform::ReadFile(path, platform::ContentKind::Mesh);
    if (!bytes) return;
    auto result = meshfile::ReadCacheFile(*bytes);
    switch (result.status) {
        case meshfile::CacheStatus::Loaded:
            cacheLoaded = true;
            data = std::move(result.cache);
            break;
        case meshfile::CacheStatus::WrongVersion:
            gDebugLog.Log("Bad Cache Version");
            break;
        case meshfile::CacheStatus::Corrupt:
            gDebugLog.Log("Corrupt cache ignored: %s", path.c_str());
            break;
        case meshfile::CacheStatus::WrongMagic:
        case meshfile::CacheStatus::Missing:
            break;
    }
    if (!cacheLoaded) {
        data.vertices.reserve(capacity);
        data.indices.reserve(capacity);
        data.attributes.reserve(capacity / 3);
    }
}

IndexedMeshBuilder::~IndexedMeshBuilder() {
    if (cacheLoaded || !writeCaches || cacheName.empty()) return;
    // Indices count from 0, so 65,536 vertices still fit, with 65,535 as the highest index; one
    // vertex more would wrap to 0 in data.indices.
    if (data.vertices.size() > 0x10000) {
        gDebugLog.Log("Cache not written (%zu vertices do not fit 16-bit indices): %s", data.vertices.size(),
                      cacheName.c_str());
        return;
    }
    std::string path = CacheWritePath(cacheName);
    if (path.empty() || !platform::WriteFileAtomic(path, meshfile::WriteCacheFile(data)))
        gDebugLog.Log("Cache could not be written: %s", cacheName.c_str());
}

void IndexedMeshBuilder::BeginSubset(std::int32_t id) {
    subset = id;
    subsetStart = data.vertices.size();
    lookup->vertices.Clear();
}

void IndexedMeshBuilder::AddVertex(const meshfile::MeshVertex& vertex) {
    if (cacheLoaded) return;
    std::uint32_t index = lookup->vertices.Find(vertex);
    if (index == meshfile::VertexLookup::kNone) {
        index = static_cast<std::uint32_t>(data.vertices.size());
        data.vertices.push_back(vertex);
        lookup->vertices.Add(vertex, index);
        // The check follows the append, so a capacity of 100 ends the program at the 100th
        // distinct vertex; callers must pass at least one more than they need.
        if (data.vertices.size() >= capacity) {
            platform::ShowMessageBox("Oops", "Too many vertices");
            std::exit(0);
        }
    }
    // The file keeps 16-bit indices; the full index lives in the GPU mesh (see Finish).
    wideIndices.push_back(index);
    // Index 70,000 is stored here as 4,464, while wideIndices keeps the full value. Both arrays
    // grow together, so position i means the same corner in each.
    data.indices.push_back(static_cast<std::uint16_t>(index));
    if (data.indices.size() % 3 == 0) data.attributes.push_back(subset);
}

void IndexedMeshBuilder::AddStrip(std::span<const meshfile::MeshVertex> strip) {
    // A strip of five gives (0,1,2), (1,3,2) and (2,3,4). Writing the bound as i + 2 < size avoids
    // unsigned wrap, so a strip of fewer than three vertices adds nothing.
    for (std::size_t i = 0; i + 2 < strip.size(); ++i) {
        AddVertex(strip[i]);
        if (i % 2 == 0) {
            AddVertex(strip[i + 1]);
            AddVertex(strip[i + 2]);
        } else {
            AddVertex(strip[i + 2]);
            AddVertex(strip[i + 1]);
        }
    }
}

std::unique_ptr<platform::GpuMesh> IndexedMeshBuilder::Finish() {
    if (!device) return nullptr;
    std::size_t faces = data.indices.size() / 3;
    auto mesh = device->CreateMesh(faces, data.vertices.size(), platform::VertexFormat::PositionNormalTex,
                                   dynamicMeshes ? platform::BufferUsage::Dynamic : platform::BufferUsage::Managed);
    if (!mesh) return nullptr;
    auto vertices = mesh->Vertices();
    std::memcpy(vertices.data(), data.vertices.data(), std::min(vertices.size(), data.vertices.size() * 32));
    auto indices = mesh->Indices();
    // wideIndices is filled only by AddVertex, so after a cache load it is empty and the 16-bit
    // indices must be used.
    for (std::size_t i = 0; i < indices.size() && i < data.indices.size(); ++i)
        indices[i] = cacheLoaded ? data.indices[i] : wideIndices[i];
    auto attributes = mesh->Attributes();
    for (std::size_t i = 0; i < attributes.size() && i < data.attributes.size(); ++i)
        attributes[i] = static_cast<std::uint32_t>(data.attributes[i]);
    // A loaded cache already holds the optimised order.
    bool ok = cacheLoaded ? mesh->Commit() : mesh->Optimize();
    if (!ok) return nullptr;
    if (!cacheLoaded) {
        // The device may have replaced its arrays while optimising: take them afresh.
        indices = mesh->Indices();
        attributes = mesh->Attributes();
        // Optimising may reorder the triangles, so indices and subset ids are copied back as a
        // pair; with only one of them, cached ids would belong to other triangles.
        for (std::size_t i = 0; i < indices.size(); ++i) {
            wideIndices[i] = indices[i];
            data.indices[i] = static_cast<std::uint16_t>(indices[i]);
        }
        for (std::size_t i = 0; i < attributes.size(); ++i) data.attributes[i] = static_cast<std::int32_t>(attributes[i]);
    }
    return mesh;
}
