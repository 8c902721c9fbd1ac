// The race catalogue: the fifteen race levels as one table (names, files, titles, songs, colours, unlock
// flags), and the race data read from "racedata.xml".
//
// A race board takes everything that is only data from its row here (race_board.h); a level's own file
// under levels/ holds only the behaviour the level adds. The catalogue knows every level, also those whose
// content is still to come.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "math/vector3.h"

struct BoardColour {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
};

// The four colours of a board's HUD.
struct BoardColors {
    BoardColour clock{1.0f, 1.0f, 1.0f, 1.0f};
    BoardColour outline{1.0f, 1.0f, 1.0f, 1.0f};
    BoardColour shadow{1.0f, 1.0f, 0.0f, 0.75f};
    BoardColour banner{1.0f, 1.0f, 0.0f, 0.75f};
};

// A mesh a level's board loads beside its level file, for its machinery and behaviour.
struct ExtraMesh {
    enum class Kind {
        World,    // a mesh world
        Collide,  // a mesh world with a collision mesh built from it and bound to its transform
        Model,    // a drawable model mesh ("Meshes\\...")
    };
    const char* file;
    Kind kind;
};

struct RaceInfo {
    int race;                  // 1 - 15, the tournament order
    const char* name;          // the level's name in the rules ("Warm-Up")
    const char* gadgetName;    // "Board (Warm-Up)"
    const char* levelName;     // "WARMUP": player slots, best times, ghost runs
    const char* raceDataKey;   // the level's element in "racedata.xml"
    const char* title;         // the race text sprite
    const char* song;
    const char* levelFile;     // the mesh world Start loads
    const char* unlockFlag;    // the practice-unlock setting, or null
    const char* arenaFlag;     // the arena this race unlocks (races 4 - 15), or null
    BoardColors colors;
    float cameraDistance;      // the board's camera distance
    Vector3 cameraOffset;      // from the ball's focus point to the camera's aim point
    bool finalRace;            // the last race of the tournament: its end shows the tournament result
    bool randomStart;          // one player starts on "START2-1" or "START2-2", chosen at random
    std::span<const ExtraMesh> extraMeshes;
};

inline constexpr int kRaceCount = 15;

// The row of a race number (1 - 15), or null.
const RaceInfo* FindRace(int race);
const std::array<RaceInfo, kRaceCount>& RaceTable();

// The times of one level, in hundredths of a second.
struct RaceData {
    int raceTime = 0;
    int parTime = 0;
    int weaselTime = 0;
    int goldTime = 0;
    int silverTime = 0;
    int bronzeTime = 0;
    float cameraStart = -1.0f;
    int targetTime = 0;
};

// Reads the key's element of the tagged text (the content of "racedata.xml") into data. Names compare without
// regard to letter case; other elements are ignored; a later element overrides an earlier one. A missing
// element leaves every time 0 and the camera start -1.
void ReadRaceDataText(const char* text, std::string_view key, RaceData& data);
// The same with the game file "racedata.xml" (a missing file reads as empty).
void ReadRaceData(std::string_view key, RaceData& data);

// The time-trial target: bronze, then silver once bronze is earned, gold once silver is, the weasel time
// once gold is (medal bits as BoardGame::MedalsEarned: 1 bronze, 2 silver, 4 gold).
int TargetTime(const RaceData& data, int medalBits);
