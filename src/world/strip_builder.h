// StripBuilder: cuts one object's faces into triangle strips, greedily.
//
// Every emitted strip draws each of its triangles with the winding of the face it came from (strip
// triangle i uses vertices i, i+1, i+2, odd ones reversed). Only exactly equal vertices are shared, so two
// corners that differ in any float (a texture seam) stay apart. Limits: a vertex keeps at most 128 edges
// and a triangle at most three neighbours; links past those limits are not made, which only costs strip
// length. A start triangle whose neighbour gives no valid opening fails the object (the caller reports it
// and draws the object from its faces).
#pragma once

#include <array>
#include <span>
#include <vector>

#include "world/ase_format.h"
#include "world/mesh_formats.h"

namespace meshfile {

struct StripBuildResult {
    bool ok = false;
    std::vector<std::vector<MeshVertex>> strips;  // when ok
    // When the winding could not be determined: the three opening indices, then the triangle's three.
    bool windingFailure = false;
    std::array<int, 6> windingIndices{};
};

class StripBuilder {
public:
    static constexpr std::size_t kMaxEdgesPerVertex = 128;
    static constexpr std::size_t kMaxNeighbours = 3;

    static StripBuildResult Build(std::span<const AseFace> faces);
};

}  // namespace meshfile
