// BallHost: what a ball needs from the board it rolls on.
//
// The ball layer sits below the boards, so the board reaches the ball through this interface: the level's
// collision tree, the other balls, the safe spots, the named regions a ball touched, effects, sounds, the
// camera, the players' scores and the screen. A board implements it; tests implement it with small fakes.
// Nothing here draws: sounds and effects are requests the board carries out.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "math/vector3.h"
#include "world/collision_result.h"

class Ball;
class CollisionMesh;

// A named point where a ball may be put back on the course ("SAFESPOT..." or "SAFEPOS...").
struct SafeSpot {
    std::string name;
    Vector3 position;
};

// Where a point shows on the screen, in pixels, and the size of the screen.
struct ScreenPoint {
    float x = 0.0f;
    float y = 0.0f;
    float width = 800.0f;
    float height = 600.0f;
};

class BallHost {
public:
    virtual ~BallHost() = default;

    // --- the course
    // The level's collision tree (null: nothing to collide with).
    virtual const CollisionMesh* LevelCollision() const = 0;
    // Every ball that others collide with, this one included.
    virtual const std::vector<Ball*>& Balls() const = 0;
    virtual const std::vector<SafeSpot>& SafeSpots() const = 0;
    virtual bool RumbleMode() const = 0;
    // Players in this race (1 to 4).
    virtual int PlayerCount() const = 0;

    // --- what the ball reports
    // A named region ("N:" or "E:" object) the ball touched in this tick while in play.
    virtual void OnRegion(Ball& ball, const TouchRecord& touch) = 0;
    // The ball has just started falling out of the course.
    virtual void OnFallingOut(Ball& ball) = 0;
    // The ball broke (before its shards exist).
    virtual void OnBallBroken(Ball& ball) = 0;
    // Takes over a new loose ball (a shard); the board updates it and deletes it once lost.
    virtual void AddLooseBall(std::unique_ptr<Ball> ball) = 0;
    // Shakes every ball near the point (Ball::ShakeFrom).
    virtual void ShakeNearby(const Vector3& point) = 0;

    // --- players
    // Adds the skill-scaled form of `base` to the player's score and returns what was added.
    virtual int AddScore(int player, int base) = 0;
    virtual bool PlayerFinished(int player) const = 0;
    virtual void CountDizzy(int player) = 0;
    virtual void CountLostBall(int player) = 0;

    // --- effects, sound, camera, screen
    virtual void AddStarPuff(const Vector3& position, const Vector3& velocity) = 0;
    virtual void AddTarBubble(const Vector3& position) = 0;
    // A one-shot sound ("collide", "tweet", "ballbreak" ...) at a point.
    virtual void PlaySound(std::string_view name, const Vector3& at, float volume) = 0;
    // The ball's looping sounds: rolling (attenuated by the host for the listener) and sizzling.
    virtual void SetLoopVolumes(Ball& ball, float rollVolume, float sizzleLevel) = 0;
    // The camera anchor of the ball: the point it should look ahead to, then the ball's own position.
    virtual void MoveCameraAnchor(Ball& ball, const Vector3& lookAhead, const Vector3& position) = 0;
    virtual void SetCameraGravityAxis(Ball& ball, int axis) = 0;
    // Steering handed to the camera while a level steers the view.
    virtual void SteerView(Ball& ball, const Vector3& steer) = 0;
    // The player's smoothed follow point, for the player's view.
    virtual void StoreFollowPoint(int player, const Vector3& point) = 0;
    virtual ScreenPoint ToScreen(const Vector3& position) const = 0;
};
