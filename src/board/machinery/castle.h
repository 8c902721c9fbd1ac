// The castle family: the machinery of a castle course, which arenas and later races borrow as well.
//
// Catapult: a ball that rolls into its bowl is handed to it; the arm swings up and throws the ball forward (-z)
// and up. Mace: an arm that swings down onto the course, breaks the balls under its head and rises again, over
// and over once triggered. Drawbridge: stands upright and falls open when opened, slamming down, hung from two
// chains. TowerTrapdoor: two leaves over a hole that swing down while a ball is on them.
#pragma once

#include <memory>

#include "board/machinery/machine.h"

struct NamedPoint;

class Catapult : public LevelObject {
public:
    Catapult(MachineContext* context, const Vector3& position, float power);
    bool Update() override;
    // Takes the ball into the bowl and starts the throw (delay 50 ticks). The board hands it the ball first.
    void Arm(Ball* ball);

    float angle = 0.0f;      // arm angle in degrees: 0 at rest, -45 at the throw
    float lastAngle = -1.0f;
    Ball* ball = nullptr;
    bool armed = false;
    int delay = 0;
    bool returning = false;
    int returnTimer = 0;
    // The steep, short throw (0, 2, -1) at length 25 instead of (0, 1, -1) at length power.
    bool alternate = false;
    float power = 17.0f;
};

class Mace : public LevelObject {
public:
    static constexpr float kDown = 80.0f;
    Mace(MachineContext* context, const Vector3& position, float yaw);
    bool Update() override;
    // Every mace of a level at once ("E:MACETRIGGER"): it keeps swinging from then on.
    void Trigger() { triggered = true; }
    // Starts hanging down, its next rise 50 ticks away.
    void StartLowered();
    // Falling onto the course: what the head's region breaks a ball for.
    bool Swinging() const { return angle != kDown && state == 0; }

    float yaw = 0.0f;
    float angle = 0.0f;  // 0 raised, 80 down
    float lastAngle = -1.0f;
    bool triggered = false;
    int state = 0;  // 0 falling, 1 down, 2 rising, 3 up
    int timer = 0;
    Vector3 breaker;
    bool breakerFound = false;
};

// Draws a chain of links from one point toward another, one link every spacing, the links turned alternately
// by the two orientations.
class ChainRenderer {
public:
    ChainRenderer(const Matrix& first, const Matrix& second) : first_(first), second_(second) {}
    void DrawChain(const Vector3& from, const Vector3& to, Mesh* link, float spacing) const;
    // The link positions DrawChain draws at (none when the points are closer than one spacing).
    static int LinkCount(const Vector3& from, const Vector3& to, float spacing);

private:
    Matrix first_;
    Matrix second_;
};

class Drawbridge : public LevelObject {
public:
    Drawbridge(MachineContext* context, const Vector3& position, Mesh* link);
    bool Update() override;
    void Draw(Graphics* graphics) override;
    // Starts the fall (nothing when it is falling or open already).
    void Open();
    bool IsOpen() const { return angle >= 90.0f; }

    float angle = 0.0f;  // 0 upright, 90 open
    float lastAngle = -1.0f;
    Mesh* link = nullptr;
    ChainRenderer chains;
    // Chain ends in the level: the wall ends stay put, the bridge ends move with the bridge.
    Vector3 wall1, wall2, bridge1, bridge2;
    Vector3 localBridge1, localBridge2;
};

class TowerTrapdoor : public LevelObject {
public:
    static constexpr float kHalfGap = 47.5f;
    TowerTrapdoor(MachineContext* context, const Vector3& position);
    bool Update() override;
    // A ball is on a leaf: the leaves swing down and stay down 10 ticks after the last call.
    void Open();
    // Whether the touched tree's root world is one of the two leaves.
    bool OwnsWorld(const MeshWorld* touched) const;

    std::unique_ptr<MeshWorld> secondWorld;  // leaf 2 (leaf 1 is world)
    float angle = 0.0f;
    float lastAngle = -1.0f;
    int openTimer = 0;
};

std::unique_ptr<Catapult> MakeCatapult(MachineContext& context, const NamedPoint& point, const MeshWorld* source,
                                       float power);
std::unique_ptr<Mace> MakeMace(MachineContext& context, const NamedPoint& point, const MeshWorld* source, float yaw);
std::unique_ptr<Drawbridge> MakeDrawbridge(MachineContext& context, const NamedPoint& point, const MeshWorld* source,
                                           Mesh* link);
// Both leaves instanced from "Levels\\Level4-Trapdoor1" and "Levels\\Level4-Trapdoor2"; the caller attaches the
// second leaf's world and collider to the level.
std::unique_ptr<TowerTrapdoor> MakeTowerTrapdoor(MachineContext& context, const NamedPoint& point);
