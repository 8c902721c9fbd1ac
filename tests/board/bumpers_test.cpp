// Bumpers: the kick's velocity rule, the number a region names, and the glow's fade.
#include "board/machinery/bumpers.h"

#include <gtest/gtest.h>

#include "world/mesh_world.h"

namespace {

TEST(Bumpers, KickFlattensMultipliesAndHoldsTheSpeedWithinItsLimits) {
    // The three numbers are the multiplier, the lowest speed and the highest speed.
    const BumperKickRule beginner{4.0f, 5.0f, 10.0f};
    struct Case {
        const char* what;
        Vector3 velocity;
        Vector3 want;
    };
    // The vertical part goes first, then the speed is multiplied and limited: {3, 0, 4} has speed
    // 5, times four is 20, held to 10 gives {6, 0, 8}. A ball falling straight down has no
    // direction left, so the lowest speed is not applied.
    const std::vector<Case> cases = {
        {"a slow touch is raised to the lowest speed", {0.5f, 3.0f, 0.0f}, {5.0f, 0.0f, 0.0f}},
        {"within the limits: four times, vertical dropped", {1.5f, -2.0f, 0.0f}, {6.0f, 0.0f, 0.0f}},
        {"a fast ball is held to the highest", {3.0f, 0.0f, 4.0f}, {6.0f, 0.0f, 8.0f}},
        {"a ball moving straight down stays at rest", {0.0f, -7.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vector3 got = BumperKickVelocity(c.velocity, beginner);
        EXPECT_NEAR(got.x, c.want.x, 1e-4f);
        EXPECT_NEAR(got.y, c.want.y, 1e-4f);
        EXPECT_NEAR(got.z, c.want.z, 1e-4f);
    }
}

TEST(Bumpers, TheRegionNameGivesTheBumperNumber) {
    // Digits are read up to the first other character. 0 stands for no number, and Light ignores
    // it.
    const std::vector<std::pair<std::string, int>> cases = {
        {"N:BUMPER3", 3}, {"N:BUMPER12", 12}, {"n:bumper7(NOSHADOW)", 7}, {"N:BUMPER", 0},
        {"N:BUMPERX", 0}, {"N:BUMP", 0},       {"", 0},
    };
    for (const auto& [name, number] : cases) {
        EXPECT_EQ(BumperNumber(name), number) << name;
    }
}

TEST(Bumpers, AGlowFadesOutOverTwentyTicksAndOnlyGatheredNumbersLight) {
    BumperSet set;
    MeshWorld world(nullptr);
    set.Gather(world, 4);
    ASSERT_EQ(set.Count(), 4);
    set.Light(2);
    set.Light(5);  // not gathered: nothing
    set.Light(0);
    EXPECT_EQ(set.Glow(2), 1.0f);
    EXPECT_EQ(set.Glow(5), 0.0f);
    int ticks = 0;
    // The limit of 100 ends the loop even if the glow never reaches zero.
    while (set.Glow(2) > 0.0f && ticks < 100) {
        set.Decay();
        ++ticks;
    }
    // One tick of slack allows for rounding in the repeated subtraction.
    EXPECT_NEAR(ticks, 20, 1);
    EXPECT_EQ(set.Glow(1), 0.0f) << "never below zero, never lit";
}

}  // namespace
