// The course kit; see course_kit.h.
#include "kit/course_kit.h"

#include "board/level_contract.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace forge {

// Lays level geometry out in a straight course frame and moves it into the world at the end. The
// pieces look up "FLOOR", "WALLS" and "UNDERSIDE" and dereference the result unchecked, so
// CourseParts must run before them. Mesh faces stay in course coordinates until TurnShape converts
// the whole assembly, while named points, paths and lights pass through CourseFrame::Apply as they
// are written to the WorldSpec. A separate registry, filled during static initialisation, lists
// the levels by race number.
meshfile::MaterialRecord Shaded(meshfile::MaterialRecord m)
{
    m.ambient.r = m.diffuse.r * 0.4f;
    m.ambient.g = m.diffuse.g * 0.4f;
    m.ambient.b = m.diffuse.b * 0.4f;
    return m;
}

// Heights are left alone, so stretching eases slopes: at stretch 1.7, a drop of 100 over 1000
// forward becomes 100 over 1700.
P3 CourseFrame::Apply(P3 p) const { return Xform::Scale(stretch, 1, stretch).Then(Xform::RotateY(yaw)).Apply(p); }

// Works in place, so call it once, after the last face is added: a second call would stretch and
// turn again, and faces added later would stay in the course frame.
void CourseFrame::TurnShape(Assembly& shape) const
{
    const Xform turn = Xform::RotateY(yaw);
    for (Part& part : shape.Parts())
        for (Tri& face : part.faces)
            for (auto& v : face) {
                const P3 p = Apply({v.x, v.y, v.z});
                // Dividing by the stretch keeps normals perpendicular to stretched slopes. At
                // stretch 2, a slope along (0, 1, 1) becomes (0, 1, 2), and its normal direction
                // (0, 1, -1) becomes (0, 1, -0.5). Only the turn is applied afterwards, because
                // Apply would stretch the normal as well.
                const P3 n = turn.Apply(Normalised({v.nx / stretch, v.ny, v.nz / stretch}));
                v.x = p.x;
                v.y = p.y;
                v.z = p.z;
                v.nx = n.x;
                v.ny = n.y;
                v.nz = n.z;
            }
}

void CourseParts(Assembly& shape, const meshfile::MaterialRecord& floor, const meshfile::MaterialRecord& walls,
                 const meshfile::MaterialRecord& underside)
{
    shape.Add("FLOOR", floor);
    shape.Add("WALLS", walls);
    shape.Add("UNDERSIDE", underside);
}

// The returned function holds a reference to path, so the spline must outlive it.
std::function<float(float)> BankOf(const Spline& path)
{
    return [&path](float t) {
        const float h = 0.02f;
        const P3 a = path.Tangent(std::max(0.0f, t - h)), b = path.Tangent(std::min(1.0f, t + h));
        const float turn = a.z * b.x - a.x * b.z;  // positive when turning toward +x
        // A turn of 0.1 gives -6 degrees; beyond 0.3 either way the bank stays at its limit.
        return std::clamp(-turn * 60.0f, -18.0f, 18.0f);
    };
}

void Ribbon(Assembly& shape, const Spline& path, float half, float wall, int samples, const Mapping& tile)
{
    Part& floor = *shape.Find("FLOOR");
    Part& walls = *shape.Find("WALLS");
    Part& under = *shape.Find("UNDERSIDE");
    const float outer = half + 20, depth = -30;
    ExtrudeOptions options;
    options.samples = samples;
    options.mapping = tile;
    options.bank = BankOf(path);
    // The strips form a closed loop, each starting where the previous one ends, so changing a
    // corner means changing both strips that share it. With half 110 and wall 45, the outer sides
    // stand at 130 and run from 45 down to -30.
    Extrude(path,
            {{&walls, {{-half, wall}, {-half, 0}}},
             {&floor, {{-half, 0}, {half, 0}}},
             {&walls, {{half, 0}, {half, wall}}},
             {&walls, {{half, wall}, {outer, wall}}},
             {&under, {{outer, wall}, {outer, depth}}},
             {&under, {{outer, depth}, {-outer, depth}}},
             {&under, {{-outer, depth}, {-outer, wall}}},
             {&walls, {{-outer, wall}, {-half, wall}}}},
            options);
}

void HalfPipe(Assembly& shape, const Spline& path, float radius, int samples, const Mapping& tile)
{
    Part& floor = *shape.Find("FLOOR");
    Part& walls = *shape.Find("WALLS");
    Part& under = *shape.Find("UNDERSIDE");
    ExtrudeOptions options;
    options.samples = samples;
    options.mapping = tile;
    options.bank = BankOf(path);
    const float outer = radius + 20;
    auto inside = ProfileArc(0, radius, radius, 180, 360, 12);
    // Runs backwards, from the right rim to the left, to continue the loop begun by the inner arc.
    // Both arcs share a centre, leaving a shell 20 thick.
    auto outside = ProfileArc(0, radius, outer, 360, 180, 12);
    Extrude(path,
            {{&floor, inside},
             {&walls, {{radius, radius}, {outer, radius}}},
             {&under, outside},
             {&walls, {{-outer, radius}, {-radius, radius}}}},
            options);
}

void Pad(Assembly& shape, Part& top, float x0, float x1, float z0, float z1, float y, bool leftWall, bool rightWall,
         bool backWall, const Mapping& tile)
{
    AddBox(top, {x0, y - 40, z0}, {x1, y, z1}, tile);
    Part& walls = *shape.Find("WALLS");
    if (leftWall) AddBox(walls, {x0 - 20, y - 40, z0}, {x0, y + 45, z1}, tile);
    if (rightWall) AddBox(walls, {x1, y - 40, z0}, {x1 + 20, y + 45, z1}, tile);
    // Reaches 20 past each side so that it closes the corners with the side walls.
    if (backWall) AddBox(walls, {x0 - 20, y - 40, z1}, {x1 + 20, y + 60, z1 + 20}, tile);
}

void StartPad(Assembly& shape, Part& top, float x0, float x1, float z0, float z1, float y, const Mapping& tile)
{
    // Pad's own back wall would stand at z1, where the course leaves, so it is turned off and a
    // wall is added before z0 instead.
    Pad(shape, top, x0, x1, z0, z1, y, true, true, false, tile);
    AddBox(*shape.Find("WALLS"), {x0 - 20, y - 40, z0 - 20}, {x1 + 20, y + 60, z0}, tile);
}

void FinishPad(Assembly& shape, Part& top, Part& goal, Part& arch, const FinishSpec& f, const Mapping& tile)
{
    Pad(shape, top, f.x0, f.x1, f.z0, f.z1, f.y, true, true, true, tile);
    // Remembers where the new tile begins, so faces already in goal keep their texture
    // coordinates.
    const std::size_t first = goal.faces.size();
    AddBox(goal, {-f.goalHalfWidth, f.y, f.goalZ0}, {f.goalHalfWidth, f.y + 4, f.goalZ1}, {0, 1, 1});
    // The picture lies on the tile as a ball arriving along +z reads it: its top edge at the far end (z1), its
    // left edge on the ball's left (-x); the sides take the picture's edges.
    for (std::size_t i = first; i < goal.faces.size(); ++i)
        for (auto& v : goal.faces[i]) {
            // Relies on course-frame positions, so it must happen before TurnShape. The tile is
            // centred on x = 0 whatever x0 and x1 are; with a half width of 110, x = -110, 0 and
            // 110 give u = 0, 0.5 and 1.
            v.u = std::clamp((v.x + f.goalHalfWidth) / (2 * f.goalHalfWidth), 0.0f, 1.0f);
            v.v = std::clamp((f.goalZ1 - v.z) / (f.goalZ1 - f.goalZ0), 0.0f, 1.0f);
        }
    SurfaceOptions place;
    // Stands the ring upright with its centre at pad height, so only its upper half rises above
    // the pad as an arch.
    place.place = Xform::RotateX(90).Then(Xform::Translate({0, f.y, f.goalZ0}));
    AddTorus(arch, f.archRadius, 16, 40, 10, place);
}

void CatchPlane(Part& limit, float x0, float z0, float x1, float z1, float y)
{
    AddQuad(limit, {x0, y, z0}, {x0, y, z1}, {x1, y, z1}, {x1, y, z0}, {});
    // Same corners in the opposite order, which makes this the face seen from the other side.
    AddQuad(limit, {x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}, {});
}

void Pillar(Part& pillars, P3 top, float floorY, const Mapping& tile)
{
    SurfaceOptions place;
    place.place = Xform::Translate({top.x, floorY, top.z});
    place.mapping = tile;
    // top.y must be more than 30 above floorY for a positive height. A top of -340 over a floor of
    // -1300 gives 930, ending at -370.
    AddCylinder(pillars, 45, top.y - 30 - floorY, 16, false, place);
}

void StartPoints(WorldSpec& spec, const CourseFrame& frame, P3 at, float spacing)
{
    const float face = frame.Heading();
    spec.Point(std::string(level_contract::kStartPoints[0]), frame.Apply(at), face);
    // The offset is applied before the frame, so it is stretched too: spacing 70 at stretch 1.7
    // puts each of the two points 119 from the centre one.
    spec.Point(std::string(level_contract::kStartPoints[1]), frame.Apply(at + P3{-spacing, 0, 0}), face);
    spec.Point(std::string(level_contract::kStartPoints[2]), frame.Apply(at + P3{spacing, 0, 0}), face);
}

void SafeSpots::Add(P3 at)
{
    // The counter is shared with Along, so numbering continues across mixed calls.
    spec_.Point(std::string(level_contract::kSafeSpotPrefix) + std::to_string(next_++), frame_.Apply(at),
                frame_.Heading());
}

void SafeSpots::Along(const Spline& path, std::initializer_list<float> at, float lift)
{
    for (float t : at) Add(path.At(t) + P3{0, lift, 0});
}

void Route::Add(std::initializer_list<P3> at)
{
    for (const P3& p : at) points_.push_back(p);
}

void Route::Along(const Spline& path, int first, int last, int count, float lift)
{
    // Both ends are included: 0 to 24 of 24 adds 25 points. A path joined to an earlier point can
    // start at 1 to avoid repeating it. The cast prevents integer division, and count must not be
    // zero.
    for (int i = first; i <= last; ++i) points_.push_back(path.At(static_cast<float>(i) / count) + P3{0, lift, 0});
}

void Route::Write(WorldSpec& spec, const CourseFrame& frame) const
{
    std::vector<P3> turned;
    for (const P3& p : points_) turned.push_back(frame.Apply(p));
    spec.Path(std::string(level_contract::kRoute), turned);
    std::vector<P3> locus;
    // Keeps even indices, so the last route point is included only when the number of points is
    // odd: 61 points give 31 here, ending on the last.
    for (std::size_t i = 0; i < turned.size(); i += 2) locus.push_back(turned[i]);
    spec.Path(std::string(level_contract::kCameraLocus), locus);
}

void ApplyLook(WorldSpec& spec, const CourseFrame& frame, const LevelLook& look)
{
    // Directions are stretched as well as turned, so a stretch above 1 makes the light slant
    // closer to the horizontal.
    spec.Light(frame.Apply(look.keyDirection), look.keyColour);
    spec.Light(frame.Apply(look.fillDirection), look.fillColour);
    spec.fog = look.fog;
    spec.ambient = look.ambient;
}

LevelRules CourseRules(const LevelNames& own)
{
    LevelRules rules;
    for (std::string_view name : level_contract::kStartPoints) rules.points.emplace_back(name);
    for (std::string_view name : level_contract::kPointPrefixes) rules.pointPrefixes.emplace_back(name);
    for (std::string_view name : level_contract::kObjects) rules.objects.emplace_back(name);
    for (std::string_view name : level_contract::kPaths) rules.paths.emplace_back(name);
    // The level's own names are appended to the contract's, so they can add to the lists but not
    // replace an entry.
    rules.points.insert(rules.points.end(), own.points.begin(), own.points.end());
    rules.pointPrefixes.insert(rules.pointPrefixes.end(), own.pointPrefixes.begin(), own.pointPrefixes.end());
    rules.objects.insert(rules.objects.end(), own.objects.begin(), own.objects.end());
    rules.paths.insert(rules.paths.end(), own.paths.begin(), own.paths.end());
    rules.routePath = std::string(level_contract::kRoute);
    rules.goalObject = std::string(level_contract::kGoal);
    rules.limitObject = std::string(level_contract::kLimit);
    return rules;
}

namespace {

std::map<int, LevelSource>& LevelRegistry()
{
    // A function-local static is built on first use, so it is ready whichever level file's
    // initialiser runs first.
    static std::map<int, LevelSource> levels;
    return levels;
}

}  // namespace

bool RegisterLevel(const char* generatorName, LevelSource level, std::function<void(ContentSink&)> build)
{
    // The first level registered for a race number is kept; a later duplicate leaves this entry
    // unchanged, though its generator is still passed on for registration.
    LevelRegistry().emplace(level.race, level);
    return RegisterGenerator(generatorName, std::move(build));
}

std::vector<LevelSource> Levels()
{
    std::vector<LevelSource> all;
    // The map iterates in ascending key order, so the result does not depend on the order in which
    // files were initialised.
    for (const auto& [race, level] : LevelRegistry()) all.push_back(level);
    return all;
}

}  // namespace forge
