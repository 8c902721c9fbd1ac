// The agreed edge cases of the math layer as tables: composition order, degree trigonometry, bearings, turning,
// distances, the random generator, boxes and the frustum.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "math/angle_math.h"
#include "math/bounding_box.h"
#include "math/frustum.h"
#include "math/matrix.h"
#include "math/random.h"
#include "math/transform_math.h"

namespace {

// Fixes the conventions of the math layer as tables of input and expected result, so that a change
// of order, sign or rounding shows up by case name or values. Points are row vectors multiplied
// from the left, the axes are left-handed and the matrix and bearing angles are in degrees. Most
// tables run one loop over independent cases; the random and box tests instead depend on the order
// of their calls, since they step one object through its states. Results that pass through
// trigonometry or roots are mostly compared with a tolerance such as this one, integer results
// exactly.
constexpr float kEps = 1e-4f;

// Transforms a point as a vertex is transformed: (x, y, z, 1) * M with the homogeneous divide.
Vector3 Apply(const Matrix4& m, const Vector3& v) { return Vec3TransformCoord(v, m); }

// One matrix recipe and its effect on one point. The build function receives a new matrix, which
// starts as the identity.
struct CompositionCase {
    std::string name;
    std::function<void(Matrix&)> build;
    Vector3 in;
    Vector3 expected;
};

TEST(MatrixComposition, EdgeCases) {
    // Member calls append, so they act on the point in the order written: scale then translate
    // takes x = 1 to 1 * 2 + 10 = 12, the reverse to (1 + 10) * 2 = 22. The two rotations show the
    // same: RotateY takes +X to -Z, then RotateX takes -Z to +Y.
    const std::vector<CompositionCase> cases = {
        {"scale then translate appends", [](Matrix& m) { m.Scale(2, 2, 2); m.Translate(10, 0, 0); },
         {1, 0, 0}, {12, 0, 0}},
        {"translate then scale appends", [](Matrix& m) { m.Translate(10, 0, 0); m.Scale(2, 2, 2); },
         {1, 0, 0}, {22, 0, 0}},
        {"MultiplyBy a Matrix prepends",
         [](Matrix& m) {
             // MultiplyBy goes the other way from the member calls: the scale given last acts
             // first, so 1 * 2 + 10 = 12. If it appended, the result would be 22.
             m.Translate(10, 0, 0);
             Matrix scale;
             scale.Scale(2, 2, 2);
             m.MultiplyBy(scale);
         },
         {1, 0, 0}, {12, 0, 0}},
        {"MultiplyBy a raw matrix prepends",
         [](Matrix& m) {
             m.Translate(10, 0, 0);
             m.MultiplyBy(MatrixScaling(2, 2, 2));
         },
         {1, 0, 0}, {12, 0, 0}},
        {"RotateY 90 is left-handed", [](Matrix& m) { m.RotateY(90); }, {1, 0, 0}, {0, 0, -1}},
        {"RotateX 90 carries +Y to +Z", [](Matrix& m) { m.RotateX(90); }, {0, 1, 0}, {0, 0, 1}},
        {"RotateZ 90 carries +X to +Y", [](Matrix& m) { m.RotateZ(90); }, {1, 0, 0}, {0, 1, 0}},
        {"rotations compose in call order", [](Matrix& m) { m.RotateY(90); m.RotateX(90); },
         {1, 0, 0}, {0, 1, 0}},
        {"ScaleUniform scales every axis", [](Matrix& m) { m.ScaleUniform(3); }, {1, 2, 3}, {3, 6, 9}},
        {"FlattenShadow on identity", [](Matrix& m) { m.FlattenShadow(); }, {2, 1, 4}, {1, 0, 2}},
        {"FlattenShadow after a translation", [](Matrix& m) { m.Translate(0, 3, 0); m.FlattenShadow(); },
         {8, 0, 4}, {2, 0, 1}},
        {"FaceAway carries +Z onto the negated direction", [](Matrix& m) { m.FaceAway(-1, 0, 0); },
         {0, 0, 1}, {1, 0, 0}},
        {"FaceAway keeps +Y up", [](Matrix& m) { m.FaceAway(-1, 0, 0); }, {0, 1, 0}, {0, 1, 0}},
        {"FaceAway toward -Z", [](Matrix& m) { m.FaceAway(0, 0, 5); }, {0, 0, 1}, {0, 0, -1}},
        {"FaceAway of a zero direction leaves the matrix", [](Matrix& m) { m.Translate(1, 2, 3); m.FaceAway(0, 0, 0); },
         {0, 0, 0}, {1, 2, 3}},
        {"Identity resets", [](Matrix& m) { m.Translate(5, 5, 5); m.Identity(); }, {1, 2, 3}, {1, 2, 3}},
    };
    for (const CompositionCase& c : cases) {
        SCOPED_TRACE(c.name);
        Matrix m;
        c.build(m);
        // The homogeneous divide matters for FlattenShadow, whose cases fit dividing x and z by
        // height + 1. (2, 1, 4) is divided by 2 into (1, 0, 2); (8, 0, 4), first lifted to height
        // 3, is divided by 4 into (2, 0, 1).
        const Vector3 out = Apply(m, c.in);
        EXPECT_NEAR(out.x, c.expected.x, kEps);
        EXPECT_NEAR(out.y, c.expected.y, kEps);
        EXPECT_NEAR(out.z, c.expected.z, kEps);
    }
}

TEST(MatrixComposition, ScaleUniformGoesThroughTheScaleOperation) {
    // A derived transform that redefines Scale must see ScaleUniform arrive there.
    struct CountingMatrix : Matrix {
        int scales = 0;
        void Scale(float x, float y, float z) override {
            ++scales;
            // Forwards to the real operation, so the test can check the resulting matrix as well
            // as the count.
            Matrix::Scale(x, y, z);
        }
    };
    CountingMatrix m;
    // The call goes through a base reference, so only virtual dispatch can reach the counting
    // override.
    Matrix& base = m;
    base.ScaleUniform(2);
    // Exactly one: a ScaleUniform that wrote the matrix itself would leave 0, and one that scaled
    // axis by axis would give 3.
    EXPECT_EQ(m.scales, 1);
    EXPECT_FLOAT_EQ(m._11, 2.0f);
}

TEST(MatrixComposition, SetFromCopiesTheValues) {
    Matrix a;
    a.Translate(1, 2, 3);
    // A turn about Y leaves the height of the translation alone, so _42, the y offset, is still 2
    // in the check below.
    a.RotateY(30);
    Matrix b;
    b.SetFrom(a);
    EXPECT_EQ(b.Raw(), a.Raw());
    // Changing the source after the copy would show up in b if the two shared their values.
    a.Identity();
    // The copy is independent of its source.
    EXPECT_FLOAT_EQ(b._42, 2.0f);
    EXPECT_FALSE(b.Raw() == a.Raw());
}

TEST(AngleMathTest, SinCosAndBearing) {
    EXPECT_NEAR(gAngleMath.Sin(90), 1.0f, 1e-6f);
    EXPECT_NEAR(gAngleMath.Sin(30), 0.5f, 1e-6f);
    EXPECT_NEAR(gAngleMath.Cos(60), 0.5f, 1e-6f);
    EXPECT_NEAR(gAngleMath.Cos(180), -1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(gAngleMath.pi, 3.1415925f);

    struct BearingCase {
        float x1, y1, x2, y2, expected;
    };
    // Bearings run clockwise with y pointing down the screen: 0 is toward -y, 90 toward +x, 180
    // toward +y and 270 toward -x. Only the difference of the points counts, so (5, 5) to (6, 4)
    // is (1, -1) and gives 45, as (3, -3) does. Two equal points have no direction and are agreed
    // to give 270.
    const BearingCase cases[] = {
        {0, 0, 1, 0, 90},   {0, 0, 0, -1, 0},   {0, 0, 0, 1, 180},  {0, 0, -1, 0, 270},
        {0, 0, 0, 0, 270},  {0, 0, 1, -1, 45},  {0, 0, 1, 1, 135},  {0, 0, -1, 1, 225},
        {0, 0, -1, -1, 315}, {5, 5, 6, 4, 45},  {0, 0, 3, -3, 45},
    };
    for (const BearingCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x1 << "," << c.y1 << ") -> (" << c.x2 << "," << c.y2 << ")");
        // The tolerance does not wrap around, so a bearing of 360 in place of 0 would fail.
        EXPECT_NEAR(gAngleMath.Bearing(c.x1, c.y1, c.x2, c.y2), c.expected, 1e-3f);
    }
}

TEST(FreeFunctions, TurnDirection) {
    struct Case {
        int a, b, expected;
    };
    // The sign is the shorter way round: from 10 to 350 is 20 degrees down, hence -1, and from 350
    // to 10 is 20 up, hence 1. Ties go up: equal angles and angles 180 apart both give 1. An angle
    // out of range, here 400 or -1, gives 0.
    const Case cases[] = {
        {10, 350, -1}, {350, 10, 1}, {0, 180, 1}, {0, 400, 0}, {0, -1, 0},
        {90, 90, 1},   {90, 89, -1}, {90, 91, 1}, {270, 90, 1}, {180, 0, 1}, {359, 0, 1}, {0, 359, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " -> " << c.b);
        EXPECT_EQ(TurnDirection(c.a, c.b), c.expected);
    }
}

TEST(FreeFunctions, Distances) {
    struct Case {
        int x1, y1, x2, y2, expected;
    };
    // The estimate weighs the longer side by 246 and the shorter by 102, then shifts right by 8.
    // For (3, 4) that is (984 + 306) >> 8 = 5. Along an axis it falls short, 2460 >> 8 = 9 for a
    // length of 10, so callers must not expect exact distances.
    const Case cases[] = {
        {0, 0, 3, 4, 5}, {0, 0, 10, 0, 9}, {0, 0, 0, -10, 9}, {3, 4, 0, 0, 5}, {0, 0, 0, 0, 0},
        {0, 0, 100, 100, 135},  // (246 * 100 + 102 * 100) >> 8 = 34800 >> 8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x2 << "," << c.y2);
        EXPECT_EQ(ApproxDistance2D(c.x1, c.y1, c.x2, c.y2), c.expected);
    }
    // Far-apart points do not overflow.
    EXPECT_EQ(ApproxDistance2D(-2000000000, 0, 2000000000, 0), static_cast<int>((246LL * 4000000000LL) >> 8));

    // The exact versions for comparison: 3 * 3 + 4 * 4 = 25 without the root, and 5 with it.
    EXPECT_FLOAT_EQ(DistanceSquared(1, 2, 3, 4, 6, 3), 25.0f);
    EXPECT_FLOAT_EQ(Distance2D(1, 1, 4, 5), 5.0f);
}

TEST(VectorTest, SetLength) {
    Vector3 zero;
    // A zero vector has no direction to stretch; it must stay zero and not turn into NaN through a
    // division by its length.
    zero.SetLength(5);
    EXPECT_EQ(zero, Vector3(0, 0, 0));
    Vector3 v(3, 0, 4);
    // The length is 5, so reaching 10 doubles the components to (6, 0, 8).
    v.SetLength(10);
    EXPECT_NEAR(v.x, 6.0f, 1e-6f);
    EXPECT_NEAR(v.y, 0.0f, 1e-6f);
    EXPECT_NEAR(v.z, 8.0f, 1e-6f);
    Vector3 w(0, -2, 0);
    w.SetLength(1);
    EXPECT_EQ(w, Vector3(0, -1, 0));
    EXPECT_FLOAT_EQ(Vector3(1, 2, 3).Dot(Vector3(4, -5, 6)), 12.0f);
    // X cross Y gives +Z; swapping the arguments would flip the sign.
    EXPECT_EQ(Cross(Vector3(1, 0, 0), Vector3(0, 1, 0)), Vector3(0, 0, 1));
}

TEST(RandomTest, SequenceFromASeed) {
    // Seed 0 fills the words with the Fibonacci numbers, so the first draw is F(31) + F(0) = 1346269:
    // (1346269 >> 6) & 1023 = 555, and the second (F(32) + F(1)) >> 6 & 1023 = 244.
    Random random(0);
    EXPECT_EQ(random.Next(1000), 555);
    EXPECT_EQ(random.Next(1000), 244);

    // Past the 55th draw both indices have wrapped; these values follow from the recurrence.
    random.Seed(0);
    // Seeding again restarts the sequence, so the two draws above do not count among these 60.
    std::vector<int> drawn;
    for (int i = 0; i < 60; ++i) {
        drawn.push_back(random.Next(1000));
    }
    // The 55th to the 60th draw, where the indices have come round to the start of the state. A
    // wrong wrap would leave the first two draws above intact and show only here.
    const std::vector<int> tail = {11, 535, 547, 58, 605, 664};
    EXPECT_EQ(std::vector<int>(drawn.end() - 6, drawn.end()), tail);

    // An ordinary seed with a larger limit: values below 100000 need 17 bits, where those below
    // 1000 need 10, so more of each drawn word is checked.
    Random other(123456789);
    const std::vector<int> expected = {95220, 19048, 14269, 2246, 16515, 18761, 4205, 91895};
    for (int value : expected) {
        EXPECT_EQ(other.Next(100000), value);
    }

    // The seed keeps only its low 30 bits.
    Random high(0xFFFFFFFFu);
    Random low(0x3FFFFFFFu);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(high.Next(7), low.Next(7));
    }
}

TEST(RandomTest, EdgeCases) {
    Random random(42);
    // Next(0) does not advance: the following draws match a fresh generator's.
    Random fresh(42);
    EXPECT_EQ(random.Next(0), 0);
    // With a limit of 0 the sign is not drawn either, or the comparison below would be out of
    // step.
    EXPECT_EQ(random.Next(0, true), 0);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(random.Next(100), fresh.Next(100));
    }

    // Next(1) is always 0 (but advances); Next(-5) behaves as Next(5).
    Random a(7);
    Random b(7);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(a.Next(1), 0);
        // Keeps b level with a, so that both enter the next loop at the same place in the
        // sequence.
        b.Next(1);
    }
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(a.Next(-5), b.Next(5));
    }

    // allowNegative takes a second draw for the sign.
    Random signs(42);
    // The limit bounds the magnitude, so the values lie from -9 to 9. The exact list also fixes
    // the order in which magnitude and sign are drawn.
    const std::vector<int> expected = {-6, 1, 2, -8, -4, -2, -7, -5, -9, 6, -1, 0};
    for (int value : expected) {
        EXPECT_EQ(signs.Next(10, true), value);
    }

    // The most negative int does not overflow and stays in range.
    Random extreme(9);
    for (int i = 0; i < 100; ++i) {
        // Written as a subtraction because 2147483648 does not fit an int literal. Its magnitude
        // does not fit an int either, so it cannot simply be negated. Only the lower bound needs a
        // check, as any int is below 2147483648.
        const int v = extreme.Next(-2147483647 - 1);
        EXPECT_GE(v, 0);
    }
}

TEST(BoundingBoxTest, ResetAddContains) {
    // An empty box is inside out, with min far above max. That is why it contains nothing, and why
    // the first point added becomes both corners without a special case.
    BoundingBox box;
    EXPECT_EQ(box.min, Vector3(9999999, 9999999, 9999999));
    EXPECT_EQ(box.max, Vector3(-9999999, -9999999, -9999999));
    EXPECT_FALSE(box.Contains(0, 0, 0));
    box.AddPoint(1, 2, 3);
    EXPECT_EQ(box.min, Vector3(1, 2, 3));
    EXPECT_EQ(box.max, Vector3(1, 2, 3));
    box.AddPoint(-4, 5, 0);
    // The corners grow axis by axis and need not be points that were added: min takes x and z from
    // the second point but y from the first.
    EXPECT_EQ(box.min, Vector3(-4, 2, 0));
    EXPECT_EQ(box.max, Vector3(1, 5, 3));

    struct Case {
        float x, y, z;
        bool inside;
    };
    // The bounds are inclusive, so both corners are inside. The six outside points each pass a
    // different face by 0.01, which catches a comparison missing on one side of one axis.
    const Case cases[] = {
        {0, 3, 1, true},   {-4, 2, 0, true},  {1, 5, 3, true},  {-4.01f, 3, 1, false},
        {1.01f, 3, 1, false}, {0, 1.99f, 1, false}, {0, 5.01f, 1, false}, {0, 3, -0.01f, false}, {0, 3, 3.01f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << "," << c.z);
        EXPECT_EQ(box.Contains(c.x, c.y, c.z), c.inside);
    }

    BoundingBox copy;
    copy.CopyFrom(box);
    EXPECT_EQ(copy.min, box.min);
    EXPECT_EQ(copy.max, box.max);
    box.Reset();
    EXPECT_EQ(box.max.x, -9999999.0f);
}

TEST(FrustumTest, TouchingSphereIsVisible) {
    // The planes are public and set by hand here, so the sphere test is checked apart from Build.
    Frustum frustum;
    // Six copies of the plane x = 0 facing +x: only the distance to it matters.
    for (Plane& p : frustum.planes) {
        p = Plane(1, 0, 0, 0);
    }
    EXPECT_TRUE(frustum.ContainsSphere(-2, 0, 0, 2));   // distance exactly -r
    EXPECT_FALSE(frustum.ContainsSphere(-2.5f, 0, 0, 2));
    EXPECT_TRUE(frustum.ContainsSphere(5, 0, 0, 0));
    frustum.planes[5] = Plane(-1, 0, 0, 1);              // and x <= 1
    // The distance to the new plane is 1 - x. At x = 4 it is -3, below -2, so the sphere is
    // outside; at x = 3 it is -2, which just touches. One failing plane is enough to hide a
    // sphere.
    EXPECT_FALSE(frustum.ContainsSphere(4, 0, 0, 2));
    EXPECT_TRUE(frustum.ContainsSphere(3, 0, 0, 2));
}

TEST(FrustumTest, PlanesFromACamera) {
    // Eye at z = -10 looking at the origin, 90 degree field of view, square, near 1, far 100.
    Frustum frustum;
    const Matrix4 view = MatrixLookAtLH(Vector3(0, 0, -10), Vector3(0, 0, 0), Vector3(0, 1, 0));
    const Matrix4 projection = MatrixPerspectiveFovLH(3.14159265f / 2, 1.0f, 1.0f, 100.0f);
    // With an identity world matrix the planes come out in world space, so the cases below can use
    // world coordinates.
    frustum.Build(Matrix4::Identity(), view, projection);
    for (const Plane& p : frustum.planes) {
        // The normals must have length 1, or the plane value would not be a true distance that can
        // be compared with a radius.
        EXPECT_NEAR(p.a * p.a + p.b * p.b + p.c * p.c, 1.0f, 1e-5f);
    }
    // Near plane: world z = -9 facing +z; far plane: world z = 90 facing -z.
    EXPECT_NEAR(frustum.planes[4].c, 1.0f, 1e-5f);
    // The plane z + 9 = 0 holds at z = -9, one unit in front of the eye. The indices count too: 4
    // is near and 5 is far.
    EXPECT_NEAR(frustum.planes[4].d, 9.0f, 1e-4f);
    EXPECT_NEAR(frustum.planes[5].c, -1.0f, 1e-5f);
    EXPECT_NEAR(frustum.planes[5].d, 90.0f, 1e-3f);

    struct Case {
        const char* name;
        float x, y, z, r;
        bool visible;
    };
    // With a 90 degree view the side planes slope at 45 degrees, so a sideways overshoot is
    // divided by the root of 2. At x = -10.5 the centre is 0.5 / 1.41 = 0.35 outside, less than
    // the radius 1, hence visible; at x = -20 it is about 7.07 outside, hence hidden.
    const Case cases[] = {
        {"centre", 0, 0, 0, 1, true},
        {"behind the eye", 0, 0, -20, 1, false},
        {"between eye and near plane", 0, 0, -9.5f, 0.1f, false},
        {"reaching across the near plane", 0, 0, -9.5f, 1, true},
        {"beyond the far plane", 0, 0, 95, 2, false},
        {"left of the view", -20, 0, 0, 1, false},   // at distance 10 the view spans x in [-10, 10]
        {"right of the view", 20, 0, 0, 1, false},
        {"above the view", 0, 20, 0, 1, false},
        {"below the view", 0, -20, 0, 1, false},
        {"overlapping the left edge", -10.5f, 0, 0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(frustum.ContainsSphere(c.x, c.y, c.z, c.r), c.visible);
    }
}

TEST(FreeFunctions, PointInTriangle2D) {
    // Screen vertices of 32 bytes: x, y first.
    struct ScreenVertex {
        float x, y, z, rhw;
        unsigned colour;
        float u, v, pad;
    };
    // Eight fields of 4 bytes without padding. The assertion holds the step from one vertex to the
    // next at the size the test is meant for.
    static_assert(sizeof(ScreenVertex) == 32);
    const ScreenVertex clockwise[3] = {{0, 0, 0, 1, 0, 0, 0, 0}, {10, 0, 0, 1, 0, 0, 0, 0}, {0, 10, 0, 1, 0, 0, 0, 0}};
    // Swapping the last two corners reverses the winding and keeps the same triangle.
    const ScreenVertex anticlockwise[3] = {clockwise[0], clockwise[2], clockwise[1]};
    struct Case {
        float x, y;
        bool inside;
    };
    // The slanted edge is x + y = 10: (4, 4) sums to 8 and is inside, (6, 6) sums to 12 and is
    // outside, and (5, 5) lies on it. The border itself counts as outside, corners included.
    const Case cases[] = {
        {1, 1, true}, {4, 4, true}, {5, 5, false} /* on the hypotenuse */, {5, 0, false} /* on an edge */,
        {0, 0, false} /* a corner */, {-1, 1, false}, {6, 6, false}, {1, -0.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(PointInTriangle2D(c.x, c.y, clockwise), c.inside);
        // The answer must not depend on the winding, so callers may pass the corners in either
        // order.
        EXPECT_EQ(PointInTriangle2D(c.x, c.y, anticlockwise), c.inside);
    }
}

}  // namespace
