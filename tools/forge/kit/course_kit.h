// The course kit: the pieces race levels are laid out from, on top of the geometry and world kits.
//
// A course is drawn in its own frame (forward +z, tiles aligned with it) and then turned and stretched into the
// world by a CourseFrame, so that it runs away from the race camera. The kit gives the walled ribbon, the
// half-pipe, pads with optional walls, the start and finish pads, catch planes, pillars, the start points,
// numbered safe-spot rows, the route the autopilot follows (and the camera path over it) and the level's look
// (lights, fog, ambient). The parts a piece adds to are found by name in the assembly: "FLOOR", "WALLS" and
// "UNDERSIDE" (CourseParts adds them); every piece adds its faces in a fixed order, so a level built from the
// kit is the same bytes on every run.
//
// Every level checks itself against the level contract (board/level_contract.h) through CourseRules.
#pragma once

#include "geometry.h"
#include "world_kit.h"

#include <array>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace forge {

// An untextured colour as a level shows it: the engine's world lights bring about twice the colour in ambient
// light alone, so the ambient colour is 0.4 of the diffuse one and the lights still shade it.
meshfile::MaterialRecord Shaded(meshfile::MaterialRecord m);

// The course's own frame in the world: stretched in x and z (gentler slopes), then turned about y.
struct CourseFrame {
    float yaw = 0;      // degrees: the course's +z in the world
    float stretch = 1;  // in x and z

    P3 Apply(P3 p) const;
    // The course's forward heading as a named point's yaw.
    float Heading() const { return 360 + yaw; }
    // Stretches and turns every vertex of the shape; normals follow the inverse stretch.
    void TurnShape(Assembly& shape) const;
};

// Adds the three parts the pieces build on, in this order: "FLOOR", "WALLS", "UNDERSIDE".
void CourseParts(Assembly& shape, const meshfile::MaterialRecord& floor, const meshfile::MaterialRecord& walls,
                 const meshfile::MaterialRecord& underside);

// Bank from the spline's own turning: the outside of a bend is lifted, up to 18 degrees.
std::function<float(float)> BankOf(const Spline& path);

// A walled ribbon along the path: floor, inner walls, wall tops, outer sides and underside.
void Ribbon(Assembly& shape, const Spline& path, float halfWidth, float wallHeight, int samples, const Mapping& tile);
// A half-pipe of the given radius whose bottom follows the path.
void HalfPipe(Assembly& shape, const Spline& path, float radius, int samples, const Mapping& tile);
// A pad: a box 40 deep whose top is at y, with optional walls on its left (x0), right (x1) and back (z1) sides.
void Pad(Assembly& shape, Part& top, float x0, float x1, float z0, float z1, float y, bool leftWall, bool rightWall,
         bool backWall, const Mapping& tile);
// The start pad: walled at the sides and, behind the start (z0), by a wall across.
void StartPad(Assembly& shape, Part& top, float x0, float x1, float z0, float z1, float y, const Mapping& tile);
// The finish pad, walled on three sides, with the goal tile (a box 4 high textured edge to edge, the picture's
// top at the far end and its left on the left of a ball arriving along +z; make the tile square to keep a square
// picture unstretched) and an arch of the given radius standing at the goal's near edge.
struct FinishSpec {
    float x0, x1, z0, z1, y;
    float goalHalfWidth, goalZ0, goalZ1;
    float archRadius;
};
void FinishPad(Assembly& shape, Part& top, Part& goal, Part& arch, const FinishSpec& finish, const Mapping& tile);
// A catch plane at height y over the rectangle, facing both ways (a ball reaches it from above only).
void CatchPlane(Part& limit, float x0, float z0, float x1, float z1, float y);
// A round pillar from the floor of the haze (floorY) up to 30 below top.
void Pillar(Part& pillars, P3 top, float floorY, const Mapping& tile);

// The start points "START1-1", "START2-1" and "START2-2" (the pair spacing apart across the course).
void StartPoints(WorldSpec& spec, const CourseFrame& frame, P3 at, float spacing);
// Numbered safe spots "SAFESPOT1", "SAFESPOT2", ... in the order they are added, all facing the course.
class SafeSpots {
public:
    SafeSpots(WorldSpec& spec, const CourseFrame& frame) : spec_(spec), frame_(frame) {}
    void Add(P3 at);
    // Spots on the path at each parameter, lifted by lift.
    void Along(const Spline& path, std::initializer_list<float> at, float lift);

private:
    WorldSpec& spec_;
    const CourseFrame& frame_;
    int next_ = 1;
};

// The autopilot's route "ROUTE" at ball-centre height, and the camera path "CAMERALOCUS" over every other route
// point. Points are in the course frame; Write turns them into the world.
class Route {
public:
    void Add(P3 at) { points_.push_back(at); }
    void Add(std::initializer_list<P3> at);
    // The path at parameters first/count ... last/count, lifted by lift.
    void Along(const Spline& path, int first, int last, int count, float lift);
    void Write(WorldSpec& spec, const CourseFrame& frame) const;

private:
    std::vector<P3> points_;
};

// A level's light: a key light and a fill light (directions in the course frame), fog and ambient colours.
struct LevelLook {
    P3 keyDirection, keyColour;
    P3 fillDirection, fillColour;
    std::array<float, 3> fog;
    std::array<float, 3> ambient;
};
void ApplyLook(WorldSpec& spec, const CourseFrame& frame, const LevelLook& look);

// The validator's rules for a race level: the level contract plus the level's own names.
struct LevelNames {
    std::vector<std::string> points;
    std::vector<std::string> pointPrefixes;
    std::vector<std::string> objects;
    std::vector<std::string> paths;
};
LevelRules CourseRules(const LevelNames& own);

// A race level generator: registers the generator under name and remembers the level for the tests over every
// shipped level (its race number, its file and its own names). Used as the initialiser of a namespace-scope
// constant in the level's file.
struct LevelSource {
    int race;
    const char* file;      // "levels\\level1"
    LevelNames names;      // beyond the contract
};
bool RegisterLevel(const char* generatorName, LevelSource level, std::function<void(ContentSink&)> build);
// Every registered race level, in race order.
std::vector<LevelSource> Levels();

}  // namespace forge
