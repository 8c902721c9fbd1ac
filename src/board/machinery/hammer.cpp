// The hammer.
#include "board/machinery/hammer.h"

#include <cmath>
#include <string>
#include <vector>

#include "ball/ball.h"
#include "math/random.h"
#include "math/transform_math.h"
#include "world/mesh_world.h"

namespace {

// Drives a hammer that waits under the floor, rises and then strikes again and again. Call has to
// come first, because depth shrinks only once hidden is cleared; Chase then starts the strike
// cycle. In that cycle state 1 brings the head down while foot and aim glide to their targets,
// Strike breaks the balls under the head, state 2 rests, and state 0 lifts the head and picks the
// next target. Each Update ends by rebuilding the transform from base, aim, swing and depth.
constexpr int kMasterRace = 14;

struct ZonePoint {
    float x, y;
};

bool InTriangle(const Vector3& a, const Vector3& b, const Vector3& c, float x, float z) {
    const ZonePoint tri[3] = {{a.x, a.z}, {b.x, b.z}, {c.x, c.z}};
    return PointInTriangle2D(x, z, tri, sizeof(ZonePoint));
}

}  // namespace

// The offset in aim gives the hammer a facing before any target exists. targetAim copies aim, so
// aim must stay declared ahead of it.
Hammer::Hammer(MachineContext* owner, const Vector3& at, const MeshWorld* source, const Vector3 (&corners)[4],
               const Vector3& smack)
    : LevelObject(owner, at), base(at), aim(at + Vector3(10, 0, -10)), targetBase(at), targetAim(aim),
      safeSmack(smack) {
    for (int k = 0; k < 4; ++k) zone[k] = corners[k];
    InstanceWorld(source);
    if (source != nullptr) impact = source->FindPoint("IMPACT");
    ApplyTransform();
}

std::unique_ptr<Hammer> MakeHammer(MachineContext& context, const NamedPoint& point, const MeshWorld* source) {
    Vector3 corners[4];
    const MeshWorld* level = context.Level();
    Vector3 smack;
    if (level != nullptr) {
        for (int k = 0; k < 4; ++k) corners[k] = level->FindPoint("HAMMERAREA" + std::to_string(k + 1));
        smack = level->FindPoint("HAMMERSAFESMACK");
    }
    return std::make_unique<Hammer>(&context, point.position, source, corners, smack);
}

bool Hammer::InZone(float x, float z) const {
    // The corners must run in zigzag order. Listed around the edge, the two triangles would
    // overlap and leave part of the zone uncovered.
    return InTriangle(zone[0], zone[1], zone[2], x, z) || InTriangle(zone[1], zone[2], zone[3], x, z);
}

void Hammer::Call() {
    if (!hidden) return;
    hidden = false;
    if (context != nullptr) {
        context->PlaySound("sounds\\popup", &base, 1.0f);
        context->Signal("BONKPOPUP");
    }
}

void Hammer::Chase() {
    if (chasing) return;
    chasing = true;
    state = 1;
    // Targets equal to the present pose keep the first blow where the hammer stands.
    targetBase = base;
    targetAim = aim;
    swing = 0.5f;
}

void Hammer::ChooseTarget() {
    if (context == nullptr) return;
    const Ball* nearest = nullptr;
    float best = 0.0f;
    for (const Ball* ball : context->Balls()) {
        if (!ball->inPlay || ball->fadingIn || ball->respawnTimer > 0) continue;
        if (!InZone(ball->position.x, ball->position.z)) continue;
        const float d = (ball->position - base).Length();
        if (nearest == nullptr || d < best) {
            nearest = ball;
            best = d;
        }
    }
    // With no ball in the zone the old targets stay, so the next blow falls in the same place.
    if (nearest == nullptr) return;
    const Vector3 p = nearest->position;
    const Vector3 v = nearest->body.velocity;
    float lead = context->Race() == kMasterRace ? 36.5f : 35.0f;
    Vector3 k;
    for (;;) {
        k = Vector3(p.x + lead * v.x, base.y + lead * v.y, p.z + lead * v.z);
        // A lead of 35 is tried, then 17.5; the next half, 8.75, is under the limit, so the blow
        // goes to safeSmack.
        if (lead <= 10.0f) {
            k = safeSmack;
            break;
        }
        targetAim = k;
        if (InZone(k.x, k.z)) break;
        lead *= 0.5f;
    }
    targetAim = k;
    Vector3 reach = k - base;
    // The foot stops 200 short of the target: for a ball 500 away it moves 300.
    reach.SetLength(reach.Length() - 200.0f);
    targetBase = base + reach;
}

void Hammer::Strike() {
    swing = 90.0f;
    state = 2;
    recoverTimer = 25;
    if (context == nullptr) return;
    context->PlaySound("sounds\\thwomp", &base, 1.0f);
    Vector3 k = impact;
    if (const Matrix* m = TransformMatrix()) TransformPoint(m->Raw(), k);
    Random& random = context->Rand();
    for (Ball* ball : context->Balls()) {
        if (ball->shard || ball->respawnTimer > 0) continue;
        if ((ball->position - k).Length() >= 80.0f) continue;
        std::vector<Vector3> points;
        for (int n = 0; n < 3; ++n) {
            Vector3 offset(static_cast<float>(random.Next(20, true)), 0.0f, static_cast<float>(random.Next(20, true)));
            // Puts the point 90 from the impact, outside the 80 break radius; a zero offset has no
            // direction and stays at the impact itself.
            if (offset.Length() > 0.0f) offset.SetLength(90.0f);
            points.push_back(k + offset);
        }
        ball->BreakAt(points);
    }
    context->Signal("BONKBASH");
    context->ShakeNearby(k);
}

bool Hammer::Update() {
    if (!hidden) {
        // Holds a called hammer partly sunk: 150 shrinks to 135 and is raised to 150 again the
        // next tick. Once it chases, rounding down brings depth all the way to 0.
        if (!chasing && depth < 150) depth = 150;
        depth = static_cast<int>(static_cast<float>(depth) * 0.9f);
    }
    if (chasing) {
        switch (state) {
        case 0:
            swing -= 10.0f;
            if (swing < 1.0f) {
                swing = 0.5f;
                state = 1;
                ChooseTarget();
            }
            break;
        case 1:
            // Grows slowly at first and fast at the end: from 0.5 it passes 90 after 38 ticks.
            swing *= 1.15f;
            aim = aim + (targetAim - aim) * (1.0f / 3.0f);
            base.x += (targetBase.x - base.x) * 0.2f;
            base.z += (targetBase.z - base.z) * 0.2f;
            if (swing >= 90.0f) Strike();
            break;
        default:
            if (--recoverTimer <= 0) state = 0;
            break;
        }
    }
    ApplyTransform();
    return true;
}

void Hammer::ApplyTransform() {
    Matrix m;
    // Swing 0 gives a quarter turn and swing 90 none; the tilt must come before the facing and the
    // move.
    m.RotateX(90.0f - swing);
    m.FaceAway(aim.x - base.x, 0.0f, aim.z - base.z);
    m.Translate(base.x, base.y - static_cast<float>(depth), base.z);
    SetTransform(m);
}
