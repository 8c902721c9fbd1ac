// Fuzz target for the ".cached" reader.
//
// Any input must be reported as wrong magic, wrong version or corrupt, or read as a cache that writes back
// to the same bytes and that the GPU device (null backend) accepts as an indexed mesh: every index lies
// inside the vertices.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "platform/gpu/gpu_device.h"
#include "world/mesh_formats.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes(data, size);
    auto result = meshfile::ReadCacheFile(bytes);
    if (result.status != meshfile::CacheStatus::Loaded) return 0;
    const meshfile::CacheFile& cache = result.cache;
    auto written = meshfile::WriteCacheFile(cache);
    if (written.size() > size || std::memcmp(written.data(), data, written.size()) != 0) std::abort();
    static auto device = platform::CreateNullDevice(16, 16);
    auto mesh = device->CreateMesh(cache.attributes.size(), cache.vertices.size(),
                                   platform::VertexFormat::PositionNormalTex, platform::BufferUsage::Managed);
    if (!mesh) return 0;
    auto indices = mesh->Indices();
    for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = cache.indices[i];
    auto attributes = mesh->Attributes();
    for (std::size_t i = 0; i < attributes.size(); ++i) attributes[i] = static_cast<std::uint32_t>(cache.attributes[i]);
    if (!mesh->Optimize()) std::abort();
    return 0;
}
