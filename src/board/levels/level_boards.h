// The race factory: which races have a board of their own (a RaceBoard subclass in this folder).
//
// One table (level_boards.cpp) of (race number, maker). A race without a row plays as a plain RaceBoard built
// from its catalogue row. A level that adds behaviour puts its board in its own file here, declares its maker
// below and adds its row to the table; nothing else in the board layer changes.
#pragma once

#include <memory>

class Board;
class BoardGame;
struct RaceInfo;

using LevelBoardMaker = std::unique_ptr<Board> (*)(BoardGame* game, const RaceInfo& row);

// The maker of the race's own board, or null when the race has none.
LevelBoardMaker FindLevelBoard(int race);

// The makers of the levels' own boards, one per level file of this folder.
