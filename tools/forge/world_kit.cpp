// The world kit (see world_kit.h).
#include "world_kit.h"

#include "platform/text_case.h"

#include "platform/gpu/gpu_device.h"
#include "world/indexed_mesh_builder.h"
#include "world/mesh.h"
#include "world/mesh_world.h"
#include "world/strip_builder.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

namespace forge {
namespace {

// The ambient the engine gives every light it installs from a world.
constexpr float kLightAmbient = 0.75f;

P3 Pos(const meshfile::MeshVertex& v) { return {v.x, v.y, v.z}; }

// The box only ever grows, so whatever it held before stays part of the result. The callers here
// start from default-constructed boxes, which fit tightly only if that default is an empty,
// inverted box.
void Widen(meshfile::Box& box, const meshfile::MeshVertex& v)
{
    const float p[3] = {v.x, v.y, v.z};
    for (int i = 0; i < 3; ++i) {
        box.min[static_cast<std::size_t>(i)] = std::min(box.min[static_cast<std::size_t>(i)], p[i]);
        box.max[static_cast<std::size_t>(i)] = std::max(box.max[static_cast<std::size_t>(i)], p[i]);
    }
}

// Takes the union of two boxes; AssembleWorld uses it to build the root's box from its leaves.
void Widen(meshfile::Box& box, const meshfile::Box& other)
{
    for (std::size_t i = 0; i < 3; ++i) {
        box.min[i] = std::min(box.min[i], other.min[i]);
        box.max[i] = std::max(box.max[i], other.max[i]);
    }
}

// Strips of one object's faces, or an error naming it.
std::optional<std::vector<std::vector<meshfile::MeshVertex>>> StripsOf(const std::string& name,
                                                                      const std::vector<Tri>& faces,
                                                                      std::string& error)
{
    // The build is all or nothing: if the faces cannot be stripped, error is set and no partial
    // strips are returned. On success error is left as it was.
    const meshfile::StripBuildResult result = meshfile::StripBuilder::Build(faces);
    if (!result.ok) {
        error = "object \"" + name + "\" could not be cut into strips" +
                (result.windingFailure ? " (winding could not be determined)" : "");
        return std::nullopt;
    }
    return result.strips;
}

// A triangle of a world, with the object it belongs to.
struct WorldTriangle {
    const meshfile::WorldFileObject* object;
    P3 a, b, c;
};

// Walks the tree depth first, children before a node's own objects, and turns strips back into
// separate triangles. Faults are gathered instead of stopping the walk, so one run reports them
// together. Each triangle keeps a pointer into the world, so the world must outlive the list and
// its object vectors must not change meanwhile.
void CollectTriangles(const meshfile::WorldFile& world, const meshfile::WorldFileNode& node,
                      std::vector<WorldTriangle>& out, std::vector<std::string>& faults)
{
    for (const auto& child : node.children) CollectTriangles(world, child, out, faults);
    for (const auto& object : node.objects) {
        // The + 1 reserves one byte beyond the characters, so a name may hold at most
        // kMaxNameBytes - 1 of them.
        if (object.name.size() + 1 > meshfile::kMaxNameBytes)
            faults.push_back("object name \"" + object.name.substr(0, 40) + "...\" is too long for the format");
        if (object.material.texture.size() + 1 > meshfile::kMaxNameBytes)
            faults.push_back("object \"" + object.name + "\" names a texture too long for the format");
        if (object.strips.empty()) faults.push_back("object \"" + object.name + "\" has no strips");
        for (const auto& strip : object.strips) {
            // Widened to 64 bits so that the sum first + count + 2 cannot overflow on extreme
            // 32-bit values. A strip of n triangles uses n + 2 vertices: first 10 and count 3
            // touch vertices 10 to 14, so the table must hold at least 15.
            const std::int64_t first = strip.firstVertex, count = strip.triangleCount;
            if (count < 1 || first < 0 || first + count + 2 > static_cast<std::int64_t>(world.vertices.size())) {
                faults.push_back("object \"" + object.name + "\" has a strip outside the vertex table");
                continue;
            }
            for (std::int64_t i = 0; i < count; ++i) {
                const auto& v0 = world.vertices[static_cast<std::size_t>(first + i)];
                const auto& v1 = world.vertices[static_cast<std::size_t>(first + i + 1)];
                const auto& v2 = world.vertices[static_cast<std::size_t>(first + i + 2)];
                // A triangle below the threshold is reported and kept out of the list, so the
                // normals, projections and closest-point divisions done later do not meet
                // collapsed triangles. Skipping it does not disturb the winding of those that
                // follow, because i still advances.
                if (TwiceArea(v0, v1, v2) < 1e-4f) {
                    faults.push_back("object \"" + object.name + "\" has a degenerate triangle at (" +
                                     std::to_string(static_cast<int>(v0.x)) + ", " + std::to_string(static_cast<int>(v0.y)) +
                                     ", " + std::to_string(static_cast<int>(v0.z)) + ")");
                    continue;
                }
                // Winding alternates along a strip, so odd triangles swap their last two corners
                // to face the same way as even ones. Vertices 0, 1, 2, 3 give (0, 1, 2) and (1, 3,
                // 2). The floor test relies on this, since it tells floors from ceilings by the
                // direction of the normal.
                if (i % 2 == 0)
                    out.push_back({&object, Pos(v0), Pos(v1), Pos(v2)});
                else
                    out.push_back({&object, Pos(v0), Pos(v2), Pos(v1)});
            }
        }
    }
}

// Whether (x, z) lies inside the triangle's projection on the ground, and the triangle's height there.
bool HeightAt(const WorldTriangle& t, float x, float z, float& y)
{
    // Twice the signed area of the triangle projected on x and z. It is close to zero for a
    // vertical wall, which has no single height at a point; y is left untouched whenever the
    // result is false.
    const float d = (t.b.z - t.c.z) * (t.a.x - t.c.x) + (t.c.x - t.b.x) * (t.a.z - t.c.z);
    if (std::fabs(d) < 1e-6f) return false;
    // Barycentric weights of the point, which sum to 1. With a (0, 10, 0), b (4, 20, 0), c (0, 30,
    // 4) and the point x = 1, z = 1, d is 16, the weights are 0.5, 0.25 and 0.25, and the height
    // is 5 + 5 + 7.5 = 17.5.
    const float l0 = ((t.b.z - t.c.z) * (x - t.c.x) + (t.c.x - t.b.x) * (z - t.c.z)) / d;
    const float l1 = ((t.c.z - t.a.z) * (x - t.c.x) + (t.a.x - t.c.x) * (z - t.c.z)) / d;
    const float l2 = 1 - l0 - l1;
    // Slightly below zero, so that a point on an edge shared by two triangles is not rejected by
    // both through rounding.
    const float eps = -1e-4f;
    if (l0 < eps || l1 < eps || l2 < eps) return false;
    y = l0 * t.a.y + l1 * t.b.y + l2 * t.c.y;
    return true;
}

// Finds which region of the triangle p projects to: a corner, an edge or the inside. The tests run
// in a fixed order and each later one relies on the earlier ones having failed. The triangle must
// have a real area, or the final division has nothing to divide by; CollectTriangles filters for
// that.
P3 ClosestOnTriangle(P3 p, P3 a, P3 b, P3 c)
{
    const P3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = Dot(ab, ap), d2 = Dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return a;
    const P3 bp = p - b;
    const float d3 = Dot(ab, bp), d4 = Dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    const float vc = d1 * d4 - d3 * d2;
    // Edge ab: the quotient is the fraction of the way from a to b. With a (0, 0, 0), b (10, 0,
    // 0), c (0, 0, 10) and p (4, 0, -3), d1 is 40 and d3 is -60, so the fraction is 0.4 and the
    // result (4, 0, 0).
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const P3 cp = p - c;
    const float d5 = Dot(ab, cp), d6 = Dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // No corner or edge claimed the point, so it projects inside the face, and va, vb and vc
    // divided by their sum are its barycentric weights.
    const float denom = 1.0f / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

std::string Where(P3 p)
{
    return "(" + std::to_string(static_cast<int>(std::lround(p.x))) + ", " + std::to_string(static_cast<int>(std::lround(p.y))) +
           ", " + std::to_string(static_cast<int>(std::lround(p.z))) + ")";
}

}  // namespace

// ---------------------------------------------------------------- WorldSpec

void WorldSpec::Point(std::string name, P3 position, float yaw)
{
    meshfile::WorldFilePoint point;
    point.name = std::move(name);
    point.position = {position.x, position.y, position.z};
    // The yaw goes in the middle slot, the y axis, and is stored in whatever unit the caller
    // passed.
    point.extra = {0, yaw, 0};
    points.push_back(std::move(point));
}

void WorldSpec::Path(std::string name, const std::vector<P3>& pathPoints)
{
    meshfile::WorldFilePath path;
    path.name = std::move(name);
    // The order is kept: ValidateLevel takes the last point as the end of the route and walks the
    // segments between neighbours.
    for (const P3& p : pathPoints) path.points.push_back({p.x, p.y, p.z});
    paths.push_back(std::move(path));
}

void WorldSpec::Light(P3 direction, P3 colour)
{
    meshfile::WorldFileLight light;
    // Any type other than 2 counts towards the ambient sum in ValidateLevel, so each light added
    // here makes washed-out colours more likely.
    light.type = 0;
    const P3 d = Normalised(direction);
    // The position is set 10000 units back against the direction. A light shining down with (0,
    // -2, 0) is normalised to (0, -1, 0) and placed at (0, 10000, 0).
    light.position = {-d.x * 10000, -d.y * 10000, -d.z * 10000};
    light.direction = {d.x, d.y, d.z};
    light.colour = {colour.x, colour.y, colour.z};
    lights.push_back(light);
}

// ---------------------------------------------------------------- assembling

std::optional<meshfile::MeshFile> AssembleModel(const Assembly& shape, std::string& error)
{
    meshfile::MeshFile file;
    for (const Part& part : shape.Parts()) {
        // A part without faces is skipped before stripping and leaves no object; a shape made only
        // of such parts ends in the error below.
        if (part.faces.empty()) continue;
        auto strips = StripsOf(part.name, part.faces, error);
        if (!strips) return std::nullopt;
        meshfile::MeshFileObject object;
        object.name = part.name;
        object.material = part.material;
        object.strips = std::move(*strips);
        // One box covers the whole file, so it grows across all parts instead of starting again
        // for each.
        for (const Tri& face : part.faces)
            for (const auto& v : face) Widen(file.box, v);
        file.objects.push_back(std::move(object));
    }
    if (file.objects.empty()) {
        error = "the model has no triangles";
        return std::nullopt;
    }
    return file;
}

std::optional<meshfile::WorldFile> AssembleWorld(const Assembly& shape, const WorldSpec& spec, std::string& error)
{
    meshfile::WorldFile world;
    world.points = spec.points;
    world.paths = spec.paths;
    world.lights = spec.lights;
    world.fog = spec.fog;
    world.ambient = spec.ambient;

    // Cells in a fixed order (x, then z), each holding the parts' faces whose centres fall in it.
    using Cell = std::pair<int, int>;
    std::map<Cell, std::vector<std::vector<Tri>>> cells;
    const std::size_t partCount = shape.Parts().size();
    for (std::size_t k = 0; k < partCount; ++k) {
        for (const Tri& face : shape.Parts()[k].faces) {
            Cell cell{0, 0};
            // Without a positive cell size every face stays in cell (0, 0), which later becomes
            // the root itself.
            if (spec.cellSize > 0) {
                const float cx = (face[0].x + face[1].x + face[2].x) / 3, cz = (face[0].z + face[1].z + face[2].z) / 3;
                // Rounding down, not towards zero, keeps the cells on both sides of the origin the
                // same width. With a size of 100, a centre at x = -5 goes to cell -1; a plain cast
                // would put it in cell 0 with the centres from 0 to 100. Faces are not cut, so one
                // may reach beyond its cell.
                cell = {static_cast<int>(std::floor(cx / spec.cellSize)), static_cast<int>(std::floor(cz / spec.cellSize))};
            }
            auto& lists = cells[cell];
            // Each cell has one list per part, indexed like shape.Parts(), so that fillLeaf can
            // find the name and material again. After a cell's first face the resize changes
            // nothing.
            lists.resize(partCount);
            lists[k].push_back(face);
        }
    }
    // Turns one cell's lists into objects of the node and appends their vertices to the table
    // shared by the whole world. On failure both are left half filled, so the callers return at
    // once and drop the world.
    auto fillLeaf = [&](meshfile::WorldFileNode& node, const std::vector<std::vector<Tri>>& lists) -> bool {
        for (std::size_t k = 0; k < lists.size(); ++k) {
            if (lists[k].empty()) continue;
            const Part& part = shape.Parts()[k];
            auto strips = StripsOf(part.name, lists[k], error);
            if (!strips) return false;
            meshfile::WorldFileObject object;
            object.name = part.name;
            object.material = part.material;
            for (const auto& strip : *strips) {
                // The record must be made before the vertices are appended, because the current
                // table size is the strip's first index. A strip of 5 vertices added to a table of
                // 12 is stored as 3 triangles from vertex 12.
                object.strips.push_back({static_cast<std::int32_t>(strip.size() - 2), static_cast<std::int32_t>(world.vertices.size())});
                for (const auto& v : strip) {
                    world.vertices.push_back(v);
                    Widen(node.box, v);
                }
            }
            // A part spread over several cells yields one object of the same name in each, which
            // is why the validator looks objects up by name and not by a single object.
            node.objects.push_back(std::move(object));
        }
        return true;
    };
    if (cells.empty()) {
        error = "the world has no triangles";
        return std::nullopt;
    }
    // A single occupied cell gains nothing from a child node, so its objects go straight into the
    // root. Otherwise the root holds only children and their joint box.
    if (spec.cellSize <= 0 || cells.size() == 1) {
        if (!fillLeaf(world.root, cells.begin()->second)) return std::nullopt;
    } else {
        for (const auto& [cell, lists] : cells) {
            meshfile::WorldFileNode leaf;
            if (!fillLeaf(leaf, lists)) return std::nullopt;
            // Must come before the leaf is moved into the tree.
            Widen(world.root.box, leaf.box);
            world.root.children.push_back(std::move(leaf));
        }
    }
    return world;
}

// ---------------------------------------------------------------- validating

std::vector<std::string> ValidateLevel(const meshfile::WorldFile& world, const LevelRules& rules)
{
    std::vector<std::string> faults;
    std::vector<WorldTriangle> triangles;
    CollectTriangles(world, world.root, triangles, faults);
    // 16-bit indices run from 0 to 65535, so exactly 65536 vertices still pass.
    if (world.vertices.size() > 0x10000)
        faults.push_back("the level has " + std::to_string(world.vertices.size()) +
                         " vertices, more than its cache's 16-bit indices reach");

    auto findPoint = [&](std::string_view name) -> const meshfile::WorldFilePoint* {
        for (const auto& point : world.points)
            if (text::EqualsNoCase(point.name, name)) return &point;
        return nullptr;
    };
    auto findPath = [&](std::string_view name) -> const meshfile::WorldFilePath* {
        for (const auto& path : world.paths)
            if (text::EqualsNoCase(path.name, name)) return &path;
        return nullptr;
    };
    // Searches the collected triangles, so an object whose strips were all rejected counts as
    // missing. Unlike points and paths, the name must match in case.
    auto hasObject = [&](std::string_view name) {
        return std::any_of(triangles.begin(), triangles.end(), [&](const WorldTriangle& t) { return t.object->name == name; });
    };
    for (const auto& point : world.points)
        if (point.name.size() + 1 > meshfile::kMaxNameBytes) faults.push_back("a point name is too long for the format");
    for (const std::string& name : rules.points)
        if (!findPoint(name)) faults.push_back("the named point \"" + name + "\" is missing");
    for (const std::string& prefix : rules.pointPrefixes)
        if (std::none_of(world.points.begin(), world.points.end(),
                         [&](const auto& point) { return text::StartsWithNoCase(point.name, prefix); }))
            faults.push_back("no named point begins with \"" + prefix + "\"");
    for (const std::string& name : rules.objects)
        if (!hasObject(name)) faults.push_back("the object \"" + name + "\" is missing");
    for (const std::string& name : rules.paths)
        if (!findPath(name)) faults.push_back("the path \"" + name + "\" is missing");

    // Untextured colours under the level's ambient light: the engine gives every world light (all but type 2,
    // at most eight) an ambient of 0.75 on top of the level's own ambient. An ambient colour that reaches 1
    // in a channel under that light alone shows one flat, washed-out colour whatever its shape and lighting.
    // Textured objects keep a white ambient on purpose: their texture shows its own colours.
    std::array<float, 3> ambientLight = world.ambient;
    const auto worldLights = std::count_if(world.lights.begin(), world.lights.end(), [](const auto& l) { return l.type != 2; });
    // With two such lights and a level ambient of 0.3, a channel comes to 0.3 + 2 * 0.75 = 1.8. A
    // material ambient of 0.6 then gives 1.08 and is reported, while 0.5 gives 0.9 and passes.
    for (float& channel : ambientLight) channel += kLightAmbient * static_cast<float>(std::min<std::ptrdiff_t>(worldLights, 8));
    std::vector<std::string> washed;
    for (const WorldTriangle& t : triangles) {
        const meshfile::MaterialRecord& m = t.object->material;
        if (!m.texture.empty() || m.diffuse.a <= 0 || text::StartsWithNoCase(t.object->name, "E:")) continue;
        const float lit[3] = {m.ambient.r * ambientLight[0], m.ambient.g * ambientLight[1], m.ambient.b * ambientLight[2]};
        if (std::max({lit[0], lit[1], lit[2]}) < 1.0f) continue;
        // The loop runs over triangles, and a name can recur in several leaves, so the list limits
        // the report to one fault per name.
        if (std::find(washed.begin(), washed.end(), t.object->name) != washed.end()) continue;
        washed.push_back(t.object->name);
        faults.push_back("the colour of \"" + t.object->name + "\" washes out: its ambient under the level's ambient light reaches 1");
    }

    // The floor under a point: the highest upward face of a solid object at or below it.
    auto floorUnder = [&](P3 p, float& floorY) {
        bool found = false;
        for (const WorldTriangle& t : triangles) {
            const char* name = t.object->name.c_str();
            if (text::StartsWithNoCase(name, "E:") || t.object->name.find("(NOCOLLIDE)") != std::string::npos) continue;
            // Keeps faces whose normal is within 60 degrees of straight up, as the cosine of 60
            // degrees is 0.5. Steep walls and downward faces drop out.
            if (Normalised(Cross(t.b - t.a, t.c - t.a)).y < 0.5f) continue;
            float y = 0;
            // The half unit lets a point lie slightly below its floor. The found flag accepts the
            // first hit whatever floorY held before. With floors at 0 and 100, a point at 60 gets
            // 0, because 100 is above 60.5.
            if (HeightAt(t, p.x, p.z, y) && y <= p.y + 0.5f && (!found || y > floorY)) {
                floorY = y;
                found = true;
            }
        }
        return found;
    };
    for (const auto& point : world.points) {
        const bool spot = std::any_of(rules.spotPrefixes.begin(), rules.spotPrefixes.end(),
                                      [&](const std::string& prefix) { return text::StartsWithNoCase(point.name, prefix); });
        if (!spot) continue;
        const P3 p{point.position[0], point.position[1], point.position[2]};
        float floorY = 0;
        // A point just under its floor gives a negative difference and passes. With the default
        // lift of 2, a point 5 units up is reported as floating.
        if (!floorUnder(p, floorY))
            faults.push_back("the spot \"" + point.name + "\" at " + Where(p) + " has no floor under it");
        else if (p.y - floorY > rules.spotLift)
            faults.push_back("the spot \"" + point.name + "\" at " + Where(p) + " floats " +
                             std::to_string(static_cast<int>(p.y - floorY)) + " units above its floor");
    }

    // An empty routePath turns the goal and limit checks off. A name that matches no path adds no
    // fault here; the loop over rules.paths reports it if it is listed there.
    if (!rules.routePath.empty()) {
        const meshfile::WorldFilePath* route = findPath(rules.routePath);
        if (route != nullptr && route->points.size() >= 2) {
            const auto& last = route->points.back();
            const P3 end{last[0], last[1], last[2]};
            bool onGoal = false;
            for (const WorldTriangle& t : triangles) {
                if (t.object->name != rules.goalObject) continue;
                // The end may lie up to two ball radii from the goal's surface, which is 52 units
                // with the default radius of 26.
                if (Length(ClosestOnTriangle(end, t.a, t.b, t.c) - end) <= 2 * rules.ballRadius) onGoal = true;
            }
            if (!onGoal) faults.push_back("the route \"" + route->name + "\" ends at " + Where(end) + ", not on the goal");
            bool crossed = false;
            // The crossed flag ends all the loops, so a route yields at most one crossing fault,
            // at the first sample that touches.
            for (std::size_t i = 0; i + 1 < route->points.size() && !crossed; ++i) {
                const P3 a{route->points[i][0], route->points[i][1], route->points[i][2]};
                const P3 b{route->points[i + 1][0], route->points[i + 1][1], route->points[i + 1][2]};
                // Samples the segment about every 8 units: a length of 100 gives 12 steps, about
                // 8.3 apart. The minimum of one step covers segments shorter than that and keeps
                // the division below from dividing by zero when two points coincide.
                const int steps = std::max(1, static_cast<int>(Length(b - a) / 8.0f));
                for (int s = 0; s <= steps && !crossed; ++s) {
                    const P3 p = Lerp(a, b, static_cast<float>(s) / static_cast<float>(steps));
                    for (const WorldTriangle& t : triangles) {
                        if (t.object->name != rules.limitObject) continue;
                        if (Length(ClosestOnTriangle(p, t.a, t.b, t.c) - p) <= rules.ballRadius) {
                            faults.push_back("the route \"" + route->name + "\" crosses \"" + rules.limitObject + "\" at " +
                                             Where(p));
                            crossed = true;
                            break;
                        }
                    }
                }
            }
        } else if (route != nullptr) {
            faults.push_back("the route \"" + route->name + "\" has fewer than two points");
        }
    }
    return faults;
}

// ---------------------------------------------------------------- writing

std::optional<std::vector<std::uint8_t>> ModelCacheBytes(std::span<const std::uint8_t> meshBytes)
{
    // Works from the stored bytes and not from the assembled file, so the cache matches what a
    // reader of the mesh gets.
    Mesh mesh(nullptr);
    if (!mesh.ReadMeshBytes(meshBytes)) return std::nullopt;
    // Counted in a first pass because the builder takes its size on construction; the + 1 there
    // keeps that argument above zero for a mesh without corners.
    std::size_t corners = 0;
    for (const auto& object : mesh.Data().objects)
        for (const Strip& strip : object->strips) corners += mesh.StripVertices(strip).size();
    // A null device is enough, since only the builder's data is wanted. The builder receives a raw
    // pointer, so the device is declared first and thus destroyed last.
    auto device = platform::CreateNullDevice(1, 1);
    IndexedMeshBuilder builder(device.get(), false, 4 * corners + 1, "");
    int subset = 0;
    for (const auto& object : mesh.Data().objects) {
        // Subsets are numbered in object order, and an object without strips still takes its
        // number, so subset n belongs to object n.
        builder.BeginSubset(subset++);
        for (const Strip& strip : object->strips) builder.AddStrip(mesh.StripVertices(strip));
    }
    // Finish has to succeed before the data is looked at. The ceiling of 65536 vertices is the one
    // ValidateLevel applies to a world.
    if (!builder.Finish() || builder.Data().vertices.size() > 0x10000) return std::nullopt;
    return meshfile::WriteCacheFile(builder.Data());
}

bool WriteModel(ContentSink& sink, std::string_view gameName, const Assembly& shape)
{
    std::string error;
    const std::string name(gameName);
    auto file = AssembleModel(shape, error);
    if (!file) {
        sink.Fail(name + ": " + error);
        return false;
    }
    auto bytes = meshfile::WriteMeshFile(*file);
    if (!bytes) {
        sink.Fail(name + ": the model cannot be stored in the mesh format");
        return false;
    }
    // Both byte arrays are complete before anything is written, so a shape that fails at any
    // earlier step writes no file.
    auto cache = ModelCacheBytes(*bytes);
    if (!cache) {
        sink.Fail(name + ": the model's indexed cache cannot be built");
        return false;
    }
    // The cache is written only if the mesh was.
    return sink.WriteFile(name + ".mesh", *bytes) && sink.WriteFile(name + ".cached", *cache);
}

bool WriteWorld(ContentSink& sink, std::string_view gameName, const Assembly& shape, const WorldSpec& spec,
                const LevelRules* rules)
{
    std::string error;
    const std::string name(gameName);
    auto file = AssembleWorld(shape, spec, error);
    if (!file) {
        sink.Fail(name + ": " + error);
        return false;
    }
    // Validation is optional: without rules the world goes straight to the writer.
    if (rules != nullptr) {
        const std::vector<std::string> faults = ValidateLevel(*file, *rules);
        if (!faults.empty()) {
            // Only the first fault is spelled out and the rest are counted: three faults give the
            // first one and "(and 2 more faults)".
            std::string message = name + ": " + faults.front();
            if (faults.size() > 1) message += " (and " + std::to_string(faults.size() - 1) + " more faults)";
            sink.Fail(message);
            return false;
        }
    }
    auto bytes = meshfile::WriteWorldFile(*file);
    if (!bytes) {
        sink.Fail(name + ": the world cannot be stored in the mesh world format");
        return false;
    }
    // The fresh bytes are loaded through the engine's own reader, which proves they can be read
    // back and supplies the object that builds the cache. BuildCacheBytes therefore has to follow
    // a successful read.
    MeshWorld world(nullptr);
    if (!world.ReadMeshWorldBytes(*bytes)) {
        sink.Fail(name + ": the written mesh world does not read back");
        return false;
    }
    auto cache = world.BuildCacheBytes();
    if (!cache) {
        sink.Fail(name + ": the world's indexed cache cannot be built (too many vertices?)");
        return false;
    }
    return sink.WriteFile(name + ".meshworld", *bytes) && sink.WriteFile(name + ".cached", *cache);
}

}  // namespace forge
