// The Intermediate board: the drawbridge.
#include "board/levels/intermediate.h"

#include <cmath>

#include "board/regions/region_rules.h"
#include "platform/text_case.h"
#include "world/collision_mesh.h"

namespace {

void RideBridge(BoardIntermediate& board, const RegionHit& hit) {
    if (board.bridge.stage == BridgeCycle::Rising) {
        hit.ball.riding = true;
    }
}

constexpr RegionRule<BoardIntermediate> kIntermediateRules[] = {
    {RegionMatch::Exact, "N:BRIDGE", nullptr, RideBridge, Flow::Stop},
};

// How far short of the hinge the autopilot waits, and how early before the slam it sets off: it reaches the
// deck as the bridge lies down.
constexpr float kHoldDistance = 170.0f;
constexpr float kApproach = 420.0f;
constexpr int kSetOffTicks = 30;
// Later than this into the bridge's rest the ball would not cross before it rises: it waits for the next one.
constexpr int kLeastDownTicks = 70;

}  // namespace

BoardIntermediate::BoardIntermediate(BoardGame* owner, const RaceInfo& row) : RaceBoard(owner, row) {}

std::unique_ptr<LevelObject> BoardIntermediate::CreateObject(const NamedPoint& point) {
    if (!text::StartsWithNoCase(point.name, "BRIDGE")) {
        return nullptr;
    }
    bridge.pivot = point.position;
    bridgeWorld = ExtraWorld(kBridgeFile);
    if (bridgeWorld != nullptr && world != nullptr) {
        world->Shared().attached.push_back(bridgeWorld);
        if (Matrix* transform = bridgeWorld->Transform()) {
            transform->SetFrom(bridge.Placement());
        }
        SetExtraSolid(kBridgeFile, point.name.find("(NOCOLLIDE)") == std::string::npos);
    }
    return nullptr;
}

void BoardIntermediate::Update() {
    RaceBoard::Update();
    if (playerCount == 1 && players[0]->ball != nullptr && players[0]->ball->frozen) {
        return;
    }
    StepBridge();
}

void BoardIntermediate::StepBridge() {
    const BridgeCycle::Step step = bridge.Advance();
    if (step.slammed) {
        game->PlaySound("sounds\\bridgeslam", &bridge.pivot, 0.5f);
        ShakeNearby(bridge.pivot);
    }
    if (step.clanked) {
        game->PlaySound("sounds\\gearclank", &bridge.pivot, 0.5f);
    }
    if (step.rose) {
        for (Ball* ball : balls) {
            if (ball->riding) {
                ball->position = bridge.CarryRising(ball->position);
            }
        }
    }
    if (bridgeWorld != nullptr) {
        if (Matrix* transform = bridgeWorld->Transform()) {
            transform->SetFrom(bridge.Placement());
        }
    }
}

void BoardIntermediate::OnRegion(Ball& ball, const TouchRecord& touch) {
    if (touch.object == nullptr) {
        return;
    }
    if (ApplyRegionRules(*this, kIntermediateRules, RegionHit{ball, touch, touch.object->name})) {
        RaceBoard::OnRegion(ball, touch);
    }
}

bool BoardIntermediate::AutopilotHold(const Ball& ball, Vector3* holdPoint) const {
    // The deck runs from the hinge toward -x; the plaza lies on the +x side.
    const float ahead = ball.position.x - bridge.pivot.x;
    if (ahead <= 0.0f || ahead > kApproach || std::abs(ball.position.z - bridge.pivot.z) > 300.0f) {
        return false;
    }
    const bool comingDown = bridge.stage == BridgeCycle::Falling ||
                            (bridge.stage == BridgeCycle::Down && bridge.timer >= kLeastDownTicks) ||
                            (bridge.stage == BridgeCycle::Up && bridge.timer <= kSetOffTicks);
    if (comingDown) {
        return false;
    }
    *holdPoint = bridge.pivot + Vector3(kHoldDistance, ball.radius, 0.0f);
    return true;
}

std::unique_ptr<Board> MakeIntermediateBoard(BoardGame* game, const RaceInfo& row) {
    return std::make_unique<BoardIntermediate>(game, row);
}
