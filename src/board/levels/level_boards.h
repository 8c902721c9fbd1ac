// The race factory: the races whose boards are built, and the board each is made as.
//
// One table (level_boards.cpp) of (race number, maker). A race has a board once it has a row; its maker is
// MakePlainRaceBoard when the level adds no behaviour (the board is all catalogue data), otherwise the maker of
// the level's own RaceBoard subclass, which lives in its own file in this folder and is declared below. Adding a
// race's board is that file (if any) and its row; nothing else in the board layer changes.
#pragma once

#include <memory>

class Board;
class BoardGame;
struct RaceInfo;

using LevelBoardMaker = std::unique_ptr<Board> (*)(BoardGame* game, const RaceInfo& row);

// The maker of the race's board, or null when the race has no board yet.
LevelBoardMaker FindLevelBoard(int race);

// A plain RaceBoard from the catalogue row: for levels that add no behaviour.
std::unique_ptr<Board> MakePlainRaceBoard(BoardGame* game, const RaceInfo& row);

// The makers of the levels' own boards, one per level file of this folder.
// 2 Beginner (levels/beginner.cpp)
std::unique_ptr<Board> MakeBeginnerBoard(BoardGame* game, const RaceInfo& row);
// 3 Intermediate (levels/intermediate.cpp)
std::unique_ptr<Board> MakeIntermediateBoard(BoardGame* game, const RaceInfo& row);
// 5 Tower (levels/tower.cpp)
std::unique_ptr<Board> MakeTowerBoard(BoardGame* game, const RaceInfo& row);
// 8 Expert (levels/expert.cpp)
std::unique_ptr<Board> MakeExpertBoard(BoardGame* game, const RaceInfo& row);
