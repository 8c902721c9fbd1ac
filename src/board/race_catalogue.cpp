// The race catalogue table and the race data reader.
#include "board/race_catalogue.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/tag_params.h"
#include "app/tag_reader.h"
#include "platform/text_case.h"

namespace {

// Holds the fixed data of the races and reads the times that go with them from tagged text.
// RaceTable and FindRace hand out references into one constant table, so rows and their extra-mesh
// lists stay valid while the program runs. The two readers look for elements named after a key and
// pass the content to ReadLevelElement, which opens a second reader on it and stores times in
// hundredths of a second. TargetTime then chooses among those times, so its RaceData must have
// been filled first.
constexpr BoardColour C(float r, float g, float b) { return BoardColour{r, g, b, 1.0f}; }

// banner, shadow, outline, clock
constexpr BoardColors Colors(BoardColour banner, BoardColour shadow, BoardColour outline, BoardColour clock) {
    // The struct is filled in the reverse of the parameter order. All four values have the same
    // type, so the compiler would not notice two of them swapped, here or in a table row.
    return BoardColors{clock, outline, shadow, banner};
}

// The extra meshes of each level, loaded by its board's constructor.
namespace extra {
using K = ExtraMesh::Kind;
// The number in each array's name is the race number, not the one in the level file: race 3 loads
// "levels\\level2". Collide makes RaceBoard build a collision tree bound to the world; World loads
// the world alone, and SetExtraSolid then returns false for it.
constexpr ExtraMesh k3[] = {
    {"Levels\\Level2-Bridge", K::Collide},
};
constexpr ExtraMesh k4[] = {
    {"Levels\\Level3-Tipper", K::Collide},
    {"Levels\\Level3-WaterWheel", K::Collide},
    {"Levels\\Level3-Swirl", K::Collide},
    {"Levels\\Level3-Gluebie", K::World},
};
// A Model entry is loaded as a single Mesh and is reached through ExtraModel; ExtraWorld gives
// null for it.
constexpr ExtraMesh k5[] = {
    {"Levels\\Level4-Catapult", K::World},
    {"Levels\\Level4-Drawbridge", K::World},
    {"Meshes\\YellowLink", K::Model},
    {"Levels\\Level4-Mace", K::World},
    {"Levels\\Level4-Windmill", K::World},
    {"Meshes\\Chomper", K::Model},
    {"Levels\\Level4-Turret", K::World},
};
constexpr ExtraMesh k6[] = {
    {"levels\\levelup-lifter", K::World},
    {"levels\\levelup-speedcylinder", K::World},
    {"levels\\levelup-button", K::World},
};
constexpr ExtraMesh k7[] = {
    {"Levels\\LevelDark-NeonPlatform", K::World},
    {"Levels\\LevelDark-DFloor1", K::World},
    {"Levels\\LevelDark-DFloor2", K::World},
    {"Levels\\LevelDark-DFloor3", K::World},
    {"Levels\\LevelDark-DFloor4", K::World},
    {"Levels\\LevelDark-Trode", K::World},
};
// The file name is also the key for the board's lookups, which ignore letter case, so the mixed
// spelling in these lists does no harm there. A renamed file must be renamed in those lookups too.
constexpr ExtraMesh k8[] = {
    {"Levels\\Level5-Bridge", K::Collide},
    {"meshes\\hammyjudge", K::Model},
};
constexpr ExtraMesh k10[] = {
    {"Levels\\Level8-Spinny", K::World},
    {"Levels\\Level8-Saw", K::World},
    {"Levels\\Level8-Fallout", K::World},
    {"Levels\\Level8-Blockdawg1", K::World},
    {"Levels\\Level8-Blockdawg2", K::World},
};
constexpr ExtraMesh k11[] = {
    {"Levels\\Level7-Wobbly1", K::World},
    {"Levels\\Level7-Wobbly2", K::World},
    {"Levels\\Level7-Wobbly3", K::World},
    {"Levels\\Level7-Wobbly4", K::World},
    {"Levels\\Level7-Wobbly5", K::World},
    {"Levels\\Level7-Wobbly6", K::World},
    {"Levels\\Level7-Wobbly7", K::World},
};
constexpr ExtraMesh k13[] = {
    {"meshes\\skypillar", K::Model},
    {"meshes\\magnifyingglass", K::Model},
    {"levels\\level9-popcylinder1", K::World},
    {"levels\\level9-popcylinder2", K::World},
    {"levels\\level9-trapdoor", K::World},
};
// Most of these also appear in the lists of races 3, 4, 5, 10 and 13, with the same kind. The
// board loads its own instances, so moving one here does not touch another board's.
constexpr ExtraMesh k14[] = {
    {"Levels\\Level2-Bridge", K::Collide},
    {"Levels\\Level10-2PBridge", K::Collide},
    {"Levels\\Level3-Tipper", K::Collide},
    {"Levels\\Level10-Bridge1", K::World},
    {"Levels\\Level10-Bridge2", K::World},
    {"levels\\level9-popcylinder1", K::World},
    {"levels\\level9-popcylinder2", K::World},
    {"Levels\\Level8-Blockdawg1", K::World},
    {"Levels\\Level8-Blockdawg2", K::World},
    {"Levels\\Level4-Catapult", K::World},
    {"Levels\\Level3-Gluebie", K::World},
};
constexpr ExtraMesh k15[] = {
    {"Levels\\LevelImpossible-Looper", K::World},
    {"Levels\\LevelImpossible-Gear", K::World},
    {"Levels\\LevelImpossible-BigGear", K::World},
    {"Levels\\LevelImpossible-Rotator", K::World},
    {"Levels\\LevelImpossible-Pendulum", K::World},
};
}  // namespace extra

// Used by every row except race 6, which is given its own offset. It must stay above kRaces, which
// reads it while being initialised.
const Vector3 kDefaultOffset{0.0f, -150.0f, 0.0f};

// Rows must stay in race order without gaps, because FindRace takes race n from index n - 1. The
// values are positional: of the two flags near the end, the first is the final-race flag, set for
// race 15 alone, and the second the random start, set for races 5, 11, 12 and 14. Level file
// numbers do not follow race numbers: race 10 loads level8 and race 11 level7.
const std::array<RaceInfo, kRaceCount> kRaces = {{
    {1, "Warm-Up", "Board (Warm-Up)", "WARMUP", "BEGINNERRACE", "textures\\racetext1.png", "Hamster Nation",
     "levels\\level1", nullptr, nullptr,
     Colors(C(0.9176f, 0, 0.949f), C(0.6588f, 0, 0.6824f), C(1, 0.7843f, 1), C(1, 0, 1)), 1100.0f, kDefaultOffset, false, false, std::span<const ExtraMesh>()},
    {2, "Beginner", "Board (Beginner)", "CASCADE", "CASCADERACE", "textures\\racetext2.png", "Cascade Race",
     "levels\\levelcascade", nullptr, nullptr,
     Colors(C(0.9529f, 0.4784f, 0), C(0.9529f, 0.4784f, 0), C(1, 0.7412f, 0.4863f), C(1, 0.75f, 0.25f)), 1100.0f, kDefaultOffset, false, false, std::span<const ExtraMesh>()},
    {3, "Intermediate", "Board (Intermediate)", "SQUIGGLY", "INTERMEDIATERACE", "textures\\racetext3.png",
     "Gerbil Groove", "levels\\level2", nullptr, nullptr,
     Colors(C(0.1294f, 0.2588f, 0.6784f), C(0.1294f, 0.2588f, 0.6784f), C(0.5216f, 0.7647f, 1), C(0, 0, 1)),
     1100.0f, kDefaultOffset, false, false, extra::k3},
    {4, "Dizzy", "Board (Dizzy)", "DIZZY", "DIZZYRACE", "textures\\racetext4.png", "Dizzy!", "levels\\level3",
     "DizzyRace", "DizzyArena",
     Colors(C(0.1686f, 0.2627f, 0.1882f), C(0.1686f, 0.2627f, 0.1882f), C(0.5725f, 0.8863f, 0.6275f), C(0, 1, 0)),
     1100.0f, kDefaultOffset, false, false, extra::k4},
    {5, "Tower", "Board (Tower)", "TOWER", "TOWERRACE", "textures\\racetext5.png", "Happy Rush", "levels\\level4",
     "TowerRace", "TowerArena",
     Colors(C(0.9216f, 0.8f, 0), C(0.3686f, 0.3216f, 0), C(1, 0.949f, 0), C(1, 0.75f, 0)), 1100.0f, kDefaultOffset, false, true, extra::k5},
    {6, "Up", "Board (Up)", "UP", "UPRACE", "textures\\racetext6.png", "Up Race", "levels\\levelup", "UpRace",
     "UpArena", Colors(C(0.6f, 0, 0.6235f), C(0.6f, 0, 0.6235f), C(1, 0, 0.8745f), C(1, 0, 1)), 900.0f, Vector3{0.0f, 50.0f, 0.0f}, false, false, extra::k6},
    {7, "Neon", "Board (Dark)", "NEON", "NEONRACE", "textures\\racetext7.png", "Neon Theme", "levels\\leveldark",
     nullptr, "NeonArena", Colors(C(1, 1, 0), C(0, 0, 0), C(1, 1, 0), C(1, 1, 0)), 1100.0f, kDefaultOffset, false, false, extra::k7},
    {8, "Expert", "Board (Expert)", "EXPERT", "EXPERTRACE", "textures\\racetext8.png", "Fight!", "levels\\level5",
     "ExpertRace", "ExpertArena",
     Colors(C(0.4314f, 0, 0), C(0.4314f, 0, 0), C(0.9569f, 0.2392f, 0.2392f), C(1, 0, 0)), 1100.0f, kDefaultOffset, false, false, extra::k8},
    {9, "Odd", "Board (Odd)", "ODD", "ODDRACE", "textures\\racetext9.png", "Ninja Hamster", "levels\\level6",
     "OddRace", "OddArena",
     Colors(C(0.7294f, 0.3608f, 0), C(0.7294f, 0.3608f, 0), C(1, 0.7137f, 0), C(1, 0.5f, 0)), 1100.0f, kDefaultOffset, false, false, std::span<const ExtraMesh>()},
    {10, "Toob", "Board (Toob)", "TOOB", "TOOBRACE", "textures\\racetext10.png", "Rodenthood", "levels\\level8",
     "ToobRace", "ToobArena",
     Colors(C(0.502f, 0.502f, 1), C(0.2275f, 0.2275f, 0.8f), C(0.7725f, 0.7725f, 1), C(0.5f, 0.5f, 1)), 1100.0f, kDefaultOffset, false, false, extra::k10},
    {11, "Wobbly", "Board (Wobbly)", "WOBBLY", "WOBBLYRACE", "textures\\racetext11.png", "Hamster Chase",
     "levels\\level7", "WobblyRace", "WobblyArena",
     Colors(C(0.4902f, 0.6627f, 0.2392f), C(0.4902f, 0.6627f, 0.2392f), C(0.7098f, 0.9569f, 0.3412f),
            C(0.62f, 0.84f, 0.3f)),
     1100.0f, kDefaultOffset, false, true, extra::k11},
    {12, "Glass", "Board (Glass)", "GLASS", "GLASSRACE", "textures\\racetext12.png", "Glass Theme",
     "levels\\levelglass", nullptr, "GlassArena",
     Colors(C(1, 0.3373f, 0.9765f), C(0.6706f, 0.4745f, 0.6902f), C(1, 0.6431f, 0.9529f), C(1, 0, 1)), 1100.0f, kDefaultOffset, false, true, std::span<const ExtraMesh>()},
    {13, "Sky", "Board (Sky)", "SKY", "SKYRACE", "textures\\racetext13.png", "Bucky Break", "levels\\level9",
     "SkyRace", "SkyArena",
     Colors(C(0.0902f, 0.6157f, 0.9765f), C(0.0902f, 0.6157f, 0.9765f), C(0.5373f, 0.8078f, 0.9961f),
            C(0, 0.5f, 1)),
     1100.0f, kDefaultOffset, false, false, extra::k13},
    {14, "Master", "Board (Master)", "MASTER", "MASTERRACE", "textures\\racetext14.png", "Master Theme",
     "levels\\level10", "MasterRace", "MasterArena",
     Colors(C(0.9137f, 0.8824f, 0.3569f), C(0.2784f, 0.2314f, 0.102f), C(0.7529f, 0.6235f, 0.2745f),
            C(0.5f, 0.5f, 0.5f)),
     1250.0f, kDefaultOffset, false, true, extra::k14},
    {15, "Impossible", "Board (Impossible)", "IMPOSSIBLE", "IMPOSSIBLERACE", "textures\\racetext15.png",
     "Impossible Theme", "levels\\levelimpossible", nullptr, "ImpossibleArena",
     Colors(C(0.5176f, 0, 0), C(0.5176f, 0, 0), C(1, 0.0784f, 0.0784f), C(1, 0, 0)), 1100.0f, kDefaultOffset, true, false, extra::k15},
}};

// trunc(v * 100) held inside the int range (an absurd number in the file cannot overflow).
int Hundredths(double seconds) {
    // Cuts towards zero and does not round: 12.349 seconds gives 1234.
    const double v = std::trunc(seconds * 100.0);
    // Only a NaN differs from itself. It would slip through both range tests below, and converting
    // it to int is undefined.
    if (!(v == v)) {
        return 0;
    }
    // The limit sits below the largest int, 2147483647, so the 9 that callers add still fits.
    // Infinity is caught here as well.
    if (v > 2.0e9) {
        return 2000000000;
    }
    if (v < -2.0e9) {
        return -2000000000;
    }
    return static_cast<int>(v);
}

// Fills only the fields whose tags appear in content; the others keep their values and unknown
// tags are ignored. Tag names match in any letter case, and when a tag is repeated the last one
// counts.
void ReadLevelElement(const std::string& content, RaceData& data) {
    TagReader inner;
    inner.OpenString(content.c_str());
    while (std::unique_ptr<Tag> tag = inner.Next()) {
        const double v = TagNumber(tag->content);
        if (text::EqualsNoCase(tag->name, "TIME")) {
            // The race time is taken as written, without the 9 hundredths added to the par and
            // medal times.
            data.raceTime = Hundredths(v);
        } else if (text::EqualsNoCase(tag->name, "PAR")) {
            // The added 9 stretches a time written in tenths to the last hundredth of that tenth:
            // 12.5 becomes 1250 + 9 = 1259. The medal times below get the same, so TargetTime
            // returns values that already include it.
            data.parTime = 9 + Hundredths(v);
        } else if (text::EqualsNoCase(tag->name, "WEASEL")) {
            data.weaselTime = 9 + Hundredths(v);
        } else if (text::EqualsNoCase(tag->name, "GOLD")) {
            data.goldTime = 9 + Hundredths(v);
        } else if (text::EqualsNoCase(tag->name, "SILVER")) {
            data.silverTime = 9 + Hundredths(v);
        } else if (text::EqualsNoCase(tag->name, "BRONZE")) {
            data.bronzeTime = 9 + Hundredths(v);
        } else if (text::EqualsNoCase(tag->name, "CAM")) {
            // Stored as the plain number, not in hundredths.
            data.cameraStart = static_cast<float>(v);
        }
    }
}

}  // namespace

const std::array<RaceInfo, kRaceCount>& RaceTable() { return kRaces; }

const RaceInfo* FindRace(int race) {
    // Race numbers start at 1, so 0, the number of a board built in code, gives null like any
    // other number outside the table. Callers must check for it.
    if (race < 1 || race > kRaceCount) {
        return nullptr;
    }
    return &kRaces[static_cast<std::size_t>(race - 1)];
}

void ReadRaceDataText(const char* text, std::string_view key, RaceData& data) {
    // Only these three are cleared. The gold, silver and bronze times and the camera start keep
    // the caller's values unless the element sets them, so a reused RaceData can carry them over
    // from another race.
    data.parTime = 0;
    data.raceTime = 0;
    data.weaselTime = 0;
    TagReader reader;
    reader.OpenString(text);
    while (std::unique_ptr<Tag> tag = reader.Next()) {
        if (text::EqualsNoCase(tag->name, key)) {
            // The loop does not stop at a match: a second element with the same key is applied
            // over the first.
            ReadLevelElement(tag->content, data);
        }
    }
}

// Works as ReadRaceDataText does, but on the game's own file; a change to the clearing or matching
// belongs in both. When no element has the key, the three cleared times stay 0.
void ReadRaceData(std::string_view key, RaceData& data) {
    data.parTime = 0;
    data.raceTime = 0;
    data.weaselTime = 0;
    TagReader reader;
    reader.OpenGameFile("racedata.xml");
    while (std::unique_ptr<Tag> tag = reader.Next()) {
        if (text::EqualsNoCase(tag->name, key)) {
            ReadLevelElement(tag->content, data);
        }
    }
}

int TargetTime(const RaceData& data, int medalBits) {
    // The tests run from the lowest bit to the highest and each overwrites the last, so the
    // highest set bit decides and gaps do not matter: 0 gives bronze, 1 silver, 3 gold, and 5 (1 +
    // 4) weasel. Bits above 4 have no effect.
    int target = data.bronzeTime;
    if ((medalBits & 1) != 0) {
        target = data.silverTime;
    }
    if ((medalBits & 2) != 0) {
        target = data.goldTime;
    }
    if ((medalBits & 4) != 0) {
        target = data.weaselTime;
    }
    return target;
}
