// Natural cubic spline of a WorldPath (see world_path.h).
#include "world/world_path.h"

#include <cmath>

std::vector<WorldPath::Cubic> WorldPath::FitCoordinate(const std::vector<float>& y) {
    const std::size_t n = y.size();
    std::vector<Cubic> cubics;
    if (n < 2) return cubics;
    // Second derivatives m at the points, unit spacing, m[0] = m[n-1] = 0:
    // m[i-1] + 4 m[i] + m[i+1] = 6 (y[i+1] - 2 y[i] + y[i-1]), solved by the tridiagonal (Thomas) sweep.
    std::vector<double> m(n, 0.0), c(n, 0.0), d(n, 0.0);
    // Forward sweep over the inner points only; with n = 2 it does not run, m stays zero and the
    // single cubic is a straight line.
    for (std::size_t i = 1; i + 1 < n; ++i) {
        double rhs = 6.0 * (double(y[i + 1]) - 2.0 * double(y[i]) + double(y[i - 1]));
        // Since m[0] is 0, row 1 keeps the plain diagonal 4. Row 2 gets 4 - 0.25 = 3.75, and the
        // denominator stays above 3.7 after that, so it never reaches zero.
        double denominator = 4.0 - (i > 1 ? c[i - 1] : 0.0);
        c[i] = 1.0 / denominator;
        d[i] = (rhs - (i > 1 ? d[i - 1] : 0.0)) / denominator;
    }
    // Visits i = n - 2 down to 1, because the test compares before it decrements. The first step
    // reads m[n - 1], which must still be 0.
    for (std::size_t i = n - 1; i-- > 1;) m[i] = d[i] - c[i] * m[i + 1];
    cubics.resize(n - 1);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        double y0 = y[i], y1 = y[i + 1];
        cubics[i].a = float(y0);
        // For y = 0, 1, 0 the sweep gives m[1] = -3, so segment 0 has b = 1.5, c = 0, d = -0.5 and
        // reaches 1 at its end.
        cubics[i].b = float((y1 - y0) - (2.0 * m[i] + m[i + 1]) / 6.0);
        cubics[i].c = float(m[i] / 2.0);
        cubics[i].d = float((m[i + 1] - m[i]) / 6.0);
    }
    return cubics;
}

void WorldPath::Fit() {
    std::vector<float> xs, zs;
    xs.reserve(points.size());
    zs.reserve(points.size());
    for (const Point& p : points) {
        xs.push_back(p.x);
        zs.push_back(p.z);
    }
    xCubics = FitCoordinate(xs);
    zCubics = FitCoordinate(zs);
    lengths.clear();
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        lengths.push_back(std::hypot(points[i + 1].x - points[i].x, points[i + 1].z - points[i].z));
}

Vector3 WorldPath::PointAt(float t) const {
    if (points.empty()) return {};
    // Before Fit there are no cubics, so the first point stands in for the path.
    if (points.size() == 1 || xCubics.empty()) return {points[0].x, 0.0f, points[0].z};
    const float last = float(points.size() - 1);
    if (!(t > 0.0f)) t = 0.0f;  // also catches NaN
    if (t > last) t = last;
    std::size_t segment = static_cast<std::size_t>(t);
    // At t = last the index is one past the last cubic. With three points, t = 2 becomes segment 1
    // with local 1, the end of that cubic.
    if (segment >= xCubics.size()) segment = xCubics.size() - 1;
    float local = t - float(segment);
    return {xCubics[segment].At(local), 0.0f, zCubics[segment].At(local)};
}
