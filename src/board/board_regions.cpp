// The generic region rules: what every board does when a ball touches a named region.
//
// A region's behaviour depends only on its name; some names carry parameters as tagged text. The rules are
// tried in a fixed order and several may apply to one name. "N:GOAL", "N:MOUSETRAP" (and the arenas'
// "N:SINKPLATFORM") compare byte for byte; every other name ignores letter case.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/app.h"
#include "app/tag_reader.h"
#include "board/board.h"
#include "board/level_object.h"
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

// Compares only the first count characters, ignoring case, so "n:secret2" passes for "N:SECRET"
// with 8. Text or prefix shorter than count fails, which keeps both indexes in range.
bool Prefix(std::string_view text, std::string_view prefix, std::size_t count) {
    if (text.size() < count || prefix.size() < count) {
        return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (std::toupper(static_cast<unsigned char>(text[i])) != std::toupper(static_cast<unsigned char>(prefix[i]))) {
            return false;
        }
    }
    return true;
}

// The length test rejects names with a suffix: "E:JUMP2" is not "E:JUMP".
bool Exact(std::string_view text, std::string_view word) {
    return text.size() == word.size() && Prefix(text, word, word.size());
}

// Skips the first two characters whatever they are, so "N:ZIP" and "E:ZIP" both match "ZIP". The
// size test comes first because substr throws when the start lies past the end.
bool AnyKind(std::string_view text, std::string_view word) {
    return text.size() >= 2 && Exact(text.substr(2), word);
}

bool YesText(const std::string& text) { return Exact(text, "TRUE") || Exact(text, "YES"); }

// Text without leading digits gives 0, and "12abc" gives 12. The clamp keeps the value within int
// where long is wider.
int IntegerOf(const std::string& text) {
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    return static_cast<int>(std::clamp<long>(value, -1000000000L, 1000000000L));
}

float FloatOf(const std::string& text) {
    const double v = ParseSeconds(text);
    return static_cast<float>(std::clamp(v, -1.0e6, 1.0e6));
}

}  // namespace

void Board::OnRegion(Ball& ball, const TouchRecord& touch) {
    if (touch.object == nullptr) {
        return;
    }
    const std::string& regionName = touch.object->name;
    const std::string_view n = regionName;
    // A reference, so the rules below that assign it change the ball's motion directly.
    Vector3& velocity = ball.body.velocity;

    if (Prefix(n, "N:SECRET", 8)) {
        if (LevelObject* object = ObjectOfTouch(touch)) {
            object->found = true;
        }
    }
    if (Prefix(n, "N:UNLOCKSECRET", 14)) {
        UnlockArena();
    }
    if (Prefix(n, "E:NODIZZY", 9)) {
        TagReader reader;
        reader.OpenString(regionName.c_str());
        while (std::unique_ptr<Tag> tag = reader.Next()) {
            if (Exact(tag->name, "TIME")) {
                // Taking the larger value means a region can lengthen a hold already running but
                // not shorten it.
                ball.dizzyHold = std::max(ball.dizzyHold, IntegerOf(tag->content));
            }
        }
    }
    if (Prefix(n, "E:SAFESWITCH", 12)) {
        const std::size_t open = regionName.find('(');
        // Keeps everything from the first bracket on: "E:SAFESWITCH(2)" stores "(2)". A name
        // without a bracket clears the group.
        ball.respawnGroup = open == std::string::npos ? std::string() : regionName.substr(open);
    }
    if (Exact(n, "E:LIMIT")) {
        ball.inPlay = false;
        ball.fallingOut = true;
    }
    if (Exact(n, "E:BREAK")) {
        ball.Break();
    }
    if (Exact(n, "E:JUMP")) {
        // The cool-down stops a ball that stays in contact from restarting the jump and its sound
        // on each touch.
        if (ball.jumpCooldown < 1) {
            game->PlaySound("sounds\\fwing", &ball.position, 1.0f);
            ball.jumpCooldown = 10;
            ball.gravityBoost = 0.002f;
            ball.gravityBoostTimer = 1;
            ball.noControlTimer = 10;
            ball.dizzyHold = std::max(ball.dizzyHold, 200);
        }
    }
    if (Prefix(n, "E:ACTION", 8)) {
        TagReader reader;
        reader.OpenString(regionName.c_str());
        while (std::unique_ptr<Tag> tag = reader.Next()) {
            if (Exact(tag->name, "ONCE") && YesText(tag->content)) {
                // The memory is kept per ball and region object, so one ball using up a region
                // leaves it available to the others. The break drops the remaining tags, which
                // means ONCE must precede the points tag in the name to stop a second award.
                RegionMemory& memory = regionMemory[&ball];
                if (std::find(memory.onceUsed.begin(), memory.onceUsed.end(), touch.object) !=
                    memory.onceUsed.end()) {
                    break;
                }
                memory.onceUsed.push_back(touch.object);
            } else if (tag->name == kPointsTag) {
                const int points = game->SkillScale(IntegerOf(tag->content));
                // Balls outside the four player slots score nothing, though the message below is
                // still set for them.
                if (ball.playerIndex >= 0 && ball.playerIndex < 4) {
                    game->Slot(ball.playerIndex).score += static_cast<float>(points);
                }
                char text[32];
                std::snprintf(text, sizeof text, "+%d", points);
                ball.SetMessage(text);
            }
        }
    }
    if (Prefix(n, "E:TRAJECTORY", 12)) {
        Vector3 v;
        TagReader reader;
        reader.OpenString(regionName.c_str());
        while (std::unique_ptr<Tag> tag = reader.Next()) {
            if (Exact(tag->name, "X")) {
                v.x = FloatOf(tag->content);
            } else if (Exact(tag->name, "Y")) {
                v.y = FloatOf(tag->content);
            } else if (Exact(tag->name, "Z")) {
                v.z = FloatOf(tag->content);
            }
        }
        // Replaces the velocity outright instead of adding to it, so the ball's incoming speed and
        // direction are lost. An axis with no tag keeps the value v started with.
        velocity = v;
    }
    if (Exact(n, "N:NOCONTROL")) {
        ball.noControlTimer = 10;
    }
    if (Exact(n, "N:WATER")) {
        ball.water = true;
        ball.waterTimer = 10;
    }
    if (Exact(n, "N:TARPIT")) {
        RegionMemory& memory = regionMemory[&ball];
        // The level and the sound belong to the first contact only; later touches find inTar set
        // and leave tarLevel at the height where the ball entered.
        if (!memory.inTar) {
            memory.tarLevel = ball.position.y;
            game->PlaySound("sounds\\gluestuck", &ball.position, 1.0f);
        }
        memory.inTar = true;
        // With inPlay false, ReachGoal ignores this ball.
        ball.inPlay = false;
    }
    if (AnyKind(n, "DROPIN")) {
        // Needs a speed above 2, so a ball creeping over the edge makes no sound and starts no
        // cool-down.
        if (velocity.Length() > 2.0f && ball.regionCooldowns[kDropInCooldown] < 1) {
            game->PlaySound("sounds\\dropin", &ball.position, 1.0f);
            ball.regionCooldowns[kDropInCooldown] = 50;
            ball.dizzyHold = std::max(ball.dizzyHold, 200);
        }
    }
    if (AnyKind(n, "PIPEBONK")) {
        if (ball.regionCooldowns[kPipeCooldown] < 1) {
            char sound[32];
            std::snprintf(sound, sizeof sound, "sounds\\pipebump%d", gRandom.Next(3) + 1);
            // The draw adds steps of 0.2 to a base of 0.25; a draw of 2 gives a volume of 0.65.
            const float volume = 0.25f + 0.2f * static_cast<float>(gRandom.Next(5));
            game->PlaySound(sound, &ball.position, volume);
            ball.regionCooldowns[kPipeCooldown] = 10;
            ball.dizzyHold = std::max(ball.dizzyHold, 100);
        }
    }
    if (AnyKind(n, "POPOUT")) {
        if (ball.regionCooldowns[kPopOutCooldown] < 1) {
            game->PlaySound("sounds\\popout", &ball.position, 1.0f);
            ball.regionCooldowns[kPopOutCooldown] = 50;
            ball.dizzyHold = std::max(ball.dizzyHold, 100);
        }
    }
    if (AnyKind(n, "ZIP")) {
        if (ball.regionCooldowns[kZipCooldown] < 1) {
            game->PlaySound("sounds\\zip", &ball.position, 1.0f);
            ball.regionCooldowns[kZipCooldown] = 50;
        }
    }
    if (regionName == "N:GOAL") {
        ReachGoal(ball);
    }
    if (regionName == "N:MOUSETRAP") {
        const float length = velocity.Length();
        // A motionless ball has no direction, so it gets a zero vector instead of a division by
        // zero and is thrown straight up.
        Vector3 unit = length > 0.0f ? velocity * (1.0f / length) : Vector3();
        // The horizontal part keeps its heading and the upward speed is fixed: a velocity of (3,
        // 0, 4) becomes (12, 15, 16). Vertical speed counts in the length, so a steep fall leaves
        // less sideways throw.
        velocity = Vector3(20.0f * unit.x, 15.0f, 20.0f * unit.z);
        LevelObject* owner = ObjectOfTouch(touch);
        for (MouseTrap* trap : mouseTraps) {
            if (trap == owner) {
                trap->Snap();
                // A trap already in the list is not added again, so repeated touches leave one
                // entry for it.
                if (std::find(polled.begin(), polled.end(), trap) == polled.end()) {
                    polled.push_back(trap);
                }
            }
        }
    }
}

// Runs on each touch of the goal, so its lasting effects are guarded by flags: the song and the
// lit textures happen once per board, the finish stage once per player. Frozen balls and balls out
// of play are turned away first.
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
    // Null for a ball that belongs to no player slot; such a ball can still start the song and
    // light the goal.
    PlayerSlot* player = ball.playerIndex >= 0 && ball.playerIndex < 4 ? &game->Slot(ball.playerIndex) : nullptr;
    if (player != nullptr && !player->inactive) {
        // Tested before finished is set, so touching the goal again does not put finishStage back
        // to 1.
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
    // In a two-player single party race the first to arrive wins: the second finds the other
    // slot's winner flag already set and gets none.
    if (player != nullptr && IsParty() && IsSingleRace() && playerCount == 2) {
        const int other = ball.playerIndex == 0 ? 1 : 0;
        if (!game->Slot(other).winner) {
            player->winner = true;
        }
    }
    SetTrace("Update");
}

// Only races from 4 up to kRaceCount can unlock an arena here. The flag is both the result and the
// guard: once it is set, later touches return before the sound, the texture swap and the message.
void Board::UnlockArena() {
    const int race = game->RaceNumber();
    if (race < 4 || race > kRaceCount) {
        return;
    }
    const RaceInfo* info = FindRace(race);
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
