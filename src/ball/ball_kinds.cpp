// Shards, bad balls, chrome balls and path balls.
#include "ball/ball_kinds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ball/ball_draw_support.h"
#include "ball/ball_host.h"
#include "ball/ball_stage.h"
#include "graphics/graphics.h"
#include "graphics/sprite.h"
#include "math/angle_math.h"
#include "math/frustum.h"
#include "math/transform_math.h"
#include "world/collision_mesh.h"
#include "world/mesh.h"
#include "world/world_path.h"

using namespace balldraw;

namespace {

// The steering rule for the hamster's heading: the bearing of the force in the plane across gravity.
float HeadingOf(int axis, float x, float y, float z) {
    // The component along gravity is dropped: axis 0 reads x and z, axis 1 reads -y and z, axis 2
    // reads x and y. The bearing is then taken from the origin to that pair.
    float a = x;
    float b = z;
    if (axis == 1) {
        a = -y;
        b = z;
    } else if (axis == 2) {
        a = x;
        b = y;
    }
    return gAngleMath.Bearing(0.0f, 0.0f, a, b);
}

// Once per drawn frame: the rolling matrix at the ball with the given uniform scale.
void UpdateRolling(Ball& ball, const Graphics& graphics, float scale) {
    // A second call while presentedFrames is unchanged returns here, so the scale and position of
    // the first call stand for the rest of that frame.
    if (ball.look.frameStamp == graphics.presentedFrames) {
        return;
    }
    RollingMatrix& rolling = ball.look.rolling;
    // Axis, position and scale must all be in place before Rebuild, which composes the matrix from
    // them and uses up the travel since the last one.
    rolling.gravityAxis = ball.gravityAxis;
    rolling.SetPosition(ball.position.x, ball.position.y, ball.position.z, false);
    rolling.ScaleUniform(scale);
    rolling.Rebuild();
    ball.look.frameStamp = graphics.presentedFrames;
}

// The 8-ball and the path ball: a textured ball mesh with the rolling matrix and the rim around it. With
// facingCamera the mesh's +Z side (the 8-ball's number) is turned toward the camera instead of rolling: a
// black ball shows no roll, and its number is the one thing that must read.
void DrawSolidBall(Ball& ball, Graphics& graphics, const char* meshName, const std::array<float, 4>* sizedColour,
                   bool facingCamera = false) {
    // The stage is dereferenced unchecked, so a ball must have one before it gets here; both
    // callers leave first when GraphicsOf gives null.
    BallStage& stage = *ball.look.stage;
    // A bad ball of radius 35 gets scale 35 / 27, about 1.30. The rolling matrix is updated even
    // for a ball that faces the camera and does not use it.
    UpdateRolling(ball, graphics, ball.radius / 27.0f);
    if (sizedColour != nullptr) {
        graphics.SetTint((*sizedColour)[0], (*sizedColour)[1], (*sizedColour)[2], (*sizedColour)[3]);
        graphics.SetAmbient(1.0f, 1.0f, 1.0f);
    }
    if (facingCamera) {
        // This runs from the eye to the ball, the direction pointing away from the camera, which
        // is what FaceAway is given.
        const Vector3 away = ball.position - CameraEye(graphics);
        Matrix facing;
        facing.ScaleUniform(ball.radius / 27.0f);
        facing.FaceAway(away.x, away.y, away.z);
        facing.Translate(ball.position.x, ball.position.y, ball.position.z);
        DrawMesh(stage.StageMesh(meshName), facing);
    } else {
        DrawMesh(stage.StageMesh(meshName), ball.look.rolling);
    }
    if (!ball.shard) {
        if (Sprite* rim = stage.StageSprite("ballborder.png")) {
            const Material material =
                SpriteMaterial(*rim, ball.tint[0], ball.tint[1], ball.tint[2], ball.tint[3]);
            // The factor 0.028571429 is 1 / 35, so a ball of radius 35 gets a rim scale of exactly
            // 1.31 and other sizes scale in proportion.
            Billboard(rim, ball.position, ball.radius * 0.028571429f * 1.31f, &material);
        }
    }
    // Tint and ambient are device state that outlasts this call; without the reset, whatever is
    // drawn next would inherit the sized colour's settings.
    if (sizedColour != nullptr) {
        graphics.SetAmbient(0.0f, 0.0f, 0.0f);
        graphics.tintOn = false;
    }
}

}  // namespace

// ---- shards --------------------------------------------------------------------------------------------------

BallShard::BallShard(BallHost* owner, const Ball& whole) : Ball(owner) {
    // The stage and the character are taken over here; number, position, velocity, colours and
    // radius are left to the creator, as BadBall::Break shows.
    shard = true;
    look.stage = whole.look.stage;
    look.character = whole.look.character;
}

void BallShard::Draw() {
    Graphics* g = GraphicsOf(look);
    if (g == nullptr) {
        return;
    }
    Graphics& graphics = *g;
    platform::GpuDevice& device = *graphics.Device();
    // The hamster keeps its own size; the halves are the shell's.
    UpdateRolling(*this, graphics, shardNumber == 3 ? radius * 0.037037037f : radius / 26.0f * 1.05f);
    // For a radius of 35 the scale chosen above is about 1.41 for a half (35 / 26 * 1.05) and
    // about 1.30 for the hamster. A shardNumber outside 1 to 3 draws nothing.
    if (shardNumber == 1 || shardNumber == 2) {
        Mesh* half = ShellMesh(*look.stage, shardNumber);
        // The halves are translucent, so they leave the depth buffer alone; otherwise the first
        // pass could hide what should show through it.
        device.SetDepthWrite(false);
        graphics.SetTint(colour[0], colour[1], colour[2], alpha * 0.5f);
        // The same mesh is drawn twice: first with culling reversed for its far faces, then
        // normally for the near ones, so the near side blends over the far side.
        graphics.SetCull(ReversedCull(graphics.cullMode), false);
        DrawMesh(half, look.rolling);
        graphics.ReapplyCull();
        DrawMesh(half, look.rolling);
        device.SetDepthWrite(true);
    } else if (shardNumber == 3) {
        graphics.SetTint(1.0f, 1.0f, 1.0f, alpha);
        DrawHamster(*this, look.rolling);
    }
    graphics.tintOn = false;
}

// ---- bad balls -----------------------------------------------------------------------------------------------

BadBall::BadBall(BallHost* owner) : Ball(owner) {}

void BadBall::Init() {
    // The base set-up comes first so that the values below replace its defaults.
    Ball::Init();
    SetColor(0.0f, 0.0f, 0.0f, 0.0f);
    // A negative index marks a ball without a player. The loops in Update and SteeringTarget skip
    // such balls, so bad balls neither chase each other nor earn points.
    playerIndex = -1;
    levelAbsorption = 0.5f;
    ballAbsorption = 0.2f;
    radius = 35.0f;
    forceScale = 0.2f;
    maxSpeed = 6.0f;
    spinAngle = 0.0f;
    spinDistance = 50.0f;
    chaseDistance = 600.0f;
    homeDistance = 1200.0f;
}

void BadBall::Draw() {
    Graphics* g = GraphicsOf(look);
    if (g == nullptr) {
        return;
    }
    Graphics& graphics = *g;
    graphics.SetWorldIdentity();
    // The test sphere of 200 is much larger than the ball's usual radius of 35, so the ball counts
    // as seen slightly before it enters the picture.
    if (!graphics.frustum->ContainsSphere(position.x, position.y, position.z, 200.0f)) {
        // With one view a sighting sets the counter to 2, so two draws in a row that miss the ball
        // bring it to 0 and Update goes dormant. With two views it is set to 3, so a miss in the
        // other view still leaves 2.
        activeCounter = std::max(0, activeCounter - 1);
        return;
    }
    // Seen: it stays awake through one more view that does not see it.
    activeCounter = look.stage->SplitViews() + 1;
    DrawSolidBall(*this, graphics, "Meshes\\8Ball", sized ? &sizedColour : nullptr, true);
}

void BadBall::Update() {
    const bool rumble = host != nullptr && host->RumbleMode();
    // The counter starts at 0, so outside rumble mode the ball does not move at all until Draw has
    // first seen it. A dormant ball skips Ball::Update too.
    if (activeCounter == 0 && !rumble) {
        return;
    }
    // Taken before Ball::Update so that the change of inPlay from true to false can be noticed;
    // the reward is paid on that tick and not on later ones.
    const bool wasInPlay = inPlay;
    Ball::Update();
    if (host == nullptr) {
        return;
    }
    if (wasInPlay && !inPlay) {
        // Knocked off the course: every player near it scores.
        for (Ball* other : host->Balls()) {
            if (other == nullptr || other == this || other->playerIndex < 0 || other->shard) {
                continue;
            }
            // Distance is measured over x and z in whole units, so a player far above or below
            // still counts as near.
            const int d = ApproxDistance2D(static_cast<int>(position.x), static_cast<int>(position.z),
                                           static_cast<int>(other->position.x), static_cast<int>(other->position.z));
            if (d < 3000) {
                // The message shows the amount AddScore returns, which need not be the base of
                // 2000 passed in.
                const int s = host->AddScore(other->playerIndex, 2000);
                char text[32];
                std::snprintf(text, sizeof text, "+%d", s);
                other->SetMessage(text);
            }
        }
    }
    // The target is worked out after the base update, from the position the ball has just reached.
    const Vector3 target = SteeringTarget();
    spinAngle += 2.0f;
    const Vector3 d = target - position;
    const float length = d.Length();
    // A ball exactly on its target gets no push, which also avoids a division by zero. The length
    // includes height while y is sent as 0, so d = (30, 40, 0) steers with x = 0.6.
    if (length > 0.0f) {
        Steer(d.x / length, 0.0f, d.z / length);
    }
}

Vector3 BadBall::SteeringTarget() {
    const int fromHome = ApproxDistance2D(static_cast<int>(position.x), static_cast<int>(position.z),
                                          static_cast<int>(home.x), static_cast<int>(home.z));
    Vector3 target = home;
    // Near home the target is a point on a circle of spinDistance around it, moved along by the
    // spinAngle that Update advances. From 220 outward the target is home itself.
    if (fromHome < 220) {
        target = home + Vector3(gAngleMath.Sin(spinAngle), 0.0f, gAngleMath.Cos(spinAngle)) * spinDistance;
    }
    if (host == nullptr || !raceStarted) {
        return target;
    }
    Ball* nearest = nullptr;
    int nearestDistance = 0;
    for (Ball* other : host->Balls()) {
        if (other == nullptr || other == this || other->playerIndex < 0 || !other->inPlay || other->fadingIn ||
            other->respawnTimer > 0 || other->shard) {
            continue;
        }
        const int d = ApproxDistance2D(static_cast<int>(position.x), static_cast<int>(position.z),
                                       static_cast<int>(other->position.x), static_cast<int>(other->position.z));
        // The comparison is strict, so of two equally near players the one listed first is kept.
        if (nearest == nullptr || d < nearestDistance) {
            nearest = other;
            nearestDistance = d;
        }
    }
    // Both limits must hold: beyond homeDistance from home the ball gives up the chase and
    // returns. Against radius 35, a player of radius 60 is fled because 60 * 0.7 = 42 is larger;
    // standing at (300, 0, 100), it makes the target (-300, 0, -100).
    if (nearest != nullptr && static_cast<float>(fromHome) < homeDistance &&
        static_cast<float>(nearestDistance) < chaseDistance) {
        // A ball that would crush this one is fled: the target is its position mirrored through the origin.
        target = nearest->radius * 0.7f > radius ? -nearest->position : nearest->position;
    }
    return target;
}

void BadBall::AddForce(float x, float y, float z, float scale) {
    // A dizzyTimer above 80 blocks steering entirely; from 80 down to 1 the force is merely cut to
    // a quarter below.
    if (fadingIn || held || noControlTimer > 0 || dizzyTimer > 80) {
        return;
    }
    // The reductions multiply together: a scale of 0.2 on a dizzy, shrunk ball becomes 0.2 * 0.25
    // * 0.75 = 0.0375.
    float m = scale;
    if (dizzyTimer > 0) {
        m *= 0.25f;
    }
    if (shard) {
        m *= 2.5f;
    }
    // While this timer runs, the input mainly turns the view: the host gets the raw vector times
    // 6, without the factors above, and the ball keeps a fifth of its force.
    if (viewSteerTimer > 0) {
        if (host != nullptr) {
            host->SteerView(*this, Vector3(x, y, z) * 6.0f);
        }
        m *= 0.2f;
    }
    if (shrunk) {
        m *= 0.75f;
    }
    // Forces add up, so several calls before the next physics step combine.
    steeringForce += Vector3(x, y, z) * m;
    // A zero force leaves the heading as it was, so the hamster does not snap round when steering
    // stops.
    if (x != 0.0f || y != 0.0f || z != 0.0f) {
        targetHeading = HeadingOf(gravityAxis, x, y, z);
        fastTurn = true;
    }
}

void BadBall::Break() {
    // Pieces do not break again.
    if (shard) {
        return;
    }
    message.clear();
    messageTimer = 0;
    // Set before the host check, so a ball without a host is still marked as lost, just without
    // sound or pieces.
    lost = true;
    if (host == nullptr) {
        return;
    }
    host->PlaySound(shrunk ? "ballbreaksmall" : "ballbreak", position, 1.0f);
    // Pieces 1 and 2 are the shell halves; piece 3, the hamster, is not made because a bad ball
    // carries none.
    for (int i = 1; i <= 2; ++i) {
        auto piece = std::make_unique<BallShard>(host, *this);
        piece->shardNumber = i;
        // Init runs before the values are copied, so no default it sets can replace them.
        piece->Init();
        piece->body.velocity = body.velocity;
        piece->position = position;
        piece->colour = colour;
        piece->tint = tint;
        piece->radius = radius;
        piece->playerIndex = -1;
        piece->levelAbsorption = 0.01f;
        piece->ballAbsorption = 0.5f;
        // Ownership passes to the host here, so piece must not be used afterwards.
        host->AddLooseBall(std::move(piece));
    }
    PuffRing();
}

// ---- chrome balls --------------------------------------------------------------------------------------------

ChromeBall::ChromeBall(BallHost* owner) : Ball(owner) { noLevelCollisionTimer = 50; }

void ChromeBall::Update() {
    // The timer starts at 50 and is lowered before it is tested, so the first 49 updates run
    // without colliders and the 50th can have them.
    noLevelCollisionTimer = std::max(0, noLevelCollisionTimer - 1);
    if (fadingIn) {
        alpha = std::min(1.0f, alpha + 0.01f);
        fadingIn = alpha < 1.0f;
    }
    // Colliders only while whole and after its start-up grace.
    body.ClearColliders();
    const bool solid = alpha == 1.0f && noLevelCollisionTimer <= 0;
    // Both colliders are refilled each tick because the targets hold copied positions and pointers
    // into other balls' bodies, which go stale when balls move or disappear.
    chromeLevel.Reset();
    chromeLevel.meshes.clear();
    if (host != nullptr && host->LevelCollision() != nullptr) {
        chromeLevel.AddMesh(host->LevelCollision());
    }
    chromeLevel.impactAirtime = 10;
    chromeLevel.baseAbsorption = levelAbsorption;
    chromeBalls.Reset();
    chromeBalls.targets.clear();
    if (host != nullptr) {
        for (Ball* other : host->Balls()) {
            if (other != nullptr && other != this) {
                chromeBalls.targets.push_back(BallTarget{&other->body, other->position, other->radius});
            }
        }
    }
    chromeBalls.baseAbsorption = ballAbsorption;
    if (solid) {
        body.AddCollider(&chromeLevel);
        if (!shard) {
            body.AddCollider(&chromeBalls);
        }
    }
    body.maxSpeed = maxSpeed;
    // Chrome balls never stop: a slow ball on the ground is brought back to speed 3.
    const float speed = body.velocity.Length();
    // A small vertical speed stands for being on the ground. A velocity of (0.6, 0, 0.8) has
    // length 1 and is stretched to (1.8, 0, 2.4), with its direction unchanged.
    if (std::fabs(body.velocity.y) < 1.0f && speed < 3.0f) {
        body.velocity.SetLength(3.0f);  // a ball without any velocity has no direction to keep: it stays
    }
    body.radius = radius;
    previousPosition = position;
    Vector3 next = body.Step(position, Vector3(), Vector3(radius, radius, radius), 0.01f);
    // The step has still run for a held or waiting ball, so its velocity and touches are updated;
    // just the movement is discarded.
    if (held || waiting || fadingIn) {
        next = position;
    }
    body.ClearColliders();
    if (inPlay && host != nullptr) {
        // Step has filled the touches, but position is not yet moved, so OnRegion sees the ball
        // where it stood before this tick.
        for (const TouchRecord& touch : body.touches) {
            host->OnRegion(*this, touch);
        }
    }
    SetGravityFactor(5.0f);  // strength 196.8 / (radius / 4.25)
    displacement = next - position;
    position = next;
    look.AfterTick(position, false);
    // An alpha below 1 keeps the fade going by itself. After Break sets 0.99, steps of 0.02 take
    // 50 ticks to bring it to 0, and the ball is then lost.
    if (alpha < 1.0f || fallingOut || !inPlay) {
        alpha -= 0.02f;
        if (alpha <= 0.0f) {
            alpha = 0.0f;
            lost = true;
        }
    }
}

void ChromeBall::Draw() {
    Graphics* g = GraphicsOf(look);
    if (g == nullptr) {
        return;
    }
    if (alpha != 1.0f) {
        g->SetTintAlpha(alpha);
    }
    // The sprite scale is fixed and does not follow radius.
    Billboard(look.stage->StageSprite("chrome.png"), position, 1.33f, nullptr);
    g->tintOn = false;
}

void ChromeBall::DrawUnder() {
    Graphics* g = GraphicsOf(look);
    if (g == nullptr) {
        return;
    }
    const float floor = look.stage->FloorHeight();
    // The shadow lies 12 above the floor height, so a ball whose centre is at or below that level
    // gets none; it would otherwise lie level with the ball or above it.
    if (position.y <= floor + 12.0f) {
        return;
    }
    Sprite* shadow = look.stage->StageSprite("chromeshadow.png");
    if (shadow == nullptr) {
        return;
    }
    // Lying flat on the floor under the ball, at the sprite's own size.
    const float hw = static_cast<float>(shadow->width) * 0.5f;
    const float hh = static_cast<float>(shadow->height) * 0.5f;
    const float y = floor + 12.0f;
    const Vector3 corners[4] = {{position.x - hw, y, position.z + hh},
                                {position.x + hw, y, position.z + hh},
                                {position.x - hw, y, position.z - hh},
                                {position.x + hw, y, position.z - hh}};
    g->SetWorldIdentity();
    shadow->DrawQuad(corners, Vector3(0.0f, 1.0f, 0.0f), nullptr);
}

void ChromeBall::Break() {
    // Going just below 1 is enough: Update then attaches no colliders and fades the ball out. A
    // second call during the fade changes nothing, so the fade cannot restart.
    if (alpha == 1.0f) {
        alpha = 0.99f;
    }
}

// ---- path balls ----------------------------------------------------------------------------------------------

PathBall::PathBall(BallHost* owner, const WorldPath* followed) : Ball(owner), path(followed) {
    // The path is kept as a plain pointer and not deleted by the ball, so it must outlive the
    // ball.
    SetColor(0.0f, 0.0f, 1.0f, 1.0f);
}

void PathBall::Update() {
    // Set again before each base update, so the limit of 4 holds even if something changed it in
    // between.
    maxSpeed = 4.0f;
    Ball::Update();
    if (!inPlay || path == nullptr || path->PointCount() == 0) {
        return;
    }
    // The parameter advances by 0.12 per tick in play whether or not the ball keeps up, so a
    // delayed ball steers straight at a point further along instead of retracing the path.
    pathParameter += 0.12f;
    const Vector3 point = path->PointAt(pathParameter);
    Vector3 d(point.x - position.x, 0.0f, point.z - position.z);
    const float length = d.Length();
    if (length > 0.0f) {
        // The push has length 0.69 at any distance: an offset of (30, 0, 40) becomes (0.414, 0,
        // 0.552).
        d = d / length * 0.69f;
        Steer(d.x, d.y, d.z);
    }
}

void PathBall::Draw() {
    Graphics* g = GraphicsOf(look);
    if (g == nullptr) {
        return;
    }
    g->SetWorldIdentity();
    // With no sized colour and no facingCamera, the ball keeps the current tint and ambient and
    // visibly rolls.
    DrawSolidBall(*this, *g, "Meshes\\FunBall", nullptr);
}
