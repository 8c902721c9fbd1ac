// The world kit: turns shapes of the geometry kit into the files the game
// loads, through the engine's own strip builder and format writers.
//
// - A model becomes "<name>.mesh" (one object per part, each cut into strips)
//   and "<name>.cached" (the indexed mesh the engine would build from it).
// - A world becomes "<name>.meshworld" (named points, paths, lights, fog and
//   ambient colours, the shared vertex table, and a node tree: with a cell
//   size, every part is split by its faces' centres into square cells in x and
//   z, one leaf per cell, so that the engine can cull by node box) and
//   "<name>.cached".
// - A level is a world checked by the level validator before it is written;
//   any fault fails the run with the level's name and the fault.
// A part that cannot be stripped (a winding failure) fails the run: shipped
// content is always drawn from strips.
#pragma once

#include "forge.h"
#include "geometry.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace forge {

inline constexpr float kBallRadius = 26.0f;

struct WorldSpec {
    std::vector<meshfile::WorldFilePoint> points;
    std::vector<meshfile::WorldFilePath> paths;
    std::vector<meshfile::WorldFileLight> lights;
    std::array<float, 3> fog{0, 0, 0};
    std::array<float, 3> ambient{0.3f, 0.3f, 0.3f};
    float cellSize = 0;  // 0: the root is the only node

    void Point(std::string name, P3 position, float yaw = 0);
    void Path(std::string name, const std::vector<P3>& points);
    void Light(P3 direction, P3 colour);
};

// What the validator demands of a race level.
struct LevelRules {
    std::vector<std::string> points;         // whole names, compared without case
    std::vector<std::string> pointPrefixes;  // at least one point per prefix
    std::vector<std::string> objects;        // exact object names
    std::vector<std::string> paths;          // path names, compared without case
    // Start points and safe spots must lie on a floor (at most spotLift above it): the board
    // puts the ball one radius above the point, and a ball held in the air while it waits
    // to be released counts air time and falls out when it is let go.
    std::vector<std::string> spotPrefixes{"START", "SAFESPOT"};
    std::string routePath;                   // must end on the goal and never come near a limit region
    std::string goalObject = "N:GOAL";
    std::string limitObject = "E:LIMIT";
    float ballRadius = kBallRadius;
    float spotLift = 2.0f;
};

// The file form of a shape as a model. std::nullopt with error set when a part
// cannot be stripped or stored.
std::optional<meshfile::MeshFile> AssembleModel(const Assembly& shape, std::string& error);
// The file form of a shape as a world.
std::optional<meshfile::WorldFile> AssembleWorld(const Assembly& shape, const WorldSpec& spec, std::string& error);

// Every fault of a level against the rules, each a sentence; empty when sound.
std::vector<std::string> ValidateLevel(const meshfile::WorldFile& world, const LevelRules& rules);

// Writes "<gameName>.mesh" and "<gameName>.cached"; on a fault the sink fails
// with the name.
bool WriteModel(ContentSink& sink, std::string_view gameName, const Assembly& shape);
// Writes "<gameName>.meshworld" and "<gameName>.cached"; with rules, the
// validator runs first and any fault fails the sink without writing.
bool WriteWorld(ContentSink& sink, std::string_view gameName, const Assembly& shape, const WorldSpec& spec,
                const LevelRules* rules = nullptr);

// The ".cached" bytes the engine builds for a ".mesh" (std::nullopt when they
// cannot be built).
std::optional<std::vector<std::uint8_t>> ModelCacheBytes(std::span<const std::uint8_t> meshBytes);

}  // namespace forge
