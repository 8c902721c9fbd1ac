// The Beginner board: bumpers that kick and glow.
#include "board/levels/beginner.h"

#include "board/regions/region_rules.h"
#include "world/collision_mesh.h"

namespace {

// The ball's velocity is replaced, not added to. By the limits in kKick, a ground speed of 2
// becomes 8, a speed of 1 is raised to 5 and a speed of 3 is held to 10.
void Kick(BoardBeginner& board, const RegionHit& hit) {
    Ball& ball = hit.ball;
    board.game->PlaySound("sounds\\bumper", &ball.position, 1.0f);
    ball.SetVelocity(BumperKickVelocity(ball.body.velocity, BoardBeginner::kKick));
    board.bumpers.Light(BumperNumber(hit.name));
}

constexpr RegionRule<BoardBeginner> kBeginnerRules[] = {
    {RegionMatch::Prefix, "N:BUMPER", nullptr, Kick},
};

}  // namespace

BoardBeginner::BoardBeginner(BoardGame* owner, const RaceInfo& row) : RaceBoard(owner, row) {}

void BoardBeginner::Start() {
    // The base start must come first, since the bumpers are gathered from the world only after the
    // balls are placed.
    RaceBoard::Start();
    if (world != nullptr) {
        bumpers.Gather(*world, kBumperCount);
    }
}

void BoardBeginner::UpdateClock() {
    RaceBoard::UpdateClock();
    bumpers.Decay();
}

void BoardBeginner::DrawWorld(Graphics* graphics) {
    RaceBoard::DrawWorld(graphics);
    if (graphics != nullptr && world != nullptr) {
        bumpers.Draw(*graphics, *world);
    }
}

void BoardBeginner::OnRegion(Ball& ball, const TouchRecord& touch) {
    if (touch.object == nullptr) {
        return;
    }
    // The bumper rule does not ask for Flow::Stop, so a kicked ball still goes on to the race
    // board's generic rules.
    if (ApplyRegionRules(*this, kBeginnerRules, RegionHit{ball, touch, touch.object->name})) {
        RaceBoard::OnRegion(ball, touch);
    }
}

std::unique_ptr<Board> MakeBeginnerBoard(BoardGame* game, const RaceInfo& row) {
    return std::make_unique<BoardBeginner>(game, row);
}
