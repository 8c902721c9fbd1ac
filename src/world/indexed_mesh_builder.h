// IndexedMeshBuilder: turns strips into one indexed mesh with subsets, and keeps it in a ".cached" file.
//
// Vertices are shared only within a subset (exact comparison of all eight floats); every triangle carries
// its subset id. Finish hands the result to the GPU device as an indexed mesh, optimised for the vertex
// cache. With a cache name, an existing cache of the right magic and version replaces all of that work (a
// wrong version writes "Bad Cache Version" to the log; a wrong or corrupt cache is ignored) and, when the
// switch for writing caches is on, a cache that was not loaded is written when the builder is destroyed.
//
// Caches are read from the cache root first, then beside the content; they are written to the cache root
// (the content root is never written at run time). The file holds 16-bit indices, so a mesh of more than
// 65,535 vertices is still built but never cached.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/gpu/gpu_device.h"
#include "world/mesh_formats.h"

class IndexedMeshBuilder {
public:
    // The game turns this on at start-up; tests and tools may leave it off.
    static bool writeCaches;

    // device may be null (no GPU: Finish returns null, the arrays are still built). capacity bounds the
    // vertex count; cacheName ("" for none) is the game name of the ".cached" file.
    IndexedMeshBuilder(platform::GpuDevice* device, bool dynamicMeshes, std::size_t capacity, std::string cacheName);
    // Writes the cache (see above).
    ~IndexedMeshBuilder();
    IndexedMeshBuilder(const IndexedMeshBuilder&) = delete;
    IndexedMeshBuilder& operator=(const IndexedMeshBuilder&) = delete;

    // Later vertices are shared only with vertices added from now on; id is the subset of the following
    // triangles.
    void BeginSubset(std::int32_t id);
    // Appends one triangle corner. Does nothing when the cache was loaded. Reaching the capacity shows
    // "Too many vertices" / "Oops" and ends the program.
    void AddVertex(const meshfile::MeshVertex& vertex);
    // Feeds a strip's triangles with one winding: (i, i+1, i+2) for even i, (i, i+2, i+1) for odd i.
    void AddStrip(std::span<const meshfile::MeshVertex> strip);

    // The indexed mesh (null without a device or when the device refuses it). The builder's arrays then
    // hold the optimised order, which is what the cache keeps.
    std::unique_ptr<platform::GpuMesh> Finish();

    bool CacheLoaded() const { return cacheLoaded; }
    const meshfile::CacheFile& Data() const { return data; }

    // Where a cache of that game name is read from ("" when there is none) and written to.
    static std::string CacheReadPath(const std::string& cacheName);
    static std::string CacheWritePath(const std::string& cacheName);

private:
    platform::GpuDevice* device;
    bool dynamicMeshes;
    std::size_t capacity;
    std::string cacheName;
    bool cacheLoaded = false;
    meshfile::CacheFile data;
    std::vector<std::uint32_t> wideIndices;  // the indices before they are cut to the file's 16 bits
    std::size_t subsetStart = 0;
    std::int32_t subset = 0;
    struct Lookup;
    std::unique_ptr<Lookup> lookup;
};
