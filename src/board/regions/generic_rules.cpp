// The generic region rules: what every board does when a ball touches a named region.
//
// A region's behaviour depends only on its name; some names carry parameters as tagged text. The rules are
// tried in the table's order and several may apply to one name. "N:GOAL" and "N:MOUSETRAP" compare byte for
// byte; every other name ignores letter case.
#include "board/regions/generic_rules.h"

#include <algorithm>
#include <cstdio>

#include "app/tag_params.h"
#include "board/board.h"
#include "board/machinery/traps.h"
#include "math/random.h"
#include "world/collision_mesh.h"

namespace {

// Cool-down slots of the ball's region cool-downs used by the generic rules.
constexpr int kPipeCooldown = 0;
constexpr int kDropInCooldown = 1;
constexpr int kPopOutCooldown = 2;
constexpr int kZipCooldown = 3;

// The tag that carries an "E:ACTION" region's points: the single character 0xC7.
constexpr char kPointsTag[] = "\xC7";

void Secret(Board& board, const RegionHit& hit) {
    if (LevelObject* object = board.ObjectOfTouch(hit.touch)) {
        object->found = true;
    }
}

void UnlockSecret(Board& board, const RegionHit&) { board.UnlockArena(); }

void NoDizzy(Board&, const RegionHit& hit) {
    const TagParams params(hit.name);
    if (params.Has("TIME")) {
        hit.ball.dizzyHold = std::max(hit.ball.dizzyHold, params.Int("TIME", 0));
    }
}

void SafeSwitch(Board&, const RegionHit& hit) {
    const std::size_t open = hit.name.find('(');
    hit.ball.respawnGroup = open == std::string::npos ? std::string() : hit.name.substr(open);
}

void Limit(Board&, const RegionHit& hit) {
    hit.ball.inPlay = false;
    hit.ball.fallingOut = true;
}

void Break(Board&, const RegionHit& hit) { hit.ball.Break(); }

void Jump(Board& board, const RegionHit& hit) {
    if (hit.ball.jumpCooldown < 1) {
        JumpBall(board, hit.ball);
    }
}

void Action(Board& board, const RegionHit& hit) {
    // Read tag by tag: a used "ONCE" stops the reading wherever it stands.
    Ball& ball = hit.ball;
    const TagParams params(hit.name);
    for (const Tag& tag : params.Tags()) {
        if (text::EqualsNoCase(tag.name, "ONCE") && TagYes(tag.content)) {
            Board::RegionMemory& memory = board.regionMemory[&ball];
            if (std::find(memory.onceUsed.begin(), memory.onceUsed.end(), hit.touch.object) != memory.onceUsed.end()) {
                break;
            }
            memory.onceUsed.push_back(hit.touch.object);
        } else if (tag.name == kPointsTag) {
            const int points = board.game->SkillScale(TagInt(tag.content));
            if (ball.playerIndex >= 0 && ball.playerIndex < 4) {
                board.game->Slot(ball.playerIndex).score += static_cast<float>(points);
            }
            char message[32];
            std::snprintf(message, sizeof message, "+%d", points);
            ball.SetMessage(message);
        }
    }
}

void Trajectory(Board&, const RegionHit& hit) {
    const TagParams params(hit.name);
    hit.ball.body.velocity = Vector3(params.Float("X", 0.0f), params.Float("Y", 0.0f), params.Float("Z", 0.0f));
}

void NoControl(Board&, const RegionHit& hit) { hit.ball.noControlTimer = 10; }

void Water(Board&, const RegionHit& hit) {
    hit.ball.water = true;
    hit.ball.waterTimer = 10;
}

void TarPit(Board& board, const RegionHit& hit) {
    Ball& ball = hit.ball;
    Board::RegionMemory& memory = board.regionMemory[&ball];
    if (!memory.inTar) {
        memory.tarLevel = ball.position.y;
        board.game->PlaySound("sounds\\gluestuck", &ball.position, 1.0f);
    }
    memory.inTar = true;
    ball.inPlay = false;
}

// The sound of a cooled-down rule at the ball, the rule's cool-down started and the ball's dizzy protection
// raised to at least dizzy (0 leaves it).
// A region sound that the ball's cool-down slot holds off for a while; heard at the ball when atBall, plain
// (at full volume wherever the listener is) otherwise.
void CooledSound(Board& board, Ball& ball, int slot, const char* sound, bool atBall, float volume, int cooldown,
                 int dizzy) {
    board.game->PlaySound(sound, atBall ? &ball.position : nullptr, volume);
    ball.regionCooldowns[slot] = cooldown;
    if (dizzy > 0) {
        ball.dizzyHold = std::max(ball.dizzyHold, dizzy);
    }
}

void DropIn(Board& board, const RegionHit& hit) {
    Ball& ball = hit.ball;
    if (ball.body.velocity.Length() > 2.0f && ball.regionCooldowns[kDropInCooldown] < 1) {
        CooledSound(board, ball, kDropInCooldown, "sounds\\dropin", false, 1.0f, 50, 200);
    }
}

void PipeBonk(Board& board, const RegionHit& hit) {
    Ball& ball = hit.ball;
    if (ball.regionCooldowns[kPipeCooldown] < 1) {
        char sound[32];
        std::snprintf(sound, sizeof sound, "sounds\\pipebump%d", gRandom.Next(3) + 1);
        const float volume = 0.25f + 0.2f * static_cast<float>(gRandom.Next(5));
        CooledSound(board, ball, kPipeCooldown, sound, true, volume, 10, 100);
    }
}

void PopOut(Board& board, const RegionHit& hit) {
    if (hit.ball.regionCooldowns[kPopOutCooldown] < 1) {
        CooledSound(board, hit.ball, kPopOutCooldown, "sounds\\popout", false, 1.0f, 50, 100);
    }
}

void Zip(Board& board, const RegionHit& hit) {
    if (hit.ball.regionCooldowns[kZipCooldown] < 1) {
        CooledSound(board, hit.ball, kZipCooldown, "sounds\\zip", false, 1.0f, 50, 0);
    }
}

void Goal(Board& board, const RegionHit& hit) { board.ReachGoal(hit.ball); }

void Trap(Board& board, const RegionHit& hit) {
    Vector3& velocity = hit.ball.body.velocity;
    const float length = velocity.Length();
    const Vector3 unit = length > 0.0f ? velocity * (1.0f / length) : Vector3();
    velocity = Vector3(20.0f * unit.x, 15.0f, 20.0f * unit.z);
    LevelObject* owner = board.ObjectOfTouch(hit.touch);
    for (MouseTrap* trap : board.mouseTraps) {
        if (trap == owner) {
            trap->Snap();
            board.machines.Poll(*trap);
        }
    }
}

// The order is the rules' contract: several rules may act on one touch, and they act in this order.
constexpr RegionRule<Board> kGenericRules[] = {
    {RegionMatch::Prefix, "N:SECRET", nullptr, Secret},
    {RegionMatch::Prefix, "N:UNLOCKSECRET", nullptr, UnlockSecret},
    {RegionMatch::Prefix, "E:NODIZZY", nullptr, NoDizzy},
    {RegionMatch::Prefix, "E:SAFESWITCH", nullptr, SafeSwitch},
    {RegionMatch::Exact, "E:LIMIT", nullptr, Limit},
    {RegionMatch::Exact, "E:BREAK", nullptr, Break},
    {RegionMatch::Exact, "E:JUMP", nullptr, Jump},
    {RegionMatch::Prefix, "E:ACTION", nullptr, Action},
    {RegionMatch::Prefix, "E:TRAJECTORY", nullptr, Trajectory},
    {RegionMatch::Exact, "N:NOCONTROL", nullptr, NoControl},
    {RegionMatch::Exact, "N:WATER", nullptr, Water},
    {RegionMatch::Exact, "N:TARPIT", nullptr, TarPit},
    {RegionMatch::AnyKind, "DROPIN", nullptr, DropIn},
    {RegionMatch::AnyKind, "PIPEBONK", nullptr, PipeBonk},
    {RegionMatch::AnyKind, "POPOUT", nullptr, PopOut},
    {RegionMatch::AnyKind, "ZIP", nullptr, Zip},
    {RegionMatch::ExactCase, "N:GOAL", nullptr, Goal},
    {RegionMatch::ExactCase, "N:MOUSETRAP", nullptr, Trap},
};

}  // namespace

void JumpBall(Board& board, Ball& ball) {
    board.game->PlaySound("sounds\\fwing", &ball.position, 1.0f);
    ball.jumpCooldown = 10;
    ball.gravityBoost = 0.002f;
    ball.gravityBoostTimer = 1;
    ball.noControlTimer = 10;
    ball.dizzyHold = std::max(ball.dizzyHold, 200);
}

std::span<const RegionRule<Board>> GenericRegionRules() { return kGenericRules; }

void Board::OnRegion(Ball& ball, const TouchRecord& touch) {
    if (touch.object == nullptr) {
        return;
    }
    ApplyRegionRules(*this, GenericRegionRules(), RegionHit{ball, touch, touch.object->name});
}

void Board::ReachGoal(Ball& ball) {
    if (ball.frozen || !ball.inPlay) {
        return;
    }
    const bool mirror = game->MirrorMode();
    if (!firstGoal) {
        SetTrace("Reach Goal 1");
        game->PlaySong("Goal!");
        firstGoal = true;
        SetTrace("Reach Goal 2");
    }
    SetTrace("Reach Goal 3");
    PlayerSlot* player = ball.playerIndex >= 0 && ball.playerIndex < 4 ? &game->Slot(ball.playerIndex) : nullptr;
    if (player != nullptr && !player->inactive) {
        if (!player->finished) {
            player->finishStage = 1;
        }
        player->finished = true;
    }
    SetTrace("Reach Goal 4");
    if (!goalLit) {
        goalLit = true;
        if (mirror) {
            game->ShowTextureImage("goal.png", "goal-lit-mirrored.png");
            game->ShowTextureImage("goal-round.png", "goal-round-lit-mirrored.png");
        } else {
            game->ShowTextureImage("goal.png", "goal-lit.png");
            game->ShowTextureImage("goal-round.png", "goal-round-lit.png");
        }
    }
    SetTrace("Reach Goal 5");
    SetTrace("Reach Goal 6");
    if (player != nullptr && IsParty() && IsSingleRace() && playerCount == 2) {
        const int other = ball.playerIndex == 0 ? 1 : 0;
        if (!game->Slot(other).winner) {
            player->winner = true;
        }
    }
    SetTrace("Update");
}

void Board::UnlockArena() {
    // Only races that unlock an arena carry a flag (races 4 - 15 of the tournament).
    const RaceInfo* info = FindRace(game->RaceNumber());
    if (info == nullptr || info->arenaFlag == nullptr || game->Flag(info->arenaFlag)) {
        return;
    }
    game->PlaySound("sounds\\unlock", nullptr, 1.0f);
    game->SetFlag(info->arenaFlag);
    game->ShowTextureImage("locktile.png", "locktile2.png");
    if (currentBall != nullptr) {
        currentBall->SetMessage("ARENA UNLOCKED!");
    }
}
