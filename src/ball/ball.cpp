// Ball: steering, the per-tick update, breaking and respawning.
#include "ball/ball.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ball/ball_host.h"
#include "ball/ball_kinds.h"
#include "math/angle_math.h"
#include "math/random.h"
#include "math/transform_math.h"
#include "world/collision_mesh.h"
#include "world/ray_cast.h"

namespace {

// The body's gravity strength for a gravity factor g and a ball radius: g * 3.28 * 12 / (radius / 4.25).
float StrengthOf(float g, float radius) { return g * 3.28f * 12.0f / (radius / 4.25f); }

// Stops at 0, and also brings a negative value back to 0.
int CountDown(int value) { return value > 0 ? value - 1 : 0; }

// Folds only the ASCII letters and leaves other bytes alone, so the result does not depend on the
// locale.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The two horizontal coordinates of a vector in the plane across a gravity axis.
void PlaneCoordinates(int axis, const Vector3& v, float& a, float& b) {
    // The part along the gravity axis is dropped: for axis 1, v = (9, 2, 3) gives a = -2 and b =
    // 3.
    switch (axis) {
    case 1:
        a = -v.y;
        b = v.z;
        break;
    case 2:
        a = v.x;
        b = v.y;
        break;
    default:
        a = v.x;
        b = v.z;
        break;
    }
}

}  // namespace

// A null owner is allowed: the ball then moves without level, other balls, sounds or scores.
Ball::Ball(BallHost* owner) : host(owner) {
    body.gravityDirection = Vector3(0.0f, -1.0f, 0.0f);
    body.radius = radius;
    body.SetGravity(body.DefaultGravityStrength());
}

Ball::~Ball() = default;

void Ball::Init() {
    if (host != nullptr) {
        host->SetLoopVolumes(*this, 0.0f, 0.0f);
    }
}

void Ball::Steer(float x, float y, float z) { AddForce(x, y, z, forceScale); }

// Adds to steeringForce, which the next Update takes and clears, so several calls within a tick
// sum up. Calls are ignored while the ball cannot be controlled. BecomeDizzy sets dizzyTimer to
// 100, so a dizzy ball takes no force while the timer is above 80 and a quarter of it from 80 down
// to 1.
void Ball::AddForce(float x, float y, float z, float scale) {
    if (fadingIn || held || noControlTimer > 0 || dizzyTimer > 80 || launchCounter > 0) {
        return;
    }
    const bool rumble = host != nullptr && host->RumbleMode();
    const float s = rumble ? scale : scale * 1.5f;
    // The force grows a little with speed: 1.0 times s at rest, 1.1 times s at maxSpeed.
    float m = (body.velocity.Length() / maxSpeed * 0.1f + 1.0f) * s;
    if (dizzyTimer > 0) {
        m *= 0.25f;
    }
    if (shard) {
        m *= 2.5f;
    }
    if (viewSteerTimer > 0) {
        if (host != nullptr) {
            host->SteerView(*this, Vector3(x, y, z) * 20.0f);
        }
        m *= 0.2f;
    }
    if (shrunk) {
        m *= 0.75f;
    }
    // Twice the default inertia halves the force. The test also keeps a zero inertia out of the
    // division.
    if (inertia > 0.0f) {
        m *= kDefaultInertia / inertia;
    }
    steeringForce += Vector3(x, y, z) * m;
    // A zero direction has no bearing, so the old target heading stays. fastTurn lets the next
    // TurnHamster take more steps toward the new one.
    if (x != 0.0f || y != 0.0f || z != 0.0f) {
        float a = 0.0f;
        float b = 0.0f;
        PlaneCoordinates(gravityAxis, Vector3(x, y, z), a, b);
        targetHeading = gAngleMath.Bearing(0.0f, 0.0f, a, b);
        fastTurn = true;
    }
}

// The inverse of StrengthOf: the factor is not stored but worked out from the body's strength and
// the current radius. At radius 26 a factor of 1 is a strength of about 6.43, and this turns it
// back into 1.
float Ball::GravityFactor() const { return body.gravityStrength * (radius / 4.25f) / (3.28f * 12.0f); }

void Ball::SetGravityFactor(float g) {
    body.radius = radius;
    body.SetGravity(StrengthOf(g, radius));
}

// Axis 1 pulls toward -x, axis 2 toward +z, and other values are stored as 0 and pull toward -y.
// The strength stays as it was. The signs matter elsewhere: Respawn, the safe spot height rule and
// the shard kick all count "up" as +x, -z or +y to match.
void Ball::SetGravityAxis(int axis) {
    gravityAxis = axis;
    switch (axis) {
    case 1:
        body.gravityDirection = Vector3(-1.0f, 0.0f, 0.0f);
        break;
    case 2:
        body.gravityDirection = Vector3(0.0f, 0.0f, 1.0f);
        break;
    default:
        gravityAxis = 0;
        body.gravityDirection = Vector3(0.0f, -1.0f, 0.0f);
        break;
    }
    body.SetGravity(body.gravityStrength);
    if (host != nullptr) {
        host->SetCameraGravityAxis(*this, gravityAxis);
    }
}

void Ball::SetColor(float r, float g, float b, float a) {
    colour = {r, g, b, a};
    tint = {r * 0.25f, g * 0.25f, b * 0.25f, a * 0.75f};
}

void Ball::SetMessage(const std::string& text) {
    message = text;
    // Update counts this down and clears the text when it reaches 0; a new message starts the 200
    // ticks afresh.
    messageTimer = 200;
}

// Only the ball's own radius and maxSpeed change here; Update copies both to the body before the
// next step. At radius 13 the ball is also under the 0.7 limit in HitBall, so a ball of radius 26
// crushes it.
void Ball::Shrink() {
    shrunk = true;
    radius = 13.0f;
    maxSpeed = 2.5f;
    if (host != nullptr) {
        host->PlaySound("shrink", position, 1.0f);
    }
}

void Ball::Unshrink() {
    shrunk = false;
    radius = 26.0f;
    maxSpeed = 5.0f;
}

// Drops a fall count in progress, and while dizzyHold is above 0 ApplyGravityAndGround starts no
// new one. The larger value wins, so a short hold cannot cut a longer one.
void Ball::HoldFall(int ticks) {
    fallCounter = 0;
    dizzyHold = std::max(dizzyHold, ticks);
}

// A new point replaces the old one and restarts the time limit. Update applies the pull and ends
// it when the ball is within its radius of the point or the timer runs out.
void Ball::AttractTo(const Vector3& point) {
    hasAttraction = true;
    attractionPoint = point;
    attractionTimer = kAttractionTicks;
}

void Ball::ShakeFrom(const Vector3& point) {
    const float distance = (position - point).Length();
    if (distance < 500.0f) {
        // The shake falls with distance and is cut to a whole number: 6 ticks at distance 0, 5 at
        // 100, and 0 close to the 500 limit.
        shake = static_cast<int>((500.0f - distance) * 0.013333334f);
    }
}

// Matches by address, since a contact knows only the body it hit. The result is null when no ball
// in the host's list owns that body.
Ball* Ball::BallOfBody(const PhysicsBody* other) const {
    if (host == nullptr || other == nullptr) {
        return nullptr;
    }
    for (Ball* ball : host->Balls()) {
        if (ball != nullptr && &ball->body == other) {
            return ball;
        }
    }
    return nullptr;
}

// ---- the tick ---------------------------------------------------------------------------------------------------

void Ball::Update() {
    // 1. Timers.
    sizzleLevel *= 0.98f;
    // The decay alone would never reach 0, so a small rest is cut off; from 1 that takes about 228
    // ticks.
    if (sizzleLevel < 0.01f) {
        sizzleLevel = 0.0f;
    }
    trailTimer = CountDown(trailTimer);
    dizzyTimer = CountDown(dizzyTimer);
    dizzyHold = CountDown(dizzyHold);
    viewSteerTimer = CountDown(viewSteerTimer);
    launchCounter = CountDown(launchCounter);
    onGlassTimer = CountDown(onGlassTimer);
    if (trailTimer > 0 && host != nullptr) {
        const Vector3 offset(static_cast<float>(gRandom.Next(25, true)), static_cast<float>(gRandom.Next(25, true)),
                             static_cast<float>(gRandom.Next(25, true)));
        host->AddStarPuff(position + offset, Vector3());
    }
    // 2. The view tilts follow the gravity axis.
    axisTiltX = gravityAxis == 1 ? std::max(-90.0f, axisTiltX - 1.0f) : std::min(0.0f, axisTiltX + 1.0f);
    // Both tilts move one unit a tick between 0 and -90, so a full change takes 90 ticks, and when
    // the axis goes from 1 to 2 one tilt returns while the other sets in.
    axisTiltZ = gravityAxis == 2 ? std::max(-90.0f, axisTiltZ - 1.0f) : std::min(0.0f, axisTiltZ + 1.0f);
    // 3.
    shake = CountDown(shake);
    respawnTimer = CountDown(respawnTimer);
    --gravityBoostTimer;
    if (gravityBoostTimer <= 0) {
        gravityBoostTimer = 0;
        gravityBoost = 1.0f;
    }
    if (messageTimer > 0 && --messageTimer == 0) {
        message.clear();
    }
    // 4.
    if (frozen) {
        return;
    }
    // 5. Distance score.
    if (playerIndex >= 0 && inPlay && host != nullptr) {
        if (anchorReset) {
            distanceAnchor = position;
            anchorReset = false;
        }
        // Scores a point for more than 50 units in a straight line from the anchor, not along the
        // path, so circling in a small space earns nothing. The new anchor is taken at the start
        // of the next tick.
        if ((position - distanceAnchor).Length() > 50.0f && !host->PlayerFinished(playerIndex)) {
            host->AddScore(playerIndex, 1);
            anchorReset = true;
        }
    }
    // 6. Cool-downs and fading.
    for (int& cooldown : regionCooldowns) {
        cooldown = CountDown(cooldown);
    }
    jumpCooldown = CountDown(jumpCooldown);
    noControlTimer = CountDown(noControlTimer);
    noLevelCollisionTimer = CountDown(noLevelCollisionTimer);
    if (shard) {
        // From an alpha of 1 a shard takes 134 ticks to fade out and is then marked lost.
        alpha -= 0.0075f;
        if (alpha < 0.0f) {
            alpha = 0.0f;
            lost = true;
        }
    }
    --waterTimer;
    if (waterTimer <= 0) {
        water = false;
        waterTimer = 0;
    }
    // 7. Tar drag: blobs on the lower half slow the ball and wear off.
    bool tarred = false;
    // The iterator moves on only at the end of the loop, because erase already returns the next
    // blob.
    for (auto it = tarBlobs.begin(); it != tarBlobs.end();) {
        // With a positive radius this asks for direction.y below -0.5. The drag applies once for
        // each such blob, so three of them leave about 0.885 of the sideways speed in a tick.
        if (it->direction.y * radius < -radius * 0.5f) {
            tarred = true;
            body.velocity.x *= 0.96f;
            body.velocity.z *= 0.96f;
            // A marked blob skips the countdown and so does not wear off here.
            if (!it->marked && --it->life <= 0) {
                it = tarBlobs.erase(it);
                continue;
            }
        }
        ++it;
    }
    if (tarred && gRandom.Next(5) == 0 && body.velocity.Length() > 0.25f && host != nullptr &&
        host->LevelCollision() != nullptr) {
        const Vector3 hit = RayCast(*host->LevelCollision(), position, Vector3(0.0f, -1.0f, 0.0f), 32.0f);
        // The bubble needs ground no farther below the centre than the radius plus 2, so a ball in
        // the air leaves none.
        if (std::fabs(position.y - hit.y) <= radius + 2.0f) {
            host->AddTarBubble(hit - Vector3(0.0f, radius + 30.0f, 0.0f));
        }
    }
    // 8. Fading in.
    if (fadingIn) {
        // From the alpha of 0 that Respawn sets, this takes about 100 ticks, in which AddForce
        // refuses steering and the motion step below keeps the ball in place.
        alpha += 0.01f;
        if (alpha >= 1.0f) {
            alpha = 1.0f;
            fadingIn = false;
        }
    }
    // 9. Motion.
    previousPosition = position;
    // The force is taken and cleared before the step, so pushes that HitBall adds later in this
    // tick count for the next one. appliedForce keeps it for the steering test in
    // ApplyGravityAndGround.
    const Vector3 force = steeringForce;
    appliedForce = force;
    steeringForce = Vector3();
    body.maxSpeed = maxSpeed;
    body.ClearColliders();
    levelCollider.Reset();
    levelCollider.meshes.clear();
    if (host != nullptr && host->LevelCollision() != nullptr) {
        levelCollider.AddMesh(host->LevelCollision());
    }
    levelCollider.impactAirtime = 10;
    levelCollider.baseAbsorption = levelAbsorption;
    // While the timer runs the level is left out of the step, so the ball passes through it.
    if (noLevelCollisionTimer <= 0) {
        body.AddCollider(&levelCollider);
    }
    ballCollider.Reset();
    // The targets hold pointers to other balls' bodies and copies of their positions and radii, so
    // they are built anew each tick; old entries could point at balls that are gone.
    ballCollider.targets.clear();
    if (host != nullptr) {
        for (Ball* other : host->Balls()) {
            if (other != nullptr && other != this) {
                ballCollider.targets.push_back(BallTarget{&other->body, other->position, other->radius});
            }
        }
    }
    ballCollider.baseAbsorption = ballAbsorption;
    if (!shard) {
        body.AddCollider(&ballCollider);
    }
    body.radius = radius;
    Vector3 next = body.Step(position, force, Vector3(radius, radius, radius), 0.01f);
    // The body has still been stepped, so its velocity and contacts are updated, but the ball does
    // not leave its place.
    if (held || waiting || fadingIn) {
        next = position;
    }
    // 10. Hamster trot.
    float trot = (next - position).Length() * 0.2f;
    // Moves under 0.25 units a tick do not advance the trot, and moves of 1 unit or more all
    // advance it by 0.2.
    if (trot < 0.05f) {
        trot = 0.0f;
    }
    hamsterPhase += std::min(trot, 0.2f);
    // Subtracting 3 instead of 4 makes the phase repeat from 1: 3.9 + 0.2 gives 4.1, which becomes
    // 1.1. The range below 1 is passed only after a start from 0.
    if (hamsterPhase >= 4.0f) {
        hamsterPhase -= 3.0f;
    }
    // 11.
    body.ClearColliders();
    rollVolume *= 0.99f;
    becameDizzy = false;
    impactThisTick = false;
    // 12. Contacts.
    if (!shard) {
        for (const CollisionResult& contact : body.contacts) {
            if (contact.collider == &levelCollider) {
                if (contact.kind == ResponseKind::Rolling) {
                    if (inPlay) {
                        // FindSafeSpot measures from this point. It is the position before this
                        // tick's step, as position is not updated until step 18.
                        lastGroundPosition = position;
                    }
                    // On the ground the rolling sound follows the ground speed; in the air it only fades.
                    rollVolume = std::min(1.0f, (next - position).Length() / kFullRollSpeed);
                } else if (contact.kind == ResponseKind::Impact) {
                    // A count above 1 means ApplyGravityAndGround found no ground below and the
                    // ball has been in the air for at least 0.1 since. A ball already falling out
                    // does not get dizzy.
                    if (fallCounter > 1 && !fallingOut) {
                        BecomeDizzy();
                    }
                    impactThisTick = true;
                    const Vector3& v = body.velocity;
                    if (fallingOut && ((gravityAxis == 0 && v.y >= 0.0f) || (gravityAxis == 1 && v.x <= 0.0f) ||
                                       (gravityAxis == 2 && v.z >= 0.0f))) {
                        Break();
                    }
                }
            } else if (contact.collider == &ballCollider && contact.kind == ResponseKind::Impact) {
                HitBall(contact);
            }
        }
    }
    // 13.
    if (becameDizzy) {
        fallCounter = 0;
        dizzyHold = std::max(dizzyHold, 75);
    }
    // 14. A ball falling out that no longer falls has hit something below the course.
    if (!shard && fallingOut && !lost && (next - position).Dot(body.gravityDirection) < 2.0f) {
        Break();
    }
    // 15. Regions. The per-tick states are set again by this tick's touches.
    riding = false;
    inSwirl = false;
    if (inPlay && host != nullptr) {
        for (const TouchRecord& touch : body.touches) {
            host->OnRegion(*this, touch);
        }
    }
    // The pull of an attraction point.
    if (hasAttraction) {
        const Vector3 toPoint = attractionPoint - next;
        // The timer counts only while the ball is still outside its radius from the point. The
        // pull changes the velocity after the step, so it moves the ball from the next tick on.
        if (toPoint.Length() <= radius || --attractionTimer <= 0) {
            hasAttraction = false;
            attractionTimer = 0;
        } else {
            Vector3 pull = toPoint * kAttractionPull;
            if (pull.Length() > kAttractionMaxPull) {
                pull.SetLength(kAttractionMaxPull);
            }
            body.velocity += pull;
        }
    }
    // 16. Gravity and ground.
    if (shard) {
        SetGravityFactor(gravityCap);
    } else {
        ApplyGravityAndGround();
    }
    // 17.
    if (host != nullptr) {
        host->SetLoopVolumes(*this, rollVolume, sizzleLevel);
    }
    // 18.
    displacement = next - position;
    position = next;
    if (host != nullptr) {
        // The anchor gets the push threefold and ahead of time; the push itself is applied once
        // below and then cleared.
        host->MoveCameraAnchor(*this, position + push * 3.0f, position);
        if (playerIndex >= 0) {
            host->StoreFollowPoint(playerIndex, followPoint);
        }
    }
    position += push;
    push = Vector3();
    // 19. - 21.
    TurnHamster();
    // The drawing order key: farther from the far corner (100000, 100000, -100000) is drawn first. The
    // squared distance from there (some 3e10 anywhere on a course) does not fit an int, so the distance
    // itself, which orders the balls the same way, is the key.
    const double cornerDistance = std::sqrt(static_cast<double>(
        DistanceSquared(position.x, position.y, position.z, 100000.0f, 100000.0f, -100000.0f)));
    // A distance that is not finite or too large gets the highest key, because casting such a
    // value to int is undefined.
    depthKey = std::isfinite(cornerDistance) ? static_cast<int>(std::min(cornerDistance, 2147483647.0)) : 2147483647;
    if (!shard) {
        LeanHamster();
    }
    // 22. The camera follow point.
    if (playerIndex >= 0) {
        // Moves the follow point by a share of the remaining gap. In play the share grows by a
        // tenth each tick, from 0.011 to 1 in about 49 ticks, so the camera eases in and then
        // sticks to the ball; out of play it shrinks and the camera lags to a halt.
        followPoint += (position - followPoint) * followFactor;
        if (inPlay) {
            followFactor = std::min(1.0f, std::max(followFactor, 0.01f) * 1.1f);
        } else {
            followFactor *= 0.85f;
        }
        if (cameraJump) {
            followPoint = position;
            cameraJump = false;
        }
    }
    // Applied after the camera and drawing steps, so those still used the place before the jump;
    // only look and the next tick see the target.
    if (teleport) {
        position = teleportTarget;
        teleport = false;
    }
    look.AfterTick(position, lowGravity);
}

// Reads the gravity factor back from the body, changes it by a step and stores it again, so the
// pull builds up over ticks. Climbing halves it, otherwise it grows toward gravityCap. The first
// rolling or impact contact with the level decides and ends the loop; airborne contacts before it
// update the falling state. Update must have gathered the contacts and impactThisTick first.
void Ball::ApplyGravityAndGround() {
    float g = GravityFactor();
    bool uphill = false;
    const Vector3& gravity = body.gravityDirection;
    // "Not steering" is the steering force's x and z adding up to 0.
    const bool steering = appliedForce.x + appliedForce.z != 0.0f;
    for (const CollisionResult& contact : body.contacts) {
        if (contact.collider == &levelCollider &&
            (contact.kind == ResponseKind::Rolling || contact.kind == ResponseKind::Impact)) {
            const Vector3& n = contact.normal;
            const Vector3 v = body.velocity;
            const Vector3 along = Vec3Normalize(v - n * v.Dot(n));
            // The direction of travel along the surface is compared with gravity. With gravity (0,
            // -1, 0), moving along (0.8, -0.6, 0) gives 0.6 and counts as downhill, (0.8, 0.6, 0)
            // gives -0.6 and does not. The small tolerance lets level ground count as downhill.
            const bool downhill = along.Dot(gravity) >= -0.01f;
            if (contact.kind == ResponseKind::Rolling && !impactThisTick && downhill) {
                Vector3 worldNormal = n;
                if (contact.node != nullptr && contact.node->Transform() != nullptr) {
                    TransformNormal(contact.node->Transform()->Raw(), worldNormal);
                }
                const Vector3 hugging = v - worldNormal * v.Dot(worldNormal);
                // Taking out the part along a unit normal cannot make v longer, so the first test
                // rejects a result spoiled by a normal of another length. Above speed 3 an
                // unsteered ball then keeps to the surface instead of leaving it at a bump.
                if (hugging.Length() <= v.Length() && hugging.Length() > 3.0f) {
                    groundNormal = worldNormal;
                    if (!steering) {
                        body.velocity = hugging;
                    }
                }
                break;
            }
            if (contact.kind == ResponseKind::Impact && downhill) {
                break;
            }
            // Reached when climbing, and also by a rolling contact in a tick that had an impact.
            // With a boost of 1, a steered ball goes from 0.4 to 0.2 and is raised to the floor of
            // 0.25; an unsteered one goes from 2 to 1 and is raised to 1.25.
            g = g * 0.5f * gravityBoost;
            const float floor = steering ? 0.25f : 1.25f;
            if (g <= floor) {
                g = floor;
                if (steering) {
                    // Stays set until the factor has grown back to gravityCap below.
                    lowGravity = true;
                }
            }
            SetGravityFactor(g);
            uphill = true;
            break;
        }
        if (contact.kind == ResponseKind::Airborne) {
            if (contact.airtime > 0.2f) {
                groundNormal = Vector3(0.0f, 1.0f, 0.0f);
                rollVolume *= 0.75f;
            }
            // A shrunk ball does not fall out this way, however long it is in the air. The host is
            // told once, while the screen test repeats each tick until the ball is more than 50
            // beyond an edge.
            if (contact.airtime > 1.0f && !shrunk) {
                if (!fallingOut) {
                    fallingOut = true;
                    if (host != nullptr) {
                        host->OnFallingOut(*this);
                    }
                }
                if (host != nullptr) {
                    const ScreenPoint screen = host->ToScreen(position);
                    if (screen.x < -50.0f || screen.y < -50.0f || screen.x > screen.width + 50.0f ||
                        screen.y > screen.height + 50.0f) {
                        lost = true;
                    }
                }
            }
            if (playerIndex >= 0) {
                if (contact.airtime >= 0.03f && fallCounter == 0 && dizzyHold == 0 && host != nullptr &&
                    host->LevelCollision() != nullptr) {
                    const Vector3 from = position + gravity * (radius * 0.5f);
                    const Vector3 hit = RayCast(*host->LevelCollision(), from, gravity, radius * 1.5f);
                    // Starts the count only when the point found is more than three radii away, 78
                    // units at radius 26, so hops close over the ground do not lead to dizziness.
                    if ((hit - position).Length() > 3.0f * radius) {
                        fallCounter = 1;
                    }
                }
                // A count started just above can go to 2 in the same tick if the airtime is
                // already 0.1; until then it stays at 1, which Update does not treat as a fall.
                if (fallCounter > 0 && !shrunk && contact.airtime >= 0.1f) {
                    ++fallCounter;
                }
            }
        }
    }
    if (!uphill) {
        // With a boost of 1 the factor goes 1, 1.5, 2.25 and so on until the cap, so full weight
        // returns over a few ticks after a climb.
        g = g * 1.5f * gravityBoost;
        if (g >= gravityCap) {
            g = gravityCap;
            lowGravity = false;
            if (shrunk) {
                g = gravityCap * 0.25f;
            }
        }
        SetGravityFactor(g);
    }
}

void Ball::BecomeDizzy() {
    body.velocity.x *= 0.5f;
    body.velocity.z *= 0.5f;
    body.velocity.y *= 1.25f;
    dizzyTimer = 100;
    // Tells Update to reset the fall count and start the hold once all contacts are handled.
    becameDizzy = true;
    if (host != nullptr) {
        host->PlaySound("tweet", position, 1.0f);
        if (playerIndex >= 0) {
            host->CountDizzy(playerIndex);
        }
    }
}

// Pushes both balls apart, plays the sound and lets a much larger ball crush the smaller. The
// pushes go through AddForce, so a ball that takes no steering is not pushed either, and a pushed
// hamster turns toward the push.
void Ball::HitBall(const CollisionResult& contact) {
    Ball* other = BallOfBody(contact.otherBody);
    if (other == nullptr) {
        return;
    }
    Vector3 d = (position - other->position) * 0.025f;
    // Two balls of radius 26 touch at 52 units, which gives only 1.3, so the push is raised to 3.
    if (d.Length() < 3.0f) {
        d.SetLength(3.0f);
    }
    other->AddForce(-d.x, -d.y, -d.z, 1.0f);
    AddForce(d.x, d.y, d.z, 1.0f);

    const float speed = contact.velocityBefore.Length();
    if (host != nullptr) {
        // A hit mainly along gravity, such as landing on the other ball, sounds by speed alone.
        // Other hits are weighted by approach and capped at 1: speed 10 with approach 0.8 gives
        // 0.72.
        if (std::fabs(body.gravityDirection.Dot(contact.normal)) >= 0.5f && speed > 2.0f) {
            host->PlaySound("collide", position, speed * 0.1f);
        } else {
            host->PlaySound("collide", position, std::min(1.0f, (speed * 0.04f + 0.5f) * std::fabs(contact.approach)));
        }
    }
    auto crush = [this](Ball& winner, Ball& loser) {
        // Both balls may report the same collision in their own updates; this keeps the loser from
        // breaking, and the winner from scoring, a second time.
        if (loser.lost || loser.shard) {
            return;
        }
        loser.Break();
        if (winner.playerIndex >= 0 && host != nullptr) {
            const int value = host->AddScore(winner.playerIndex, 500);
            char text[32];
            // Shows the value the host returned, which need not be the 500 asked for.
            std::snprintf(text, sizeof text, "+%d", value);
            winner.SetMessage(text);
        }
    };
    if (other->radius < 0.7f * radius) {
        crush(*this, *other);
    } else if (radius < 0.7f * other->radius) {
        crush(*other, *this);
    }
}

// ---- breaking -----------------------------------------------------------------------------------------------------

void Ball::Break() { MakeShards(nullptr); }

// Places the three pieces at the given points in order; a piece without a point starts at the
// ball's position.
void Ball::BreakAt(const std::vector<Vector3>& points) { MakeShards(&points); }

// Marks the ball lost and hands three pieces to the host. The ball object itself stays, and
// Respawn can bring it back. Shards return at once, so pieces do not break into more pieces.
// Without a host the ball is only marked lost.
void Ball::MakeShards(const std::vector<Vector3>* points) {
    if (shard) {
        return;
    }
    message.clear();
    messageTimer = 0;
    if (host != nullptr) {
        // Called before lost is set, so the host still sees the ball as it was.
        host->OnBallBroken(*this);
    }
    lost = true;
    if (host == nullptr) {
        return;
    }
    const char* sound = sizzleLevel >= 1.0f ? "explode" : shrunk ? "ballbreaksmall" : "ballbreak";
    host->PlaySound(sound, position, 1.0f);
    host->ShakeNearby(position);
    for (int i = 1; i <= 3; ++i) {
        auto piece = std::make_unique<BallShard>(host, *this);
        // Must be set before the Steer calls below, because AddForce gives shards 2.5 times the
        // force.
        piece->shard = true;
        piece->shardNumber = i;
        piece->Init();
        piece->body.velocity = body.velocity;
        piece->position = points != nullptr && static_cast<std::size_t>(i) <= points->size() ? (*points)[i - 1]
                                                                                            : position;
        piece->colour = colour;
        piece->tint = tint;
        piece->radius = radius;
        // No player, so a piece earns no score and moves no camera follow point.
        piece->playerIndex = -1;
        piece->levelAbsorption = 0.01f;
        piece->ballAbsorption = 0.5f;
        piece->SetGravityAxis(gravityAxis);
        const Vector3 up = -piece->body.gravityDirection * 2.0f;
        piece->Steer(up.x, up.y, up.z);
        piece->hamsterSpin = 10.0f;
        piece->spinHeld = true;
        // The random kick: two sideways components and one against gravity, laid along the gravity axis.
        const float side1 = static_cast<float>(gRandom.Next(5, true));
        const float lift = static_cast<float>(gRandom.Next(10));
        const float side2 = static_cast<float>(gRandom.Next(5, true));
        Vector3 kick(side1, lift, side2);
        // Lift has to point against gravity: +x for axis 1 and -z for axis 2, so a lift of 7
        // becomes z = -7 there.
        if (gravityAxis == 1) {
            kick = Vector3(lift, side1, side2);
        } else if (gravityAxis == 2) {
            kick = Vector3(side1, side2, -lift);
        }
        piece->Steer(kick.x, kick.y, kick.z);
        // Ownership moves to the host here and piece is null afterwards, so all setup has to come
        // first.
        host->AddLooseBall(std::move(piece));
    }
}

// ---- respawning ---------------------------------------------------------------------------------------------------

bool Ball::Respawn() {
    if (shard) {
        return false;
    }
    const bool rumble = host != nullptr && host->RumbleMode();
    // The spot search for this mode casts straight down, so the gravity axis is put back first.
    if (rumble) {
        SetGravityAxis(0);
    }
    // Update keeps the ball in place while this is set; nothing in the respawn clears it.
    waiting = true;
    fallCounter = 0;
    hamsterPhase = 0.0f;
    if (host != nullptr && playerIndex >= 0) {
        host->CountLostBall(playerIndex);
    }
    message.clear();
    messageTimer = 0;
    // Without a new anchor the jump to the spot would count as distance travelled and score a
    // point.
    anchorReset = true;
    gravityBoost = 1.0f;
    body.velocity = Vector3();
    body.airtime = 0.0f;
    inPlay = true;
    lost = false;
    fallingOut = false;
    held = false;
    tarBlobs.clear();
    hasAttraction = false;
    attractionTimer = 0;
    launchCounter = 0;
    glued = false;
    riding = false;
    inSwirl = false;

    Vector3 spot;
    if (!(rumble ? FindRumbleSpot(spot) : FindSafeSpot(spot))) {
        lost = true;  // no spot at all: the board keeps the ball lost
        return false;
    }
    // Puts the centre one radius above the spot, against the pull of the current axis, so the ball
    // rests on it.
    switch (gravityAxis) {
    case 1:
        position = spot + Vector3(radius, 0.0f, 0.0f);
        break;
    case 2:
        position = spot + Vector3(0.0f, 0.0f, -radius);
        break;
    default:
        position = spot + Vector3(0.0f, radius, 0.0f);
        break;
    }
    steeringForce = Vector3();
    displacement = Vector3();
    hamsterLean = 0.0f;
    hamsterSpin = 0.0f;
    fadingIn = true;
    alpha = 0.0f;
    respawnTimer = 150;
    return true;
}

// Picks the spot nearest to lastGroundPosition that passes the filters of the current pass. On
// failure result is left untouched.
bool Ball::FindSafeSpot(Vector3& result) {
    if (host == nullptr) {
        return false;
    }
    const std::vector<SafeSpot>& spots = host->SafeSpots();
    if (spots.empty()) {
        return false;
    }
    // The rules relax pass by pass: for the downward axis the group is dropped after the third failed pass
    // and the height rule from the third pass on; for the sideways axes the group goes after the first
    // failed pass and the height rule from the fifth on. Past that every pass is the same, so stop there.
    const int groupPasses = gravityAxis == 0 ? 3 : 1;
    const int heightPasses = gravityAxis == 0 ? 2 : 4;
    // For the downward axis passes 1 and 2 use all rules, pass 3 drops the height rule and pass 4
    // the group too. For the sideways axes pass 1 uses all rules, passes 2 to 4 only the height
    // rule and pass 5 neither. The axis tag and the blocked test are not relaxed.
    const int lastPass = std::max(groupPasses, heightPasses) + 1;
    for (int pass = 1; pass <= lastPass; ++pass) {
        const bool heightRule = pass <= heightPasses;
        const std::string group = Lower(respawnGroup);
        float best = 99999.0f;
        bool found = false;
        for (const SafeSpot& spot : spots) {
            const std::string name = Lower(spot.name);
            const bool axisX = Contains(name, "[x]");
            const bool axisZ = Contains(name, "[z]");
            if ((gravityAxis == 0 && (axisX || axisZ)) || (gravityAxis == 1 && !axisX) ||
                (gravityAxis == 2 && !axisZ)) {
                continue;
            }
            if (!group.empty()) {
                const std::size_t open = name.find('(');
                // Everything from the first bracket to the end of the name must equal the group,
                // ignoring case: "Spot(A)" matches the group "(a)", but "Spot(A)2" does not.
                if (open == std::string::npos || name.substr(open) != group) {
                    continue;
                }
            }
            if (host->PlayerCount() == 2) {
                bool blocked = false;
                for (const Ball* other : host->Balls()) {
                    if (other != nullptr && other != this && other->playerIndex >= 0 &&
                        (other->position - spot.position).Length() < radius) {
                        blocked = true;
                    }
                }
                if (blocked) {
                    continue;
                }
            }
            if (heightRule) {
                const Vector3& p = spot.position;
                const Vector3& g = lastGroundPosition;
                // At radius 26 the margin is 28: with the last ground at y = 100, spots below y =
                // 72 are passed over, so the ball is not set back far below where it was. For axis
                // 2 lower means a larger z.
                const float margin = radius + 2.0f;
                if ((gravityAxis == 0 && p.y < g.y - margin) || (gravityAxis == 1 && p.x < g.x - margin) ||
                    (gravityAxis == 2 && p.z > g.z + margin)) {
                    continue;
                }
            }
            const float distance = (spot.position - lastGroundPosition).Length();
            if (distance < best) {
                best = distance;
                result = spot.position;
                found = true;
            }
        }
        if (found) {
            return true;
        }
        if (pass >= groupPasses) {
            // This clears the member itself, so later respawns also search without a group until
            // one is set again.
            respawnGroup.clear();
        }
    }
    return false;
}

// Uses host without a test, since Respawn calls it only in the rumble mode that the host itself
// reported. Any other listed ball blocks a spot here, not just a player's.
bool Ball::FindRumbleSpot(Vector3& result) {
    const std::vector<SafeSpot>& spots = host->SafeSpots();
    if (spots.empty()) {
        return false;
    }
    // Random picks; a level whose every spot stays blocked gives up rather than loop for ever.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const SafeSpot& spot = spots[static_cast<std::size_t>(gRandom.Next(static_cast<int>(spots.size())))];
        bool blocked = false;
        for (const Ball* other : host->Balls()) {
            if (other != nullptr && other != this && (other->position - spot.position).Length() < radius) {
                blocked = true;
            }
        }
        if (blocked) {
            continue;
        }
        if (host->LevelCollision() != nullptr) {
            const Vector3 hit = RayCast(*host->LevelCollision(), spot.position, Vector3(0.0f, -1.0f, 0.0f), radius);
            // Rejects a spot when the point found below it is more than 40 units away, so the ball
            // is not put over a gap.
            if ((hit - spot.position).Length() > 40.0f) {
                continue;
            }
        }
        result = spot.position;
        return true;
    }
    return false;
}

// ---- the hamster inside -----------------------------------------------------------------------------------------

void Ball::TurnHamster() {
    // Turns in small steps, five times as many after steering, so the hamster reacts quickly to
    // the player but drifts slowly toward the direction of travel.
    const int turns = fastTurn ? 15 : 3;
    fastTurn = false;
    for (int i = 0; i < turns; ++i) {
        const int heading = static_cast<int>(hamsterHeading) % 360;
        const int target = static_cast<int>(targetHeading) % 360;
        // Adding 360 before the modulo keeps the heading from 0 to 359: a step of -1 from 0 gives
        // 359.
        hamsterHeading = static_cast<float>((heading + TurnDirection(heading, target) + 360) % 360);
    }
    float a = 0.0f;
    float b = 0.0f;
    PlaneCoordinates(gravityAxis, displacement, a, b);
    // Sets the target for the next tick, after this tick's turn has used the one from steering. A
    // ball that did not move keeps its target.
    if (a != 0.0f || b != 0.0f) {
        targetHeading = gAngleMath.Bearing(0.0f, 0.0f, a, b);
    }
}

// Runs three small steps per tick. Up to 1.5 times maxSpeed the hamster climbs with speed and
// sinks back by a constant; above it, it is carried round with the ball. leanWrapped and
// hamsterSpin carry over between ticks, so a tumble outlasts the speed that caused it.
void Ball::LeanHamster() {
    const float speed = body.velocity.Length();
    for (int i = 0; i < 3; ++i) {
        if (speed <= 1.5f * maxSpeed) {
            if (!spinHeld) {
                // Wears off by 0.15 a tick, so a spin of 5 lasts about 33 ticks. spinHeld keeps it
                // from wearing off.
                hamsterSpin = std::max(0.0f, hamsterSpin - 0.05f);
            }
            hamsterLean += speed * 0.2f;
            if (hamsterLean > 100.0f) {
                // Past 100 the hamster loses its footing: each step now takes off an extra 1 until
                // the lean is below -45, where the flag is cleared and it recovers.
                leanWrapped = true;
                hamsterLean -= 1.0f;
            }
            hamsterLean = hamsterLean - hamsterSpin - 0.5f;
            const bool spinning = hamsterSpin > 0.0f;
            if (leanWrapped && !spinning) {
                hamsterLean -= 1.0f;
            }
            if (hamsterLean < -45.0f && !spinning) {
                leanWrapped = false;
                hamsterLean += 2.0f;
            }
            // Helps the hamster back toward upright, more strongly when slow. At speed 2 from a
            // lean of 0: plus 0.4, minus 0.5 gives -0.1, then three times 0.25 brings it to 0.65.
            if (hamsterLean < 0.0f && !leanWrapped && !spinning) {
                hamsterLean += 0.25f;
                if (speed * 0.2f < 4.0f) {
                    hamsterLean += 0.25f;
                }
                if (speed * 0.2f < 2.0f) {
                    hamsterLean += 0.25f;
                }
            }
        } else {
            // With maxSpeed 5 this starts above speed 7.5. At speed 10 the lean drops by 5 in each
            // of the three steps, and adding 360 below -180 keeps the angle in range.
            hamsterSpin = speed * 0.5f;
            hamsterLean -= hamsterSpin;
            if (hamsterLean < -180.0f) {
                hamsterLean += 360.0f;
            }
            leanWrapped = true;
        }
    }
}
