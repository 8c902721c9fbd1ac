// WorldPath: a named path of a level in the horizontal plane (x, z), with a smooth spline through its points.
//
// The parameter runs in point units: 0 is the first point, k the k-th, pointCount - 1 the last. Between two
// points each coordinate follows a cubic of the local parameter 0..1; the cubics of neighbouring segments
// meet with equal first and second derivatives (a natural spline: no bending at the two ends).
#pragma once

#include <string>
#include <vector>

#include "math/vector3.h"

class WorldPath {
public:
    struct Point {
        float x = 0, z = 0;
        bool operator==(const Point&) const = default;
    };
    struct Cubic {
        float a = 0, b = 0, c = 0, d = 0;  // a + b t + c t^2 + d t^3
        float At(float t) const { return a + t * (b + t * (c + t * d)); }
        float Slope(float t) const { return b + t * (2 * c + t * 3 * d); }
        float Bend(float t) const { return 2 * c + 6 * d * t; }
    };

    std::string name;

    void AddPoint(float x, float z) { points.push_back({x, z}); }
    // Fits the spline and the segment lengths; called after the last point is added.
    void Fit();

    int PointCount() const { return static_cast<int>(points.size()); }
    const std::vector<Point>& Points() const { return points; }
    // Straight-line length of segment i (from point i to point i + 1).
    float SegmentLength(int i) const { return lengths[static_cast<std::size_t>(i)]; }
    const Cubic& CubicX(int segment) const { return xCubics[static_cast<std::size_t>(segment)]; }
    const Cubic& CubicZ(int segment) const { return zCubics[static_cast<std::size_t>(segment)]; }

    // The path point at parameter t (held within 0 and pointCount - 1) as (x, 0, z); (0, 0, 0) for a path
    // without points.
    Vector3 PointAt(float t) const;

private:
    static std::vector<Cubic> FitCoordinate(const std::vector<float>& values);

    std::vector<Point> points;
    std::vector<float> lengths;
    std::vector<Cubic> xCubics, zCubics;
};
