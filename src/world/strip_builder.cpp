// Greedy triangle stripping (see strip_builder.h).
#include "world/strip_builder.h"

#include <algorithm>
#include <cstdint>

#include "world/vertex_key.h"

namespace meshfile {

namespace {

// An undirected edge, stored in the lists of both its ends so that a face running it in either
// direction finds it.
struct Edge {
    std::uint32_t a, b;
    // Later triangles on the same edge link to this one and not to each other.
    std::uint32_t firstTriangle;
};

struct Triangle {
    std::array<std::uint32_t, 3> v;
    std::vector<std::uint32_t> neighbours;  // at most kMaxNeighbours, in link order
    bool free = true;

    bool Has(std::uint32_t vertex) const { return v[0] == vertex || v[1] == vertex || v[2] == vertex; }
};

// Good for one Run: the tables are only ever appended to. Vertices are handled by index, and
// become MeshVertex values again when a strip is finished.
class Stripper {
public:
    explicit Stripper(std::span<const AseFace> faces) : faces(faces) {}

    // The queues sort by neighbour count, so the tables must be complete first. Each round takes
    // at least its start triangle for good, which ends the loop. No faces gives ok with no strips.
    StripBuildResult Run() {
        StripBuildResult result;
        BuildTables();
        BuildQueues();
        std::uint32_t start = 0;
        while (NextStart(start)) {
            std::vector<std::uint32_t> strip;
            if (!BuildStrip(start, strip, result)) return result;
            std::vector<MeshVertex> out;
            out.reserve(strip.size());
            for (std::uint32_t index : strip) out.push_back(vertices[index]);
            result.strips.push_back(std::move(out));
        }
        result.ok = true;
        return result;
    }

private:
    void BuildTables() {
        VertexLookup lookup;
        triangles.reserve(faces.size());
        for (const AseFace& face : faces) {
            Triangle t;
            for (int k = 0; k < 3; ++k) {
                std::uint32_t index = lookup.Find(face[k]);
                if (index == VertexLookup::kNone) {
                    index = static_cast<std::uint32_t>(vertices.size());
                    vertices.push_back(face[k]);
                    // Grows in step with vertices, so one index serves both.
                    edges.emplace_back();
                    lookup.Add(face[k], index);
                }
                t.v[k] = index;
            }
            std::uint32_t self = static_cast<std::uint32_t>(triangles.size());
            // Stored before the edge loop because Link writes to this triangle's entry.
            triangles.push_back(t);
            for (int k = 0; k < 3; ++k) {
                std::uint32_t p = t.v[k], q = t.v[(k + 1) % 3];
                const Edge* found = nullptr;
                for (const Edge& e : edges[p])
                    if ((e.a == p && e.b == q) || (e.a == q && e.b == p)) {
                        found = &e;
                        break;
                    }
                if (found) {
                    // A face with a repeated vertex, such as 5, 7, 5, meets its own edge again and
                    // must not become its own neighbour.
                    if (found->firstTriangle != self) Link(self, found->firstTriangle);
                } else {
                    Edge e{p, q, self};
                    if (edges[p].size() < StripBuilder::kMaxEdgesPerVertex) edges[p].push_back(e);
                    if (q != p && edges[q].size() < StripBuilder::kMaxEdgesPerVertex) edges[q].push_back(e);
                }
            }
        }
    }

    // Each side is capped on its own, so a link may be one-way: if a already has three neighbours
    // and b has one, only b lists the other. Two triangles sharing several edges are listed once
    // per edge.
    void Link(std::uint32_t a, std::uint32_t b) {
        auto& na = triangles[a].neighbours;
        auto& nb = triangles[b].neighbours;
        if (na.size() < StripBuilder::kMaxNeighbours) na.push_back(b);
        if (nb.size() < StripBuilder::kMaxNeighbours) nb.push_back(a);
    }

    // Triangles by neighbour count, each list in triangle order, with a cursor past the taken ones.
    void BuildQueues() {
        // Link's cap keeps the count within the array. Pushing in ascending order keeps each list
        // sorted, which the binary search in SetFree needs.
        for (std::uint32_t t = 0; t < triangles.size(); ++t) queues[triangles[t].neighbours.size()].push_back(t);
    }

    // The free triangle with the fewest neighbours, the first in order among equals.
    bool NextStart(std::uint32_t& start) {
        // The count is the one fixed by BuildTables, not the number of neighbours still free.
        for (std::size_t count = 0; count < queues.size(); ++count) {
            auto& queue = queues[count];
            std::size_t& cursor = cursors[count];
            while (cursor < queue.size() && !triangles[queue[cursor]].free) ++cursor;
            if (cursor < queue.size()) {
                start = queue[cursor];
                return true;
            }
        }
        return false;
    }

    // Gives a triangle back. Its queue's cursor may already have passed it, so it is pulled back,
    // or the triangle could never start a strip: with queue 2, 5, 9 and cursor 3, freeing 5 sets
    // the cursor to 1.
    void SetFree(std::uint32_t t) {
        triangles[t].free = true;
        auto& queue = queues[triangles[t].neighbours.size()];
        std::size_t position = static_cast<std::size_t>(std::lower_bound(queue.begin(), queue.end(), t) - queue.begin());
        std::size_t& cursor = cursors[triangles[t].neighbours.size()];
        cursor = std::min(cursor, position);
    }

    // Appends to the strip while a free neighbour of `current` holds the strip's last two vertices.
    void Walk(std::uint32_t current, std::vector<std::uint32_t>& strip, std::vector<std::uint32_t>* taken) {
        // A strip of n triangles has n + 2 vertices, which bounds the walk.
        while (strip.size() < faces.size() + 2) {
            std::uint32_t a = strip[strip.size() - 2], b = strip.back();
            bool advanced = false;
            for (std::uint32_t n : triangles[current].neighbours) {
                Triangle& next = triangles[n];
                if (!next.free || !next.Has(a) || !next.Has(b)) continue;
                // The new vertex is the one the current triangle lacks: from 0, 1, 2 into 2, 1, 3
                // it is 3.
                std::uint32_t remaining = next.v[0];
                for (std::uint32_t vertex : next.v)
                    if (!triangles[current].Has(vertex)) {
                        remaining = vertex;
                        break;
                    }
                strip.push_back(remaining);
                next.free = false;
                if (taken) taken->push_back(n);
                current = n;
                advanced = true;
                break;
            }
            if (!advanced) break;
        }
    }

    // Grows the strip from one side of the start triangle, reverses it, then grows it from the
    // start triangle again across another edge.
    bool BuildStrip(std::uint32_t start, std::vector<std::uint32_t>& strip, StripBuildResult& result) {
        Triangle& s = triangles[start];
        s.free = false;
        const std::uint32_t p = s.v[0], q = s.v[1], r = s.v[2];

        const Triangle* neighbour = nullptr;
        for (std::uint32_t n : s.neighbours)
            if (triangles[n].free) {
                neighbour = &triangles[n];
                break;
            }
        if (!neighbour) {
            strip = {p, q, r};
            return true;
        }

        // Open with the vertex the neighbour lacks, then the shared ones.
        std::uint32_t missing = !neighbour->Has(p) ? p : !neighbour->Has(q) ? q : !neighbour->Has(r) ? r : 0xFFFFFFFFu;
        // The two shared vertices, kept in face order.
        std::uint32_t second = neighbour->Has(p) ? p : q;
        std::uint32_t third = neighbour->Has(r) ? r : q;
        // Whether missing, second, third runs with the face or against it: r, p, q is a rotation
        // of p, q, r and so even, while q, p, r is mirrored and so odd.
        int opening;  // 0 even, 1 odd
        if (missing == p && second == q && third == r)
            opening = 0;
        else if (missing == q && second == p && third == r)
            opening = 1;
        else if (missing == r && second == p && third == q)
            opening = 0;
        else {
            // Reached when the neighbour holds all three vertices, as with the same face given
            // twice; missing is then reported as -1.
            result.windingFailure = true;
            result.windingIndices = {static_cast<int>(missing), static_cast<int>(second), static_cast<int>(third),
                                     static_cast<int>(p), static_cast<int>(q), static_cast<int>(r)};
            return false;
        }
        strip = {missing, second, third};
        std::vector<std::uint32_t> forward;
        Walk(start, strip, &forward);

        // Reversed, the strip keeps the faces' winding only when its length and the opening parity agree;
        // otherwise it gives back the last triangle of the forward walk and drops its first vertex.
        std::reverse(strip.begin(), strip.end());
        // Faces 0, 1, 2 and 2, 1, 3 give the strip 0, 1, 2, 3 with an even opening; 4 + 0 is even,
        // and the reversed 3, 2, 1, 0 draws both correctly. A fifth vertex would make the sum odd
        // and be dropped again.
        if ((strip.size() + static_cast<std::size_t>(opening)) % 2 == 1) {
            if (forward.empty()) {
                strip = {p, q, r};
            } else {
                SetFree(forward.back());
                // After the reversal the first vertex is the last one the forward walk added, the
                // one belonging to the triangle just freed.
                strip.erase(strip.begin());
            }
        }
        // Appending leaves the positions, and so the winding, of the earlier triangles alone;
        // nothing is given back after this, so no record is kept.
        Walk(start, strip, nullptr);
        return true;
    }

    // Not owned: the caller's faces must stay alive through Run.
    std::span<const AseFace> faces;
    std::vector<MeshVertex> vertices;
    std::vector<std::vector<Edge>> edges;  // per vertex
    std::vector<Triangle> triangles;
    std::array<std::vector<std::uint32_t>, StripBuilder::kMaxNeighbours + 1> queues;
    // Everything before a queue's cursor is taken.
    std::array<std::size_t, StripBuilder::kMaxNeighbours + 1> cursors{};
};

}  // namespace

StripBuildResult StripBuilder::Build(std::span<const AseFace> faces) {
    Stripper stripper(faces);
    return stripper.Run();
}

}  // namespace meshfile
