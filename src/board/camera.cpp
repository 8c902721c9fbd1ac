// Camera, the race placement, the camera-path follower and the arena camera.
#include "board/camera.h"

#include <algorithm>
#include <cmath>

#include "app/debug_log.h"
#include "ball/ball.h"
#include "graphics/app_link.h"
#include "math/angle_math.h"
#include "math/random.h"
#include "math/transform_math.h"
#include "world/world_path.h"

// ---- Camera --------------------------------------------------------------------------------------------------

void Camera::SetEye(float x, float y, float z) {
    eye = Vector3(x, y, z);
    Rebuild();
}

void Camera::SetTarget(float x, float y, float z) {
    target = Vector3(x, y, z);
    Rebuild();
}

void Camera::SetDirection(const Vector3& direction, float distance) {
    // Measured from the current target, so set the target first. SetTarget alone leaves the eye
    // where it was, and the view is complete only after this call.
    eye = target + Vec3Normalize(direction) * distance;
    Rebuild();
}

void Camera::Rebuild() {
    // Reads worldUp, so a change to it takes effect at the next rebuild.
    view = MatrixLookAtLH(eye, target, worldUp);
    right = Vector3(view._11, view._21, view._31);
    up = Vector3(view._12, view._22, view._32);
    forward = Vec3Normalize(eye - target);
}

// ---- LocusFollower -------------------------------------------------------------------------------------------

namespace {

float HorizontalDistance(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace

void LocusFollower::Start(const WorldPath* followed, float cameraStart) {
    path = followed;
    t = 0.0f;
    initialSearch = true;
    snapCounter = 0;
    gDebugLog.Log("CamStart: %f", static_cast<double>(cameraStart));
    // Exactly -1 asks for the search; any other value is taken as the starting parameter and also
    // skips the ten snapped placements that follow a search.
    if (cameraStart != -1.0f) {
        t = cameraStart;
        initialSearch = false;
    }
}

void LocusFollower::Follow(const Vector3& target) {
    if (path == nullptr || path->PointCount() == 0) {
        return;
    }
    float q = 0.001f;
    int limit = 1;
    // Remembered because initialSearch is cleared just below, while the log at the end still needs
    // to know.
    const bool searching = initialSearch;
    if (searching) {
        q = 0.01f;
        limit = 100000;
        initialSearch = false;
        snapCounter = 10;
    }
    const float last = static_cast<float>(path->PointCount() - 1);
    // Candidate offsets on both sides of t, in path points. A normal call reaches from 0.001 to
    // 0.1 of a point; the initial search, with q ten times larger, reaches from 0.01 to 1.
    const float steps[9] = {0.0f, -q, q, -10.0f * q, 10.0f * q, -50.0f * q, 50.0f * q, -100.0f * q, 100.0f * q};
    for (int iteration = 0; iteration < limit; ++iteration) {
        float best = t;
        int bestIndex = 0;
        float bestDistance = HorizontalDistance(path->PointAt(t), target);
        for (int i = 1; i < 9; ++i) {
            const float candidate = std::clamp(t + steps[i], 0.0f, last);
            const float d = HorizontalDistance(path->PointAt(candidate), target);
            // Strictly nearer, so a tie keeps the current t and the follower stays still.
            if (d < bestDistance) {
                best = candidate;
                bestIndex = i;
                bestDistance = d;
            }
        }
        const Vector3 before = path->PointAt(t);
        t = best;
        if (bestIndex == 0) {
            // Nothing nearer: every further iteration would examine the same candidates again.
            break;
        }
        // The search stops once the finest step wins and the point it left was within 5 of the
        // target. This length includes height, unlike the distances compared above.
        if ((bestIndex == 1 || bestIndex == 2) && (limit == 1 || (before - target).Length() <= 5.0f)) {
            break;
        }
    }
    if (searching) {
        gDebugLog.Log("FollowPos: %f", static_cast<double>(t));
    }
}

void StartCamera(Camera& camera, float distance, Graphics* graphics) {
    camera.SetTarget(0.0f, -50.0f, 0.0f);
    camera.SetDirection(Vector3(0.0f, 0.0f, -1.0f), distance);
    if (graphics != nullptr) {
        graphics->SetCamera(&camera);
    }
}

// ---- the race placement --------------------------------------------------------------------------------------

float LocusPullDistance(float distance) {
    if (distance <= 50.0f) {
        return distance;
    }
    const float d = std::min(distance, 700.0f);
    const float e = d - 50.0f;
    // The pull grows smoothly from nothing at 50. At 375, e is 325 and the sine is that of 45
    // degrees, so about 260 remains.
    return d - 0.5f * e * gAngleMath.Sin(90.0f * e / 650.0f);
}

void PlaceCamera(Camera& camera, Ball& ball, const CameraPlacement& placement, LocusFollower& follower,
                 bool usePath, Graphics* graphics, CameraPass pass) {
    const bool simulate = pass == CameraPass::Simulate;
    Vector3 p = ball.followPoint + placement.offset;
    if (follower.path != nullptr && follower.path->PointCount() > 0 && usePath) {
        const Vector3 l = follower.path->PointAt(follower.t);
        Vector3 d = p - l;
        // Only the length changes, so the aim stays on the same side of the path point.
        d.SetLength(LocusPullDistance(d.Length()));
        p = l + d;
        // Only the simulation advances the smoothing. A drawn view before the first smoothed point
        // exists uses the unsmoothed aim.
        if (simulate) {
            ball.look.follow.Smooth(p);
            p = ball.look.follow.point;
        } else if (ball.look.follow.initialised) {
            p = ball.look.follow.point;
        }
    }
    // Applied after smoothing, so the random offsets never enter the stored follow point.
    if (ball.shake != 0) {
        Random& random = simulate ? gRandom : gPresentationRandom;
        p.x += static_cast<float>(random.Next(50, true));
        p.y += static_cast<float>(random.Next(50, true));
        p.z += static_cast<float>(random.Next(50, true));
    }
    if (follower.snapCounter != 0) {
        // The ball's own position: the drawn one is what drawing last left, which a headless race never has.
        p = ball.position;
        if (simulate) {
            --follower.snapCounter;
            // Seeds the smoothed point at the ball, so when the snapping ends smoothing continues
            // from there and not from an older place.
            ball.look.follow.point = p;
            ball.look.follow.initialised = true;
            ball.followPoint = p;
        }
    }
    // A ball whose gravity is turned to the x or z axis tilts the view with it (its axis tilts follow the
    // turn a degree a tick), so the floor it rolls on stays at the bottom of the screen.
    Vector3 direction(gAngleMath.Sin(placement.yaw), 0.9f, gAngleMath.Cos(placement.yaw));
    Vector3 up(0.0f, 1.0f, 0.0f);
    if (ball.axisTiltX != 0.0f || ball.axisTiltZ != 0.0f) {
        Matrix tilt;
        tilt.RotateZ(ball.axisTiltX);
        tilt.RotateX(ball.axisTiltZ);
        // Direction and up turn by the same matrix; turning only one would change the angle at
        // which the ball is seen.
        direction = Vec3TransformNormal(direction, tilt);
        up = Vec3TransformNormal(up, tilt);
    }
    // Must precede the two calls below, since each rebuilds the view from it.
    camera.worldUp = up;
    camera.SetTarget(p.x, p.y, p.z);
    camera.SetDirection(direction, placement.distance);
    if (graphics != nullptr) {
        graphics->SetCamera(&camera);
    }
}

// ---- the arena camera ----------------------------------------------------------------------------------------

void ArenaCamera::Update(Camera& camera, std::span<const ArenaBall> balls, bool matchOver,
                         const Projector& project) {
    camera.worldUp = Vector3(0.0f, 1.0f, 0.0f);  // the arena is always watched upright
    // Once the match is over, zoom and aim stay as they are.
    if (matchOver) {
        camera.SetTarget(aim.x, aim.y, aim.z);
        camera.SetDirection(Vector3(1.0f, 1.0f, -1.0f), distance);
        return;
    }
    // Zoom: up to zoomSteps units toward the target distance.
    zoomSteps = std::max(zoomSteps, 1);
    for (int i = 0; i < zoomSteps && distance != targetZoom; ++i) {
        if (distance < targetZoom) {
            distance += 1.0f;
        }
        if (distance > targetZoom) {
            distance -= 1.0f;
        }
    }
    // Centre: the look point counts as two balls; heights do not move the aim.
    int n = 0;
    Vector3 sum;
    for (const ArenaBall& ball : balls) {
        if (!ball.finished && ball.position.y >= 0.0f) {
            sum += ball.position;
            ++n;
        }
    }
    const float count = static_cast<float>(n + 2);
    // With the look point at x = 0 and one ball at x = 300, the centre is 300 / 3 = 100, so a lone
    // ball cannot drag the aim all the way to itself.
    const Vector3 centre((sum.x + 2.0f * look.x) / count, 2.0f * look.y / count, (sum.z + 2.0f * look.z) / count);
    Vector3 d = centre - aim;
    // Distances up to 2 are ignored so the aim does not jitter; beyond that it moves one unit per
    // update.
    if (d.Length() > 2.0f) {
        d.SetLength(1.0f);
        aim += d;
    }
    // Test view at the target distance.
    camera.SetTarget(aim.x, aim.y, aim.z);
    // A trial view used only for projecting the balls; the final placement at the end replaces it.
    camera.SetDirection(Vector3(1.0f, 1.0f, -1.0f), targetZoom);
    bool allInside = true;
    bool anyOutside = false;
    for (const ArenaBall& ball : balls) {
        if (ball.finished || ball.fallenOut || ball.waiting) {
            continue;
        }
        const Vector3 s = project(ball.position);
        // Two boxes keep the zoom from hunting: outside the larger one it moves out, with every
        // ball inside the smaller one it moves in, and in between it holds.
        if (s.x < 200.0f || s.x > 600.0f || s.y < 200.0f || s.y > 400.0f) {
            allInside = false;
        }
        if (s.x < 100.0f || s.x > 700.0f || s.y < 200.0f || s.y > 500.0f) {
            // Added for each outside ball, so two of them push the target out by 100.
            targetZoom += 50.0f;
            const float m = (s.x < 0.0f || s.x > 800.0f || s.y < 0.0f || s.y > 600.0f) ? 100.0f : 0.0f;
            const int a = static_cast<int>(s.x - (700.0f - m));
            const int b = static_cast<int>((100.0f + m) - s.x);
            const int c = static_cast<int>(s.y - (500.0f - m));
            // The farther out, the faster the zoom: x = 740 gives 40 / 16 = 2 steps. Past the
            // screen edge m adds 100, so x = 850 gives 250 / 16 = 15. The last outside ball
            // decides, and a result below 1 is raised to 1 at the next update.
            zoomSteps = std::max({a, b, c}) / 16;
            anyOutside = true;
        }
    }
    if (!anyOutside) {
        targetZoom = distance;
    }
    // Also true when no ball was tested, so an empty arena zooms in until the floor of 800.
    if (allInside) {
        zoomSteps = 3;
        targetZoom = distance - 2.0f;
    }
    targetZoom = std::max(targetZoom, 800.0f);
    camera.SetTarget(aim.x, aim.y, aim.z);
    camera.SetDirection(Vector3(1.0f, 1.35f, -1.0f), distance * 1.1f);
}

void ArenaCamera::Update(Camera& camera, std::span<const ArenaBall> balls, bool matchOver, Graphics& graphics) {
    const float scaleX = app_link::ScaleX(graphics.app);
    const float scaleY = app_link::ScaleY(graphics.app);
    Update(camera, balls, matchOver, [&](const Vector3& world) {
        // Set before each projection because the camera has just been moved to the trial view.
        // Dividing by the scales turns device pixels into the 800 x 600 units of the boxes.
        graphics.SetCamera(&camera);
        graphics.SetWorldIdentity();
        const Vector3 s = graphics.Project(world);
        return Vector3(s.x / scaleX, s.y / scaleY, s.z);
    });
    // Repeated after the update so that the device gets the final placement and not the trial
    // view.
    graphics.SetCamera(&camera);
}
