// The other ball kinds: where a bad ball steers, when it sleeps, what it pays and how it breaks; chrome
// balls that keep rolling and fade after breaking; the path ball's steering; how bad and path balls are
// drawn.
#include "ball/ball_scene.h"

#include <cmath>

#include "ball/ball_kinds.h"
#include "math/angle_math.h"
#include "world/world_path.h"

namespace {

// The name matters to callers, because the host's region callback sees it as the name of the
// touched object. Callers run ComputeBoxes themselves after the last floor, so that several floors
// can be added first.
void AddFloor(CollisionMesh& level, const char* name = "floor", float y = 0.0f) {
    CollisionObject& floor = level.AddObject(name);
    floor.AddFace({-5000, y, -5000}, {-5000, y, 5000}, {5000, y, -5000});
    floor.AddFace({5000, y, -5000}, {-5000, y, 5000}, {5000, y, 5000});
}

// The host gets only a plain pointer, so the caller must keep the returned ball alive for as long
// as the host uses its list.
std::unique_ptr<Ball> Player(SceneHost& host, const Vector3& at, float radius = 26.0f) {
    auto ball = std::make_unique<Ball>(&host);
    ball->playerIndex = 0;
    ball->radius = radius;
    ball->position = at;
    host.balls.push_back(ball.get());
    return ball;
}

// Init runs first, so that the place, home and race flag set afterwards are the values the test
// sees. The race has to count as started, because before that a bad ball chases nobody.
std::unique_ptr<BadBall> Bad(SceneHost& host, const Vector3& at, const Vector3& home) {
    auto ball = std::make_unique<BadBall>(&host);
    ball->Init();
    ball->position = at;
    ball->home = home;
    ball->raceStarted = true;
    host.balls.push_back(ball.get());
    return ball;
}

TEST(BadBall, SteersHomeCirclesItOrChasesANearPlayer) {
    const Vector3 home(0, 35, 0);
    // The tweak may be null. If it is set, the row must also have a player, because the call
    // dereferences the player pointer whichever argument the tweak uses.
    struct Case {
        std::string what;
        Vector3 badAt;
        bool player;
        Vector3 playerAt;
        float playerRadius;
        std::function<void(Ball&, BadBall&)> tweak;
        Vector3 expected;
    };
    const float spin = 30.0f;
    // At a spin of 30 degrees the point on the circle of radius 50 is home + (25, 0, 43.3).
    const Vector3 circling = home + Vector3(gAngleMath.Sin(spin), 0, gAngleMath.Cos(spin)) * 50.0f;
    // The chased player is about 316 away and the ignored one 700, so the limit lies between. The
    // size rule compares 0.7 of the player's radius with the bad ball's 35: 52 gives 36.4 and
    // scares it off, while 50 gives exactly 35 and is still chased. The mirrored point is the
    // player's position negated about the world origin, not about home.
    const std::vector<Case> cases = {
        {"alone, away from home", {800, 35, 0}, false, {}, 26, nullptr, home},
        {"alone, near home: circles it", {100, 35, 0}, false, {}, 26, nullptr, circling},
        {"a player within the chase distance", {800, 35, 0}, true, {900, 26, 300}, 26, nullptr, {900, 26, 300}},
        {"a player that would crush it: the mirrored point", {800, 35, 0}, true, {900, 26, 300}, 52, nullptr,
         {-900, -26, -300}},
        {"a player just small enough to be chased", {800, 35, 0}, true, {900, 26, 300}, 50, nullptr,
         {900, 26, 300}},
        {"a player beyond the chase distance", {800, 35, 0}, true, {800, 26, 700}, 26, nullptr, home},
        {"too far from home to chase", {1300, 35, 0}, true, {1400, 26, 0}, 26, nullptr, home},
        {"a player fading in is left alone", {800, 35, 0}, true, {900, 26, 300}, 26,
         [](Ball& p, BadBall&) { p.fadingIn = true; }, home},
        {"a player just respawned is left alone", {800, 35, 0}, true, {900, 26, 300}, 26,
         [](Ball& p, BadBall&) { p.respawnTimer = 40; }, home},
        {"before the start nobody is chased", {800, 35, 0}, true, {900, 26, 300}, 26,
         [](Ball&, BadBall& b) { b.raceStarted = false; }, home},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets a new host, declared before the balls so that it is destroyed after them.
        SceneHost host;
        auto bad = Bad(host, c.badAt, home);
        bad->spinAngle = spin;
        // Declared outside the if so that the player is still alive when the target is computed.
        std::unique_ptr<Ball> player;
        if (c.player) player = Player(host, c.playerAt, c.playerRadius);
        if (c.tweak) c.tweak(*player, *bad);
        // The target is asked for directly, without an Update, so the spin angle is still the 30
        // that the expected point was worked out from.
        const Vector3 target = bad->SteeringTarget();
        EXPECT_NEAR(target.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(target.y, c.expected.y, 1e-3f);
        EXPECT_NEAR(target.z, c.expected.z, 1e-3f);
    }
}

TEST(BadBall, SleepsUnseenOutsideRumblesAndSteersFlatTowardItsTarget) {
    for (bool rumble : {false, true}) {
        SCOPED_TRACE(rumble);
        SceneHost host;
        host.rumble = rumble;
        AddFloor(host.level);
        host.level.ComputeBoxes();
        auto bad = Bad(host, Vector3(800, 35, 0), Vector3(0, 35, 0));
        // A counter of 0 means that no view has drawn the ball lately, which is what lets it
        // sleep. The drawing test further down shows how the counter is raised and run down.
        bad->activeCounter = 0;
        bad->SetVelocity(Vector3(2, 0, 0));
        bad->Update();
        if (!rumble) {
            // The ball has a speed of 2 but must not move at all, so the comparison is exact.
            EXPECT_EQ(bad->position, Vector3(800, 35, 0)) << "dormant";
            EXPECT_FLOAT_EQ(bad->spinAngle, 0.0f);
            continue;
        }
        // Its own speed still carries it toward +x during the first tick, although the steering
        // already pulls the other way.
        EXPECT_GT(bad->position.x, 800.0f) << "awake in rumble mode";
        // The spin angle advances by 2 degrees in one tick awake; it started at 0.
        EXPECT_FLOAT_EQ(bad->spinAngle, 2.0f);
        // Steering toward home at -x, flat, with the bad ball's own force scale as the multiplier.
        EXPECT_NEAR(bad->steeringForce.x, -0.2f, 1e-4f);
        EXPECT_FLOAT_EQ(bad->steeringForce.y, 0.0f);
        EXPECT_NEAR(bad->steeringForce.z, 0.0f, 1e-4f);
    }
}

TEST(BadBall, AddForceUsesTheScaleWithoutTheSpeedTerm) {
    struct Case {
        std::string what;
        std::function<void(BadBall&)> set;
        float force;
    };
    // The first two rows expect the same 0.2, which is the point of the test: a player's force
    // grows with its speed and this one does not. Dizziness leaves a quarter, 0.05, being shrunk
    // three quarters, 0.15, and lost control nothing.
    const std::vector<Case> cases = {
        {"at rest", [](BadBall&) {}, 0.2f},
        {"at full speed", [](BadBall& b) { b.SetVelocity(Vector3(6, 0, 0)); }, 0.2f},
        {"dizzy", [](BadBall& b) { b.dizzyTimer = 50; }, 0.05f},
        {"shrunk", [](BadBall& b) { b.shrunk = true; }, 0.15f},
        {"no control", [](BadBall& b) { b.noControlTimer = 3; }, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneHost host;
        auto bad = Bad(host, Vector3(), Vector3());
        c.set(*bad);
        bad->Steer(1, 0, 0);
        EXPECT_NEAR(bad->steeringForce.x, c.force, 1e-5f);
    }
}

TEST(BadBall, KnockedOffTheCoursePaysThePlayersNearIt) {
    SceneHost host;
    AddFloor(host.level);
    // The bad ball has radius 35 and its centre at 50, so its bottom is at 15. One tick at speed
    // 10 takes it below 10, where it touches this floor before reaching the one at 0.
    AddFloor(host.level, "E:LIMIT", 10.0f);  // just below the bad ball, which drops onto it
    host.level.ComputeBoxes();
    // Plays the part of the board: touching the region takes the ball out of play in the middle of
    // its own Update, and the reward has to follow in that same call.
    host.onRegion = [](Ball& ball, const TouchRecord& touch) {
        if (touch.object->name == "E:LIMIT") {
            ball.inPlay = false;
        }
    };
    auto bad = Bad(host, Vector3(0, 50, 0), Vector3(0, 35, 0));
    // No view has drawn this ball, so without a counter above 0 it would sleep through Update and
    // never fall.
    bad->activeCounter = 1;
    bad->SetVelocity(Vector3(0, -10, 0));
    auto nearPlayer = Player(host, Vector3(2000, 26, 0));
    // One player is about 2000 away and is paid, the other about 3500 and is not, so the limit
    // lies between those distances.
    auto farPlayer = Player(host, Vector3(0, 26, 3500));
    // The far player needs its own index, or both would share one score entry and the zero below
    // could not be checked.
    farPlayer->playerIndex = 1;
    bad->Update();
    ASSERT_FALSE(bad->inPlay);
    EXPECT_EQ(host.scores[0], 3 * 2000);
    EXPECT_EQ(nearPlayer->message, "+6000");
    EXPECT_EQ(host.scores[1], 0);
    EXPECT_TRUE(farPlayer->message.empty());
    // Out of play already: no second reward.
    bad->Update();
    EXPECT_EQ(host.scores[0], 3 * 2000);
}

TEST(BadBall, BreaksIntoTwoShellHalvesAndARingOfPuffs) {
    for (bool shrunk : {false, true}) {
        SCOPED_TRACE(shrunk);
        SceneHost host;
        auto bad = Bad(host, Vector3(10, 35, 10), Vector3());
        bad->shrunk = shrunk;
        // A message is set beforehand so that the test can see Break clear it.
        bad->SetMessage("+5");
        bad->Break();
        EXPECT_TRUE(bad->lost);
        EXPECT_TRUE(bad->message.empty());
        ASSERT_EQ(host.sounds.size(), 1u);
        EXPECT_EQ(host.sounds[0], shrunk ? "ballbreaksmall" : "ballbreak");
        // Two pieces, where a player's ball leaves three: there is no hamster to fall out.
        ASSERT_EQ(host.loose.size(), 2u);
        for (int i = 0; i < 2; ++i) {
            auto* shard = dynamic_cast<BallShard*>(host.loose[static_cast<std::size_t>(i)].get());
            ASSERT_NE(shard, nullptr);
            EXPECT_EQ(shard->shardNumber, i + 1);
            EXPECT_FLOAT_EQ(shard->radius, 35.0f);
            EXPECT_FLOAT_EQ(shard->levelAbsorption, 0.01f);
        }
        // The same number of puffs as the ring that PuffRing makes for a player's ball.
        EXPECT_EQ(host.puffs.size(), 9u);
        // A shard does not break again.
        host.loose[0]->Break();
        EXPECT_EQ(host.loose.size(), 2u);
    }
}

TEST(ChromeBall, KeepsRollingAndFadesOutAfterBreaking) {
    SceneHost host;
    AddFloor(host.level);
    host.level.ComputeBoxes();
    ChromeBall chrome(&host);
    chrome.radius = 27.0f;
    chrome.position = Vector3(0, 27, 0);
    // A new chrome ball passes through the level for its first 50 ticks. Clearing the timer lets
    // this one roll on the floor from the start.
    chrome.noLevelCollisionTimer = 0;
    chrome.SetVelocity(Vector3(0.5f, 0, 0.5f));
    for (int tick = 0; tick < 100; ++tick) {
        chrome.Update();
        // The start speed is only about 0.71, so the ball has to bring itself up to about 3 in its
        // first Update and hold that without any steering.
        ASSERT_GE(chrome.body.velocity.Length(), 2.9f) << "tick " << tick;
    }
    EXPECT_NEAR(chrome.position.y, 27.0f, 1.0f) << "rolled on the floor";
    EXPECT_NEAR(chrome.GravityFactor(), 5.0f, 1e-4f);

    chrome.Break();
    // Breaking does not remove the ball at once; it only starts the fade just below full alpha.
    EXPECT_FLOAT_EQ(chrome.alpha, 0.99f);
    int ticks = 0;
    // The limit of 200 ends the loop if the fade never finishes, and the tick count below then
    // reports the failure.
    while (!chrome.lost && ticks < 200) {
        chrome.Update();
        ++ticks;
    }
    // After 49 ticks 0.99 - 0.98 leaves 0.01, so the fiftieth tick is the first to reach zero or
    // less.
    EXPECT_EQ(ticks, 50);  // 0.99 - 0.02 per tick
    EXPECT_LT(chrome.position.y, 0.0f) << "its colliders were detached: it fell through the floor";
}

TEST(ChromeBall, FallsThroughTheLevelDuringItsStartGrace) {
    SceneHost host;
    AddFloor(host.level);
    host.level.ComputeBoxes();
    ChromeBall chrome(&host);
    chrome.radius = 27.0f;
    // The ball starts with its bottom 33 above the floor. Resting on it would mean a height of 27,
    // so a lower value after 40 ticks, still within the grace of 50, shows that it went through.
    chrome.position = Vector3(0, 60, 0);
    EXPECT_EQ(chrome.noLevelCollisionTimer, 50);
    for (int tick = 0; tick < 40; ++tick) chrome.Update();
    EXPECT_LT(chrome.position.y, 27.0f);
}

TEST(PathBall, SteersAlongItsPathAtReducedForce) {
    SceneHost host;
    AddFloor(host.level);
    host.level.ComputeBoxes();
    WorldPath path;
    path.name = "BallPath";
    path.AddPoint(0, 0);
    path.AddPoint(500, 0);
    path.AddPoint(1000, 0);
    path.Fit();
    PathBall ball(&host, &path);
    // The ball starts 100 to the side of the path, so the steering direction has a part across it
    // as well as along it.
    ball.position = Vector3(0, 27, 100);
    host.balls.push_back(&ball);
    EXPECT_EQ(ball.colour, (std::array<float, 4>{0, 0, 1, 1}));
    ball.Update();
    EXPECT_FLOAT_EQ(ball.maxSpeed, 4.0f);
    // One Update moves the parameter by 0.12, and the steering aims at the new point, not at the
    // one where the tick began.
    EXPECT_FLOAT_EQ(ball.pathParameter, 0.12f);
    const Vector3 point = path.PointAt(0.12f);
    Vector3 want(point.x - ball.position.x, 0, point.z - ball.position.z);
    // Only the direction is compared, so both vectors are brought to length 1. The y part is left
    // at 0 because the steering is flat.
    want.SetLength(1.0f);
    Vector3 got = ball.steeringForce;
    EXPECT_FLOAT_EQ(got.y, 0.0f);
    got.SetLength(1.0f);
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
    // Out of play it stops following.
    ball.inPlay = false;
    // In this second Update the parameter must stay at 0.12. A ball still following its path would
    // have moved it on.
    ball.Update();
    EXPECT_FLOAT_EQ(ball.pathParameter, 0.12f);
}

TEST_F(BallScene, BadBallIsDrawnWhenInViewAndCountsTheViewsThatSawIt) {
    stage.splitViews = 2;
    auto bad = std::make_unique<BadBall>(&host);
    bad->Init();
    // This ball is made by hand and not by the fixture's helper, so it has to be given the stage,
    // without which nothing is drawn.
    bad->look.stage = &stage;
    bad->position = Vector3(0, 35, 0);
    NextFrame();
    bad->Draw();
    EXPECT_EQ(MeshCount("Meshes\\8Ball"), 1);
    EXPECT_EQ(SpriteDraws("ballborder.png").size(), 1u);
    // Being drawn in view sets the counter to 3 here, with two split views. The end of this test
    // counts it down from that value.
    EXPECT_EQ(bad->activeCounter, 3);
    EXPECT_FALSE(meshDraws[0].tintOn);
    const Matrix& m = meshDraws[0].matrix;
    // The bad ball's radius of 35 over 27 gives a scale of about 1.296.
    EXPECT_NEAR(Vector3(m._11, m._12, m._13).Length(), 35.0f / 27.0f, 1e-4f);

    // The sized form is tinted yellow and lit fully.
    bad->sized = true;
    NextFrame();
    bad->Draw();
    ASSERT_EQ(meshDraws.size(), 1u);
    EXPECT_TRUE(meshDraws[0].tintOn);
    EXPECT_FLOAT_EQ(meshDraws[0].tint.g, 1.0f);
    EXPECT_FLOAT_EQ(meshDraws[0].tint.b, 0.0f);
    // The ambient light is white during the mesh draw only. The mask ignores the top byte, so just
    // the colour is compared.
    EXPECT_EQ(meshDraws[0].state.ambient & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_EQ(graphics->Device()->State().ambient & 0xFFFFFFu, 0u) << "ambient back to black";
    EXPECT_FALSE(graphics->tintOn);

    // However far it has rolled, its number (the model's +Z side) faces the camera.
    for (const Vector3& eye : {Vector3(0, 800, -900), Vector3(700, 600, 200)}) {
        LookFrom(eye, Vector3(0, 35, 0));
        // The plain form is restored, and the ball keeps rolling from where the last camera left
        // it, so the second round starts with an orientation already turned.
        bad->sized = false;
        for (int tick = 0; tick < 30; ++tick) {
            bad->position = bad->position + Vector3(3, 0, 1);
            // Update is not run here, so the rolling has to be passed on by hand for each step.
            bad->look.AfterTick(bad->position, false);
        }
        NextFrame();
        bad->Draw();
        ASSERT_EQ(meshDraws.size(), 1u);
        const Matrix& f = meshDraws[0].matrix;
        // The third matrix row is where the model's +Z axis ends up. Scaling it to length 1
        // removes the ball's size.
        Vector3 front(f._31, f._32, f._33);
        front.SetLength(1.0f);
        Vector3 toEye = eye - bad->position;
        toEye.SetLength(1.0f);
        // A cosine above 0.99 allows about 8 degrees between the number and the line to the eye.
        EXPECT_GT(front.x * toEye.x + front.y * toEye.y + front.z * toEye.z, 0.99f);
    }

    // Out of view: nothing drawn, the counter runs down to 0.
    LookFrom(Vector3(0.0f, 400.0f, -800.0f), Vector3(0.0f, 0.0f, 0.0f));
    bad->position = Vector3(0, 35, -5000);
    // Each unseen frame takes one off the 3 left by the last visible one. The second 0 checks that
    // the counter stops there and does not go negative.
    for (int expected : {2, 1, 0, 0}) {
        NextFrame();
        bad->Draw();
        EXPECT_TRUE(meshDraws.empty());
        EXPECT_EQ(bad->activeCounter, expected);
    }
}

TEST_F(BallScene, PathBallIsTheFunBallWithARim) {
    // The path may be null as long as the ball is only drawn.
    PathBall ball(&host, nullptr);
    ball.look.stage = &stage;
    ball.radius = 35.0f;
    NextFrame();
    ball.Draw();
    EXPECT_EQ(MeshCount("Meshes\\FunBall"), 1);
    EXPECT_EQ(MeshCount("Meshes\\8Ball"), 0);
    EXPECT_EQ(SpriteDraws("ballborder.png").size(), 1u);
}

TEST_F(BallScene, ChromeBallIsABillboardWithAFlatShadowWhenAboveTheFloor) {
    ChromeBall chrome(&host);
    chrome.look.stage = &stage;
    stage.floorHeight = 10.0f;
    // The shadow lies at 22, which is the floor height of 10 plus 12. A ball at 22.5 still has one
    // and a ball at exactly 22 does not, so the comparison is strict.
    const struct {
        float y;
        std::size_t shadows;
    } cases[] = {{100.0f, 1}, {22.5f, 1}, {22.0f, 0}, {5.0f, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        chrome.position = Vector3(30, c.y, 40);
        NextFrame();
        // Both passes run in the same frame, so the shadow and the billboard are found in one
        // recording.
        chrome.DrawUnder();
        chrome.Draw();
        const auto shadows = SpriteDraws("chromeshadow.png");
        ASSERT_EQ(shadows.size(), c.shadows);
        if (c.shadows == 1) {
            for (const auto& v : shadows[0]->world) EXPECT_FLOAT_EQ(v.y, 22.0f);
            EXPECT_NEAR(QuadCentre(*shadows[0]).x, 30.0f, 1e-4f);
        }
        // The billboard itself does not depend on the height, so it is drawn once even in the rows
        // without a shadow.
        ASSERT_EQ(SpriteDraws("chrome.png").size(), 1u);
        EXPECT_NEAR(QuadCentre(*SpriteDraws("chrome.png")[0]).y, c.y, 1e-3f);
    }
}

}  // namespace
