// The frame profile's sums, fed with frames at chosen moments.
#include "app/frame_profile.h"

#include <gtest/gtest.h>

namespace {

using Clock = FrameProfile::Clock;
using std::chrono::microseconds;

// Presents frames whose ends lie at the given milliseconds after base; each is drawn in its last 5 ms.
void Present(FrameProfile& profile, Clock::time_point base, std::initializer_list<double> endsMs,
             double measuredAtMs = -1)
{
    for (double end : endsMs) {
        const Clock::time_point at = base + microseconds(static_cast<long long>(end * 1000));
        profile.FrameDrawn(at - microseconds(5000), at, end == measuredAtMs);
    }
}

TEST(FrameProfileTest, RaceFramesLengthsAndTheFirstSecond)
{
    FrameProfile profile;
    const Clock::time_point base = Clock::now();
    Present(profile, base, {10, 20});   // frames before the race do not count in it
    profile.RaceChosen();
    // 13 ms frames, one of 20 ms inside the first second, one of 40 ms after it, and a measured frame of
    // 100 ms whose length is left out.
    Present(profile, base, {100, 113, 126, 146, 159, 1200, 1213, 1253, 1266, 1366, 1379}, 1366);
    const FrameProfile::RaceFigures race = profile.Race();
    EXPECT_EQ(race.frames, 11);
    EXPECT_NEAR(race.seconds, 1.279, 1e-6);
    EXPECT_NEAR(race.longestMs, 1041.0, 1e-6);   // the gap between 159 and 1200
    EXPECT_EQ(race.over13, 3);                   // 20 ms, the gap, 40 ms (13.0 ms is not over 13.3)
    EXPECT_NEAR(race.longestAfterFirstSecondMs, 1041.0, 1e-6);
    EXPECT_EQ(race.over30AfterFirstSecond, 2);   // the gap and the 40 ms frame
}

TEST(FrameProfileTest, LoadingAndTheChosenRaceAreReported)
{
    FrameProfile profile;
    EXPECT_EQ(profile.Race().frames, 0);
    EXPECT_EQ(profile.Race().firstFrameAfterChoiceMs, -1);
    const Clock::time_point now = Clock::now();
    profile.FrameDrawn(now, now + microseconds(1000), false);
    profile.LoadingDone();
    const std::string report = profile.Report();
    EXPECT_NE(report.find("profile: loading done"), std::string::npos) << report;
    EXPECT_NE(report.find("1 loading frames"), std::string::npos) << report;
    EXPECT_NE(report.find("profile: resident"), std::string::npos) << report;
    EXPECT_EQ(report.find("profile: race"), std::string::npos) << report;
}

}  // namespace
