// bench_balls: how fast the ball simulation runs with a crowd on the course.
//
//   bench_balls [--ticks N] [--seed S] [--carried]
//
// Four player balls and six bad balls roll on the plaza of the Warm-Up level ("levels\\level1" from the build's
// generated content directory) in a rumble race, headless (no device, nothing drawn). The board runs
// everything as in the game: the level's collision tree and objects, the balls' collisions with the level and
// with each other, bad balls chasing the players, balls rolling off the plaza's open edges down to the catch
// regions (breaking when they land hard) and being put back at a free spot on the plaza's floor. The players
// are steered by a fixed rule (chase the nearest ball, now and then run for the edge), so the run is the same
// for the same seed.
//
// With --carried a square platform in the middle of the plaza turns and sways all the time, carrying the balls
// that rest on it as the level machinery does (its collision tree bound to its transform, its region keeping
// a contact list), so the cost of carrying can be read against the plain run.
//
// Prints the update ticks per second and what happened in them: ball-ball impacts, falls, breaks, respawns,
// dizzy spells and the distance rolled, so the figure can be judged against the work done.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ball/ball_kinds.h"
#include "board/board.h"
#include "board/machinery/contact_list.h"
#include "board/machinery/detachable_collider.h"
#include "board/null_board_game.h"
#include "board/race_catalogue.h"
#include "math/random.h"
#include "platform/paths.h"
#include "world/collision_mesh.h"
#include "world/ray_cast.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPlayers = 4;
constexpr int kBadBalls = 6;

// What the game's side of the run saw.
struct Events {
    long long ballImpacts = 0;  // "collide" sounds: one per ball-ball impact a ball reports
    long long breakSounds = 0;  // one per ball broken, of any kind
    long long falls[2] = {};    // players, bad balls: started falling out of the course
    long long playerBreaks = 0;
    long long respawns[2] = {};
    long long lostTicks = 0;    // ball-ticks a ball stayed lost because no safe spot was free
    double rolled = 0.0;        // distance moved by the whole balls
};

// The game as the bench needs it: four players of a rumble race, no device, no resources, no sound.
class BenchGame : public NullBoardGame {
public:
    explicit BenchGame(Events* seen) : events(seen) {
        for (int i = 0; i < 4; ++i) {
            slots[static_cast<std::size_t>(i)].index = i;
            slots[static_cast<std::size_t>(i)].inactive = i >= kPlayers;
            slots[static_cast<std::size_t>(i)].character = i;
        }
    }
    PlayerSlot& Slot(int index) override { return slots.at(static_cast<std::size_t>(index)); }
    bool SingleRace() const override { return true; }
    bool PartyMode() const override { return true; }
    bool RumbleMode() const override { return true; }
    int SkillScale(int base) const override { return base; }
    void PlaySound(std::string_view name, const Vector3*, float) override {
        if (name == "sounds\\collide") ++events->ballImpacts;
        if (name == "sounds\\ballbreak" || name == "sounds\\ballbreaksmall" || name == "sounds\\explode") {
            ++events->breakSounds;
        }
    }

    Events* events;
    std::array<PlayerSlot, 4> slots;
};

// The Warm-Up level as a rumble arena on its plaza. The plaza's frame comes from two of the level's safe
// spots (one at its near end, one at its far end, 550 course units apart): offsets below are in course units
// across (dx) and along (dz) the plaza from its middle, clear of its posts.
class BenchBoard : public Board {
public:
    BenchBoard(BenchGame* owner, Events* seen) : Board(owner), events(seen) {}

    // False when the level or the plaza's safe spots are missing.
    bool Setup() {
        const RaceInfo* info = FindRace(1);
        if (info == nullptr) return false;
        LoadLevel(info->levelFile);
        if (!world || world->Shared().points.empty()) return false;
        bool nearFound = false;
        bool farFound = false;
        const Vector3 nearEnd = world->FindPoint("SAFESPOT8", &nearFound);
        const Vector3 farEnd = world->FindPoint("SAFESPOT9", &farFound);
        if (!nearFound || !farFound) return false;
        Vector3 along(farEnd.x - nearEnd.x, 0.0f, farEnd.z - nearEnd.z);
        unit = along.Length() / 550.0f;
        if (unit <= 0.0f) return false;
        forward = along * (1.0f / along.Length());
        across = Vector3(forward.z, 0.0f, -forward.x);
        middle = nearEnd + along * (250.0f / 550.0f);

        Board::Start();
        PlaceBalls();
        if (static_cast<int>(players.size()) != kPlayers) return false;

        // Respawns go to the balls' starting spots, laid on the plaza's floor.
        static constexpr float kPlayerSpots[kPlayers][2] = {{-200, -50}, {200, -50}, {-60, -280}, {60, -280}};
        static constexpr float kBadSpots[kBadBalls][2] = {{-200, 80}, {200, 80}, {0, 250},
                                                          {0, -80},    {-180, -260}, {180, -260}};
        std::vector<SafeSpot> arena;
        for (int i = 0; i < kPlayers; ++i) {
            Vector3 spot;
            if (!PlazaPoint(kPlayerSpots[i][0], kPlayerSpots[i][1], spot)) return false;
            arena.push_back(SafeSpot{"SAFESPOT-P" + std::to_string(i + 1), spot});
            Ball& ball = *players[static_cast<std::size_t>(i)]->ball;
            ball.position = spot + Vector3(0.0f, ball.radius, 0.0f);
            ball.previousPosition = ball.position;
            ball.lastGroundPosition = ball.position;
        }
        for (int i = 0; i < kBadBalls; ++i) {
            Vector3 spot;
            if (!PlazaPoint(kBadSpots[i][0], kBadSpots[i][1], spot)) return false;
            arena.push_back(SafeSpot{"SAFESPOT-B" + std::to_string(i + 1), spot});
            auto bad = std::make_unique<BadBall>(this);
            bad->Init();
            bad->look.stage = this;
            bad->home = spot;
            bad->position = spot + Vector3(0.0f, bad->radius, 0.0f);
            bad->previousPosition = bad->position;
            bad->lastGroundPosition = bad->position;
            badBalls.push_back(bad.get());
            balls.push_back(bad.get());
            ownedBalls.push_back(std::move(bad));
        }
        safeSpots = std::move(arena);
        return true;
    }

    // A turning, swaying platform on the plaza's middle, a little above its floor.
    void AddCarrier() {
        Vector3 floor;
        if (!PlazaPoint(0.0f, 0.0f, floor)) return;
        pivot = floor + Vector3(0.0f, 4.0f, 0.0f);
        auto tree = std::make_unique<CollisionMesh>();
        CollisionObject& top = tree->AddObject("N:SPINNER");
        const float h = 140.0f * unit;
        const Vector3 a(-h, 0, -h), b(-h, 0, h), c(h, 0, -h), d(h, 0, h);
        top.AddFace(a, b, c);
        top.AddFace(c, b, d);
        tree->ComputeBoxes();
        tree->BindTransform(&carrierTransform);
        carrier = DetachableCollider(std::move(tree));
        carrier.Attach(*collision);
        PlaceCarrier(pivot, 0.0f);
        carrying = true;
    }

    void OnRegion(Ball& ball, const TouchRecord& touch) override {
        if (carrying && touch.node == carrier.Tree()) {
            contacts.Touch(&ball);
            return;
        }
        Board::OnRegion(ball, touch);
    }

    // Nothing in a race releases a bad ball put back after a fall (players release theirs by steering), so
    // this board does: it rolls again once it has faded in.
    void UpdateExtra() override {
        for (Ball* bad : badBalls) bad->waiting = false;
        if (carrying) {
            const float t = static_cast<float>(tickCount);
            const Vector3 newPivot = pivot + across * (60.0f * unit * std::sin(t * 0.02f));
            Matrix step;
            step.RotateY(0.75f);
            carrierYaw += 0.75f;
            contacts.Age();
            CarryBalls(contacts, carrierPivot, newPivot, step);
            PlaceCarrier(newPivot, carrierYaw);
        }
    }

    void PlaceCarrier(const Vector3& at, float yaw) {
        carrierTransform.Identity();
        carrierTransform.RotateY(yaw);
        carrierTransform.Translate(at.x, at.y, at.z);
        carrierPivot = at;
    }

    // The players' rule: chase the nearest whole ball for 450 ticks of every 600, then run off the plaza in a
    // direction that turns from cycle to cycle. Each player's cycle is 150 ticks after the previous one's.
    Vector3 ControlVector(int playerIndex) override {
        const Ball* self = game->Slot(playerIndex).ball;
        if (self == nullptr) return Vector3();
        const int phase = (tickCount + playerIndex * 150) % 600;
        Vector3 target = middle;
        if (phase < 450) {
            float best = 0.0f;
            for (const Ball* other : balls) {
                if (other == self || other->lost || other->shard || other->fadingIn) continue;
                const float d = (other->position - self->position).Length();
                if (target == middle || d < best) {
                    target = other->position;
                    best = d;
                }
            }
        } else {
            const int cycle = (tickCount + playerIndex * 150) / 600;
            const float angle = static_cast<float>(playerIndex * 90 + cycle * 37) * 3.14159265f / 180.0f;
            target = middle + (across * std::cos(angle) + forward * std::sin(angle)) * 3000.0f;
        }
        Vector3 d(target.x - self->position.x, 0.0f, target.z - self->position.z);
        const float length = d.Length();
        if (length < 1.0f) return Vector3();
        return d * (0.12f / length);
    }

    void OnBallBroken(Ball& ball) override {
        if (ball.playerIndex >= 0) ++events->playerBreaks;
        Board::OnBallBroken(ball);
    }

    // The floor of the plaza under an offset from its middle (a thin ray down from the height of the level's
    // safe spots); false when no floor lies close below.
    bool PlazaPoint(float dx, float dz, Vector3& floor) const {
        const Vector3 above = middle + across * (dx * unit) + forward * (dz * unit);
        floor = RayCast(*collision, above, Vector3(0.0f, -1.0f, 0.0f), 1.0f);
        return above.y - floor.y < 100.0f;
    }

    Events* events;
    bool carrying = false;
    Vector3 pivot;
    Vector3 carrierPivot;
    float carrierYaw = 0.0f;
    Matrix carrierTransform;
    DetachableCollider carrier;
    ContactList contacts;
    Vector3 middle;
    Vector3 forward;
    Vector3 across;
    float unit = 1.0f;
};

}  // namespace

int main(int argc, char** argv) {
    long long ticks = 88LL * 60 * 3;
    unsigned seed = 1;
    bool carried = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--ticks") == 0 && i + 1 < argc) {
            ticks = std::max(1LL, std::atoll(argv[++i]));
        } else if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
            seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        } else if (std::strcmp(argv[i], "--carried") == 0) {
            carried = true;
        } else {
            std::fprintf(stderr, "usage: bench_balls [--ticks N] [--seed S] [--carried]\n");
            return 2;
        }
    }
    std::string command;
    for (int i = 0; i < argc; ++i) command += (i > 0 ? " " : "") + std::string(argv[i]);

    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("quorbit_bench_balls_" + std::to_string(::getpid()));
    for (const char* sub : {"user", "cache", "config"}) std::filesystem::create_directories(scratch / sub);
    platform::SetRoots({QUORBIT_CONTENT_DIR, (scratch / "user").string(), (scratch / "cache").string(),
                        (scratch / "config").string()});

    gRandom.Seed(seed);
    Events events;
    BenchGame game(&events);
    BenchBoard board(&game, &events);
    if (!board.Setup()) {
        std::fprintf(stderr, "bench_balls: the Warm-Up level or its plaza's safe spots are missing under %s\n",
                     QUORBIT_CONTENT_DIR);
        std::filesystem::remove_all(scratch);
        return 1;
    }
    if (carried) {
        board.AddCarrier();
    }

    double seconds = 0.0;
    long long mostShards = 0;
    long long carriedTicks = 0;
    // Whether each ball was off the course (falling out or out of play) after the previous tick. The board
    // keeps every whole ball of a rumble race for the whole run, so the list keeps its order.
    std::vector<char> wasOff(board.balls.size(), 0);
    for (long long tick = 0; tick < ticks; ++tick) {
        const auto start = Clock::now();
        board.Update();
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        if (board.balls.size() != wasOff.size()) {
            std::fprintf(stderr, "bench_balls: the board dropped a ball at tick %lld\n", tick);
            return 1;
        }
        for (std::size_t i = 0; i < board.balls.size(); ++i) {
            const Ball* ball = board.balls[i];
            const int kind = ball->playerIndex >= 0 ? 0 : 1;
            const bool off = ball->fallingOut || !ball->inPlay || ball->lost;
            if (off && !wasOff[i]) ++events.falls[kind];
            wasOff[i] = off ? 1 : 0;
            if (ball->lost) {
                ++events.lostTicks;
            } else if (ball->respawnTimer == 150) {
                ++events.respawns[kind];  // put back in this tick (Respawn starts the timer at 150)
            } else {
                events.rolled += static_cast<double>(ball->displacement.Length());
            }
        }
        mostShards = std::max(mostShards, static_cast<long long>(board.looseBalls.size()));
        carriedTicks += static_cast<long long>(board.contacts.Entries().size());
    }
    long long dizzy = 0;
    for (const PlayerSlot& slot : game.slots) dizzy += slot.dizzyCount;

    std::printf("bench_balls: %s\n", command.c_str());
    std::printf("  level               Warm-Up plaza, rumble, %d player balls + %d bad balls, headless, seed %u\n",
                kPlayers, kBadBalls, seed);
    std::printf("  update ticks        %lld in %.3f s: %.0f ticks per second (%.1f x real time at 88)\n", ticks,
                seconds, static_cast<double>(ticks) / seconds,
                static_cast<double>(ticks) / seconds / Board::kTicksPerSecond);
    std::printf("  ball-ball impacts   %lld\n", events.ballImpacts);
    std::printf("  falls               %lld player, %lld bad (left the course or went out of play)\n",
                events.falls[0], events.falls[1]);
    std::printf("  breaks              %lld player, %lld bad (at most %lld shards at once)\n", events.playerBreaks,
                events.breakSounds - events.playerBreaks, mostShards);
    std::printf("  respawns            %lld player, %lld bad (%lld ball-ticks waiting for a free spot)\n",
                events.respawns[0], events.respawns[1], events.lostTicks);
    std::printf("  dizzy spells        %lld\n", dizzy);
    if (carried) {
        std::printf("  carried             %lld ball-ticks on the turning platform\n", carriedTicks);
    }
    std::printf("  distance rolled     %.0f units by all balls (%zu balls in play at the end)\n", events.rolled,
                board.balls.size());
    std::filesystem::remove_all(scratch);
    return 0;
}
