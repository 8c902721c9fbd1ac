// Flag cloth: the pole stays fixed, the edges keep their segment lengths, the pennant closes to a point,
// and the shape is built once per presented frame however many flags draw it.
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/flag_cloth.h"
#include "graphics_fixture.h"

namespace {

// Length of one segment along an edge, for k from 1 up. Vertices lie in pairs, row k at 2k (edge
// 0) and 2k + 1 (edge 1): k = 3 with edge 1 compares vertices 5 and 7.
float EdgeStep(const FlagCloth& cloth, int k, int edge) {
    const auto& a = cloth.vertices[static_cast<std::size_t>(2 * (k - 1) + edge)];
    const auto& b = cloth.vertices[static_cast<std::size_t>(2 * k + edge)];
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

}  // namespace

TEST(FlagCloth, ThePoleIsFixedAndEachEdgeKeepsItsSegmentLengthAtEveryPhase) {
    FlagCloth cloth(nullptr);
    // Ten segments have eleven rows of two vertices, hence 22.
    ASSERT_EQ(cloth.vertices.size(), 22u);
    EXPECT_EQ(cloth.vertexCount, 22);
    for (float phase : {0.0f, 37.0f, 90.0f, 181.0f, 359.0f}) {
        cloth.phase = phase;
        cloth.BuildShape();
        // Vertices 0 and 1 are the pole row. They are compared exactly because they must not move
        // at all, while the lengths below allow for rounding.
        EXPECT_EQ(cloth.vertices[0].x, 0.0f);
        EXPECT_EQ(cloth.vertices[0].y, 0.0f);
        EXPECT_EQ(cloth.vertices[0].z, 0.0f);
        EXPECT_EQ(cloth.vertices[1].x, 0.0f);
        EXPECT_EQ(cloth.vertices[1].y, -75.0f);
        EXPECT_EQ(cloth.vertices[1].z, 0.0f);
        for (int k = 1; k <= cloth.segments; ++k) {
            EXPECT_NEAR(EdgeStep(cloth, k, 0), cloth.segmentLength, 1e-3f) << phase << " " << k;
            EXPECT_NEAR(EdgeStep(cloth, k, 1), cloth.segmentLength, 1e-3f) << phase << " " << k;
        }
        // Vertex normals are unit face normals halved.
        for (const auto& v : cloth.vertices) EXPECT_NEAR(std::sqrt(v.nx * v.nx + v.ny * v.ny + v.nz * v.nz), 0.5f, 1e-4f);
    }
    // A stiff cloth would pass the length checks too, so vertex 20, in the last row, must differ
    // between two phases.
    cloth.phase = 0.0f;
    cloth.BuildShape();
    const float a = cloth.vertices[20].x;
    cloth.phase = 90.0f;
    cloth.BuildShape();
    EXPECT_NE(cloth.vertices[20].x, a);
}

TEST(FlagCloth, APennantClosesToAPointHalfWayDown) {
    FlagCloth cloth(nullptr);
    cloth.pennant = true;
    cloth.length = 125.0f;
    // The changed fields take effect through Rebuild and then BuildShape. Length 125 over ten
    // segments gives 12.5, and both corners of the last row meet at half of -75.
    cloth.Rebuild();
    cloth.BuildShape();
    EXPECT_NEAR(cloth.vertices[20].y, -37.5f, 1e-3f);
    EXPECT_NEAR(cloth.vertices[21].y, -37.5f, 1e-3f);
    EXPECT_EQ(cloth.vertices[0].y, 0.0f);
    EXPECT_EQ(cloth.vertices[1].y, -75.0f);
    EXPECT_FLOAT_EQ(cloth.segmentLength, 12.5f);
}

class FlagClothDrawTest : public GraphicsFixture {};

TEST_F(FlagClothDrawTest, TwoViewsInOneFrameDrawTheSameShapeWithOneCallEach) {
    Graphics& graphics = MakeGraphics();
    FlagCloth cloth(&graphics);
    ASSERT_NE(cloth.vertexBuffer, nullptr);
    Matrix world;
    world.Translate(0.0f, 0.0f, 300.0f);
    Matrix view;
    graphics.SetView(view);
    const int before = graphics.RefreshCounters();
    cloth.Draw(world, nullptr);
    // A copy is needed, since a later build overwrites the cloth's own vertices.
    const auto first = cloth.vertices;
    cloth.Advance();  // a board update between the two views of one frame changes nothing drawn
    cloth.Draw(world, nullptr);
    EXPECT_EQ(graphics.RefreshCounters() - before, 2);
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(cloth.vertices[i].x, first[i].x);
    // Present moves on to a new frame, so the next Draw builds the shape again and the free end
    // shows its movement.
    graphics.Present(true);
    cloth.Draw(world, nullptr);
    EXPECT_NE(cloth.vertices[20].x, first[20].x);
}

TEST_F(FlagClothDrawTest, AFlagOutsideTheViewDrawsNothingButCountsAsBuilt) {
    Graphics& graphics = MakeGraphics();
    FlagCloth cloth(&graphics);
    Matrix view;
    graphics.SetView(view);
    Matrix behind;
    // z = -5000 is out of view, where the 300 of the test above is in view.
    behind.Translate(0.0f, 0.0f, -5000.0f);
    const int before = graphics.RefreshCounters();
    cloth.Draw(behind, nullptr);
    EXPECT_EQ(graphics.RefreshCounters(), before);
    // builtFrame matches the current frame although nothing was drawn, so being out of view does
    // not leave the cloth marked as unbuilt.
    EXPECT_EQ(cloth.builtFrame, graphics.presentedFrames);
}
