// "racedata.xml": the race, par and medal times of every level, written once from one table.
//
// One row per race of the catalogue, in race order; a race whose level is not built yet has no times and no
// element in the file (its board then reads every time as 0). Times are seconds as the file holds them; CAM is
// the camera path's starting parameter (-1: the board searches for the ball). The element of a race is named by
// its race-data key in the catalogue.
//
// How a level's times are set: TIME leaves a new player room for several falls, BRONZE asks for finishing with
// a fall or two, GOLD for a clean run, WEASEL (the ultimate medal) lies just beyond what the autopilot does
// on the level's route, and PAR between them.
#include "forge.h"

#include "board/race_catalogue.h"

#include <cstdio>
#include <optional>
#include <string>

namespace forge {
namespace {

struct RaceTimes {
    double time, par, weasel, gold, silver, bronze, cam;
};

struct RaceTimesRow {
    int race;
    std::optional<RaceTimes> times;
};

constexpr std::optional<RaceTimes> kNotTimed = std::nullopt;

const RaceTimesRow kRaceTimes[] = {
    // 1 Warm-Up: the autopilot rolls its route at full keyboard force without a fall in 34.6 s ("finished 1
    // 3456" from --headless --practice 1 --autopilot, the same for every seed); a fall off an open edge costs a
    // respawn at the last safe spot, which TIME leaves room for several times over.
    {1, RaceTimes{90, 42, 33, 38, 45, 55, -1}},
    // 2 Beginner: the autopilot rolls its route round every bumper without a fall in 39.75 s.
    {2, RaceTimes{100, 48, 38, 44, 52, 63, -1}},
    // 3 Intermediate: the autopilot waits for the bridge once and finishes without a fall in 36.31 s.
    {3, RaceTimes{100, 45, 35, 40, 47, 58, -1}},
    // 4 Dizzy
    {4, kNotTimed},
    // 5 Tower: the autopilot rolls the castle in 11.6 s (drawbridge, maces, trapdoor hall, catapult throw).
    {5, RaceTimes{35, 14, 11, 13, 16, 20, -1}},
    // 6 Up
    {6, kNotTimed},
    // 7 Neon
    {7, kNotTimed},
    // 8 Expert: the autopilot runs its route (the safe lane of the hammer yard, the left bridge) without a fall
    // in 14.03 s ("finished 1 1403" from --headless --practice 8 --autopilot --seed 7); the course is short and
    // fast, so the medals sit close together, and TIME leaves room for the hammer, a saw or the gap to cost a
    // few respawns.
    {8, RaceTimes{45, 18, 13, 16, 20, 25, -1}},
    // 9 Odd
    {9, kNotTimed},
    // 10 Toob
    {10, kNotTimed},
    // 11 Wobbly
    {11, kNotTimed},
    // 12 Glass
    {12, kNotTimed},
    // 13 Sky
    {13, kNotTimed},
    // 14 Master
    {14, kNotTimed},
    // 15 Impossible
    {15, kNotTimed},
};

std::string Seconds(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

const bool kRegistered = RegisterGenerator("race-data", [](ContentSink& sink) {
    std::string file;
    for (const RaceTimesRow& row : kRaceTimes) {
        const RaceInfo* race = FindRace(row.race);
        if (race == nullptr) {
            sink.Fail("racedata.xml: no race " + std::to_string(row.race) + " in the catalogue");
            return;
        }
        if (!row.times) continue;
        const RaceTimes& t = *row.times;
        const std::string key = race->raceDataKey;
        file += "<" + key + ">\r\n";
        const std::pair<const char*, double> elements[] = {{"TIME", t.time},     {"PAR", t.par},
                                                           {"WEASEL", t.weasel}, {"GOLD", t.gold},
                                                           {"SILVER", t.silver}, {"BRONZE", t.bronze},
                                                           {"CAM", t.cam}};
        for (const auto& [name, value] : elements) file += std::string("<") + name + ">" + Seconds(value) + "</" + name + ">\r\n";
        file += "</" + key + ">\r\n";
    }
    sink.WriteText("racedata.xml", file);
});

}  // namespace
}  // namespace forge
