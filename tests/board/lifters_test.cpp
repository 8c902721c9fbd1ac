// The step lifter: its height from the point's name, its cycle and its climb and drop of exactly its height.
#include "board/machinery/lifters.h"

#include <gtest/gtest.h>

namespace {

TEST(StepLifter, TheHeightComesFromTheNameAfterLifter) {
    struct Case {
        const char* name;
        int height;
    } cases[] = {{"LIFTER", 150}, {"LIFTER0", 150}, {"LIFTER300", 300}, {"lifter75", 75}, {"LIFTERX", 150}};
    for (const Case& c : cases) EXPECT_EQ(StepLifter::HeightOf(c.name), c.height) << c.name;
}

TEST(StepLifter, WaitsClimbsItsHeightWaitsAndDropsBackToWhereItStarted) {
    StepLifter lifter(nullptr, Vector3(0, 100, 0), 150);
    int risingAt = 0, topAt = 0, loweringAt = 0, bottomAt = 0;
    float top = 0.0f;
    for (int tick = 1; tick <= 400 && bottomAt == 0; ++tick) {
        const int before = lifter.state;
        lifter.Update();
        if (lifter.state == before) continue;
        if (lifter.state == 1) risingAt = tick;
        if (lifter.state == 2) {
            topAt = tick;
            top = lifter.position.y;
        }
        if (lifter.state == 3) loweringAt = tick;
        if (lifter.state == 0) bottomAt = tick;
    }
    EXPECT_EQ(risingAt, 60);
    EXPECT_EQ(topAt, 60 + 50);  // 150 units at three a tick
    EXPECT_FLOAT_EQ(top, 250.0f);
    EXPECT_EQ(loweringAt, topAt + 50);
    EXPECT_EQ(bottomAt, loweringAt + 25);  // six a tick
    EXPECT_FLOAT_EQ(lifter.position.y, 100.0f);
}

}  // namespace
