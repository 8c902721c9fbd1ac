// Fuzz target for the ".mesh" reader.
//
// Any input must be rejected cleanly or read as a model that writes back to bytes the reader accepts and
// that write again to the very same bytes. An accepted model is also loaded into a Mesh (no GPU) and its
// indexed form built, so every strip the reader lets through is walked.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "world/mesh.h"
#include "world/mesh_formats.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes(data, size);
    auto file = meshfile::ReadMeshFile(bytes);
    Mesh mesh(nullptr);
    bool loaded = mesh.ReadMeshBytes(bytes);
    if (loaded != file.has_value()) std::abort();
    if (!file) {
        if (!mesh.Data().objects.empty()) std::abort();
        return 0;
    }
    auto written = meshfile::WriteMeshFile(*file);
    if (!written) return 0;  // content the writer cannot store (a name without room for its zero)
    auto back = meshfile::ReadMeshFile(*written);
    if (!back || meshfile::WriteMeshFile(*back) != written) std::abort();
    mesh.BuildIndexedMesh();
    auto fromMesh = mesh.WriteMeshBytes();
    if (fromMesh && !meshfile::ReadMeshFile(*fromMesh)) std::abort();
    return 0;
}
