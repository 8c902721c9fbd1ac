// The Tower race: a castle course with catapults, maces, a drawbridge, trapdoors, a windmill, a chomper and
// turrets, and pennants on its towers.
#pragma once

#include <vector>

#include "board/race_board.h"

class Catapult;
class Drawbridge;
class Mace;
class TowerTrapdoor;

class BoardTower : public RaceBoard {
public:
    BoardTower(BoardGame* game, const RaceInfo& row);

    void Start() override;
    void Update() override;
    void DrawWorld(Graphics* graphics) override;
    void OnRegion(Ball& ball, const TouchRecord& touch) override;
    std::unique_ptr<LevelObject> CreateObject(const NamedPoint& point) override;

    // The windmill turns a degree a tick (half on easy) and whooshes every quarter turn.
    void TurnWindmill();
    // The chomper's bite cycle (stages 0 - 3).
    void StepChomper();
    // "E:BITE": the jaws snap 25 ticks from now.
    void RestartBite();

    static std::unique_ptr<LevelObject> MakeCatapultRow(BoardTower& board, const NamedPoint& point);
    static std::unique_ptr<LevelObject> MakeMaceRow(BoardTower& board, const NamedPoint& point);
    static std::unique_ptr<LevelObject> MakeDrawbridgeRow(BoardTower& board, const NamedPoint& point);
    static std::unique_ptr<LevelObject> MakeWindmillRow(BoardTower& board, const NamedPoint& point);
    static std::unique_ptr<LevelObject> MakeTrapdoorRow(BoardTower& board, const NamedPoint& point);
    static std::unique_ptr<LevelObject> MakeChomperRow(BoardTower& board, const NamedPoint& point);
    static std::unique_ptr<LevelObject> MakeTurretRow(BoardTower& board, const NamedPoint& point);

    std::vector<Catapult*> catapults;
    std::vector<Mace*> maces;
    std::vector<Drawbridge*> drawbridges;
    std::vector<TowerTrapdoor*> trapdoors;

    LevelObject* windmill = nullptr;
    Vector3 windmillCentre;
    float windmillAngle = 0.0f;

    Vector3 chomperPosition;
    bool hasChomper = false;
    float biteAngle = 0.0f;
    float bobPhase = 0.0f;
    int chomperStage = 0;
    int chomperTimer = 0;
    float chomperLift = 0.0f;
};

std::unique_ptr<Board> MakeTowerBoard(BoardGame* game, const RaceInfo& row);
