// BoardBeginner: the Beginner race (race 2). Its level's bumpers "N:BUMPER1" - "N:BUMPER8" kick a touching
// ball away and glow; the glow fades in the clock tick and is drawn over the level.
#pragma once

#include <memory>

#include "board/machinery/bumpers.h"
#include "board/levels/level_boards.h"
#include "board/race_board.h"

class BoardBeginner : public RaceBoard {
public:
    static constexpr int kBumperCount = 8;
    // The kick of this level's bumpers: four times the ground velocity, held between 5 and 10.
    static constexpr BumperKickRule kKick{4.0f, 5.0f, 10.0f};

    BoardBeginner(BoardGame* game, const RaceInfo& row);
    // The race board's start, then the bumpers are gathered (after the balls are placed).
    void Start() override;
    // The base clock tick, then every bumper's glow fades.
    void UpdateClock() override;
    // The level, then the glowing bumpers over it.
    void DrawWorld(Graphics* graphics) override;
    // "N:BUMPER..." kicks the ball; then the generic rules.
    void OnRegion(Ball& ball, const TouchRecord& touch) override;

    BumperSet bumpers;
};


