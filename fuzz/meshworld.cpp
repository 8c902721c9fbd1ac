// Fuzz target for the ".meshworld" reader.
//
// Any input must be rejected cleanly (leaving the world empty) or read as a world that writes back to bytes
// the reader accepts and that write again to the very same bytes. An accepted world also builds its level
// mesh and flat triangle list (no GPU), casts a shadow and answers the finders, so that everything the
// reader lets through is walked.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "world/mesh_formats.h"
#include "world/mesh_world.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes(data, size);
    auto file = meshfile::ReadWorldFile(bytes);
    if (file) {
        auto written = meshfile::WriteWorldFile(*file);
        if (written) {
            auto back = meshfile::ReadWorldFile(*written);
            if (!back || meshfile::WriteWorldFile(*back) != written) std::abort();
        }
    }
    MeshWorld world(nullptr);
    if (!world.ReadMeshWorldBytes(bytes)) {
        if (!world.Children().empty() || !world.Data().objects.empty()) std::abort();
        return 0;
    }
    world.BuildIndexed();
    world.BuildFlat();
    world.DrawShadow(0, 100, 0, 50, nullptr, 1, true);
    world.FindPoint("START1");
    if (WorldPath* path = world.FindPath("CAMERALOCUS")) path->PointAt(1.5f);
    auto written = world.WriteMeshWorldBytes();
    if (written) {
        MeshWorld again(nullptr);
        if (!again.ReadMeshWorldBytes(*written)) std::abort();
    }
    return 0;
}
