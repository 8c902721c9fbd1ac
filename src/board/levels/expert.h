// The Expert race: a gauntlet of a chasing hammer, fans, saws and breaking bridges, watched by judges.
#pragma once

#include <memory>
#include <vector>

#include "board/race_board.h"

class BreakBridge;
class Fan;
class Hammer;
class Judge;
class Bell;
class SawBlade;

class BoardExpert : public RaceBoard {
public:
    BoardExpert(BoardGame* game, const RaceInfo& row);
    ~BoardExpert() override;

    void OnRegion(Ball& ball, const TouchRecord& touch) override;
    std::unique_ptr<LevelObject> CreateObject(const NamedPoint& point) override;

    static std::unique_ptr<LevelObject> MakeHammerAt(BoardExpert& board, const NamedPoint& point);
    static std::unique_ptr<LevelObject> MakeFanAt(BoardExpert& board, const NamedPoint& point);
    static std::unique_ptr<LevelObject> MakeSawAt(BoardExpert& board, const NamedPoint& point);
    static std::unique_ptr<LevelObject> MakeBridgeAt(BoardExpert& board, const NamedPoint& point);
    static std::unique_ptr<LevelObject> MakeJudgeAt(BoardExpert& board, const NamedPoint& point);
    static std::unique_ptr<LevelObject> MakeBellAt(BoardExpert& board, const NamedPoint& point);

    // The player's extra time becomes the given hundredths, counted in by a quick "extratime.png" overlay.
    void GiveExtraTime(PlayerSlot& player, int hundredths);
    // Cracks one bridge of group 1 or 2, chosen by the simulation's generator.
    void CrackBridge(int group);
    // The saw of number n (null when the skill or the level has none).
    SawBlade* Saw(int n) const;

    Hammer* hammer = nullptr;
    std::vector<Fan*> fans;
    std::vector<SawBlade*> saws;
    std::vector<BreakBridge*> bridges[2];
    std::vector<Judge*> judges;
    Bell* bell = nullptr;
    std::vector<const PlayerSlot*> bellTimeGiven;  // players whose tournament extra time the bell has given

private:
    std::unique_ptr<MeshWorld> bonkWorld_;  // "levels\\level5-bonk", the hammer's own world
};

std::unique_ptr<Board> MakeExpertBoard(BoardGame* game, const RaceInfo& row);
