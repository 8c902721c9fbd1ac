// The fan.
#include "board/machinery/fans.h"

#include <algorithm>
#include <cmath>

#include "ball/ball.h"
#include "graphics/graphics.h"
#include "math/random.h"
#include "math/transform_math.h"
#include "world/mesh.h"
#include "world/mesh_world.h"

namespace {

// Runs a fan through three phases: sunk in the floor (off), running, and sinking. The constructor
// places the blow triangle, the blow direction and a short segment in world space once. Update
// then picks the phase from off and sinking, changes depth, blade speed and loop volume, and calls
// Blow only while running. Blow adds to the steering force of the balls in reach, and Draw lowers
// both models by depth.
struct ZonePoint {
    float x, y;
};

Vector3 Placed(const Matrix& m, Vector3 v) { return TransformPoint(m.Raw(), v); }

}  // namespace

Fan::Fan(MachineContext* owner, const Vector3& at, float turn) : LevelObject(owner, at), yaw(turn) {
    if (context != nullptr) bladeAngle = static_cast<float>(context->Rand().Next(360));
    Matrix place;
    place.RotateY(yaw);
    place.Translate(at.x, at.y, at.z);
    const bool rumble = context != nullptr && context->Rumble();
    // Before turning, the triangle has its tip at x 420 and its far side at x -550, 1500 wide;
    // rumble mode pulls the tip in to 100.
    blow[0] = Placed(place, {rumble ? 100.0f : 420.0f, 0, 0});
    blow[1] = Placed(place, {-550, 0, 750});
    blow[2] = Placed(place, {-550, 0, -750});
    // Subtracting the fan's place removes the translation, which leaves only the turned direction.
    direction = Placed(place, {-10, 0, 0}) - at;
    direction.SetLength(1.0f);
    segmentFrom = Placed(place, {-200, 0, 0});
    segmentTo = at;
}

Fan::~Fan() {
    if (context != nullptr && blowLoop >= 0) context->StopLoop(blowLoop);
}

std::unique_ptr<Fan> MakeFan(MachineContext& context, const NamedPoint& point) {
    auto fan = std::make_unique<Fan>(&context, point.position, 360.0f - point.extra[1]);
    fan->wantsCollider = false;
    const std::string& name = point.name;
    auto has = [&](const char* tag) { return name.find(tag) != std::string::npos; };
    fan->slow = has("SLOW");
    fan->super = has("SUPER");
    if (has("UP")) fan->Activate(false);
    return fan;
}

bool Fan::InBlow(float x, float z) const {
    const ZonePoint tri[3] = {{blow[0].x, blow[0].z}, {blow[1].x, blow[1].z}, {blow[2].x, blow[2].z}};
    return PointInTriangle2D(x, z, tri, sizeof(ZonePoint));
}

void Fan::Activate(bool randomSpeed) {
    off = false;
    sinking = false;
    startTimer = 320;
    if (context != nullptr) {
        context->PlaySound("sounds\\fan-start", &position, 1.0f);
        // The loop is started once and kept through later stops and restarts; those only change
        // its volume.
        if (blowLoop < 0) blowLoop = context->StartLoop("sounds\\fan-blow");
        context->SetLoopVolume(blowLoop, 0.0f, &position);
        if (randomSpeed) bladeSpeed = static_cast<float>(context->Rand().Next(25));
    }
}

void Fan::Stop() { sinking = true; }

float Fan::Attenuation() const { return 1.0f; }

void Fan::Blow() {
    if (context == nullptr) return;
    const Vector3 along = segmentTo - segmentFrom;
    const float span = along.LengthSquared();
    for (Ball* ball : context->Balls()) {
        if (ball->waiting) continue;
        if (std::fabs(ball->position.y - position.y) > 350.0f) continue;
        if (!InBlow(ball->position.x, ball->position.z)) continue;
        const Vector3 rel = ball->position - segmentFrom;
        // Finds the nearest point of the segment to the ball: t is the projection onto it, clamped
        // to its ends. The span test avoids a division by zero.
        float t = span > 0.0f ? (rel.x * along.x + rel.y * along.y + rel.z * along.z) / span : 0.0f;
        t = std::clamp(t, 0.0f, 1.0f);
        float l = (ball->position - (segmentFrom + along * t)).Length();
        if (l > 200.0f) continue;
        l = std::max(l, 60.0f);
        // The factor is 1/140, so force falls in a line from 3.25 at distance 60 or less, through
        // 1.625 at 130, to about 0 at 200.
        float force = (1.0f - (l - 60.0f) * 0.007142857f) * 3.25f;
        if (slow) force *= 0.75f;
        if (super) force *= 1.9f;
        // In rumble mode the force also grows with blade speed, up to speed 31; a slow fan stops
        // at 8/31 of that.
        if (context->Rumble()) force *= 2.75f * std::min(bladeSpeed, 31.0f) * 0.032258064f;
        ball->steeringForce.x += force * direction.x;
        ball->steeringForce.z += force * direction.z;
    }
}

bool Fan::Update() {
    if (!off && !sinking) {
        depth *= 0.9f;
        if (depth < 1.0f) depth = 0.0f;
        bladeSpeed += 0.2f;
        // Once up to speed, the blades run from 31 to 61 again and again; a slow fan is held at 8.
        if (bladeSpeed > 61.0f) bladeSpeed = 31.0f;
        if (slow) bladeSpeed = std::min(bladeSpeed, 8.0f);
        // Reaches 0 once per start, 320 ticks after Activate, and only then makes the loop
        // audible. Blow does not wait for it.
        if (startTimer > 0 && --startTimer == 0 && context != nullptr) {
            context->SetLoopVolume(blowLoop, Attenuation(), &position);
        }
        Blow();
    } else if (sinking && !off) {
        bladeSpeed = std::max(bladeSpeed - 0.08f, 0.0f);
        // The fan stays up until its blades are nearly still, then sinks 10 a tick: 50 ticks from
        // depth 0 to 500.
        if (bladeSpeed < 3.0f) depth += 10.0f;
        if (depth >= 500.0f) {
            depth = 500.0f;
            off = true;
            sinking = false;
            if (context != nullptr) context->SetLoopVolume(blowLoop, 0.0f, &position);
        } else if (context != nullptr) {
            context->SetLoopVolume(blowLoop, Attenuation() * bladeSpeed * 0.032258064f, &position);
        }
    } else if (context != nullptr) {
        for (const Ball* ball : context->Balls()) {
            // A sunk fan starts again by itself when a ball that is not a shard comes within 550.
            if (!ball->shard && (ball->position - position).Length() < 550.0f) {
                Activate(false);
                break;
            }
        }
    }
    bladeAngle -= bladeSpeed;
    return true;
}

void Fan::Draw(Graphics* graphics) {
    if (graphics == nullptr || context == nullptr) return;
    const float scale = super ? 1.5f : 1.0f;
    if (Mesh* body = context->Model("Meshes\\fanbody")) {
        Matrix m;
        m.Scale(scale, scale, scale);
        m.RotateY(yaw);
        m.Translate(position.x, position.y - depth, position.z);
        body->DrawAt(m, nullptr);
    }
    if (Mesh* blades = context->Model("Meshes\\fanblades")) {
        Matrix m;
        m.Scale(scale, scale, scale);
        // The spin must come before the yaw, so that the blades turn about the fan's own axis.
        m.RotateX(bladeAngle);
        m.RotateY(yaw);
        m.Translate(position.x, position.y - depth, position.z);
        blades->DrawAt(m, nullptr);
    }
}
