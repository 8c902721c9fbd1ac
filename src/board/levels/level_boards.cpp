// The race factory table.
#include "board/levels/level_boards.h"

#include <span>

namespace {

struct LevelBoardRow {
    int race;
    LevelBoardMaker make;
};

// One row per race whose level adds behaviour, in race order. Warm-Up (race 1) adds none: it has no row.
constexpr LevelBoardRow kLevelBoards[] = {
    {0, nullptr},  // no race 0: keeps the table non-empty until the first level row
};

}  // namespace

LevelBoardMaker FindLevelBoard(int race) {
    for (const LevelBoardRow& row : std::span(kLevelBoards)) {
        if (row.race == race && row.make != nullptr) {
            return row.make;
        }
    }
    return nullptr;
}
