// The race series and the tournament save; see race_series.h.
#include "game/race_series.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "app/debug_log.h"
#include "game/game_app.h"
#include "platform/file_io.h"
#include "platform/paths.h"

namespace {

// Bounds of what a tournament can hold: far beyond any real clock or score, small enough that nothing
// derived from them overflows.
constexpr std::int32_t kMaxClock = 100000000;
constexpr std::int32_t kMaxScore = 1000000000;
constexpr std::int32_t kMaxBreaks = 1000000;
// An easy tournament played straight through drops the bonus at race 2 and then adds 1000 for each
// of races 2 to 15, which makes 14000, so this bound of 16000 leaves some room.
constexpr float kMaxSkillBonus = 1000.0f * 16;

// Appends values to a vector that belongs to the caller, which must outlive the writer. Going byte
// by byte keeps the file free of struct padding and independent of the machine's byte order.
class Writer {
public:
    explicit Writer(std::vector<std::uint8_t>& out) : bytes(out) {}
    void Int(std::int32_t value)
    {
        // Shifting the unsigned form brings in zero bits, so negative values split cleanly: -1
        // becomes FF FF FF FF, and 1000 (0x3E8) becomes E8 03 00 00.
        auto raw = static_cast<std::uint32_t>(value);
        for (int b = 0; b < 4; ++b) {
            bytes.push_back(static_cast<std::uint8_t>(raw >> (8 * b)));
        }
    }
    void Float(float value)
    {
        std::uint32_t raw = 0;
        // Copies the bit pattern; a cast would convert the number and lose the fraction. 1.5 is
        // 0x3FC00000 and is stored as 00 00 C0 3F.
        std::memcpy(&raw, &value, 4);
        Int(static_cast<std::int32_t>(raw));
    }
    void Byte(std::uint8_t value) { bytes.push_back(value); }

private:
    std::vector<std::uint8_t>& bytes;
};

// The mirror of Writer. It does not check for the end of the data, so the caller must make sure of
// the length before the first read.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> in) : bytes(in) {}
    std::int32_t Int()
    {
        std::uint32_t raw = 0;
        for (int b = 0; b < 4; ++b) {
            // The byte is widened before the shift: as a plain int, a top byte of 0x80 or more
            // moved up by 24 would run into the sign bit.
            raw |= static_cast<std::uint32_t>(bytes[at++]) << (8 * b);
        }
        return static_cast<std::int32_t>(raw);
    }
    float Float()
    {
        auto raw = static_cast<std::uint32_t>(Int());
        float value = 0;
        std::memcpy(&value, &raw, 4);
        return value;
    }
    std::uint8_t Byte() { return bytes[at++]; }

private:
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
};

}  // namespace

// --- TournamentSave

std::vector<std::uint8_t> TournamentSave::ToBytes() const
{
    std::vector<std::uint8_t> bytes;
    // 41 four-byte values and 3 flag bytes make 41 * 4 + 3 = 167. A field added below needs the
    // same change in FromBytes and in kBytes, otherwise FromBytes refuses what this writes.
    bytes.reserve(kBytes);
    Writer out(bytes);
    out.Int(raceIndex);
    out.Float(skillBonus);
    for (std::int32_t value : raceClock) {
        out.Int(value);
    }
    for (std::int32_t value : raceScore) {
        out.Int(value);
    }
    out.Int(reserved);
    out.Byte(reservedFlag);
    out.Byte(takenBack);
    out.Byte(mirror);
    out.Int(skill);
    out.Int(clock);
    out.Float(score);
    out.Int(breakCount);
    for (std::int32_t value : hamster) {
        out.Int(value);
    }
    return bytes;
}

std::optional<TournamentSave> TournamentSave::FromBytes(std::span<const std::uint8_t> bytes)
{
    // This test is what keeps every read below inside the span, since the reads add up to exactly
    // kBytes.
    if (bytes.size() != kBytes) {
        return std::nullopt;
    }
    TournamentSave save;
    Reader in(bytes);
    // The format has no tags, so the reads must follow the order and widths of ToBytes; one
    // swapped pair would shift or mix up the fields without any error here. Ranges are left to
    // Problem.
    save.raceIndex = in.Int();
    save.skillBonus = in.Float();
    for (std::int32_t& value : save.raceClock) {
        value = in.Int();
    }
    for (std::int32_t& value : save.raceScore) {
        value = in.Int();
    }
    save.reserved = in.Int();
    save.reservedFlag = in.Byte();
    save.takenBack = in.Byte();
    save.mirror = in.Byte();
    save.skill = in.Int();
    save.clock = in.Int();
    save.score = in.Float();
    save.breakCount = in.Int();
    for (std::int32_t& value : save.hamster) {
        value = in.Int();
    }
    return save;
}

std::string TournamentSave::Problem() const
{
    char text[96];
    // A double holds every int32 and float exactly, so one formatter serves all fields. %g prints
    // six significant digits, so a large value appears rounded in the log.
    auto fail = [&text](const char* what, double value) {
        std::snprintf(text, sizeof text, "%s %g", what, value);
        return std::string(text);
    };
    // kRaces itself is allowed: the index stays at 15 once the last race has been started.
    if (raceIndex < 0 || raceIndex > RaceSeries::kRaces) {
        return fail("race index", raceIndex);
    }
    // The finite test is needed because NaN compares false with both bounds and would pass the
    // range checks.
    if (!std::isfinite(skillBonus) || skillBonus < 0 || skillBonus > kMaxSkillBonus) {
        return fail("skill bonus", static_cast<double>(skillBonus));
    }
    for (std::size_t i = 0; i < raceClock.size(); ++i) {
        if (raceClock[i] < 0 || raceClock[i] > kMaxClock) {
            return fail("race clock", raceClock[i]);
        }
        if (raceScore[i] < 0 || raceScore[i] > kMaxScore) {
            return fail("race score", raceScore[i]);
        }
    }
    if (reserved != 0) {
        return fail("reserved value", reserved);
    }
    // Apply takes only 1 as true, so any larger byte is refused here instead of being read as
    // false.
    if (reservedFlag > 1 || takenBack > 1 || mirror > 1) {
        return fail("flag byte", std::max({reservedFlag, takenBack, mirror}));
    }
    if (skill < 0 || skill > 2) {
        return fail("skill", skill);
    }
    if (clock < 0 || clock > kMaxClock) {
        return fail("clock", clock);
    }
    if (!std::isfinite(score) || score < 0 || score > static_cast<float>(kMaxScore)) {
        return fail("score", static_cast<double>(score));
    }
    if (breakCount < 0 || breakCount > kMaxBreaks) {
        return fail("broken balls", breakCount);
    }
    for (std::int32_t choice : hamster) {
        if (choice < -1 || choice > 10) {
            return fail("hamster choice", choice);
        }
    }
    return {};
}

// --- RaceSeries

std::string TournamentSavePath()
{
    return platform::ResolveWrite(RaceSeries::kSaveFile);
}

RaceSeries::RaceSeries(GameApp* owner, bool partyMode) : app(owner), party(partyMode) {}

RaceSeries::~RaceSeries()
{
    // The board goes first, while app can still be asked whether the gadget list holds it. The
    // removal below passes an error code, so a missing or locked file cannot throw out of the
    // destructor.
    RemoveBoard();
    if (deleteSaveOnDestroy) {
        std::string path = TournamentSavePath();
        std::error_code error;
        if (!path.empty()) {
            std::filesystem::remove(path, error);
        }
    }
}

void RaceSeries::RemoveBoard()
{
    // Cleared together with the board because it points to the board's own race data. With no
    // board left, a second call does nothing more.
    currentTimes = nullptr;
    if (board == nullptr) {
        return;
    }
    // A board still in the list may be the gadget whose update ended the race: the list deletes it after
    // that update instead of deleting it here under its own feet.
    if (app != nullptr && app->gadgets != nullptr && app->gadgets->Contains(board)) {
        board->Kill();
    } else {
        delete board;
    }
    board = nullptr;
}

int RaceSeries::SkillBonus(int skill)
{
    switch (skill) {
        case 0: return 1000;
        case 1: return 500;
        default: return 0;
    }
}

void RaceSeries::RecordPlayer(int index)
{
    // Slot 0 is unused, so a series that has not started a race records nothing. The float score
    // loses its fraction: 1250.9 is stored as 1250.
    if (app == nullptr || index < 1 || index > kRaces) {
        return;
    }
    raceClock[static_cast<std::size_t>(index)] = app->players[0].clock;
    raceScore[static_cast<std::size_t>(index)] = static_cast<int>(app->players[0].score);
}

bool RaceSeries::NextRace(bool showList)
{
    if (app == nullptr) {
        return false;
    }
    RemoveBoard();
    if (showList) {
        // The index still names the race that has just ended, so its slot receives the final clock
        // and score.
        RecordPlayer(raceIndex);
        app->ShowTournamentScreen(true, false);
        return true;
    }
    if (app->rumble) {
        // Arenas: the race index is the arena number; nothing is raised or recorded.
        if (raceIndex < 1 || raceIndex > kRaces) {
            return false;
        }
    } else {
        if (raceIndex < 0 || raceIndex + 1 > kRaces) {
            return false;
        }
        // Raised before the factory runs, because the factory reads the series to learn which race
        // to build. Going from 4 to 5, slot 5 first gets the values player 1 enters with, before
        // SetUpClocks changes the clock; the end of race 5 overwrites them.
        ++raceIndex;
        RecordPlayer(raceIndex);
    }
    BuiltRace built;
    if (app->boardFactory) {
        built = app->boardFactory(*app, *this);
    }
    // Leaving before SetUpClocks means that a race without a board adds no skill bonus and leaves
    // the players' clocks alone.
    if (built.board == nullptr) {
        gDebugLog.Log("RaceSeries: race %d has no board", raceIndex);
        if (!app->rumble) {
            --raceIndex;  // the race was not started
        }
        return false;
    }
    board = built.board;
    currentTimes = built.times;
    app->raceStarted = true;
    if (app->profile) {
        app->profile->RaceChosen();
    }
    // From here the gadget list holds the board too, so RemoveBoard will kill it through the list
    // instead of deleting it.
    app->gadgets->Add(board);
    if (app->rumble) {
        return true;
    }
    SetUpClocks(built.times);
    for (PlayerSlot& slot : app->players) {
        if (slot.inactive) {
            continue;
        }
        // Counted from zero: race 5 stores 4. The name is cut to the slot's buffer and always
        // terminated.
        slot.levelReached = raceIndex - 1;
        std::snprintf(slot.levelName, sizeof slot.levelName, "%s", built.levelName.c_str());
    }
    return true;
}

// Changes the board's times in place and adds to skillBonus, so it must run once per built race; a
// second call would raise both again.
void RaceSeries::SetUpClocks(RaceData* times)
{
    const bool tournament = !practice && !singleRace;
    int limit = times != nullptr ? times->raceTime : 0;
    // The bonus of race 1 is dropped here because its leftover time is dropped as well: race 2
    // starts with a fresh clock.
    if (raceIndex == 2) {
        skillBonus = 0;
    }
    if (!singleRace) {
        const int bonus = SkillBonus(app->skill);
        skillBonus += static_cast<float>(bonus);
        // The limit gets one race's bonus, while par and ultimate time get the sum so far, since
        // unused time carries over. On normal in race 4 the limit rises by 500 and par by 1500,
        // for races 2, 3 and 4.
        limit += bonus;
        if (times != nullptr) {
            times->parTime += static_cast<int>(skillBonus);
            times->weaselTime += static_cast<int>(skillBonus);
        }
    }
    for (PlayerSlot& slot : app->players) {
        if (slot.inactive) {
            continue;
        }
        if (!tournament) {
            slot.clock = 0;
            // Practice and single races start from zero and have no time to carry.
            slot.extraTime = 0;
        } else if (raceIndex <= 2) {
            // Races 1 and 2 replace the clock outright. From race 3 on the clock keeps what was
            // left and the limit goes into extraTime instead: with a race time of 30000 on easy,
            // extraTime becomes 31000.
            slot.clock = limit;
            slot.extraTime = 0;
        } else {
            slot.extraTime = limit;
        }
    }
}

void RaceSeries::TakeBack()
{
    takenBack = true;
    // NextRace raises the index again, so going from 5 to 4 here makes race 5 the next one built.
    // Before any race the index stays at 0.
    raceIndex = std::max(0, raceIndex - 1);
    if (app != nullptr) {
        app->ShowTournamentScreen(false, false);
    }
}

TournamentSave RaceSeries::MakeSave() const
{
    TournamentSave save;
    save.raceIndex = raceIndex;
    save.skillBonus = skillBonus;
    // The series counts its slots from 1 and the file from 0, so race 1 goes to element 0 and the
    // unused slot 0 is not saved. Apply shifts back the same way.
    for (int i = 1; i <= kRaces; ++i) {
        save.raceClock[static_cast<std::size_t>(i - 1)] = raceClock[static_cast<std::size_t>(i)];
        save.raceScore[static_cast<std::size_t>(i - 1)] = raceScore[static_cast<std::size_t>(i)];
    }
    save.reserved = reserved;
    save.reservedFlag = reservedFlag ? 1 : 0;
    save.takenBack = takenBack ? 1 : 0;
    // Without an app the save keeps the defaults of TournamentSave, such as skill 1.
    if (app != nullptr) {
        save.mirror = app->mirror ? 1 : 0;
        save.skill = app->skill;
        save.clock = app->players[0].clock;
        save.score = app->players[0].score;
        save.breakCount = app->players[0].breakCount;
        save.hamster = app->hamster;
    }
    return save;
}

// Copies without checking. The race index later selects array slots, so a save from a file must
// have passed Problem first, as ReadSave ensures.
void RaceSeries::Apply(const TournamentSave& save)
{
    raceIndex = save.raceIndex;
    skillBonus = save.skillBonus;
    for (int i = 1; i <= kRaces; ++i) {
        raceClock[static_cast<std::size_t>(i)] = save.raceClock[static_cast<std::size_t>(i - 1)];
        raceScore[static_cast<std::size_t>(i)] = save.raceScore[static_cast<std::size_t>(i - 1)];
    }
    reserved = save.reserved;
    reservedFlag = save.reservedFlag == 1;
    takenBack = save.takenBack == 1;
    if (app != nullptr) {
        app->mirror = save.mirror == 1;
        app->skill = save.skill;
        app->players[0].clock = save.clock;
        app->players[0].score = save.score;
        app->players[0].breakCount = save.breakCount;
        app->hamster = save.hamster;
    }
}

bool RaceSeries::Save(const std::string& path) const
{
    if (path.empty()) {
        gDebugLog.Log("RaceSeries: no place to save the tournament");
        return false;
    }
    std::vector<std::uint8_t> bytes = MakeSave().ToBytes();
    if (!platform::WriteFileAtomic(path, bytes)) {
        gDebugLog.Log("RaceSeries: the tournament could not be saved to %s", path.c_str());
        return false;
    }
    return true;
}

std::optional<TournamentSave> RaceSeries::ReadSave(const std::string& path)
{
    if (path.empty()) {
        return std::nullopt;
    }
    // One byte more than a save, so that a longer file is seen as one.
    std::optional<std::vector<std::uint8_t>> bytes = platform::ReadFile(path, TournamentSave::kBytes + 1);
    if (!bytes) {
        // A file that does not exist gives nullopt without a log line; only one that is there but
        // unusable is reported.
        if (std::filesystem::exists(path)) {
            gDebugLog.Log("RaceSeries: %s cannot be read or is too long; it is ignored", path.c_str());
        }
        return std::nullopt;
    }
    std::optional<TournamentSave> save = TournamentSave::FromBytes(*bytes);
    if (!save) {
        gDebugLog.Log("RaceSeries: %s has %zu bytes, not %zu; it is ignored", path.c_str(), bytes->size(),
                      TournamentSave::kBytes);
        return std::nullopt;
    }
    std::string problem = save->Problem();
    if (!problem.empty()) {
        gDebugLog.Log("RaceSeries: %s holds an impossible %s; it is ignored", path.c_str(), problem.c_str());
        return std::nullopt;
    }
    return save;
}

bool RaceSeries::Load(const std::string& path)
{
    std::optional<TournamentSave> save = ReadSave(path);
    if (!save) {
        return false;
    }
    // Reached only when length and all fields have passed, so a refused file never leaves the
    // series half changed.
    Apply(*save);
    return true;
}
