// BoardWarmUp: the Warm-Up race (race 1), the first level of the tournament. It has no rules or objects of
// its own beyond what every board makes from its named points.
#pragma once

#include "board/board.h"

class BoardWarmUp : public Board {
public:
    explicit BoardWarmUp(BoardGame* game);
    // Loads "levels\\level1", then the base start and the balls.
    void Start() override;
};

// The board of a race number, or null for a race whose board is still to come.
std::unique_ptr<Board> MakeRaceBoard(int race, BoardGame* game);
// Whether a race number has a board that can be played.
bool RaceBoardBuilt(int race);
