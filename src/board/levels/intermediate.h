// BoardIntermediate: the Intermediate race (race 3). Its drawbridge ("Levels\\Level2-Bridge", hinged at the
// level's point "BRIDGE") runs its cycle every tick, countdown included, slamming with a shake and clanking as
// it rises; a ball on its deck ("N:BRIDGE") while it rises rides up with it. Nothing moves once the only
// player's time is up.
#pragma once

#include "board/levels/level_boards.h"
#include "board/machinery/bridge_cycle.h"
#include "board/race_board.h"

class BoardIntermediate : public RaceBoard {
public:
    static constexpr const char* kBridgeFile = "Levels\\Level2-Bridge";

    BoardIntermediate(BoardGame* game, const RaceInfo& row);
    // The base update, then one step of the bridge cycle (unless the only player is frozen).
    void Update() override;
    // "N:BRIDGE": the ball rides while the bridge rises; no generic rules for it.
    void OnRegion(Ball& ball, const TouchRecord& touch) override;
    // "BRIDGE...": no object; the bridge joins the level (solid unless the name says "(NOCOLLIDE)") and the
    // point becomes its hinge.
    std::unique_ptr<LevelObject> CreateObject(const NamedPoint& point) override;
    // The autopilot waits short of the hinge until the bridge is coming down.
    bool AutopilotHold(const Ball& ball, Vector3* holdPoint) const override;

    // One tick of the cycle: sounds, the shake, the riding balls, the bridge's placement.
    void StepBridge();

    BridgeCycle bridge;
    MeshWorld* bridgeWorld = nullptr;  // the extra world, attached to the level once placed
};
