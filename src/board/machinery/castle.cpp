// The castle family: catapult, mace, drawbridge (with its chains) and the tower trapdoor.
#include "board/machinery/castle.h"

#include <cmath>

#include "ball/ball.h"
#include "board/effect_list.h"
#include "graphics/graphics.h"
#include "math/random.h"
#include "math/transform_math.h"
#include "world/mesh.h"
#include "world/mesh_world.h"

namespace {

// Moves the castle machines by angles: each Update advances an angle by one tick, then rebuilds
// the transform only if the angle differs from lastAngle. As lastAngle starts at -1, the first
// Update places the machine even at rest. Speeding swings multiply the angle, so they need a small
// nonzero start, and clamps give the exact end values that later comparisons rely on. Arm, Open
// and the mace's trigger only set state, which the next Update acts on. Sounds and effects on
// balls go through the context, and a machine without one still moves.
void Sound(MachineContext* context, const char* name, const Vector3& at) {
    if (context != nullptr) {
        context->PlaySound(name, &at, 1.0f);
    }
}

}  // namespace

// ---- catapult ---------------------------------------------------------------------------------------------

Catapult::Catapult(MachineContext* owner, const Vector3& at, float throwPower)
    : LevelObject(owner, at), power(throwPower) {}

std::unique_ptr<Catapult> MakeCatapult(MachineContext& context, const NamedPoint& point, const MeshWorld* source,
                                       float power) {
    auto catapult = std::make_unique<Catapult>(&context, point.position, power);
    catapult->InstanceWorld(source);
    return catapult;
}

void Catapult::Arm(Ball* held) {
    ball = held;
    armed = true;
    delay = 50;
}

bool Catapult::Update() {
    if (returning) {
        // After a throw the arm stays up for 50 ticks, then sinks a degree a tick, taking 45 more
        // to reach rest.
        if (returnTimer > 0) {
            --returnTimer;
        } else {
            angle = std::min(angle + 1.0f, 0.0f);
            if (angle == 0.0f) {
                returning = false;
            }
        }
    }
    if (armed) {
        if (delay >= 1) {
            --delay;
        } else {
            // Zero times 1.5 would stay zero, so the swing is started by hand. From -0.25 the arm
            // grows to -0.375 in the same tick and reaches the -45 clamp on the 13th swinging
            // tick.
            if (angle == 0.0f) {
                Sound(context, "sounds\\catapult", position);
                angle = -0.25f;
            }
            angle = std::max(angle * 1.5f, -45.0f);
        }
    }
    // A lastAngle of -1 marks an arm not yet placed, so no turn is taken from it. This must run
    // before lastAngle is updated below.
    if (ball != nullptr && angle != lastAngle && lastAngle != -1.0f) {
        // The ball rides in the bowl: its offset from the pivot turns with the arm.
        Matrix turn;
        // The ball turns a quarter further than the arm: a step of 4 degrees carries it through 5.
        turn.RotateX((angle - lastAngle) * 1.25f);
        Vector3 offset = ball->position - position;
        TransformNormal(turn, offset);
        ball->position = position + offset;
        ball->SetVelocity(Vector3());
    }
    // Comes after the carry, which zeroes the velocity and would otherwise wipe out the launch.
    // The clamp makes the exact test for -45 dependable.
    if (armed && angle == -45.0f && ball != nullptr) {
        Vector3 launch = alternate ? Vector3(0.0f, 2.0f, -1.0f) : Vector3(0.0f, 1.0f, -1.0f);
        // Only the ratio of the launch vector counts, since its length is replaced: a power of 17
        // gives about 12 up and 12 forward, the alternate throw about 22.4 up and 11.2 forward.
        launch.SetLength(alternate ? 25.0f : power);
        ball->SetVelocity(launch);
        ball->noControlTimer = 0;
        ball->noLevelCollisionTimer = 10;
        // Letting go of the ball here stops later updates from carrying it back along with the
        // returning arm.
        ball = nullptr;
        armed = false;
        returning = true;
        returnTimer = 50;
    }
    if (angle != lastAngle) {
        Matrix m;
        m.RotateX(angle);
        m.Translate(position.x, position.y, position.z);
        SetTransform(m);
        lastAngle = angle;
    }
    return true;
}

// ---- mace -------------------------------------------------------------------------------------------------

Mace::Mace(MachineContext* owner, const Vector3& at, float turn) : LevelObject(owner, at), yaw(turn) {}

std::unique_ptr<Mace> MakeMace(MachineContext& context, const NamedPoint& point, const MeshWorld* source, float yaw) {
    auto mace = std::make_unique<Mace>(&context, point.position, yaw);
    mace->InstanceWorld(source);
    return mace;
}

// The 50 ticks count down only once the mace is triggered, because Update leaves the state alone
// until then.
void Mace::StartLowered() {
    angle = kDown;
    state = 1;
    timer = 50;
}

bool Mace::Update() {
    // Worked out on the first Update and then kept: the local point is turned by yaw before the
    // position is added, giving a fixed point in the level.
    if (!breakerFound) {
        // The head's point of the mace's own world, where it lies when the mace is down.
        breakerFound = true;
        Vector3 local = world ? world->FindPoint("BREAKER") : Vector3();
        Matrix turn;
        turn.RotateY(yaw);
        TransformNormal(turn, local);
        breaker = local + position;
    }
    if (triggered) {
        Random* rand = context != nullptr ? &context->Rand() : nullptr;
        // Without a context the random part is 0, which leaves the fixed minimum waits.
        auto next = [rand](int n) { return rand != nullptr ? rand->Next(n) : 0; };
        switch (state) {
        case 0:
            // Zero cannot grow by multiplying. From 0.05 at 15 percent a tick, the head passes 80
            // on the 53rd tick.
            if (angle == 0.0f) angle = 0.05f;
            angle *= 1.15f;
            if (angle > kDown) {
                Sound(context, "sounds\\clink", position);
                angle = kDown;
                state = 1;
                timer = next(40) + 30;
                if (context != nullptr) {
                    for (Ball* ball : context->Balls()) {
                        // Balls are broken only in the tick the head lands, and only within 80
                        // units of the breaker point; shards are left alone.
                        if ((ball->position - breaker).Length() >= 80.0f || ball->shard) continue;
                        // The third point repeats one of the two side points, chosen at random, so
                        // one side is given twice.
                        const float third = next(2) != 0 ? -80.0f : 80.0f;
                        ball->BreakAt({breaker + Vector3(0, 0, 80.0f), breaker + Vector3(0, 0, -80.0f),
                                       breaker + Vector3(0, 0, third)});
                    }
                    for (Ball* ball : context->Balls()) ball->ShakeFrom(position);
                }
            }
            break;
        case 1:
            // The state changes when the count drops below zero, so a timer of 30 lasts 31 ticks.
            if (--timer < 0) state = 2;
            break;
        case 2:
            angle -= 1.0f;
            if (angle <= 0.0f) {
                angle = 0.0f;
                state = 3;
                timer = next(20) + 10;
            }
            break;
        default:
            if (--timer < 0) state = 0;
            break;
        }
    }
    if (angle != lastAngle) {
        Matrix m;
        // Raised, the arm is turned 90 degrees about z; down at 80, 10 remain. Yaw comes after the
        // swing so that it turns the whole plane of the swing.
        m.RotateZ(90.0f - angle);
        m.RotateY(yaw);
        m.Translate(position.x, position.y, position.z);
        SetTransform(m);
        lastAngle = angle;
    }
    return true;
}

// ---- chains and drawbridge -----------------------------------------------------------------------------------

int ChainRenderer::LinkCount(const Vector3& from, const Vector3& to, float spacing) {
    if (spacing <= 0.0f) return 0;
    // The fraction is cut off: a span of 70 with spacing 20 gives 3 links, at 0, 20 and 40 from
    // the start.
    return static_cast<int>((to - from).Length() / spacing);
}

void ChainRenderer::DrawChain(const Vector3& from, const Vector3& to, Mesh* link, float spacing) const {
    const int n = LinkCount(from, to, spacing);
    // Leaving on a zero count also means that the step set to the spacing below never has zero
    // length.
    if (link == nullptr || n <= 0) return;
    Vector3 step = to - from;
    step.SetLength(spacing);
    Vector3 at = from;
    for (int i = 0; i < n; ++i) {
        Matrix m(i % 2 == 0 ? first_ : second_);
        m.Translate(at.x, at.y, at.z);
        link->DrawAt(m, nullptr);
        at = at + step;
    }
}

namespace {

Matrix Turned(float degrees) {
    Matrix m;
    m.RotateX(degrees);
    return m;
}

}  // namespace

Drawbridge::Drawbridge(MachineContext* owner, const Vector3& at, Mesh* chainLink)
    : LevelObject(owner, at), link(chainLink), chains(Turned(-80.0f), Turned(-100.0f)) {}

std::unique_ptr<Drawbridge> MakeDrawbridge(MachineContext& context, const NamedPoint& point, const MeshWorld* source,
                                           Mesh* link) {
    auto bridge = std::make_unique<Drawbridge>(&context, point.position, link);
    bridge->InstanceWorld(source);
    if (bridge->world) {
        // The wall ends are fixed in the level here, while the bridge ends stay local, for Update
        // to turn with the bridge.
        bridge->wall1 = bridge->world->FindPoint("Chain1Wall") + point.position;
        bridge->wall2 = bridge->world->FindPoint("Chain2Wall") + point.position;
        bridge->localBridge1 = bridge->world->FindPoint("Chain1Bridge");
        bridge->localBridge2 = bridge->world->FindPoint("Chain2Bridge");
    }
    return bridge;
}

void Drawbridge::Open() {
    // The nonzero start is what sets Update going: growing by a quarter each tick, the bridge
    // slams on the 21st. A bridge already moving keeps its angle.
    if (angle == 0.0f) angle = 1.0f;
}

bool Drawbridge::Update() {
    // Polled while it waits upright and while it falls; at rest once open.
    bool moving = angle < 90.0f;
    if (angle != 0.0f && angle < 90.0f) {
        angle *= 1.25f;
        if (angle > 90.0f) {
            angle = 90.0f;
            if (context != nullptr) {
                for (Ball* ball : context->Balls()) ball->ShakeFrom(position);
            }
            Sound(context, "sounds\\bridgeslam", position);
            // Only the return value changes here; the code below still places the bridge flat
            // before polling ends.
            moving = false;
        }
    }
    if (angle != lastAngle) {
        Matrix m;
        m.RotateZ(90.0f - angle);
        m.Translate(position.x, position.y, position.z);
        SetTransform(m);
        // Starts again from the local points each time, so turns do not pile up on one another.
        bridge1 = localBridge1;
        bridge2 = localBridge2;
        TransformPoint(m, bridge1);
        TransformPoint(m, bridge2);
        lastAngle = angle;
    }
    return moving;
}

void Drawbridge::Draw(Graphics* graphics) {
    if (graphics == nullptr) return;
    chains.DrawChain(wall1, bridge1, link, 20.0f);
    chains.DrawChain(wall2, bridge2, link, 20.0f);
}

// ---- tower trapdoor ---------------------------------------------------------------------------------------

TowerTrapdoor::TowerTrapdoor(MachineContext* owner, const Vector3& at) : LevelObject(owner, at) {}

std::unique_ptr<TowerTrapdoor> MakeTowerTrapdoor(MachineContext& context, const NamedPoint& point) {
    auto door = std::make_unique<TowerTrapdoor>(&context, point.position);
    door->InstanceWorld(context.SharedWorld("Levels\\Level4-Trapdoor1"));
    if (const MeshWorld* second = context.SharedWorld("Levels\\Level4-Trapdoor2")) {
        door->secondWorld = MeshWorld::MakeInstance(*second);
    }
    return door;
}

bool TowerTrapdoor::OwnsWorld(const MeshWorld* touched) const {
    // The null test comes first because a missing second leaf would otherwise match a null world.
    return touched != nullptr && (touched == world.get() || touched == secondWorld.get());
}

void TowerTrapdoor::Open() {
    // While a ball keeps calling this, openTimer stays above 0 between updates, so the sound is
    // not repeated.
    if (openTimer == 0 && angle < 10.0f) Sound(context, "sounds\\trapdoor", position);
    openTimer = 10;
}

bool TowerTrapdoor::Update() {
    if (openTimer > 0) {
        if (angle == 0.0f) angle = 0.25f;
        // One Open call lasts 10 ticks and swings the leaves only to about 2.3 degrees; repeated
        // calls bring them to 80 on the 26th tick.
        angle = std::min(angle * 1.25f, 80.0f);
        --openTimer;
    } else {
        angle = std::max(angle - 1.0f, 0.0f);
    }
    if (angle != lastAngle) {
        Matrix first;
        first.RotateX(angle);
        first.Translate(position.x, position.y, position.z - kHalfGap);
        SetTransform(first);
        if (secondWorld) {
            Matrix second;
            // The second leaf turns the opposite way about its own hinge, 95 units along z from
            // the first, so the two mirror each other.
            second.RotateX(-angle);
            second.Translate(position.x, position.y, position.z + kHalfGap);
            secondWorld->Transform()->SetFrom(second);
        }
        lastAngle = angle;
    }
    return true;
}
