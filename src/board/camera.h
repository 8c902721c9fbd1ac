// Camera: the board's view of the level.
//
// Camera keeps an eye and a target and rebuilds a left-handed look-at view with +Y up whenever either
// changes, along with the view's right, up and forward vectors. The race placement (PlaceCamera) follows
// a ball from behind and above at a fixed yaw and distance, pulled toward the level's camera path when it
// has one and smoothed, shaken while the ball's shake counter runs; LocusFollower keeps a parameter along
// that path near the ball. The arena camera watches a whole group of balls, aiming at their centre and
// zooming so that every ball stays inside a screen box.
#pragma once

#include <functional>
#include <span>

#include "graphics/graphics.h"
#include "math/matrix.h"
#include "math/vector3.h"

class Ball;
class WorldPath;

class Camera : public ViewSource {
public:
    Camera() = default;

    // --- virtual operations, in their fixed order
    ~Camera() override = default;
    virtual void SetEye(float x, float y, float z);
    virtual void SetTarget(float x, float y, float z);
    // eye = target + the normalised direction * distance.
    virtual void SetDirection(const Vector3& direction, float distance);
    // view = look-at (eye, target, worldUp); right and up are its first two columns, forward is eye minus
    // target, normalised.
    virtual void Rebuild();

    const Matrix4& ViewMatrix() const override { return view; }

    Vector3 eye;
    Vector3 target;
    // Which way is up on screen: +Y, except while a ball's gravity is turned to another axis.
    Vector3 worldUp{0.0f, 1.0f, 0.0f};
    Matrix4 view;
    Vector3 right;
    Vector3 up;
    Vector3 forward;
};

// A parameter along the level's camera path that follows a target point.
class LocusFollower {
public:
    // At the race's start: follows `path` (null: the level has none, or a party race does not use it) from
    // t = 0 with the initial search, or from cameraStart without a search when it is not -1. Logs
    // "CamStart: %f" with cameraStart.
    void Start(const WorldPath* followed, float cameraStart);
    // Moves t toward the path point nearest (in x and z) to the target. The first call after construction
    // (initialSearch) searches in big steps, up to 100000 iterations, then makes the camera snap to the ball
    // for 10 placements and logs "FollowPos: %f"; later calls make one small step.
    void Follow(const Vector3& target);

    const WorldPath* path = nullptr;
    float t = 0.0f;
    bool initialSearch = true;
    int snapCounter = 0;
};

// The camera as a race starts: aim (0, -50, 0), eye `distance` behind it along -z; with graphics, made the
// device's camera.
void StartCamera(Camera& camera, float distance, Graphics* graphics);

// The race camera's settings, held by the board.
struct CameraPlacement {
    float yaw = 135.0f;        // degrees
    float distance = 1100.0f;  // from the aim point to the eye
    Vector3 offset{0.0f, -150.0f, 0.0f};
};

// Which pass places the camera. The simulation's placement (once per ball and tick, and for steering) advances
// the camera state: the ball's smoothed follow point and the follower's snap counter, with its shake drawn
// from gRandom. The presentation's placement (every drawn view) only looks: it aims at the smoothed point as
// the simulation left it, counts nothing down and shakes with gPresentationRandom, so drawing never changes
// the race.
enum class CameraPass { Simulate, Present };

// Positions the camera behind and above the ball and, with graphics, makes it the device's camera. With
// usePath and a path on the follower, the aim is held softly near the path point at the follower's
// parameter (within 50 it is free; 700 and more away it is held 375 away) and smoothed through the ball's
// follow point. A shaking ball shakes the aim; while the follower's snap counter runs the aim jumps to the
// ball's position.
void PlaceCamera(Camera& camera, Ball& ball, const CameraPlacement& placement, LocusFollower& follower,
                 bool usePath, Graphics* graphics, CameraPass pass = CameraPass::Simulate);

// The soft limit of the path pull: distances up to 50 stay, beyond that d - 0.5 e sin(90 e / 650) with
// e = min(d, 700) - 50.
float LocusPullDistance(float distance);

// One ball as the arena camera sees it.
struct ArenaBall {
    Vector3 position;
    bool finished = false;  // its player is out of the match
    bool fallenOut = false;
    bool waiting = false;   // waiting for its release after a respawn
};

// The camera of the arena boards.
class ArenaCamera {
public:
    // Logical screen position (800 x 600) of a world point under the camera's current view.
    using Projector = std::function<Vector3(const Vector3& world)>;

    explicit ArenaCamera(const Vector3& lookPoint = Vector3()) : look(lookPoint), aim(lookPoint) {}

    // One tick: zoom toward the target distance, move the aim toward the centre of the balls (the look
    // point counting as two more), test the view against the screen boxes, then place the camera.
    void Update(Camera& camera, std::span<const ArenaBall> balls, bool matchOver, const Projector& project);
    // The same, projecting through the graphics device (which also gets the camera).
    void Update(Camera& camera, std::span<const ArenaBall> balls, bool matchOver, Graphics& graphics);

    Vector3 look;
    Vector3 aim;
    float distance = 800.0f;    // the camera distance (the current zoom)
    float targetZoom = 800.0f;
    int zoomSteps = 1;
};
