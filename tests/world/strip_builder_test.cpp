// StripBuilder: every face is drawn exactly once, with its own winding; seams stay apart; bad input fails.
#include "world/strip_builder.h"

#include <algorithm>
#include <map>

#include <gtest/gtest.h>

using namespace meshfile;

namespace {

MeshVertex P(float x, float z, float u = 0) { return {x, 0, z, 0, 1, 0, u, 0}; }

// A w x h grid of quads, two triangles each, all wound the same way; cells where skip(i, j) is true are holes.
template <typename Skip>
std::vector<AseFace> Grid(int w, int h, Skip skip) {
    std::vector<AseFace> faces;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            if (skip(i, j)) continue;
            MeshVertex a = P(float(i), float(j)), b = P(float(i + 1), float(j)), c = P(float(i), float(j + 1)),
                       d = P(float(i + 1), float(j + 1));
            faces.push_back({a, c, b});
            faces.push_back({b, c, d});
        }
    return faces;
}

using Key = std::array<float, 9>;

// A face as a key that is the same for every rotation of its corners (the winding is kept).
Key CanonicalFace(const MeshVertex& a, const MeshVertex& b, const MeshVertex& c) {
    std::array<Key, 3> rotations = {Key{a.x, a.z, a.u, b.x, b.z, b.u, c.x, c.z, c.u},
                                    Key{b.x, b.z, b.u, c.x, c.z, c.u, a.x, a.z, a.u},
                                    Key{c.x, c.z, c.u, a.x, a.z, a.u, b.x, b.z, b.u}};
    return *std::min_element(rotations.begin(), rotations.end());
}

// Checks that the strips draw exactly the given faces, each once, with the face's winding (odd strip
// triangles are drawn reversed).
void ExpectSameFaces(const std::vector<std::vector<MeshVertex>>& strips, const std::vector<AseFace>& faces) {
    std::map<Key, int> expected, drawn;
    for (const AseFace& f : faces) ++expected[CanonicalFace(f[0], f[1], f[2])];
    for (const auto& strip : strips) {
        ASSERT_GE(strip.size(), 3u);
        for (std::size_t i = 0; i + 2 < strip.size(); ++i) {
            if (i % 2 == 0)
                ++drawn[CanonicalFace(strip[i], strip[i + 1], strip[i + 2])];
            else
                ++drawn[CanonicalFace(strip[i + 1], strip[i], strip[i + 2])];
        }
    }
    EXPECT_EQ(drawn, expected);
}

}  // namespace

TEST(StripBuilder, StripsDrawEveryFaceOnceWithItsWinding) {
    struct Case {
        const char* what;
        std::vector<AseFace> faces;
        std::size_t maxStrips;
    };
    const Case cases[] = {
        {"one triangle", Grid(1, 1, [](int, int) { return false; }), 1},
        {"a row of quads", Grid(6, 1, [](int, int) { return false; }), 1},
        {"a grid", Grid(8, 5, [](int, int) { return false; }), 20},
        {"a grid with holes", Grid(9, 7, [](int i, int j) { return (i * 7 + j * 3) % 5 == 0; }), 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StripBuildResult result = StripBuilder::Build(c.faces);
        ASSERT_TRUE(result.ok);
        ExpectSameFaces(result.strips, c.faces);
        EXPECT_LE(result.strips.size(), c.maxStrips);
        for (const auto& strip : result.strips) EXPECT_LE(strip.size(), c.faces.size() + 2);
    }
}

TEST(StripBuilder, VerticesThatDifferOnlyInTextureStayApart) {
    MeshVertex a = P(0, 0), b = P(1, 0), c = P(0, 1), d = P(1, 1);
    std::vector<AseFace> joined = {{a, c, b}, {b, c, d}};
    StripBuildResult one = StripBuilder::Build(joined);
    ASSERT_TRUE(one.ok);
    EXPECT_EQ(one.strips.size(), 1u);

    // The second triangle's copies of b and c carry other texture coordinates: no shared edge.
    std::vector<AseFace> seam = {{a, c, b}, {P(1, 0, 0.5f), P(0, 1, 0.5f), d}};
    StripBuildResult two = StripBuilder::Build(seam);
    ASSERT_TRUE(two.ok);
    EXPECT_EQ(two.strips.size(), 2u);
    ExpectSameFaces(two.strips, seam);
}

TEST(StripBuilder, ANeighbourHoldingAllThreeVerticesFailsTheWinding) {
    MeshVertex a = P(0, 0), b = P(1, 0), c = P(0, 1);
    std::vector<AseFace> doubled = {{a, c, b}, {a, c, b}};
    StripBuildResult result = StripBuilder::Build(doubled);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.windingFailure);
    EXPECT_EQ(result.windingIndices[3], 0);
    EXPECT_EQ(result.windingIndices[4], 1);
    EXPECT_EQ(result.windingIndices[5], 2);
}
