// InputJournal: a race's input, tick by tick, to record and to replay.
//
// What a board reads from its players each tick is all a race needs besides its seed: every player's steering
// force (as ControlBall hands it to the ball, whether from a controller or the autopilot) and the actions
// pressed. Recording keeps them; replaying hands them back in place of the controllers and the autopilot, so a
// replayed race with the same seed is the recorded one, tick for tick. Ghost runs and level proofs stand on it.
//
// The text form, one line each:
//   "quorbit-journal 1"
//   "race <number> seed <seed> players <count>"
//   one line per tick: "<tick> <action bits> <x> <y> <z>" followed by x y z for each further player
// Floats are written with nine significant digits, which gives every float back exactly. A tick without a
// line (the race had not started, or the player had finished) has no steering and no actions.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "math/vector3.h"

class InputJournal {
public:
    static constexpr int kPlayers = 4;

    struct Tick {
        std::array<Vector3, kPlayers> steer{};
        std::uint32_t actions = 0;  // bit n: action n was pressed this tick
    };

    int race = 0;
    std::uint32_t seed = 0;
    int players = 1;

    // Recording.
    void SetSteer(int tick, int player, const Vector3& force);
    void SetAction(int tick, int action);
    // Replaying: what was recorded at the tick (nothing for a tick never recorded).
    Vector3 Steer(int tick, int player) const;
    bool Action(int tick, int action) const;
    int TickCount() const { return ticks_.empty() ? 0 : ticks_.rbegin()->first + 1; }

    std::string Text() const;
    // The journal of a text, or nothing (with the reason in error) when it is not one.
    static std::optional<InputJournal> Parse(std::string_view text, std::string& error);

private:
    std::map<int, Tick> ticks_;
};
