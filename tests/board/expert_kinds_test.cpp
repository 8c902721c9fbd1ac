// The Expert race's kinds on their own (no board): the hammer's cycle and zone, the break bridge's fall, the
// fan's blow triangle and the judge's score text.
#include <gtest/gtest.h>

#include <cmath>

#include "board/machinery/fans.h"
#include "board/machinery/hammer.h"
#include "board/machinery/judges.h"
#include "board/machinery/saws.h"

namespace {

// Runs five kinds of machinery by hand and reads their fields afterwards. Hammer, bridge, fan and
// bell take a command first (such as Call, Crack, Activate or Ring) and are then carried on by
// updates alone, while the zone and blow tests ask about points without any update. The hammer
// tests share kZone, whose corners 1 and 2 end the diagonal that splits the rectangle into two
// triangles.
const Vector3 kZone[4] = {{0, 0, 0}, {600, 0, 0}, {0, 0, 800}, {600, 0, 800}};

TEST(HammerKind, ChasingStrikesAfter38TicksThenEvery72)
{
    Hammer hammer(nullptr, {300, 0, 400}, nullptr, kZone, {300, 0, 700});
    hammer.Call();
    hammer.Chase();
    int firstStrike = -1, secondStrike = -1;
    for (int tick = 1; tick <= 200 && secondStrike < 0; ++tick) {
        const int before = hammer.state;
        hammer.Update();
        // A strike is the step from state 1 to 2. The conditional picks the variable to assign:
        // the first strike fills firstStrike, the next secondStrike, which ends the loop at tick
        // 38 + 72 = 110.
        if (before == 1 && hammer.state == 2) (firstStrike < 0 ? firstStrike : secondStrike) = tick;
    }
    EXPECT_EQ(firstStrike, 38);
    EXPECT_EQ(secondStrike - firstStrike, 72);
    EXPECT_EQ(hammer.depth, 0) << "a chasing hammer rises fully";
}

TEST(HammerKind, CalledHammerWaitsBelowItsPlaceAndHiddenOneStaysDown)
{
    Hammer hidden(nullptr, {0, 0, 0}, nullptr, kZone, {});
    Hammer called(nullptr, {0, 0, 0}, nullptr, kZone, {});
    // Call alone lifts the hammer from the hidden depth of 1000 to 135; it takes Chase as well to
    // bring it to 0 and make it swing.
    called.Call();
    for (int tick = 0; tick < 200; ++tick) {
        hidden.Update();
        called.Update();
    }
    EXPECT_EQ(hidden.depth, 1000);
    EXPECT_EQ(called.depth, 135);
    EXPECT_EQ(called.state, 0) << "called but not chasing: no swing";
    called.Call();
    EXPECT_FALSE(called.hidden);
}

// (300, 400) lies on the diagonal the two triangles share, and points on an edge are outside.
TEST(HammerKind, ZoneIsTheTwoTriangles)
{
    const Hammer hammer(nullptr, {0, 0, 0}, nullptr, kZone, {});
    struct Case {
        float x, z;
        bool in;
    };
    // x / 600 + z / 800 tells the side of the diagonal: (250, 400) gives 0.92, in the first
    // triangle, (50, 750) gives 1.02, in the second, and (300, 400) gives exactly 1.
    for (const Case& c : {Case{250, 400, true}, Case{300, 400, false}, Case{50, 750, true}, Case{550, 50, true}, Case{-10, 400, false},
                          Case{300, 900, false}, Case{700, 400, false}}) {
        EXPECT_EQ(hammer.InZone(c.x, c.z), c.in) << c.x << ", " << c.z;
    }
}

TEST(BreakBridgeKind, CrackedBridgeHangsThenFallsAwayTiltingBySign)
{
    for (float sign : {1.0f, -1.0f}) {
        BreakBridge bridge(nullptr, {0, 0, 0}, 0.0f, nullptr);
        bridge.sign = sign;
        EXPECT_FALSE(bridge.Update()) << "an uncracked bridge rests";
        bridge.Crack();
        EXPECT_FLOAT_EQ(bridge.position.y, -6.0f);
        EXPECT_FLOAT_EQ(bridge.tilt, sign * -10.0f);
        for (int tick = 0; tick < 49; ++tick) ASSERT_TRUE(bridge.Update());
        EXPECT_FLOAT_EQ(bridge.position.y, -6.0f) << "it hangs while the timer runs";
        int ticks = 0;
        while (bridge.Update() && ticks < 10000) ++ticks;
        EXPECT_LT(ticks, 10000);
        EXPECT_LT(bridge.position.y, -20000.0f);
        // Multiplying by sign lets one check serve both directions: with sign -1 the tilt starts
        // at +10 and grows, and its product drops below -10.
        EXPECT_LT(bridge.tilt * sign, -10.0f) << "it keeps tipping its own way";
    }
}

TEST(FanKind, BlowTriangleLiesInFrontOfTheFanAndTurnsWithIt)
{
    const Fan straight(nullptr, {1000, 0, 0}, 0.0f);
    EXPECT_TRUE(straight.InBlow(1000 - 300, 0));
    EXPECT_TRUE(straight.InBlow(1000 + 300, 0)) << "the triangle reaches a little behind the fan";
    EXPECT_FALSE(straight.InBlow(1000 + 500, 0));
    EXPECT_FALSE(straight.InBlow(1000 - 300, 700));
    EXPECT_NEAR(straight.direction.x, -1.0f, 1e-4f);
    const Fan turned(nullptr, {0, 0, 0}, 90.0f);
    EXPECT_NEAR(std::fabs(turned.direction.z), 1.0f, 1e-4f);
    EXPECT_NEAR(turned.direction.x, 0.0f, 1e-4f);
    // The sign of direction.z is left open above, so the points are built from direction itself:
    // 300 along it is inside, 500 against it is outside.
    EXPECT_TRUE(turned.InBlow(turned.direction.x * 300, turned.direction.z * 300));
    EXPECT_FALSE(turned.InBlow(-turned.direction.x * 500, -turned.direction.z * 500));
}

TEST(FanKind, ActivatedFanRisesAndSpinsUpSlowOneIsHeld)
{
    Fan fan(nullptr, {0, 0, 0}, 0.0f);
    Fan slow(nullptr, {0, 0, 0}, 0.0f);
    slow.slow = true;
    fan.Activate(false);
    slow.Activate(false);
    for (int tick = 0; tick < 100; ++tick) {
        fan.Update();
        slow.Update();
    }
    EXPECT_EQ(fan.depth, 0.0f);
    EXPECT_GT(fan.bladeSpeed, 20.0f);
    EXPECT_LE(slow.bladeSpeed, 8.0f);
    fan.Stop();
    int ticks = 0;
    while (!fan.off && ticks < 2000) {
        fan.Update();
        ++ticks;
    }
    EXPECT_TRUE(fan.off);
    EXPECT_EQ(fan.depth, 500.0f);
}

TEST(JudgeKind, ScoreWithoutJitterIsClampedToTheCard)
{
    struct Case {
        int n;
        const char* shown;
    };
    for (const Case& c : {Case{8, "8"}, Case{-3, "0"}, Case{14, "10"}, Case{10, "10"}}) {
        Judge judge(nullptr, {0, 0, 0}, nullptr, nullptr);
        judge.SetScore(c.n);
        EXPECT_EQ(judge.score, c.shown) << c.n;
    }
}

TEST(BellKind, RingSwingsAndDiesAway)
{
    Bell bell(nullptr, {0, 0, 0});
    bell.Ring();
    EXPECT_FLOAT_EQ(bell.swing, 1.0f);
    for (int tick = 0; tick < 150; ++tick) bell.Update();
    // A swing that merely shrank by a factor would fail here: 0.9^150 is still about 1e-7, and
    // this comparison with 0 allows no such remainder.
    EXPECT_FLOAT_EQ(bell.swing, 0.0f);
}

}  // namespace
