// The Warm-Up board and the race-number factory.
#include "board/board_warm_up.h"

// Sets up race 1 from its catalogue entry, loading the level before the base start and placing the
// balls last; the factory returns null for any other race number.
BoardWarmUp::BoardWarmUp(BoardGame* owner) : Board(owner) {
    if (const RaceInfo* info = FindRace(1)) {
        ApplyCatalogue(*info);
    }
}

void BoardWarmUp::Start() {
    if (const RaceInfo* info = FindRace(1)) {
        LoadLevel(info->levelFile);
    }
    Board::Start();
    PlaceBalls();
}

std::unique_ptr<Board> MakeRaceBoard(int race, BoardGame* game) {
    switch (race) {
    case 1:
        return std::make_unique<BoardWarmUp>(game);
    default:
        return nullptr;
    }
}

bool RaceBoardBuilt(int race) {
    return race == 1;
}
