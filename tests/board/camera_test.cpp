// The board's camera: the look-at view, the race placement behind a ball with the path pull, smoothing,
// shake and snap, the camera-path follower's search and steps, and the arena camera's aim and zoom.
#include "board/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ball/ball.h"
#include "graphics/graphics_fixture.h"
#include "math/transform_math.h"
#include "world/world_path.h"

namespace {

void ExpectNear(const Vector3& got, const Vector3& want, float tolerance = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

// The vector is taken by value, so SetLength changes the copy and not the caller's vector.
Vector3 Unit(Vector3 v) {
    v.SetLength(1.0f);
    return v;
}

// Points every 100 units along +x from x = 0: parameter k is at x = 100 k.
WorldPath StraightPath(int points) {
    WorldPath path;
    path.name = "CAMERALOCUS";
    for (int i = 0; i < points; ++i) path.AddPoint(100.0f * static_cast<float>(i), 0.0f);
    // The curve is fitted once all points are in.
    path.Fit();
    return path;
}

TEST(Camera, LooksFromTheEyeAtTheTarget) {
    Camera camera;
    camera.SetTarget(10, 20, 30);
    // The direction's own length does not matter: (0, 3, -4) has length 5 and is scaled to 500,
    // which puts the eye at (0, 300, -400) from the target.
    camera.SetDirection(Vector3(0, 3, -4), 500);
    ExpectNear(camera.eye, Vector3(10, 20 + 300, 30 - 400));
    // forward points from the target to the eye, against the direction of sight.
    ExpectNear(camera.forward, Vector3(0, 0.6f, -0.8f));
    ExpectNear(Vec3TransformCoord(camera.eye, camera.view), Vector3());
    // In view space the eye is the origin and the target lies straight ahead on +z, at the
    // camera's distance.
    ExpectNear(Vec3TransformCoord(camera.target, camera.view), Vector3(0, 0, 500), 1e-2f);
    EXPECT_NEAR(camera.right.Dot(camera.up), 0.0f, 1e-5f);
    EXPECT_NEAR(camera.right.y, 0.0f, 1e-5f) << "the horizon stays level";
    EXPECT_GT(camera.up.y, 0.0f);
    // Moving the eye keeps the target: from z = 30 to z = -470 is 500 units along -z, and forward
    // is worked out again from that.
    camera.SetEye(10, 20, -470);
    ExpectNear(camera.forward, Vector3(0, 0, -1));
}

TEST(Camera, SmoothedPointTakesTheFirstPointThenMovesFivePercent) {
    struct Case {
        Vector3 start, target, expected;
    };
    // Each step covers 5 % of what is left, so 100 away moves 5. That alone would never arrive, so
    // within a distance of 1 the point jumps onto its target; the last row shows that exactly 1
    // still counts.
    const Case cases[] = {
        {{0, 0, 0}, {100, 0, 0}, {5, 0, 0}},
        {{0, 0, 0}, {0, -40, 30}, {0, -2, 1.5f}},
        {{0, 0, 0}, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}},  // within 1: onto the point
        {{0, 0, 0}, {1.0f, 0, 0}, {1.0f, 0, 0}},
    };
    for (const Case& c : cases) {
        SmoothedPoint s;
        s.Smooth(c.start);
        EXPECT_TRUE(s.initialised);
        s.Smooth(c.target);
        ExpectNear(s.point, c.expected, 1e-5f);
    }
    // The first point is taken whole. Easing from zero would give (0.35, 0.4, 0.45) here and make
    // the camera drift in from the origin.
    SmoothedPoint fresh;
    fresh.Smooth(Vector3(7, 8, 9));
    ExpectNear(fresh.point, Vector3(7, 8, 9));
}

TEST(Camera, PathPullIsSoftAndCappedAt375) {
    // Up to 50 the distance passes unchanged, and from 700 on it is 375. The rows at 700 and 701
    // check that there is no jump where the cap begins.
    const struct {
        float in, out;
    } cases[] = {{0, 0}, {30, 30}, {50, 50}, {700, 375}, {701, 375}, {5000, 375}};
    for (const auto& c : cases) EXPECT_NEAR(LocusPullDistance(c.in), c.out, 1e-3f) << c.in;
    // Between the two ends the pull grows smoothly: farther stays farther.
    float previous = 50.0f;
    // previous starts with the value for 50, so the first round also checks that the curve does
    // not dip just after the free range. The last round compares the capped end with 690.
    for (float d = 60.0f; d <= 700.0f; d += 10.0f) {
        const float pulled = LocusPullDistance(d);
        EXPECT_GT(pulled, previous) << d;
        EXPECT_LT(pulled, d) << d;
        previous = pulled;
    }
}

class PlaceCameraTest : public ::testing::Test {
protected:
    PlaceCameraTest() : ball(nullptr) {
        ball.playerIndex = 0;
        ball.position = Vector3(1000, 150, 0);
        // The camera focuses on followPoint rather than position, so both start in the same place.
        ball.followPoint = ball.position;
    }
    Ball ball;
    Camera camera;
    CameraPlacement placement;
    LocusFollower follower;
};

TEST_F(PlaceCameraTest, SitsBehindAndAboveTheFocusPoint) {
    PlaceCamera(camera, ball, placement, follower, true, nullptr);
    const Vector3 aim(1000, 0, 0);  // 150 below the focus point
    ExpectNear(camera.target, aim);
    // A heading of 135 degrees with a rise of 0.9 is made a unit vector and then scaled by 1100,
    // which puts the eye about (578, 736, -578) from the aim.
    const Vector3 direction = Unit(Vector3(std::sin(135.0f * 3.14159265f / 180.0f), 0.9f,
                                           std::cos(135.0f * 3.14159265f / 180.0f)));
    ExpectNear(camera.eye, aim + direction * 1100.0f, 1e-2f);
    EXPECT_FALSE(ball.look.follow.initialised) << "no path: no smoothing";
}

TEST_F(PlaceCameraTest, TheViewTiltsWithTheBallsGravityAxis) {
    // With gravity along -x the ball's x tilt reaches -90 and the screen's up turns to +x; with gravity along +z
    // its z tilt reaches -90 and up turns to -z. The eye stays on the up side of the aim.
    struct Case {
        const char* what;
        float tiltX, tiltZ;
        Vector3 up;
    };
    const Case cases[] = {
        {"upright", 0.0f, 0.0f, Vector3(0, 1, 0)},
        {"gravity along -x", -90.0f, 0.0f, Vector3(1, 0, 0)},
        {"gravity along +z", 0.0f, -90.0f, Vector3(0, 0, -1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ball.axisTiltX = c.tiltX;
        ball.axisTiltZ = c.tiltZ;
        PlaceCamera(camera, ball, placement, follower, true, nullptr);
        ExpectNear(camera.worldUp, c.up, 1e-4f);
        // The view's up stands at right angles to the slanted line of sight, so it cannot equal
        // worldUp. Upright it is about (-0.47, 0.74, 0.47), which explains the wide tolerance.
        ExpectNear(Unit(camera.up), c.up, 0.5f);  // the view's own up leans toward it
        EXPECT_GT((camera.eye - camera.target).Dot(c.up), 0.0f);
    }
}

TEST_F(PlaceCameraTest, ThePathHoldsTheAimNearItsPointAndSmoothsIt) {
    const WorldPath path = StraightPath(5);
    follower.path = &path;
    // The expected aims below are all measured from this parameter, so placing the camera must not
    // step the follower.
    follower.t = 0.0f;  // the path point (0, 0, 0)
    struct Case {
        std::string what;
        Vector3 focus;
        bool usePath;
        Vector3 aim;
    };
    // The focus is first lowered by 150. (1000, 0, 0) is then 1000 from the path point and is
    // pulled in to 375, while (30, 0, -20) is about 36 away, inside the free range of 50, and
    // stays.
    const std::vector<Case> cases = {
        {"far from the path: held 375 away", {1000, 150, 0}, true, {375, 0, 0}},
        {"near the path: free", {30, 150, -20}, true, {30, 0, -20}},
        {"the path not used", {1000, 150, 0}, false, {1000, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh smoothed point makes the aim land at once; otherwise each case would ease away
        // from the one before.
        ball.look.follow = SmoothedPoint();
        ball.followPoint = c.focus;
        PlaceCamera(camera, ball, placement, follower, c.usePath, nullptr);
        ExpectNear(camera.target, c.aim, 1e-2f);
    }
    // Later placements follow the held point 5 % at a time.
    ball.look.follow = SmoothedPoint();
    ball.followPoint = Vector3(1000, 150, 0);
    PlaceCamera(camera, ball, placement, follower, true, nullptr);
    ball.followPoint = Vector3(0, 150, 600);
    PlaceCamera(camera, ball, placement, follower, true, nullptr);
    // Lowered by 150, the new focus is 600 from the path point along z. The aim covers 5 % of the
    // way to the held point, so its x falls from 375 to 356.25.
    const Vector3 held(0, 0, LocusPullDistance(600.0f));
    ExpectNear(camera.target, Vector3(375, 0, 0) + (held - Vector3(375, 0, 0)) * 0.05f, 1e-2f);
}

TEST_F(PlaceCameraTest, AShakingBallShakesTheAimAnewEachPlacement) {
    PlaceCamera(camera, ball, placement, follower, true, nullptr);
    // The resting aim is taken before the shake is set. With no path there is no smoothing, so any
    // later difference comes from the shake.
    const Vector3 still = camera.target;
    ball.shake = 5;
    std::vector<Vector3> aims;
    for (int i = 0; i < 20; ++i) {
        PlaceCamera(camera, ball, placement, follower, true, nullptr);
        const Vector3 d = camera.target - still;
        EXPECT_LE(std::fabs(d.x), 49.0f);
        EXPECT_LE(std::fabs(d.y), 49.0f);
        EXPECT_LE(std::fabs(d.z), 49.0f);
        aims.push_back(camera.target);
    }
    int different = 0;
    for (std::size_t i = 1; i < aims.size(); ++i) different += aims[i] == aims[i - 1] ? 0 : 1;
    // Twenty aims make 19 neighbouring pairs. Asking for 15 leaves room for a few random repeats.
    EXPECT_GE(different, 15);
}

TEST_F(PlaceCameraTest, WhileSnappingTheAimIsTheBallsPositionAndOnlyTheSimulationCountsDown) {
    const WorldPath path = StraightPath(5);
    follower.path = &path;
    follower.snapCounter = 2;
    // The ball now stands away from followPoint, which still has the fixture's value, so the
    // checks can tell which of the two was aimed at.
    ball.position = Vector3(900, 140, 10);
    // A drawn view looks at the ball but leaves the counter and the follow points alone.
    PlaceCamera(camera, ball, placement, follower, true, nullptr, CameraPass::Present);
    ExpectNear(camera.target, Vector3(900, 140, 10));
    EXPECT_EQ(follower.snapCounter, 2);
    EXPECT_GT((ball.followPoint - Vector3(900, 140, 10)).Length(), 1.0f);
    // The simulation's pass takes one off the counter and writes the ball's position into both
    // follow points, so smoothing goes on from there once the snap ends. The aim is the position
    // itself, without the usual drop of 150.
    PlaceCamera(camera, ball, placement, follower, true, nullptr);
    ExpectNear(camera.target, Vector3(900, 140, 10));
    EXPECT_EQ(follower.snapCounter, 1);
    ExpectNear(ball.followPoint, Vector3(900, 140, 10));
    ExpectNear(ball.look.follow.point, Vector3(900, 140, 10));
    PlaceCamera(camera, ball, placement, follower, true, nullptr);
    EXPECT_EQ(follower.snapCounter, 0);
    ball.followPoint = Vector3(1000, 150, 0);
    // With the counter at 0 the normal aim is back: it eases 5 % from height 140 toward 0, to
    // about 133, which is clear of the limit of 1.
    PlaceCamera(camera, ball, placement, follower, true, nullptr);
    EXPECT_GT(std::fabs(camera.target.y - 140.0f), 1.0f) << "snapping is over";
}

TEST_F(PlaceCameraTest, ADrawnViewAimsAtTheSmoothedPointWithoutMovingIt) {
    const WorldPath path = StraightPath(5);
    follower.path = &path;
    PlaceCamera(camera, ball, placement, follower, true, nullptr);
    const Vector3 smoothed = ball.look.follow.point;
    ball.followPoint = Vector3(20, 150, 0);  // now near the path: the aim would move toward it
    for (int i = 0; i < 5; ++i) {
        PlaceCamera(camera, ball, placement, follower, true, nullptr, CameraPass::Present);
        ExpectNear(camera.target, smoothed);
    }
    // The comparison is exact: drawing may happen any number of times between ticks, and it must
    // not change the simulation's state at all.
    EXPECT_EQ(ball.look.follow.point, smoothed);
    PlaceCamera(camera, ball, placement, follower, true, nullptr);
    EXPECT_NE(ball.look.follow.point, smoothed) << "the simulation's placement smooths on";
}

class FollowerTest : public GraphicsFixture {};

TEST_F(FollowerTest, TheFirstCallSearchesForTheNearestPointAndSnaps) {
    // Eleven points give parameters 0 to 10, over x from 0 to 1000.
    const WorldPath path = StraightPath(11);
    struct Case {
        std::string what;
        Vector3 target;
        float t;
        float tolerance;
    };
    // The parameter is the target's x divided by 100, held to the ends of the path: 1500 gives 10
    // and -300 gives 0. Stopping within 5 units means up to 0.05 in the parameter, hence the first
    // tolerance.
    const std::vector<Case> cases = {
        // A small step taken from within 5 units of the target ends the search.
        {"on the path", {437, 0, 0}, 4.37f, 0.05f},
        // Never within 5 units in space: it searches on until no step gets nearer.
        {"beside the path, high above it", {620, 300, 250}, 6.2f, 0.011f},
        {"before the start", {-300, 0, 0}, 0.0f, 1e-6f},
        {"beyond the end", {1500, 0, 40}, 10.0f, 1e-6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearLog();
        LocusFollower follower;
        follower.path = &path;
        follower.Follow(c.target);
        EXPECT_NEAR(follower.t, c.t, c.tolerance);
        EXPECT_FALSE(follower.initialSearch);
        // A search may move the path point a long way, so the follower asks for ten snapping
        // placements instead of a slow glide.
        EXPECT_EQ(follower.snapCounter, 10);
        const auto lines = LogLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].rfind("FollowPos: ", 0), 0u) << lines[0];
        // "FollowPos: " is 11 characters long, so the number begins at index 11.
        EXPECT_NEAR(std::stof(lines[0].substr(11)), follower.t, 1e-4f);
    }
}

TEST_F(FollowerTest, StartSearchesOnlyWithoutACameraStart) {
    const WorldPath path = StraightPath(11);
    // A negative camera start means none was given. 0 is a real start at the first point and must
    // not be taken for a missing one.
    const struct {
        float cameraStart;
        bool search;
        float t;
        const char* line;
    } cases[] = {
        {-1.0f, true, 0.0f, "CamStart: -1.000000"},
        {0.0f, false, 0.0f, "CamStart: 0.000000"},  // the first point, no search
        {3.5f, false, 3.5f, "CamStart: 3.500000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cameraStart);
        ClearLog();
        LocusFollower follower;
        // Leftover values from an earlier run show that Start resets both the parameter and the
        // snap counter.
        follower.t = 7.0f;
        follower.snapCounter = 4;
        follower.Start(&path, c.cameraStart);
        EXPECT_EQ(follower.path, &path);
        EXPECT_EQ(follower.initialSearch, c.search);
        EXPECT_FLOAT_EQ(follower.t, c.t);
        EXPECT_EQ(follower.snapCounter, 0);
        // The log is read before Follow, since a search would add a line of its own.
        EXPECT_EQ(LogLines(), std::vector<std::string>{c.line});
        // Without a search the first follow is one small step, and the camera does not snap.
        follower.Follow(Vector3(900, 0, 0));
        // The target at x = 900 lies ahead of both given starts, so the single step is forward and
        // of the largest size, 0.1.
        EXPECT_EQ(follower.snapCounter, c.search ? 10 : 0);
        if (!c.search) {
            EXPECT_NEAR(follower.t, c.t + 0.1f, 1e-4f);
        }
    }
}

TEST_F(FollowerTest, TheRaceCameraStartsBehindTheOrigin) {
    MakeGraphics(800, 600);
    Camera camera;
    StartCamera(camera, 1100.0f, graphics.get());
    // Eye and target share the height -50, so the opening view is level, looking along +z from
    // 1100 units back.
    ExpectNear(camera.target, Vector3(0, -50, 0));
    ExpectNear(camera.eye, Vector3(0, -50, -1100));
    EXPECT_EQ(graphics->camera, &camera);
    EXPECT_EQ(graphics->view, camera.view);
}

TEST_F(FollowerTest, LaterCallsStepAtMostATenthOfAPoint) {
    const WorldPath path = StraightPath(11);
    LocusFollower follower;
    follower.path = &path;
    follower.initialSearch = false;  // a camera start was given: no search
    follower.t = 2.0f;
    // q is 0.001 of the parameter, or 0.1 units on this path. The steps tried include 100 q, 50 q
    // and q, and each call takes the one that ends nearest: at 2.2 the path is at x = 220, so a
    // target at 225 is met exactly by 50 q.
    const struct {
        float targetX;
        float t;
    } steps[] = {
        {900, 2.1f},       // far ahead: the largest step, 100 q
        {900, 2.2f},
        {225, 2.25f},      // 5 units ahead: the step of 50 q lands on it
        {225.5f, 2.251f},  // half a unit ahead: the smallest step, q
        {0, 2.151f},       // far behind
    };
    for (const auto& step : steps) {
        follower.Follow(Vector3(step.targetX, 0, 0));
        EXPECT_NEAR(follower.t, step.t, 1e-4f) << step.targetX;
    }
    EXPECT_EQ(follower.snapCounter, 0);
    EXPECT_TRUE(LogLines().empty());
    // Held within the path's range.
    follower.t = 10.0f;
    // A full step would reach 10.1, past the last point, so the parameter stays at 10.
    follower.Follow(Vector3(5000, 0, 0));
    EXPECT_FLOAT_EQ(follower.t, 10.0f);
}

// Projection for the arena tests: screen x = 400 + world x, screen y = 300 + world z.
Vector3 FlatProjection(const Vector3& p) { return Vector3(400.0f + p.x, 300.0f + p.z, 0.5f); }

TEST(ArenaCamera, WithNobodyInTheArenaTheAimDriftsHomeAndTheCameraZoomsIn) {
    ArenaCamera arena(Vector3(0, 0, 0));
    arena.aim = Vector3(10, 0, 0);
    arena.distance = 900.0f;
    arena.targetZoom = 900.0f;
    Camera camera;
    std::vector<float> distances;
    for (int tick = 0; tick < 60; ++tick) {
        arena.Update(camera, {}, false, FlatProjection);
        distances.push_back(arena.distance);
    }
    // The distance trails the target zoom by one update: the first leaves 900, and each later one
    // takes off 2 until 800 is reached at index 50.
    EXPECT_FLOAT_EQ(distances[0], 900.0f);
    EXPECT_FLOAT_EQ(distances[1], 898.0f);
    EXPECT_FLOAT_EQ(distances[2], 896.0f);
    EXPECT_FLOAT_EQ(distances[51], 800.0f);
    EXPECT_FLOAT_EQ(distances[59], 800.0f) << "never closer than 800";
    // The aim starts 10 away, moves 1 per tick and rests after eight ticks, at 2.
    EXPECT_NEAR(arena.aim.x, 2.0f, 1e-4f) << "1 unit per tick until within 2 of the look point";
    ExpectNear(camera.target, arena.aim);
    // While the match runs, the eye stands at 1.1 times the distance, along a direction steeper
    // than the one used after the end.
    ExpectNear(camera.eye, arena.aim + Unit(Vector3(1, 1.35f, -1)) * (800.0f * 1.1f), 1e-2f);
}

TEST(ArenaCamera, ZoomFollowsWhereTheBallsShowOnTheScreen) {
    struct Case {
        std::string what;
        Vector3 ball;
        float targetZoom;
        int zoomSteps;
    };
    // FlatProjection turns these positions into pixels. 320 shows at x = 720, 20 past the outer
    // edge at 700, and 20 / 16 gives 1 step in whole numbers; 540 against 500 gives 2. A ball off
    // the screen is measured from 600 instead, so 900 gives 18. Any ball outside adds 50 to the
    // target zoom.
    const std::vector<Case> cases = {
        {"inside the inner box: closer by 2", {0, 0, 0}, 998.0f, 3},
        {"between the boxes: hold", {250, 0, 0}, 1000.0f, 1},
        {"outside the outer box on the screen", {320, 0, 0}, 1050.0f, (720 - 700) / 16},
        {"below the outer box", {0, 0, 240}, 1050.0f, (540 - 500) / 16},
        {"off the screen", {500, 0, 0}, 1050.0f, (900 - 600) / 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ArenaCamera arena{Vector3()};
        arena.distance = 1000.0f;
        arena.targetZoom = 1000.0f;
        Camera camera;
        const ArenaBall balls[] = {{c.ball, false, false, false}};
        arena.Update(camera, balls, false, FlatProjection);
        EXPECT_FLOAT_EQ(arena.targetZoom, c.targetZoom);
        // Step counts of 0 and 1 are treated as equal here.
        EXPECT_EQ(std::max(arena.zoomSteps, 1), std::max(c.zoomSteps, 1));
    }
    // A ball that is out, falling or waiting does not count.
    for (ArenaBall ignored : {ArenaBall{{500, 0, 0}, true, false, false}, ArenaBall{{500, 0, 0}, false, true, false},
                              ArenaBall{{500, 0, 0}, false, false, true}}) {
        ArenaCamera arena{Vector3()};
        arena.distance = 1000.0f;
        arena.targetZoom = 1000.0f;
        Camera camera;
        arena.Update(camera, {&ignored, 1}, false, FlatProjection);
        // The same ball, when counted, gives 1050 above. 998 is the result of closing in by 2, as
        // in an empty arena.
        EXPECT_FLOAT_EQ(arena.targetZoom, 998.0f);
    }
}

TEST(ArenaCamera, AimsAtTheBallsWithTheLookPointCountingTwice) {
    ArenaCamera arena(Vector3(0, 100, 0));
    const ArenaBall balls[] = {{{300, 50, 0}, false, false, false},
                               {{300, 0, 300}, false, false, false},
                               {{900, -10, 900}, false, false, false},   // below 0: not counted
                               {{900, 10, 900}, true, false, false}};  // finished: not counted
    Camera camera;
    arena.Update(camera, balls, false, FlatProjection);
    // The look point twice and two balls make four shares: x is 600 / 4 = 150 and z is 300 / 4 =
    // 75. The height is 200 / 4 = 50 from the look point alone; the first ball's height of 50 is
    // not added. The second ball, at exactly 0, still counts.
    const Vector3 centre(600.0f / 4.0f, 200.0f / 4.0f, 300.0f / 4.0f);
    // The aim begins at the look point and moves one unit toward the centre per update.
    ExpectNear(arena.aim, Vector3(0, 100, 0) + Unit(centre - Vector3(0, 100, 0)), 1e-4f);
    // Once the match is over the camera stays where it was.
    const Vector3 aim = arena.aim;
    const float distance = arena.distance;
    arena.Update(camera, balls, true, FlatProjection);
    ExpectNear(arena.aim, aim);
    EXPECT_FLOAT_EQ(arena.distance, distance);
    // After the end the eye uses the direction (1, 1, -1) and the plain distance, without the
    // factor of 1.1, so it may move although aim and distance are frozen.
    ExpectNear(camera.eye, aim + Unit(Vector3(1, 1, -1)) * distance, 1e-2f);
}

class ArenaOnDevice : public GraphicsFixture {};

TEST_F(ArenaOnDevice, ABallAtTheAimShowsAtTheScreenCentreAndTheCameraCloses) {
    MakeGraphics(800, 600);
    ArenaCamera arena(Vector3(0, 0, 0));
    arena.distance = 1000.0f;
    arena.targetZoom = 1000.0f;
    Camera camera;
    const ArenaBall centre[] = {{{0, 0, 0}, false, false, false}};
    // Passing the graphics object projects through the real view in place of FlatProjection, and
    // also makes this camera the current one.
    arena.Update(camera, centre, false, *graphics);
    EXPECT_FLOAT_EQ(arena.targetZoom, 998.0f);
    EXPECT_EQ(graphics->camera, &camera);
    // Far to one side it is off the screen: zoom out.
    const ArenaBall aside[] = {{{3000, 0, -3000}, false, false, false}};
    arena.Update(camera, aside, false, *graphics);
    // The target zoom was 998 before this update, so passing 1000 takes a real zoom out and not
    // just a hold.
    EXPECT_GT(arena.targetZoom, 1000.0f);
}

}  // namespace
