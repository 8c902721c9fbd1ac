// The matrix, plane and vector functions checked against values worked out by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "math/matrix.h"
#include "math/transform_math.h"

namespace {

constexpr float kHalfPi = 1.57079633f;

void ExpectMatrixNear(const Matrix4& actual, const Matrix4& expected, float eps = 1e-5f) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(actual.m[r][c], expected.m[r][c], eps) << "at row " << r + 1 << ", column " << c + 1;
        }
    }
}

void ExpectVectorNear(const Vector3& actual, const Vector3& expected, float eps = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

TEST(MatrixFunctions, RawLayoutAndMultiply) {
    Matrix4 t = MatrixTranslation(1, 2, 3);
    EXPECT_EQ(&t._41, &t.m[3][0]);
    EXPECT_EQ(t.Data()[12], 1.0f);
    EXPECT_EQ(t.Data()[14], 3.0f);

    const Matrix4 a(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    const Matrix4 b(2, 0, 0, 1, 0, 1, 0, 0, 0, 0, 3, 0, 1, 0, 0, 1);
    // Row 1 of a * b: (1*2 + 4*1, 2, 9, 1 + 4) = (6, 2, 9, 5); row 4: (26 + 16, 14, 45, 13 + 16).
    const Matrix4 expected(6, 2, 9, 5, 18, 6, 21, 13, 30, 10, 33, 21, 42, 14, 45, 29);
    ExpectMatrixNear(MatrixMultiply(a, b), expected);
    ExpectMatrixNear(a * b, expected);
}

TEST(MatrixFunctions, InverseAndDeterminant) {
    const Matrix4 m = MatrixMultiply(MatrixScaling(2, 4, 8), MatrixTranslation(1, 2, 3));
    float determinant = 0;
    const std::optional<Matrix4> inverse = MatrixInverse(m, &determinant);
    ASSERT_TRUE(inverse.has_value());
    EXPECT_NEAR(determinant, 64.0f, 1e-4f);
    // (S T)^-1 = T^-1 S^-1: the diagonal 1/2, 1/4, 1/8 and the fourth row (-1/2, -2/4, -3/8).
    const Matrix4 expected(0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 0.125f, 0, -0.5f, -0.5f, -0.375f, 1);
    ExpectMatrixNear(*inverse, expected);

    const Matrix4 general(2, 1, 0, 0, 1, 3, 1, 0, 0, 1, 4, 0, 5, 6, 7, 1);
    const std::optional<Matrix4> generalInverse = MatrixInverse(general);
    ASSERT_TRUE(generalInverse.has_value());
    ExpectMatrixNear(MatrixMultiply(general, *generalInverse), Matrix4::Identity());
    EXPECT_NEAR(MatrixDeterminant(general), 18.0f, 1e-4f);  // 2*(12-1) - 1*(4-0)

    float singularDeterminant = 5;
    EXPECT_FALSE(MatrixInverse(MatrixScaling(1, 0, 1), &singularDeterminant).has_value());
    EXPECT_EQ(singularDeterminant, 0.0f);
}

TEST(MatrixFunctions, Rotations) {
    const float c = std::cos(0.5f);
    const float s = std::sin(0.5f);
    ExpectMatrixNear(MatrixRotationX(0.5f), Matrix4(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1));
    ExpectMatrixNear(MatrixRotationY(0.5f), Matrix4(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1));
    ExpectMatrixNear(MatrixRotationZ(0.5f), Matrix4(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1));

    // About a principal axis the general rotation matches the special one, whatever the axis length.
    ExpectMatrixNear(MatrixRotationAxis(Vector3(3, 0, 0), 0.5f), MatrixRotationX(0.5f));
    ExpectMatrixNear(MatrixRotationAxis(Vector3(0, 2, 0), 0.5f), MatrixRotationY(0.5f));
    ExpectMatrixNear(MatrixRotationAxis(Vector3(0, 0, 0.5f), 0.5f), MatrixRotationZ(0.5f));
    // A third of a turn about (1,1,1) cycles the axes: x -> y -> z -> x.
    const Matrix4 cycle = MatrixRotationAxis(Vector3(1, 1, 1), 2.0943951f);
    ExpectVectorNear(Vec3TransformNormal(Vector3(1, 0, 0), cycle), Vector3(0, 1, 0));
    ExpectVectorNear(Vec3TransformNormal(Vector3(0, 1, 0), cycle), Vector3(0, 0, 1));
    ExpectVectorNear(Vec3TransformNormal(Vector3(0, 0, 1), cycle), Vector3(1, 0, 0));
}

TEST(MatrixFunctions, LookAtLeftHanded) {
    // From -Z toward the origin the view is a pure translation by 10 along z.
    ExpectMatrixNear(MatrixLookAtLH(Vector3(0, 0, -10), Vector3(0, 0, 0), Vector3(0, 1, 0)),
                     MatrixTranslation(0, 0, 10));
    // From +X toward the origin: forward -X, right +Z, up +Y.
    const Matrix4 fromX = MatrixLookAtLH(Vector3(5, 0, 0), Vector3(0, 0, 0), Vector3(0, 1, 0));
    ExpectMatrixNear(fromX, Matrix4(0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 5, 1));
    ExpectVectorNear(Vec3TransformCoord(Vector3(0, 0, 1), fromX), Vector3(1, 0, 5));
    ExpectVectorNear(Vec3TransformCoord(Vector3(0, 2, 0), fromX), Vector3(0, 2, 5));
}

TEST(MatrixFunctions, PerspectiveMapsDepthOntoZeroToOne) {
    const Matrix4 p = MatrixPerspectiveFovLH(kHalfPi, 2.0f, 1.0f, 11.0f);
    EXPECT_NEAR(p._11, 0.5f, 1e-6f);
    EXPECT_NEAR(p._22, 1.0f, 1e-6f);
    EXPECT_NEAR(p._33, 1.1f, 1e-6f);
    EXPECT_NEAR(p._43, -1.1f, 1e-6f);
    EXPECT_EQ(p._34, 1.0f);
    EXPECT_EQ(p._44, 0.0f);
    EXPECT_NEAR(Vec3TransformCoord(Vector3(0, 0, 1), p).z, 0.0f, 1e-6f);
    EXPECT_NEAR(Vec3TransformCoord(Vector3(0, 0, 11), p).z, 1.0f, 1e-6f);
}

TEST(MatrixFunctions, Shadow) {
    const Plane ground(0, 1, 0, 0);
    // A point light at (0, -1, 0) in w = 1 form as the ball shadow uses it.
    const Matrix4 point = MatrixShadow(Vector4(0, -1, 0, 1), ground);
    ExpectMatrixNear(point, Matrix4(-1, 0, 0, 0, 0, 0, 0, -1, 0, 0, -1, 0, 0, 0, 0, -1));
    // A directional light straight overhead drops every point vertically.
    const Matrix4 sun = MatrixShadow(Vector4(0, 1, 0, 0), ground);
    ExpectVectorNear(Vec3TransformCoord(Vector3(3, 7, -2), sun), Vector3(3, 0, -2));
    // A slanted sun (direction toward the light (1, 1, 0)) shifts the shadow by the height.
    const Matrix4 slanted = MatrixShadow(Vector4(1, 1, 0, 0), Plane(0, 2, 0, 0));
    ExpectVectorNear(Vec3TransformCoord(Vector3(0, 4, 0), slanted), Vector3(-4, 0, 0));
}

TEST(PlaneFunctions, FromPointsNormalizeIntersect) {
    EXPECT_EQ(PlaneFromPoints(Vector3(0, 0, 0), Vector3(0, 0, 1), Vector3(1, 0, 0)), Plane(0, 1, 0, 0));
    const Plane raised = PlaneFromPoints(Vector3(0, 5, 0), Vector3(0, 5, 1), Vector3(1, 5, 0));
    EXPECT_NEAR(raised.b, 1.0f, 1e-6f);
    EXPECT_NEAR(raised.d, -5.0f, 1e-6f);
    // The opposite winding flips the normal.
    const Plane flipped = PlaneFromPoints(Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 0, 1));
    EXPECT_NEAR(flipped.b, -1.0f, 1e-6f);

    const Plane n = PlaneNormalize(Plane(0, 3, 4, 10));
    EXPECT_NEAR(n.a, 0.0f, 1e-6f);
    EXPECT_NEAR(n.b, 0.6f, 1e-6f);
    EXPECT_NEAR(n.c, 0.8f, 1e-6f);
    EXPECT_NEAR(n.d, 2.0f, 1e-6f);
    EXPECT_EQ(PlaneNormalize(Plane(0, 0, 0, 7)), Plane(0, 0, 0, 0));

    const Plane ground(0, 1, 0, 0);
    const std::optional<Vector3> hit = PlaneIntersectLine(ground, Vector3(1, 2, 3), Vector3(1, -2, 5));
    ASSERT_TRUE(hit.has_value());
    ExpectVectorNear(*hit, Vector3(1, 0, 4));
    // The whole line counts, not only the segment between the points.
    const std::optional<Vector3> beyond = PlaneIntersectLine(ground, Vector3(0, 1, 0), Vector3(2, 2, 0));
    ASSERT_TRUE(beyond.has_value());
    ExpectVectorNear(*beyond, Vector3(-2, 0, 0));
    EXPECT_FALSE(PlaneIntersectLine(ground, Vector3(0, 1, 0), Vector3(5, 1, 5)).has_value());
}

TEST(VectorFunctions, NormalizeAndTransforms) {
    ExpectVectorNear(Vec3Normalize(Vector3(3, 0, 4)), Vector3(0.6f, 0, 0.8f));
    EXPECT_EQ(Vec3Normalize(Vector3(0, 0, 0)), Vector3(0, 0, 0));

    Matrix4 m = MatrixMultiply(MatrixRotationZ(kHalfPi), MatrixTranslation(10, 20, 30));
    const Vector4 full = Vec3Transform(Vector3(1, 0, 0), m);
    EXPECT_NEAR(full.x, 10.0f, 1e-5f);
    EXPECT_NEAR(full.y, 21.0f, 1e-5f);
    EXPECT_NEAR(full.z, 30.0f, 1e-5f);
    EXPECT_NEAR(full.w, 1.0f, 1e-6f);
    ExpectVectorNear(Vec3TransformNormal(Vector3(1, 0, 0), m), Vector3(0, 1, 0));
    const Vector4 direction = Vec4Transform(Vector4(1, 0, 0, 0), m);
    EXPECT_NEAR(direction.x, 0.0f, 1e-6f);
    EXPECT_NEAR(direction.y, 1.0f, 1e-6f);
    EXPECT_NEAR(direction.w, 0.0f, 1e-6f);

    // The coordinate form divides by w; the game's own TransformPoint does not.
    Matrix4 homogeneous = MatrixTranslation(2, 4, 6);
    homogeneous._44 = 2.0f;
    ExpectVectorNear(Vec3TransformCoord(Vector3(0, 0, 0), homogeneous), Vector3(1, 2, 3));
    Vector3 p(0, 0, 0);
    ExpectVectorNear(TransformPoint(homogeneous, p), Vector3(2, 4, 6));
    ExpectVectorNear(p, Vector3(2, 4, 6));
    Vector3 n(1, 0, 0);
    TransformNormal(m, n);
    ExpectVectorNear(n, Vector3(0, 1, 0));
}

TEST(VectorFunctions, ProjectAndUnproject) {
    // A 90 degree, 4:3 camera at the origin looking down +Z, viewport 800 x 600 at (0, 0).
    const ScreenViewport viewport{0, 0, 800, 600, 0.0f, 1.0f};
    const Matrix4 projection = MatrixPerspectiveFovLH(kHalfPi, 4.0f / 3.0f, 1.0f, 100.0f);
    const Matrix4 identity{};

    struct Case {
        Vector3 world;
        Vector3 screen;
    };
    const float depthAt10 = (10.0f * 100.0f / 99.0f - 100.0f / 99.0f) / 10.0f;
    const Case cases[] = {
        {{0, 0, 10}, {400, 300, depthAt10}},
        {{40.0f / 3.0f, 0, 10}, {800, 300, depthAt10}},  // right edge: x scale 0.75
        {{0, 10, 10}, {400, 0, depthAt10}},              // top edge: screen y grows downward
        {{0, 0, 1}, {400, 300, 0}},                      // near plane
        {{0, 0, 100}, {400, 300, 1}},                    // far plane
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.world.x << "," << c.world.y << "," << c.world.z);
        ExpectVectorNear(Vec3Project(c.world, viewport, &projection, &identity, nullptr), c.screen, 1e-3f);
        const std::optional<Vector3> back = Vec3Unproject(c.screen, viewport, &projection, &identity, nullptr);
        ASSERT_TRUE(back.has_value());
        ExpectVectorNear(*back, c.world, 1e-3f);
    }

    // A viewport offset (split screen) shifts the screen point; world and view move the camera.
    const ScreenViewport right{400, 0, 400, 300, 0.0f, 1.0f};
    const Matrix4 view = MatrixLookAtLH(Vector3(0, 0, -10), Vector3(0, 0, 0), Vector3(0, 1, 0));
    const Matrix4 world = MatrixTranslation(0, 0, 10);
    ExpectVectorNear(Vec3Project(Vector3(0, 0, -10), right, &projection, &view, &world),
                     Vector3(600, 150, depthAt10), 1e-3f);

    // The ray through a pixel meets the ground where the pixel shows it.
    const Matrix4 lookDown = MatrixLookAtLH(Vector3(0, 10, -10), Vector3(0, 0, 0), Vector3(0, 1, 0));
    const std::optional<Vector3> nearPoint =
        Vec3Unproject(Vector3(400, 300, 0), viewport, &projection, &lookDown, nullptr);
    const std::optional<Vector3> farPoint =
        Vec3Unproject(Vector3(400, 300, 1), viewport, &projection, &lookDown, nullptr);
    ASSERT_TRUE(nearPoint && farPoint);
    const std::optional<Vector3> ground = PlaneIntersectLine(Plane(0, 1, 0, 0), *nearPoint, *farPoint);
    ASSERT_TRUE(ground.has_value());
    ExpectVectorNear(*ground, Vector3(0, 0, 0), 1e-2f);

    const Matrix4 flat = MatrixScaling(1, 1, 0);
    EXPECT_FALSE(Vec3Unproject(Vector3(1, 1, 0), viewport, &flat, nullptr, nullptr).has_value());
}

}  // namespace
