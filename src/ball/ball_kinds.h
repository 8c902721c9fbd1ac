// The other kinds of ball: the shards of a broken ball, the level's bad balls (8-balls that chase the
// players), chrome balls that never stop rolling, and the blue path ball that follows a level path.
//
// Each is a Ball with some of its virtual operations replaced; DrawText and Steer are always the ball's.
#pragma once

#include <array>

#include "ball/ball.h"
#include "world/ball_collider.h"
#include "world/sphere_collider.h"

class WorldPath;

// A piece of a broken ball: 1 and 2 are the shell halves, 3 the hamster tumbling away. Its update is the
// ball's own, which for a shard collides with the level only, keeps the strong shard gravity and fades
// the piece out (lost at alpha 0).
class BallShard : public Ball {
public:
    // A shard of `whole`: drawn on the same stage with the same hamster character.
    BallShard(BallHost* host, const Ball& whole);

    void Draw() override;
};

class BadBall : public Ball {
public:
    explicit BadBall(BallHost* host);

    void Init() override;
    // Drawn as "Meshes\\8Ball" when in view; counts who sees it (activeCounter).
    void Draw() override;
    // Dormant while nobody sees it (outside rumble mode); otherwise rolls, rewards the players near it when
    // it leaves the course, and steers toward its target.
    void Update() override;
    // The ball's rules with the scale itself as the multiplier (no speed term).
    void AddForce(float x, float y, float z, float scale) override;
    // Two shell halves and a ring of puffs.
    void Break() override;

    // Where the ball steers now: its home, circling it when near, or a player ball close enough (or the
    // point mirrored through the origin of one that would crush it).
    Vector3 SteeringTarget();

    std::array<float, 4> sizedColour{1.0f, 1.0f, 0.0f, 1.0f};
    bool sized = false;     // a level gave it its own size: drawn in the sized colour
    int activeCounter = 0;  // views that saw it lately
    Vector3 home;
    float spinAngle = 0.0f;
    float spinDistance = 50.0f;
    float chaseDistance = 600.0f;
    float homeDistance = 1200.0f;
    bool raceStarted = false;  // set by the board once the race runs: no chasing before
};

class ChromeBall : public Ball {
public:
    explicit ChromeBall(BallHost* host);

    void Init() override {}
    void Draw() override;
    void Update() override;
    void DrawUnder() override;
    // Starts the fade: at alpha 0.99 the colliders are detached.
    void Break() override;

private:
    SphereCollider chromeLevel;
    BallCollider chromeBalls;
};

class PathBall : public Ball {
public:
    // Follows `path` (the level's "BallPath"; null: rolls freely).
    PathBall(BallHost* host, const WorldPath* path);

    void Draw() override;
    void Update() override;

    const WorldPath* path = nullptr;
    float pathParameter = 0.0f;
};
