// Ball physics on small worlds built in code: speed cap, the uphill and downhill gravity rules, falling out,
// dizziness after a long drop, crushing, and the safe-spot rules of Respawn.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ball/ball.h"
#include "ball/ball_host.h"
#include "ball/null_ball_host.h"
#include "world/collision_mesh.h"

namespace {

// A board stand-in: a collision tree, the balls, safe spots, and a record of what the balls reported.
class FakeHost : public NullBallHost {
public:
    // The getters hand out the host's own members, so a test can add floors, balls or spots after
    // a ball was built and the ball still sees them.
    const CollisionMesh* LevelCollision() const override { return &level; }
    const std::vector<Ball*>& Balls() const override { return balls; }
    const std::vector<SafeSpot>& SafeSpots() const override { return spots; }
    int PlayerCount() const override { return players; }
    // Keeps a name for each report, so a region touched in several collide passes appears several
    // times.
    void OnRegion(Ball&, const TouchRecord& touch) override { regions.push_back(touch.object->name); }
    void OnFallingOut(Ball&) override { ++fallingOutCalls; }
    void OnBallBroken(Ball&) override { ++broken; }
    void AddLooseBall(std::unique_ptr<Ball> ball) override { loose.push_back(std::move(ball)); }
    // Returns the scaled amount, which is also what the ball shows: a base of 500 is entered as
    // 1000 and read as "+1000". The player must be 0 to 3, as a negative number would turn into a
    // huge index.
    int AddScore(int player, int base) override {
        scores[static_cast<std::size_t>(player)] += 2 * base;  // skill scale 2
        return 2 * base;
    }
    void CountDizzy(int) override { ++dizzyCount; }
    void CountLostBall(int) override { ++lostCount; }
    void PlaySound(std::string_view name, const Vector3&, float) override { sounds.emplace_back(name); }
    // With a scale of 0 each point lands on (400, 300) and can never leave the screen. With 1, a
    // ball at y = -1000 shows at 1300, far below it.
    ScreenPoint ToScreen(const Vector3& p) const override {
        ScreenPoint s;
        s.x = 400.0f + p.x;
        s.y = 300.0f - p.y * screenScale;
        return s;
    }

    CollisionMesh level;
    // Not owned: the tests keep these balls alive themselves, while the pieces in loose belong to
    // the host.
    std::vector<Ball*> balls;
    std::vector<SafeSpot> spots;
    std::vector<std::unique_ptr<Ball>> loose;
    std::vector<std::string> regions;
    std::vector<std::string> sounds;
    int players = 1;
    int fallingOutCalls = 0;
    int broken = 0;
    int dizzyCount = 0;
    int lostCount = 0;
    float screenScale = 0.0f;  // 0: every point shows at the screen's centre
    std::array<int, 4> scores{};
};

// A player's ball as the board sets it up.
std::unique_ptr<Ball> PlayerBall(FakeHost& host, int player, const Vector3& at) {
    auto ball = std::make_unique<Ball>(&host);
    ball->playerIndex = player;
    ball->radius = 26.0f;
    ball->maxSpeed = 5.0f;
    ball->forceScale = 1.05f;
    ball->levelAbsorption = 0.5f;
    ball->ballAbsorption = 0.1f;
    ball->position = at;
    // The last ground position is the reference for respawning, so it has to agree with the start
    // and must not stay at its default.
    ball->lastGroundPosition = at;
    ball->Init();
    host.balls.push_back(ball.get());
    return ball;
}

// A square of half size h at height y, made of two triangles with the same turning sense so that
// both face up. The caller computes the boxes afterwards.
void AddFloor(CollisionObject& object, float h, float y) {
    object.AddFace({-h, y, -h}, {-h, y, h}, {h, y, -h});
    object.AddFace({h, y, -h}, {-h, y, h}, {h, y, h});
}

// A plane through the origin tilted by `degrees` about z, falling toward +x; normal (sin a, cos a, 0).
void AddRamp(CollisionObject& object, float h, float degrees) {
    const float a = degrees * 3.14159265f / 180.0f;
    // Here x is measured along the slope. The dot product with the normal, x cos a sin a - x sin a
    // cos a, is 0, so all the points lie in the plane.
    auto at = [&](float x, float z) { return Vector3(x * std::cos(a), -x * std::sin(a), z); };
    object.AddFace(at(-h, -h), at(-h, h), at(h, -h));
    object.AddFace(at(h, -h), at(-h, h), at(h, h));
}

// The vertical part is left out, so small bounces and gravity do not count against the speed
// checks.
float HorizontalSpeed(const Ball& ball) { return std::hypot(ball.body.velocity.x, ball.body.velocity.z); }

TEST(BallMotion, SteeringOnFlatGroundReachesTheSpeedCapWhileAFasterBallKeepsItsSpeed) {
    FakeHost host;
    AddFloor(host.level.AddObject("floor"), 20000, 0);
    host.level.ComputeBoxes();

    auto steered = PlayerBall(host, 0, {0, 26.0f, 0});
    float fastest = 0.0f;
    for (int tick = 0; tick < 400; ++tick) {
        // The force is asked for again before each Update, just as a held key would do.
        steered->Steer(1, 0, 0);
        steered->Update();
        fastest = std::max(fastest, HorizontalSpeed(*steered));
    }
    // The cap is checked against the highest speed seen on the way, so a short overshoot would
    // also fail.
    EXPECT_LE(fastest, 5.0f + 1e-3f);
    EXPECT_NEAR(HorizontalSpeed(*steered), 5.0f, 0.15f);
    EXPECT_NEAR(steered->position.y, 26.0f, 0.5f);  // rolled along the floor, never left it for long

    // Takes the first ball out of the collision list so that the second one rolls alone.
    host.balls.clear();
    auto launched = PlayerBall(host, 0, {0, 26.0f, 0});
    // A speed of 8 is above the cap of 5. The cap limits what steering may add but must not cut a
    // speed that came from elsewhere.
    launched->SetVelocity({8, 0, 0});
    float previous = launched->body.velocity.Length();
    for (int tick = 0; tick < 30; ++tick) {
        launched->Steer(0, 0, 1);  // across its motion: turns it, never speeds it up
        launched->Update();
        const float speed = HorizontalSpeed(*launched);
        EXPECT_LE(speed, previous + 1e-3f) << "tick " << tick;
        previous = speed;
    }
    // Still above 6 after 30 ticks, so the ball was slowed a little by rolling but not pulled down
    // to the cap. The z speed below shows that the steering did turn it.
    EXPECT_GT(previous, 6.0f);
    EXPECT_GT(launched->body.velocity.z, 0.5f);
}

// The drawing order key grows with the distance from the far corner (100000, 100000, -100000), for balls
// anywhere on a course (where the squared distance would not fit the key).
TEST(BallMotion, TheDepthKeyOrdersBallsByTheirDistanceFromTheFarCorner) {
    FakeHost host;
    host.level.ComputeBoxes();
    // The distances to the corner are about 167,500, 173,200 and 181,400. Their squares are around
    // 3e10, beyond a 32-bit integer's limit of about 2.1e9.
    auto nearer = PlayerBall(host, 0, {5000, 0, -5000});
    auto middle = PlayerBall(host, 1, {0, 0, 0});
    auto farther = PlayerBall(host, 2, {-8000, -100, 6000});
    // The key is worked out during Update, so each ball needs one tick before the keys can be
    // compared.
    for (Ball* ball : {nearer.get(), middle.get(), farther.get()}) ball->Update();
    EXPECT_LT(nearer->depthKey, middle->depthKey);
    EXPECT_LT(middle->depthKey, farther->depthKey);
    EXPECT_GT(nearer->depthKey, 0);
}

TEST(BallMotion, UphillHalvesTheGravityFactorAndDownhillGrowsIt) {
    struct Case {
        std::string name;
        float startFactor;
        Vector3 velocity;  // along the ramp
        bool steer;
        std::vector<float> factors;  // after each tick
    };
    const float a = 20.0f * 3.14159265f / 180.0f;
    // This is a unit vector lying in the ramp, at right angles to its normal, so a speed along it
    // neither presses the ball in nor lifts it off.
    const Vector3 up(-std::cos(a), std::sin(a), 0);  // up the ramp
    // Uphill with steering the factor halves each tick, 4 to 2, 1, 0.5, and stops at 0.25. Without
    // steering the second tick gives 1.25 and not 1. Downhill it grows by half, 1 to 1.5, 2.25,
    // 3.375, and the next value, 5.06, is held at 5.
    const std::vector<Case> cases = {
        {"uphill while steering", 4.0f, up * 4.0f, true, {2.0f, 1.0f, 0.5f, 0.25f, 0.25f}},
        {"uphill without steering", 4.0f, up * 4.0f, false, {2.0f, 1.25f}},
        {"downhill", 1.0f, up * -1.0f, false, {1.5f, 2.25f, 3.375f, 5.0f, 5.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHost host;
        AddRamp(host.level.AddObject("ramp"), 5000, 20.0f);
        host.level.ComputeBoxes();
        const Vector3 normal(std::sin(a), std::cos(a), 0);
        // The centre is placed 0.01 more than the radius away from the ramp, close enough for the
        // small push below to make contact in the first tick.
        auto ball = PlayerBall(host, 0, normal * 26.01f);
        ball->SetGravityFactor(c.startFactor);
        ball->body.lastContactNormal = normal;    // already rolling on the ramp
        ball->SetVelocity(c.velocity - normal * 0.05f);  // pressed onto it so the first tick touches it
        for (std::size_t tick = 0; tick < c.factors.size(); ++tick) {
            if (c.steer) {
                // Only the horizontal part of the uphill direction is given, as a player's
                // steering has no height.
                ball->Steer(up.x, 0, 0);
            }
            ball->Update();
            EXPECT_NEAR(ball->GravityFactor(), c.factors[tick], 1e-3f) << "tick " << tick;
        }
        if (c.steer) {
            EXPECT_TRUE(ball->lowGravity);
        }
    }
}

TEST(BallMotion, AfterAHundredTicksInTheAirTheBallFallsOutAndOffScreenItIsLost) {
    struct Case {
        float screenScale;
        bool lost;
    };
    for (const Case& c : {Case{0.0f, false}, Case{1.0f, true}}) {
        SCOPED_TRACE(c.screenScale);
        FakeHost host;
        host.screenScale = c.screenScale;
        // A plain ball over an empty level touches nothing, so its time in the air simply grows
        // with each tick.
        Ball ball(&host);
        ball.position = {0, 0, 0};
        host.balls.push_back(&ball);
        for (int tick = 1; tick <= 99; ++tick) {
            ball.Update();
        }
        EXPECT_FALSE(ball.fallingOut);
        EXPECT_EQ(host.fallingOutCalls, 0);
        // Ticks 100 and 101 go past the limit, and two are run so that a second call of
        // OnFallingOut would show up in the count.
        ball.Update();
        ball.Update();
        EXPECT_TRUE(ball.fallingOut);
        EXPECT_EQ(host.fallingOutCalls, 1);
        // Falling out alone does not lose the ball. It must also have left the screen, which only
        // the row with scale 1 allows.
        EXPECT_EQ(ball.lost, c.lost);
    }
}

TEST(BallMotion, ALongDropMakesThePlayerDizzyAndUnsteerableForTwentyTicks) {
    struct Case {
        float height;  // of the ball's bottom above the floor, in radii
        bool dizzy;
    };
    for (const Case& c : {Case{2.0f, false}, Case{6.0f, true}}) {
        SCOPED_TRACE(c.height);
        FakeHost host;
        AddFloor(host.level.AddObject("floor"), 5000, 0);
        host.level.ComputeBoxes();
        // The height counts from the ball's bottom, so one radius is added: 6 radii put the centre
        // at 26 * 7 = 182.
        auto ball = PlayerBall(host, 0, {0, 26.0f * (1.0f + c.height), 0});
        int tick = 0;
        // Runs until the landing. The test on tick is needed because the air time is still 0
        // before the first Update and the loop would not start.
        while (ball->body.airtime > 0.0f || tick == 0) {
            ball->Update();
            // Counts the tick and also ends the test if the ball never lands.
            ASSERT_LT(++tick, 200);
        }
        EXPECT_EQ(ball->dizzyTimer > 0, c.dizzy);
        EXPECT_EQ(host.dizzyCount, c.dizzy ? 1 : 0);
        if (!c.dizzy) {
            continue;
        }
        EXPECT_EQ(ball->dizzyTimer, 100);
        EXPECT_EQ(ball->fallCounter, 0);
        EXPECT_GE(ball->dizzyHold, 75);
        // Counts the ticks in which Steer had no effect, told by a force that stays at 0. The
        // force must be read before Update, because the expected value uses the speed at the
        // moment of steering.
        int ignored = 0;
        for (int t = 0; t < 30; ++t) {
            ball->Steer(1, 0, 0);
            if (ball->steeringForce.x == 0.0f) {
                ++ignored;
            } else {
                // Steering comes back at a quarter of the force.
                const float full = (ball->body.velocity.Length() / 5.0f * 0.1f + 1.0f) * 1.05f * 1.5f;
                // At rest the full force is 1 * 1.05 * 1.5 = 1.575, so a dizzy ball gets about
                // 0.394. At speed 5 the first factor becomes 1.1 and the quarter about 0.433.
                EXPECT_NEAR(ball->steeringForce.x, 0.25f * full, 1e-4f);
            }
            ball->Update();
        }
        EXPECT_EQ(ignored, 20);
    }
}

TEST(BallCrush, ABallCrushedByOneMoreThanOneOverPointSevenItsSizeBreaksIntoShardsThatFade) {
    struct Case {
        std::string name;
        float otherRadius;
        bool otherBreaks;
        bool selfBreaks;
    };
    // The larger ball crushes when the smaller radius is below 0.7 of its own. For this ball of 26
    // the limit is 18.2, so 13 breaks and 19 does not. Against 40 the limit is 28, so the 26
    // breaks itself.
    const std::vector<Case> cases = {
        {"a much smaller ball is crushed", 13.0f, true, false},
        {"a ball just above 0.7 of the size survives", 19.0f, false, false},
        {"running into a much larger ball breaks this one", 40.0f, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHost host;
        auto self = PlayerBall(host, 0, {0, 0, 0});
        auto other = std::make_unique<Ball>(&host);
        other->radius = c.otherRadius;
        other->position = {26.0f + std::max(26.0f, c.otherRadius) + 5.0f, 0, 0};
        host.balls.push_back(other.get());
        self->SetVelocity({10, 0, 0});
        // Contact and breaking both have to happen within this single tick.
        self->Update();
        EXPECT_EQ(other->lost, c.otherBreaks);
        EXPECT_EQ(self->lost, c.selfBreaks);
        // Three pieces come from whichever ball breaks, and none if both survive.
        EXPECT_EQ(host.loose.size(), (c.otherBreaks || c.selfBreaks) ? 3u : 0u);
        if (c.otherBreaks) {
            // The host doubles the base, so 1000 here means that the ball asked for 500.
            EXPECT_EQ(host.scores[0], 1000);
            EXPECT_EQ(self->message, "+1000");
        } else {
            EXPECT_EQ(host.scores[0], 0);
        }
        if (host.loose.empty()) {
            continue;
        }
        for (const auto& piece : host.loose) {
            EXPECT_TRUE(piece->shard);
            EXPECT_EQ(piece->playerIndex, -1);
        }
        EXPECT_EQ(host.loose[0]->shardNumber, 1);
        EXPECT_EQ(host.loose[2]->shardNumber, 3);
        // The shards fade out at 0.0075 per tick and are then lost.
        Ball& piece = *host.loose[0];
        // At 0.0075 per tick, 133 ticks take off 0.9975 and leave 0.0025, so the piece is barely
        // there but not yet lost.
        for (int tick = 0; tick < 133; ++tick) {
            piece.Update();
        }
        EXPECT_FALSE(piece.lost);
        // The first of these ticks uses up the rest of the alpha. The second makes the check
        // independent of whether the loss is noticed in the same tick or the next.
        piece.Update();
        piece.Update();
        EXPECT_TRUE(piece.lost);
        // The comparison is exact, so the alpha has to be held at 0 and may not end slightly below
        // it.
        EXPECT_EQ(piece.alpha, 0.0f);
        // A shard does not break again.
        const std::size_t before = host.loose.size();
        piece.Break();
        EXPECT_EQ(host.loose.size(), before);
    }
}

TEST(BallCrush, BreakAtScattersTheShardsOverTheGivenPoints) {
    FakeHost host;
    auto ball = PlayerBall(host, 0, {5, 6, 7});
    ball->BreakAt({{100, 0, 0}, {200, 0, 0}});  // a third point is missing: that shard starts at the ball
    EXPECT_TRUE(ball->lost);
    EXPECT_EQ(host.broken, 1);
    ASSERT_EQ(host.loose.size(), 3u);
    EXPECT_EQ(host.loose[0]->position, Vector3(100, 0, 0));
    EXPECT_EQ(host.loose[1]->position, Vector3(200, 0, 0));
    EXPECT_EQ(host.loose[2]->position, Vector3(5, 6, 7));
    for (const auto& piece : host.loose) {
        // The size comes from the broken ball, while the two absorption values are the shards'
        // own: the ball had 0.5 for the level and 0.1 for other balls.
        EXPECT_FLOAT_EQ(piece->radius, 26.0f);
        EXPECT_FLOAT_EQ(piece->levelAbsorption, 0.01f);
        EXPECT_FLOAT_EQ(piece->ballAbsorption, 0.5f);
        EXPECT_GT(piece->steeringForce.y, 0.0f);  // pushed up, against gravity
    }
    ASSERT_FALSE(host.sounds.empty());
    EXPECT_EQ(host.sounds.back(), "ballbreak");
}

// One choice of spot. The ground point is the same in all rows, so only the axis, the group and
// the offered spots decide the result.
struct SpotCase {
    std::string name;
    int axis;
    std::string group;
    std::vector<SafeSpot> spots;
    std::string expected;  // "" when none qualifies
};

TEST(BallRespawn, SafeSpotsFollowTheGravityAxisTheNearestWinsAndTheRulesRelaxInOrder) {
    const Vector3 ground(0, 100, 0);
    // A spot counts only if its name begins with SAFESPOT, which is why the nearest entry of the
    // first row is passed over. The group is compared without regard to case, "(a)" matching
    // "(A)". With axis 0 the low spot of the right group beats a level one of another group. With
    // axis 1, where height is measured along x, the level one wins.
    const std::vector<SpotCase> cases = {
        {"nearest plain spot", 0, "",
         {{"SAFESPOT far", {500, 100, 0}}, {"SAFESPOT near", {50, 100, 0}}, {"SAFEPOS [X] nearest", {10, 100, 0}}},
         "SAFESPOT near"},
        {"gravity axis 1 uses only [X] spots", 1, "",
         {{"SAFESPOT near", {10, 100, 0}}, {"SAFESPOT [z]", {5, 100, 0}}, {"SAFESPOT [X] far", {300, 100, 0}}},
         "SAFESPOT [X] far"},
        {"gravity axis 2 uses only [Z] spots", 2, "",
         {{"SAFESPOT [X]", {10, 100, 0}}, {"SAFESPOT [Z]", {0, 100, -300}}}, "SAFESPOT [Z]"},
        {"a spot far below the ground loses to a farther one above", 0, "",
         {{"SAFESPOT low", {0, 0, 0}}, {"SAFESPOT high", {900, 100, 0}}}, "SAFESPOT high"},
        {"only low spots: the height rule goes", 0, "", {{"SAFESPOT low", {0, 0, 0}}}, "SAFESPOT low"},
        {"the group holds while the height rule goes (axis 0)", 0, "(a)",
         {{"SAFESPOT (A)", {0, 0, 0}}, {"SAFESPOT (B)", {20, 100, 0}}}, "SAFESPOT (A)"},
        {"the group goes first (axis 1)", 1, "(a)",
         {{"SAFESPOT [X] (A)", {-300, 100, 0}}, {"SAFESPOT [X] (B)", {200, 100, 0}}}, "SAFESPOT [X] (B)"},
        {"no spot for the axis at all", 1, "", {{"SAFESPOT", {0, 100, 0}}}, ""},
    };
    for (const SpotCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHost host;
        host.spots = c.spots;
        auto ball = PlayerBall(host, 0, ground);
        // The axis is set after the ball is made and before Respawn, which uses it to choose the
        // spots and the direction of the lift.
        ball->SetGravityAxis(c.axis);
        ball->lastGroundPosition = ground;
        ball->respawnGroup = c.group;
        // The ball starts out lost so that a successful respawn can be seen to clear the flag and
        // a failed one to leave it.
        ball->lost = true;
        const bool placed = ball->Respawn();
        // The loss is counted once even when no spot is found.
        EXPECT_EQ(host.lostCount, 1);
        if (c.expected.empty()) {
            EXPECT_FALSE(placed);
            EXPECT_TRUE(ball->lost);
            continue;
        }
        ASSERT_TRUE(placed);
        Vector3 spot;
        // Finds the expected spot's position by name, so names must be unique within a row.
        for (const SafeSpot& s : c.spots) {
            if (s.name == c.expected) {
                spot = s.position;
            }
        }
        // The ball is set one radius off the spot, against its gravity: up for axis 0, toward +x
        // for axis 1 and toward -z for axis 2.
        const Vector3 lift = c.axis == 0 ? Vector3(0, 26, 0) : c.axis == 1 ? Vector3(26, 0, 0) : Vector3(0, 0, -26);
        EXPECT_EQ(ball->position, spot + lift);
        EXPECT_FALSE(ball->lost);
        // A respawned ball is not in play at once. It waits for its release and fades in from
        // alpha 0, with the respawn timer at 150.
        EXPECT_TRUE(ball->waiting);
        EXPECT_TRUE(ball->fadingIn);
        EXPECT_EQ(ball->alpha, 0.0f);
        EXPECT_EQ(ball->respawnTimer, 150);
    }
}

TEST(BallRespawn, InATwoPlayerGameASpotUnderTheOtherPlayerIsSkipped) {
    FakeHost host;
    host.players = 2;
    host.spots = {{"SAFESPOT near", {0, 100, 0}}, {"SAFESPOT next", {100, 100, 0}}};
    auto first = PlayerBall(host, 0, {0, 100, 0});
    // The second ball is only about 11 away from the near spot, which blocks it. The first ball
    // stands right on that spot, but its own position does not count against it.
    auto second = PlayerBall(host, 1, {5, 110, 0});
    first->lastGroundPosition = {0, 100, 0};
    ASSERT_TRUE(first->Respawn());
    // The next spot at (100, 100, 0) plus the lift of one radius, 26.
    EXPECT_EQ(first->position, Vector3(100, 126, 0));
}

TEST(BallRegions, TouchedRegionsGoToTheBoardOnlyWhileInPlay) {
    for (const bool inPlay : {true, false}) {
        FakeHost host;
        AddFloor(host.level.AddObject("N:GOAL"), 5000, 0);
        host.level.ComputeBoxes();
        // The ball's bottom is 4 above the floor, so the speed of 10 brings it into contact within
        // the single Update.
        auto ball = PlayerBall(host, 0, {0, 30, 0});
        ball->inPlay = inPlay;
        ball->SetVelocity({0, -10, 0});
        ball->Update();
        // One report per collide pass that touched the region.
        if (inPlay) {
            // The test asks for at least one report and checks each name, but leaves the number
            // open, since it depends on how many passes touched the floor.
            ASSERT_FALSE(host.regions.empty());
            for (const std::string& name : host.regions) {
                EXPECT_EQ(name, "N:GOAL");
            }
        } else {
            EXPECT_TRUE(host.regions.empty());
        }
    }
}

}  // namespace
