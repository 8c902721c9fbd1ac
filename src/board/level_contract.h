// The level contract: the names every race level must carry for its board.
//
// The board looks these up by name; the content tool's validator refuses a level without them, the level
// generators place them, and the tests over every shipped level read them from here. A level's own rules and
// machinery add names of their own on top (its generator lists them).
#pragma once

#include <array>
#include <string_view>

namespace level_contract {

// The start points: one player starts on "START1-1", two on "START2-1" and "START2-2" ("START%d-%d" with the
// player count and the player's place).
inline constexpr std::array<std::string_view, 3> kStartPoints{"START1-1", "START2-1", "START2-2"};
// At least one safe spot, where a ball that left the course comes back.
inline constexpr std::string_view kSafeSpotPrefix = "SAFESPOT";
inline constexpr std::array<std::string_view, 1> kPointPrefixes{kSafeSpotPrefix};
// The goal (matched byte for byte) and the catch region below the course.
inline constexpr std::string_view kGoal = "N:GOAL";
inline constexpr std::string_view kLimit = "E:LIMIT";
inline constexpr std::array<std::string_view, 2> kObjects{kGoal, kLimit};
// The autopilot's route (no game rule reads it) and the camera path over the course.
inline constexpr std::string_view kRoute = "ROUTE";
inline constexpr std::string_view kCameraLocus = "CAMERALOCUS";
inline constexpr std::array<std::string_view, 2> kPaths{kCameraLocus, kRoute};

}  // namespace level_contract
