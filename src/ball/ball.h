// Ball: the player's ball (and every other rolling ball) as a moving body.
//
// A ball owns a PhysicsBody and steps it once per game tick (dt 0.01) against the level's collision tree and
// the other balls, then reads the body's contacts: rolling contacts record the ground, impacts after a long
// fall make the ball dizzy, impacts with other balls push both apart and may crush the smaller one, a ball
// that leaves the course falls out and is lost. The named regions it touched go to the board (BallHost).
//
// This module is simulation only: Update never draws. How a ball looks (shell, hamster, markers) is drawn by
// the presentation from the state kept here (alpha, hamster phase, heading, lean, dizzy timer, tar blobs).
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "ball/ball_look.h"
#include "math/vector3.h"
#include "world/ball_collider.h"
#include "world/physics_body.h"
#include "world/sphere_collider.h"

class BallHost;

// A blob of tar stuck to the ball: a direction from the centre and how many ticks of drag it has left.
struct TarBlob {
    Vector3 direction;
    int life = 0;
    bool marked = false;  // held by the level (still being applied): does not wear off
};

class Ball {
public:
    static constexpr int kRegionCooldowns = 16;

    // The inertia of a ball no rule has helped; a helped ball (2.5) answers its steering twice as strongly.
    static constexpr float kDefaultInertia = 5.0f;
    // An attraction adds kAttractionPull of the way to its point to the velocity each tick (at most
    // kAttractionMaxPull), until the ball is within its radius of the point or kAttractionTicks have passed.
    static constexpr float kAttractionPull = 0.02f;
    static constexpr float kAttractionMaxPull = 1.5f;
    static constexpr int kAttractionTicks = 176;
    // How loud the rolling sound is at a ground speed (units per tick): full from kFullRollSpeed on.
    static constexpr float kFullRollSpeed = 6.0f;

    explicit Ball(BallHost* host);
    Ball(const Ball&) = delete;
    Ball& operator=(const Ball&) = delete;

    // --- virtual operations, in their fixed order
    virtual ~Ball();
    // Starts the ball's looping sounds.
    virtual void Init();
    // Main drawing pass: shell, hamster, rim and markers (ball_draw.cpp).
    virtual void Draw();
    // The floating message (ball_draw.cpp).
    virtual void DrawText();
    // One game tick.
    virtual void Update();
    // AddForce (x, y, z, force scale).
    virtual void Steer(float x, float y, float z);
    // Adds to the steering force of the next tick (see the rules in ball.cpp).
    virtual void AddForce(float x, float y, float z, float scale);
    // The shadow pass (ball_draw.cpp).
    virtual void DrawUnder();
    // Breaks the ball into three shards (nothing for a shard).
    virtual void Break();

    // --- other operations
    // The same as Break, shard i starting at points[i - 1] when the list has it.
    void BreakAt(const std::vector<Vector3>& points);
    // The shell into the depth buffer only (ball_draw.cpp).
    void DrawDepth();
    // Nine star puffs in a ring around the ball, across the view (ball_draw.cpp).
    void PuffRing();
    // Puts a lost ball back at the best safe spot; false when no spot qualifies (the ball stays lost).
    bool Respawn();
    // 0: gravity -y, 1: gravity -x, 2: gravity +z.
    void SetGravityAxis(int axis);
    void SetColor(float r, float g, float b, float a);
    void SetMessage(const std::string& text);
    void Shrink();
    void Unshrink();
    void HoldFall(int ticks);
    // Steers the ball toward a point (see kAttractionPull); a new point replaces the old one.
    void AttractTo(const Vector3& point);
    void ShakeFrom(const Vector3& point);
    void SetVelocity(const Vector3& v) { body.velocity = v; }
    // The gravity factor g the body's strength stands for: strength * (radius / 4.25) / (3.28 * 12).
    float GravityFactor() const;
    void SetGravityFactor(float g);
    Vector3 GravityDirection() const { return body.gravityDirection; }

    BallHost* host = nullptr;
    int playerIndex = -1;
    Vector3 position;
    Vector3 previousPosition;
    Vector3 displacement;
    Vector3 steeringForce;
    Vector3 appliedForce;  // the steering force the last tick consumed
    Vector3 push;
    float radius = 27.0f;
    float maxSpeed = 5000.0f;
    float forceScale = 1.0f;
    float levelAbsorption = 0.1f;
    float ballAbsorption = 0.0f;
    float gravityCap = 5.0f;
    float gravityBoost = 1.0f;
    int gravityBoostTimer = 0;
    int gravityAxis = 0;
    float axisTiltX = 0.0f;
    float axisTiltZ = 0.0f;
    Vector3 groundNormal{0.0f, 1.0f, 0.0f};
    Vector3 lastGroundPosition;
    bool inPlay = true;
    bool frozen = false;
    bool waiting = false;
    bool held = false;
    bool fadingIn = false;
    float alpha = 1.0f;
    bool shard = false;
    int shardNumber = 0;
    bool lost = false;
    bool fallingOut = false;
    int fallCounter = 0;
    int dizzyTimer = 0;
    int dizzyHold = 0;
    int noControlTimer = 0;
    int noLevelCollisionTimer = 0;
    std::array<int, kRegionCooldowns> regionCooldowns{};
    int jumpCooldown = 0;
    bool water = false;
    int waterTimer = 0;
    int trailTimer = 0;
    int viewSteerTimer = 0;
    bool shrunk = false;
    bool lowGravity = false;
    std::string message;
    int messageTimer = 0;
    int respawnTimer = 0;
    int shake = 0;
    std::string respawnGroup;
    Vector3 distanceAnchor;
    bool anchorReset = true;
    float rollVolume = 0.0f;
    float sizzleLevel = 0.0f;
    float hamsterPhase = 0.0f;
    float hamsterHeading = 0.0f;
    float targetHeading = 0.0f;
    bool fastTurn = false;
    float hamsterLean = 0.0f;
    float hamsterSpin = 0.0f;
    bool spinHeld = false;
    bool leanWrapped = false;
    Vector3 followPoint;
    float followFactor = 1.0f;
    bool cameraJump = false;
    bool teleport = false;
    Vector3 teleportTarget;
    int depthKey = 0;
    std::array<float, 4> colour{1.0f, 1.0f, 1.0f, 1.0f};
    std::array<float, 4> tint{0.25f, 0.25f, 0.25f, 0.75f};
    std::vector<TarBlob> tarBlobs;
    // --- states the level rules set (docs/LEVELS.md says what each does)
    bool riding = false;         // on a carrier this tick (bridge, water wheel): the carrier moves it
    bool inSwirl = false;        // in a swirl this tick: the swirl turns it about its centre
    bool hasAttraction = false;  // steered toward attractionPoint until it arrives or the pull runs out
    Vector3 attractionPoint;
    int attractionTimer = 0;
    float inertia = kDefaultInertia;  // steering force is scaled by kDefaultInertia / inertia
    int onGlassTimer = 0;        // ticks left on glass: the ball shows its mirror image meanwhile
    int launchCounter = 0;       // ticks of a launch still to fly: no steering while above 0
    std::array<bool, 2> pipeChoice{};  // the random pipe the ball was sent down
    bool glued = false;          // held by a glue creature (its sound plays once per grip)
    bool becameDizzy = false;
    bool impactThisTick = false;
    PhysicsBody body;
    BallLook look;  // presentation state (ball_look.h)

private:
    // The other ball whose body is `other`, or null.
    Ball* BallOfBody(const PhysicsBody* other) const;
    void BecomeDizzy();
    void HitBall(const CollisionResult& contact);
    void MakeShards(const std::vector<Vector3>* points);
    void ApplyGravityAndGround();
    bool FindSafeSpot(Vector3& spot);
    bool FindRumbleSpot(Vector3& spot);
    void TurnHamster();
    void LeanHamster();

    SphereCollider levelCollider;
    BallCollider ballCollider;
};
