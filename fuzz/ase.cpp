// Fuzz target for the ASE importer, the strip builder and the indexed mesh builder behind it.
//
// Any text must be rejected cleanly or give a scene that the writer turns into text the importer accepts
// again with the same tables. Every object of an accepted scene is stripped; a successful stripping must
// draw exactly as many triangles as the object has faces. The strips then feed an indexed builder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "world/ase_format.h"
#include "world/indexed_mesh_builder.h"
#include "world/strip_builder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto scene = meshfile::ParseAse(text);
    if (!scene) return 0;
    auto again = meshfile::ParseAse(meshfile::WriteAse(*scene));
    if (!again || again->objects.size() != scene->objects.size() || again->materials.size() != scene->materials.size())
        std::abort();
    std::size_t corners = 0;
    for (const auto& object : scene->objects) corners += object.faces.size() * 3;
    IndexedMeshBuilder indexed(nullptr, false, 4 * corners + 16, "");
    std::int32_t subset = 0;
    for (const auto& object : scene->objects) {
        if (again->objects[static_cast<std::size_t>(subset)].faces.size() != object.faces.size()) std::abort();
        meshfile::StripBuildResult strips = meshfile::StripBuilder::Build(object.faces);
        indexed.BeginSubset(subset++);
        if (!strips.ok) continue;
        std::size_t triangles = 0;
        for (const auto& strip : strips.strips) {
            if (strip.size() < 3) std::abort();
            triangles += strip.size() - 2;
            indexed.AddStrip(strip);
        }
        if (triangles != object.faces.size()) std::abort();
    }
    return 0;
}
