// The Expert race's board.
#include "board/levels/expert.h"

#include <cstdlib>

#include "ball/ball.h"
#include "board/board_game.h"
#include "board/machinery/fans.h"
#include "board/machinery/hammer.h"
#include "board/machinery/judges.h"
#include "board/machinery/registry.h"
#include "board/machinery/saws.h"
#include "board/race_overlay.h"
#include "board/regions/generic_rules.h"
#include "board/regions/region_rules.h"
#include "math/random.h"
#include "world/collision_result.h"
#include "world/mesh_world.h"

namespace {

constexpr const char* kBridgeWorld = "Levels\\Level5-Bridge";
constexpr const char* kJudgeModel = "meshes\\hammyjudge";
constexpr int kBellExtraTime = 500;

// Skill 0 is the easy game. The rows below make no hammer or saws there, so the regions that would
// wake them are switched off to match.
bool NotEasy(const BoardExpert& board, const RegionHit&) { return board.machines.Skill() != 0; }

void CallHammer(BoardExpert& board, const RegionHit&) {
    if (board.hammer != nullptr) board.hammer->Call();
}

void ChaseHammer(BoardExpert& board, const RegionHit&) {
    if (board.hammer != nullptr) board.hammer->Chase();
}

// The saw number is a template argument so that each instance is a plain function that fits the
// rule table. Saw returns null when that saw was not made, and the touch then does nothing.
template <int N>
void AlertSaw(BoardExpert& board, const RegionHit&) {
    if (SawBlade* saw = board.Saw(N)) saw->Alert();
}

template <int N>
void ActivateSaw(BoardExpert& board, const RegionHit&) {
    if (SawBlade* saw = board.Saw(N)) saw->Activate();
}

void AlertJudges(BoardExpert& board, const RegionHit&) {
    for (Judge* judge : board.judges) judge->Alert();
}

void Score(BoardExpert& board, const RegionHit& hit) {
    // Skips the seven characters of "E:SCORE", which the prefix match guarantees are there:
    // "E:SCORE8" gives 8. A name with no digits after the prefix gives 0.
    const int n = std::atoi(hit.name.c_str() + 7);
    for (Judge* judge : board.judges) judge->SetScore(n);
}

// Holds back the jump while the ball's cooldown is still above zero, so staying in the region does
// not launch it every tick.
bool JumpReady(const BoardExpert&, const RegionHit& hit) { return hit.ball.jumpCooldown <= 0; }

void Jump(BoardExpert& board, const RegionHit& hit) { JumpBall(board, hit.ball); }

// The bell rings on every touch, in any kind of race. Only the extra time further down is limited
// to tournaments and to one award per player.
void RingBell(BoardExpert& board, const RegionHit& hit) {
    if (board.bell != nullptr) board.bell->Ring();
    if (!board.IsTournament()) return;
    const int index = hit.ball.playerIndex;
    // Only indices 0 to 3 name a player slot here. Any other ball rings the bell but earns no
    // time.
    if (index < 0 || index > 3) return;
    PlayerSlot& player = board.game->Slot(index);
    // The bell gives its extra time once per player: a ball resting against it would otherwise stack overlay
    // upon overlay.
    for (const PlayerSlot* given : board.bellTimeGiven) {
        // Slots are compared by address, so this relies on Slot handing back a reference to the
        // same object on each call.
        if (given == &player) return;
    }
    board.bellTimeGiven.push_back(&player);
    board.GiveExtraTime(player, kBellExtraTime);
}

constexpr RegionRule<BoardExpert> kRules[] = {
    {RegionMatch::Exact, "E:CALLHAMMER", NotEasy, CallHammer},
    {RegionMatch::Exact, "E:HAMMERCHASE", NotEasy, ChaseHammer},
    {RegionMatch::Exact, "E:ALERTSAW1", NotEasy, AlertSaw<1>},
    {RegionMatch::Exact, "E:ALERTSAW2", NotEasy, AlertSaw<2>},
    {RegionMatch::Exact, "E:ACTIVATESAW1", NotEasy, ActivateSaw<1>},
    {RegionMatch::Exact, "E:ACTIVATESAW2", NotEasy, ActivateSaw<2>},
    {RegionMatch::Exact, "E:ALERTJUDGES", nullptr, AlertJudges},
    {RegionMatch::Prefix, "E:SCORE", nullptr, Score},
    {RegionMatch::Exact, "E:JUMP", JumpReady, Jump},
    {RegionMatch::Prefix, "E:BELL", nullptr, RingBell},
};

// On the easy skill the first three rows make nothing, which leaves hammer null and the fan and
// saw lists empty. Code that uses them must allow for that.
constexpr MachineRow<BoardExpert> kRows[] = {
    {"BONK", PointMatch::Prefix, SkillNeed::NotEasy, &BoardExpert::MakeHammerAt},
    {"FAN", PointMatch::Prefix, SkillNeed::NotEasy, &BoardExpert::MakeFanAt},
    {"SAWBLADE", PointMatch::Prefix, SkillNeed::NotEasy, &BoardExpert::MakeSawAt},
    {"BRIDGE", PointMatch::Prefix, SkillNeed::Any, &BoardExpert::MakeBridgeAt},
    {"JUDGE", PointMatch::Prefix, SkillNeed::Any, &BoardExpert::MakeJudgeAt},
    {"BELL", PointMatch::Prefix, SkillNeed::Any, &BoardExpert::MakeBellAt},
};

}  // namespace

BoardExpert::BoardExpert(BoardGame* owner, const RaceInfo& row) : RaceBoard(owner, row) {}

// Defined here, where mesh_world.h is included, because destroying bonkWorld_ needs the complete
// MeshWorld type.
BoardExpert::~BoardExpert() = default;

std::unique_ptr<Board> MakeExpertBoard(BoardGame* game, const RaceInfo& row) {
    return std::make_unique<BoardExpert>(game, row);
}

void BoardExpert::OnRegion(Ball& ball, const TouchRecord& touch) {
    if (touch.object == nullptr) return;
    if (ApplyRegionRules(*this, kRules, RegionHit{ball, touch, touch.object->name})) Board::OnRegion(ball, touch);
}

std::unique_ptr<LevelObject> BoardExpert::CreateObject(const NamedPoint& point) {
    return CreateFromRows(*this, kRows, point, machines.Skill());
}

std::unique_ptr<LevelObject> BoardExpert::MakeHammerAt(BoardExpert& board, const NamedPoint& point) {
    // The world is loaded at the first hammer point and kept by the board, so a further point
    // reuses it instead of loading the file again.
    if (!board.bonkWorld_) {
        board.bonkWorld_ = std::make_unique<MeshWorld>(board.game->GetGraphics());
        board.bonkWorld_->LoadWorld("levels\\level5-bonk");
    }
    auto hammer = MakeHammer(board.machines, point, board.bonkWorld_.get());
    // The board keeps only a borrowed pointer, as ownership leaves with the return value. If a
    // level has several "BONK" points, the regions call the hammer made last.
    board.hammer = hammer.get();
    board.machines.Poll(*hammer);
    return hammer;
}

std::unique_ptr<LevelObject> BoardExpert::MakeFanAt(BoardExpert& board, const NamedPoint& point) {
    auto fan = MakeFan(board.machines, point);
    board.fans.push_back(fan.get());
    board.machines.Poll(*fan);
    return fan;
}

std::unique_ptr<LevelObject> BoardExpert::MakeSawAt(BoardExpert& board, const NamedPoint& point) {
    auto saw = MakeSawBlade(board.machines, point, &board.Art());
    // The saw names a bridge group and the board picks the bridge. The callback holds the board by
    // reference, so it must not be called after the board is gone.
    saw->crackBridge = [&board](int group) { board.CrackBridge(group); };
    board.saws.push_back(saw.get());
    board.machines.Poll(*saw);
    return saw;
}

std::unique_ptr<LevelObject> BoardExpert::MakeBridgeAt(BoardExpert& board, const NamedPoint& point) {
    auto bridge = MakeBreakBridge(board.machines, point, board.ExtraWorld(kBridgeWorld));
    // The digit in the point's name picks the group: "BRIDGE1" joins bridges[0] and "BRIDGE2"
    // joins bridges[1]. A name with both digits joins both groups, and one with neither can't be
    // cracked through CrackBridge.
    if (point.name.find('1') != std::string::npos) board.bridges[0].push_back(bridge.get());
    if (point.name.find('2') != std::string::npos) board.bridges[1].push_back(bridge.get());
    return bridge;
}

std::unique_ptr<LevelObject> BoardExpert::MakeJudgeAt(BoardExpert& board, const NamedPoint& point) {
    auto judge = MakeJudge(board.machines, point, board.ExtraModel(kJudgeModel),
                           board.game->FindFont("fonts\\myriadpro35bold"));
    board.judges.push_back(judge.get());
    return judge;
}

std::unique_ptr<LevelObject> BoardExpert::MakeBellAt(BoardExpert& board, const NamedPoint& point) {
    auto bell = MakeBell(board.machines, point);
    board.bell = bell.get();
    board.machines.Poll(*bell);
    return bell;
}

void BoardExpert::GiveExtraTime(PlayerSlot& player, int hundredths) {
    // The value is set, not added, so it replaces whatever extra time the slot held. The bell's
    // 500 hundredths are five seconds.
    player.extraTime = hundredths;
    auto overlay = std::make_unique<TimeAddedOverlay>(this, &player, "extratime.png");
    overlay->MakeQuick();
    AddOverlay(std::move(overlay));
}

void BoardExpert::CrackBridge(int group) {
    // Groups count from 1 while the array counts from 0, so anything but 1 or 2 would index
    // outside bridges.
    if (group < 1 || group > 2) return;
    std::vector<BreakBridge*>& list = bridges[group - 1];
    // The draw is made whatever the group holds, so a level with fewer bridges keeps the same random sequence.
    const int pick = gRandom.Next(2);
    if (list.empty()) return;
    // The remainder keeps the pick inside the list: with a single bridge, a pick of 0 or 1 gives
    // index 0. The empty test has to come first, because a remainder by zero is undefined.
    list[static_cast<std::size_t>(pick) % list.size()]->Crack();
}

// Looks the saw up by its own number, not its place in the list, so the order in which the level's
// points are read does not matter.
SawBlade* BoardExpert::Saw(int n) const {
    for (SawBlade* saw : saws) {
        if (saw->number == n) return saw;
    }
    return nullptr;
}
