// The race factory table.
#include "board/levels/level_boards.h"

#include "board/race_board.h"

#include <span>

namespace {

struct LevelBoardRow {
    int race;
    LevelBoardMaker make;
};

// One row per race whose board is built, under its race's line.
constexpr LevelBoardRow kLevelBoards[] = {
    // 1 Warm-Up: no behaviour of its own
    {1, MakePlainRaceBoard},
    // 2 Beginner: bumpers that kick and glow
    {2, MakeBeginnerBoard},
    // 3 Intermediate: the drawbridge
    {3, MakeIntermediateBoard},
    // 4 Dizzy
    // 5 Tower
    {5, MakeTowerBoard},
    // 6 Up
    // 7 Neon
    // 8 Expert
    {8, MakeExpertBoard},
    // 9 Odd
    // 10 Toob
    // 11 Wobbly
    // 12 Glass
    // 13 Sky
    // 14 Master
    // 15 Impossible
};

}  // namespace

std::unique_ptr<Board> MakePlainRaceBoard(BoardGame* game, const RaceInfo& row) {
    return std::make_unique<RaceBoard>(game, row);
}

LevelBoardMaker FindLevelBoard(int race) {
    for (const LevelBoardRow& row : std::span(kLevelBoards)) {
        if (row.race == race && row.make != nullptr) {
            return row.make;
        }
    }
    return nullptr;
}
