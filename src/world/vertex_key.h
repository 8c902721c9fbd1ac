// Exact-match vertex lookup shared by the strip builder and the indexed mesh builder.
//
// Two vertices are the same only when all eight floats compare equal (so 0 and -0 match, and a vertex
// holding a NaN matches nothing). A hash on the normalised bit patterns gives the same first match as a
// linear search over the vertices seen so far, without its quadratic cost.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "world/mesh_formats.h"

namespace meshfile {

class VertexLookup {
public:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    // The index first recorded for a vertex equal to v, or kNone.
    std::uint32_t Find(const MeshVertex& v) const {
        if (HasNaN(v)) return kNone;
        auto it = map.find(v);
        return it == map.end() ? kNone : it->second;
    }
    // Records v at index (keeps an earlier index for an equal vertex).
    void Add(const MeshVertex& v, std::uint32_t index) {
        if (!HasNaN(v)) map.emplace(v, index);
    }
    void Clear() { map.clear(); }

private:
    static bool HasNaN(const MeshVertex& v) {
        const float f[8] = {v.x, v.y, v.z, v.nx, v.ny, v.nz, v.u, v.v};
        for (float x : f)
            if (std::isnan(x)) return true;
        return false;
    }
    struct Hash {
        std::size_t operator()(const MeshVertex& v) const {
            const float f[8] = {v.x, v.y, v.z, v.nx, v.ny, v.nz, v.u, v.v};
            std::uint64_t h = 1469598103934665603ull;
            for (float x : f) {
                std::uint32_t bits = std::bit_cast<std::uint32_t>(x == 0.0f ? 0.0f : x);
                h = (h ^ bits) * 1099511628211ull;
            }
            return static_cast<std::size_t>(h);
        }
    };
    std::unordered_map<MeshVertex, std::uint32_t, Hash> map;
};

}  // namespace meshfile
