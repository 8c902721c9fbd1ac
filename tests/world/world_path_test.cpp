// WorldPath: the spline passes through its points and is smooth (first and second derivatives) at them.
#include "world/world_path.h"

#include <gtest/gtest.h>

TEST(WorldPath, SplineInterpolatesAndIsSmooth) {
    WorldPath path;
    const float xs[] = {0, 100, 150, 120, 300, 310};
    const float zs[] = {0, 20, 120, 250, 260, 400};
    for (int i = 0; i < 6; ++i) path.AddPoint(xs[i], zs[i]);
    path.Fit();
    ASSERT_EQ(path.PointCount(), 6);
    for (int i = 0; i < 6; ++i) {
        Vector3 p = path.PointAt(float(i));
        EXPECT_NEAR(p.x, xs[i], 1e-3) << i;
        EXPECT_NEAR(p.z, zs[i], 1e-3) << i;
        EXPECT_EQ(p.y, 0.0f);
    }
    for (int s = 0; s + 1 < 5; ++s) {
        SCOPED_TRACE(s);
        const WorldPath::Cubic* pairs[2][2] = {{&path.CubicX(s), &path.CubicX(s + 1)},
                                               {&path.CubicZ(s), &path.CubicZ(s + 1)}};
        for (const auto& pair : pairs) {
            EXPECT_NEAR(pair[0]->At(1), pair[1]->At(0), 1e-3);
            EXPECT_NEAR(pair[0]->Slope(1), pair[1]->Slope(0), 1e-3);
            EXPECT_NEAR(pair[0]->Bend(1), pair[1]->Bend(0), 1e-3);
        }
    }
    // Natural ends: no bending at the first and last point.
    EXPECT_NEAR(path.CubicX(0).Bend(0), 0, 1e-4);
    EXPECT_NEAR(path.CubicZ(4).Bend(1), 0, 1e-4);
    // Segment lengths are straight lines; parameters outside the path are held at its ends.
    EXPECT_NEAR(path.SegmentLength(0), std::hypot(100.0f, 20.0f), 1e-3);
    EXPECT_EQ(path.PointAt(-3).x, path.PointAt(0).x);
    EXPECT_EQ(path.PointAt(99).z, path.PointAt(5).z);
}

TEST(WorldPath, ShortPaths) {
    WorldPath empty;
    empty.Fit();
    EXPECT_EQ(empty.PointAt(0.5f), Vector3());
    WorldPath single;
    single.AddPoint(4, 5);
    single.Fit();
    EXPECT_EQ(single.PointAt(0.7f), Vector3(4, 0, 5));
    WorldPath line;
    line.AddPoint(0, 0);
    line.AddPoint(10, 20);
    line.Fit();
    Vector3 mid = line.PointAt(0.5f);
    EXPECT_NEAR(mid.x, 5, 1e-5);
    EXPECT_NEAR(mid.z, 10, 1e-5);
}
