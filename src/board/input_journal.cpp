// The input journal.
#include "board/input_journal.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

// Keeps a race's steering and actions in a map keyed by tick, and converts that map to text and
// back. SetSteer and SetAction fill in a tick's entry in either order, and Steer and Action look
// it up during a replay. The map is sorted, so Text writes its ticks in ascending order, which
// Parse insists on.
void InputJournal::SetSteer(int tick, int player, const Vector3& force) {
    if (tick < 0 || player < 0 || player >= kPlayers) {
        return;
    }
    ticks_[tick].steer[static_cast<std::size_t>(player)] = force;
}

void InputJournal::SetAction(int tick, int action) {
    if (tick < 0 || action < 0 || action >= 32) {
        return;
    }
    // The first write to a tick creates an entry with zero steering and no actions. Bits add up
    // over several calls: actions 0 and 3 give 9.
    ticks_[tick].actions |= 1u << static_cast<unsigned>(action);
}

Vector3 InputJournal::Steer(int tick, int player) const {
    // Uses find, not the index operator, so asking about a tick never adds one.
    const auto it = ticks_.find(tick);
    if (it == ticks_.end() || player < 0 || player >= kPlayers) {
        return Vector3();
    }
    return it->second.steer[static_cast<std::size_t>(player)];
}

bool InputJournal::Action(int tick, int action) const {
    const auto it = ticks_.find(tick);
    // The range test must stand before the shift, which is undefined for a negative count or one
    // of 32 and more.
    return it != ticks_.end() && action >= 0 && action < 32 && (it->second.actions & (1u << action)) != 0;
}

std::string InputJournal::Text() const {
    std::string text = "quorbit-journal 1\n";
    char line[256];
    std::snprintf(line, sizeof line, "race %d seed %u players %d\n", race, seed, players);
    text += line;
    // Clamped so that the loop below stays inside the steer array whatever players holds.
    const int count = players < 1 ? 1 : (players > kPlayers ? kPlayers : players);
    for (const auto& [tick, entry] : ticks_) {
        std::snprintf(line, sizeof line, "%d %u", tick, entry.actions);
        text += line;
        for (int p = 0; p < count; ++p) {
            const Vector3& v = entry.steer[static_cast<std::size_t>(p)];
            std::snprintf(line, sizeof line, " %.9g %.9g %.9g", static_cast<double>(v.x), static_cast<double>(v.y),
                          static_cast<double>(v.z));
            text += line;
        }
        text += '\n';
    }
    return text;
}

std::optional<InputJournal> InputJournal::Parse(std::string_view text, std::string& error) {
    std::istringstream in{std::string(text)};
    std::string magic;
    int version = 0;
    if (!(in >> magic >> version) || magic != "quorbit-journal" || version != 1) {
        error = "not an input journal (it must begin with \"quorbit-journal 1\")";
        return std::nullopt;
    }
    InputJournal journal;
    std::string raceWord, seedWord, playersWord;
    // Wider than the stored seed, so a negative or too large number is seen and refused instead of
    // wrapping into 32 bits.
    long long seed = -1;
    if (!(in >> raceWord >> journal.race >> seedWord >> seed >> playersWord >> journal.players) || raceWord != "race" ||
        seedWord != "seed" || playersWord != "players" || seed < 0 || seed > 0xFFFFFFFFLL || journal.players < 1 ||
        journal.players > kPlayers) {
        error = "the journal's second line must be \"race N seed S players P\" (P 1 to 4)";
        return std::nullopt;
    }
    journal.seed = static_cast<std::uint32_t>(seed);
    // Starting at -1 lets tick 0 come first and refuses negative ticks.
    int previous = -1;
    int tick = 0;
    while (in >> tick) {
        long long actions = 0;
        // Ticks must strictly rise, so a repeated tick is an error; gaps are allowed. The upper
        // limit keeps TickCount's + 1 from overflowing.
        if (!(in >> actions) || actions < 0 || actions > 0xFFFFFFFFLL || tick <= previous || tick > 100000000) {
            error = "tick " + std::to_string(tick) + ": a tick number in order and its action bits";
            return std::nullopt;
        }
        Tick& entry = journal.ticks_[tick];
        entry.actions = static_cast<std::uint32_t>(actions);
        for (int p = 0; p < journal.players; ++p) {
            float x = 0, y = 0, z = 0;
            if (!(in >> x >> y >> z)) {
                error = "tick " + std::to_string(tick) + ": three numbers for each player's steering";
                return std::nullopt;
            }
            entry.steer[static_cast<std::size_t>(p)] = Vector3(x, y, z);
        }
        previous = tick;
    }
    // Running out of text sets eof, while a word such as "abc" stops the loop before the end.
    if (!in.eof()) {
        error = "the journal has text after tick " + std::to_string(previous) + " that is not a tick";
        return std::nullopt;
    }
    return journal;
}
