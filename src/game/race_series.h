// RaceSeries: the races being played (a tournament, one practice race or one single race), the tournament's
// clock and score rules, and the tournament save file.
//
// The series owns its board gadget. A tournament runs race 1 to 15 in order; the race index is the number
// of the race most recently started (0 before the first). Between races the tournament screen shows and
// saves the series. The clock carries its remaining time from race 2 on; the skill gives extra time (10 s
// easy, 5 s normal, none on hard) that also raises par and the ultimate time of the later races.
//
// The save file is 167 bytes, little-endian, without header or checksum (TournamentSave). A file of another
// length, or with any field outside what a tournament can hold, is refused whole with a log line: the
// series then keeps its state and nothing of the file is used.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "board/race_catalogue.h"

class GameApp;
class Gadget;

// The fields of the tournament save, in file order.
struct TournamentSave {
    static constexpr std::size_t kBytes = 167;

    std::int32_t raceIndex = 0;
    float skillBonus = 0;
    std::array<std::int32_t, 15> raceClock{};  // race indices 1 - 15
    std::array<std::int32_t, 15> raceScore{};
    std::int32_t reserved = 0;
    std::uint8_t reservedFlag = 0;
    std::uint8_t takenBack = 0;
    std::uint8_t mirror = 0;
    std::int32_t skill = 1;
    std::int32_t clock = 0;
    float score = 0;
    std::int32_t breakCount = 0;
    std::array<std::int32_t, 4> hamster{-1, -1, 9, 9};

    std::vector<std::uint8_t> ToBytes() const;
    // The fields of exactly kBytes bytes; nullopt for any other length.
    static std::optional<TournamentSave> FromBytes(std::span<const std::uint8_t> bytes);
    // Empty when every field is one a tournament can hold; otherwise what is wrong, for the log.
    std::string Problem() const;
};

// The time limit, par and ultimate ("WEASEL") time of a built race, which the clock set-up adjusts.
struct BuiltRace {
    BuiltRace() = default;
    // A board without race times (tests, boards built in code).
    BuiltRace(Gadget* built) : board(built) {}  // NOLINT: implicit on purpose

    Gadget* board = nullptr;     // null: the race has no board
    RaceData* times = nullptr;   // the board's own race data (may be null for boards without times)
    std::string levelName;
};

class RaceSeries {
public:
    static constexpr int kRaces = 15;
    static constexpr const char* kSaveFile = "DATA\\TOURNAMENT.SAV";

    RaceSeries(GameApp* owner, bool partyMode);
    // Removes and deletes the board; a finished tournament's series also deletes the save file.
    ~RaceSeries();
    RaceSeries(const RaceSeries&) = delete;
    RaceSeries& operator=(const RaceSeries&) = delete;

    // showList: a race has ended (or the tournament starts or resumes): record player 1's clock and score at
    // the race index and show the tournament screen with music. Otherwise build the next race's board: in a
    // tournament the race index goes up by one first and the clocks are set up. False when no board could
    // be built (the series then has none, and a tournament's race index is left where it was).
    bool NextRace(bool showList);
    // The high-score screen's way back: taken back, race index one lower, the tournament screen without
    // restarting its music.
    void TakeBack();
    // The skill bonus of one race: 1000 easy, 500 normal, 0 otherwise.
    static int SkillBonus(int skill);
    // The clock set-up of a newly built race (race index already raised): bonus, par and ultimate time,
    // and every active player's clock and extra time.
    void SetUpClocks(RaceData* times);

    // The save of this series with the game's mirror flag, skill, player 1 and the hamster choices.
    TournamentSave MakeSave() const;
    // Restores the series and those values of the game from a save (Problem() must be empty).
    void Apply(const TournamentSave& save);
    // Writes MakeSave() to the file atomically; false (and a log line) on failure.
    bool Save(const std::string& path) const;
    // Reads and applies the file; false (series and game untouched, a log line) when the file is missing,
    // of another length or holds impossible values.
    bool Load(const std::string& path);
    // The save of a file, or nullopt (with a log line) when it cannot be used.
    static std::optional<TournamentSave> ReadSave(const std::string& path);

    GameApp* app;
    int raceIndex = 0;
    Gadget* board = nullptr;
    bool practice = false;
    bool singleRace = false;
    bool party = false;
    float skillBonus = 0;
    std::array<int, 16> raceClock{};  // by race index 1 - 15 (0 unused)
    std::array<int, 16> raceScore{};
    int reserved = 0;
    bool reservedFlag = false;  // the retry flag of single races
    bool takenBack = false;
    bool deleteSaveOnDestroy = false;  // set by the winner screen
    // What the board of the current race reported when it was built.
    RaceData* currentTimes = nullptr;

    // Takes the board off (killed when it is in the gadget list, else deleted).
    void RemoveBoard();

private:
    void RecordPlayer(int index);
};

// Where the game keeps the tournament save (the user's data directory); empty when there is none.
std::string TournamentSavePath();
