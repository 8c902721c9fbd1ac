// The ASE text export: the importer that turns an export into materials and objects with faces, and a
// writer that produces exports this importer reads back.
//
// Import rules: a line ends at a carriage return; control characters before the first printable one are
// skipped and inside the line become blanks; a line without any token ends the import, as the end of the
// text does. The first token of a line is matched as a whole against the keyword table; numbers are read
// as their leading numeric part ("0:" reads 0, a token without a number reads 0). The change of hand maps
// an exported point (x, y, z) to (x, z, y), stores the face corners in the order A, C, B and turns
// texture v into 1 - v.
//
// The importer is pure text processing (it never loads a texture: texture names are returned for the
// caller to load) and is bounds-checked: a negative or oversized table, an index outside its table or a
// material reference outside the material table makes the import fail instead of reading or writing out of
// bounds.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "world/mesh_formats.h"

namespace meshfile {

struct AseMaterial {
    MaterialRecord record;    // colours, power, reflect and the texture name ("" for none)
    bool transparent = false;  // set by *MATERIAL_TRANSPARENCY when 1 - t is not 1
    friend bool operator==(const AseMaterial&, const AseMaterial&) = default;
};

using AseFace = std::array<MeshVertex, 3>;

struct AseObject {
    int materialIndex = 0;
    std::array<float, 3> position{};
    std::vector<AseFace> faces;
    friend bool operator==(const AseObject&, const AseObject&) = default;
};

struct AseScene {
    std::vector<AseMaterial> materials;
    std::vector<AseObject> objects;
    Box box;  // widened by every *MESH_VERTEX
    friend bool operator==(const AseScene&, const AseScene&) = default;
};

// std::nullopt when the text is malformed beyond what the rules above tolerate.
std::optional<AseScene> ParseAse(std::string_view text);

// An export (carriage-return line ends) that ParseAse reads back as the same scene, apart from what the
// format cannot carry: emissive colours, colour alphas other than the one transparency value, normals that
// are not unit length. Positions and normals are written with enough digits to read back exactly.
std::string WriteAse(const AseScene& scene);

}  // namespace meshfile
