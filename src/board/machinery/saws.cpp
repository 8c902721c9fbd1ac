// Saw blades and break bridges.
#include "board/machinery/saws.h"

#include <cmath>
#include <string>

#include "ball/ball.h"
#include "board/effects.h"
#include "graphics/graphics.h"
#include "math/angle_math.h"
#include "math/random.h"
#include "world/mesh.h"
#include "world/mesh_world.h"

// Drives a bridge that collapses and a saw that can set it off. A bridge rests until Crack puts it
// back in the polled list; Update then counts down a hang, after which the bridge falls. A saw
// moves in two stages: Alert lets it rise and spin up, Activate sends it along its line, and
// passing its break point calls crackBridge, through which the board picks the bridge. The saw has
// no world instance, so Draw places its meshes from the state Update leaves behind.
BreakBridge::BreakBridge(MachineContext* owner, const Vector3& at, float turn, const MeshWorld* source)
    : LevelObject(owner, at), yaw(turn) {
    InstanceWorld(source);
    ApplyTransform();
}

std::unique_ptr<BreakBridge> MakeBreakBridge(MachineContext& context, const NamedPoint& point, const MeshWorld* source) {
    // The point's angle goes in as it is, because ApplyTransform does the 360 minus yaw itself.
    auto bridge = std::make_unique<BreakBridge>(&context, point.position, point.extra[1], source);
    // "NEG" may stand anywhere in the name, in capitals only. Setting it after construction is
    // early enough: tilt is still 0 and sign is first read in Crack.
    if (point.name.find("NEG") != std::string::npos) bridge->sign = -1.0f;
    return bridge;
}

void BreakBridge::Crack() {
    // An uncracked bridge drops out of the polled list on its first Update, so without this the
    // countdown would not run.
    if (context != nullptr) context->Poll(*this);
    fallSpeed = 1.0f;
    timer = 50;
    tilt = sign * -10.0f;
    position.y -= 6.0f;
    ApplyTransform();
    if (context != nullptr) context->PlaySound("sounds\\crack", &position, 1.0f);
}

bool BreakBridge::Update() {
    // 100 marks a bridge that has not been cracked; Crack sets 50, and from there the timer only
    // counts down.
    if (timer >= 100) return false;
    if (timer > 0) {
        // From 50, 49 ticks end here; the 50th reaches 0, plays the crumble and goes straight on
        // to the first fall step.
        if (--timer > 0) return true;
        if (context != nullptr) context->PlaySound("sounds\\crumble", &position, 1.0f);
    }
    // Grows 8% a tick from 1: 1.08, 1.17, 1.26, and reaches the cap of 50 on the 51st falling
    // tick.
    fallSpeed = std::min(fallSpeed * 1.08f, 50.0f);
    position.y -= fallSpeed;
    tilt -= sign * 0.25f;
    ApplyTransform();
    return position.y >= -20000.0f;
}

void BreakBridge::ApplyTransform() {
    Matrix m;
    // The tilt comes before the turn, so the bridge tips about its own axis whichever way it
    // faces.
    m.RotateZ(tilt);
    m.RotateY(360.0f - yaw);
    m.Translate(position.x, position.y, position.z);
    SetTransform(m);
}

SawBlade::SawBlade(MachineContext* owner, const Vector3& at, const EffectArt* effectArt)
    : LevelObject(owner, at), start(at), art(effectArt) {
    // This draws from the simulation's generator, so making a saw shifts every later draw of the
    // race.
    if (context != nullptr) bladeAngle = static_cast<float>(context->Rand().Next(360));
    // Balls meet the blade through the distance test in Update, not through a collision tree.
    wantsCollider = false;
}

std::unique_ptr<SawBlade> MakeSawBlade(MachineContext& context, const NamedPoint& point, const EffectArt* art) {
    auto saw = std::make_unique<SawBlade>(&context, point.position, art);
    saw->SetNumber(point.name.find('2') != std::string::npos ? 2 : 1);
    return saw;
}

void SawBlade::SetNumber(int n) {
    number = n;
    yaw = n == 2 ? -90.0f : 0.0f;
    // The level must be loaded by now, or breakPoint is left unset.
    if (context != nullptr && context->Level() != nullptr) {
        breakPoint = context->Level()->FindPoint(n == 2 ? "SAW2-BREAK" : "SAW1-BREAK");
    }
}

void SawBlade::Alert() {
    if (!asleep) return;
    asleep = false;
    if (context != nullptr) context->PlaySound("sounds\\sawstartup", &position, 1.0f);
}

void SawBlade::Activate() {
    // This does not wake the saw: Update moves it only once Alert has cleared asleep.
    activated = true;
    if (context != nullptr) context->PlaySound("sounds\\sawcut", &position, 1.0f);
}

bool SawBlade::Update() {
    if (context == nullptr) return true;
    Random& random = context->Rand();
    if (!asleep) {
        depth *= 0.95f;
        // Decay alone would only creep towards 0; from 500 this snaps it to 0 on the 122nd tick.
        if (depth < 1.0f) depth = 0.0f;
        spin = std::min(spin + 0.1f, 25.0f);
        // The timer is decremented first, so it runs down even while no spark is allowed. Before
        // activation, sparks come only while spin passes from 2 to 8.
        if (--sparkTimer <= 0 && (activated || (spin > 2.0f && spin < 8.0f))) {
            const auto jitter = [&](int n) { return static_cast<float>(random.Next(n, true)); };
            // The sparks start 75 below the centre and 75 ahead in the direction of travel.
            Vector3 at = number == 1
                             ? Vector3(position.x + jitter(5), position.y - 75 + jitter(10), position.z - 75 + jitter(5))
                             : Vector3(position.x + 75 + jitter(5), position.y - 75 + jitter(10), position.z + jitter(5));
            const float vx = static_cast<float>(random.Next(10)) * 0.1f;
            const float vy = static_cast<float>(random.Next(10)) * 0.1f + 1.0f;
            const float vz = static_cast<float>(random.Next(10)) * 0.1f;
            if (art != nullptr) context->Effects().Add(MakeDustSpark(*art, random, at, {vx, vy, vz}));
            sparkTimer = activated ? 2 : 10;
        }
        if (activated) {
            if (number == 1) {
                position.z -= speed;
            } else {
                position.x += speed;
            }
            speed += 0.3f;
            // Speed is added before it grows, so the steps are 0, 0.3, 0.6 and the run ends on the
            // 184th tick. A break point must lie within this distance to be noticed.
            if ((position - start).Length() > 5000.0f) return false;
            const bool passed = number == 1 ? position.z < breakPoint.z : position.x > breakPoint.x;
            // The saw stays past the point on later ticks; crossed keeps the callback to a single
            // call.
            if (passed && !crossed) {
                crossed = true;
                if (crackBridge) crackBridge(number);
            }
        }
    }
    for (Ball* ball : context->Balls()) {
        const Vector3 d = ball->position - position;
        if (d.Length() >= ball->radius + 100.0f) continue;
        // Measures sideways from the blade's plane. A ball of radius 30 at offset (40, 0, 60) from
        // saw 1 is about 72 away, within 130, but 40 to the side, so it survives.
        const float across = number == 1 ? std::fabs(d.x) : std::fabs(d.z);
        if (across < ball->radius) ball->Break();
    }
    bladeAngle -= spin;
    return true;
}

void SawBlade::Draw(Graphics* graphics) {
    if (graphics == nullptr || context == nullptr) return;
    if (Mesh* blade = context->Model("Meshes\\sawblade")) {
        Matrix m;
        m.RotateX(bladeAngle);
        m.RotateY(yaw);
        m.Translate(position.x, position.y - depth, position.z);
        blade->DrawAt(m, nullptr);
    }
    if (Mesh* face = context->Model(number == 2 ? "Meshes\\sawface2" : "Meshes\\sawface")) {
        Matrix m;
        m.Scale(0.7f, 0.7f, 0.7f);
        m.RotateY(yaw);
        // Using twice the blade's angle makes the face bob twice per turn, 2.5 either way.
        m.Translate(position.x, position.y - depth - 30.0f - 2.5f * gAngleMath.Sin(2.0f * bladeAngle), position.z);
        graphics->SetCull(1, false);
        graphics->NearFarUp();
        face->DrawAt(m, nullptr);
        graphics->NearFarDown();
        graphics->ReapplyCull();
    }
}
