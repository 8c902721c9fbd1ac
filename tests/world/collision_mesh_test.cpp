// CollisionMesh: the ".meshcollision" round trip, rejection of corrupt files, name flags, face queries,
// instancing and the diagnostic drawing, on trees built in code.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "math/bounding_box.h"
#include "platform/paths.h"
#include "support/test_dir.h"
#include "world/collision_mesh.h"
#include "world/collision_test_fixtures.h"
#include "platform/file_io.h"
#include "world/ray_cast.h"

namespace {

using collision_test::AddFloor;

// A group of two leaves: plain, reporting, event and unnamed objects, several faces each.
void BuildSample(CollisionMesh& root) {
    CollisionMesh& left = root.AddChild();
    // This floor at height 0 is what the rays at x = -5 hit in the instancing test; moving it
    // changes the heights expected there.
    AddFloor(left.AddObject("ground"), -10, -10, 0, 10, 0);
    left.AddObject("N:GOAL").AddFace({1, 2, 3}, {4, 5.5f, 6}, {-7, 8, 9.25f});
    CollisionMesh& right = root.AddChild();
    AddFloor(right.AddObject("E:JUMP"), 0, -10, 10, 10, 5);
    right.AddObject("").AddFace({0, 0, 0}, {0, 1, 0}, {1, 0, 0});
    // A child that has only a child of its own, so that reading, writing and comparing must go
    // deeper than one level.
    CollisionMesh& nested = root.AddChild().AddChild();
    nested.AddObject("deep").AddFace({100, 0, 0}, {100, 0, 1}, {101, 0, 0});
    // Called on the root once the whole tree is filled, since the boxes depend on the faces below
    // each node and are written to the file with them.
    root.ComputeBoxes();
}

void ExpectSameTree(const CollisionMesh& a, const CollisionMesh& b) {
    EXPECT_EQ(a.box.min, b.box.min);
    EXPECT_EQ(a.box.max, b.box.max);
    // The sizes must match before the loop indexes both lists. A failed ASSERT only leaves this
    // call, so the callers carry on with their remaining checks.
    ASSERT_EQ(a.Children().size(), b.Children().size());
    for (std::size_t i = 0; i < a.Children().size(); ++i) {
        ExpectSameTree(*a.Children()[i], *b.Children()[i]);
    }
    EXPECT_EQ(a.Objects(), b.Objects());
}

TEST(CollisionMeshFile, ATreeBuiltInCodeRoundTripsExactly) {
    CollisionMesh original;
    BuildSample(original);
    const std::vector<std::uint8_t> bytes = original.WriteCollisionBytes();
    CollisionMesh copy;
    ASSERT_TRUE(copy.ReadCollisionBytes(bytes));
    ExpectSameTree(original, copy);
    EXPECT_EQ(copy.FaceCount(), original.FaceCount());
    // Writing the copy again must give the same bytes, which covers anything in the format that
    // the tree comparison does not look at.
    EXPECT_EQ(copy.WriteCollisionBytes(), bytes);

    // The flags come back from the names.
    const CollisionObject& goal = copy.Children()[0]->Objects()[1];
    // The file holds no flags, only names, so the reader has to derive them. "N:" sets report
    // alone, while "E:" sets both report and event.
    EXPECT_TRUE(goal.report);
    EXPECT_FALSE(goal.event);
    const CollisionObject& jump = copy.Children()[1]->Objects()[0];
    EXPECT_TRUE(jump.report);
    EXPECT_TRUE(jump.event);
    EXPECT_EQ(copy.Children()[1]->Objects()[1].name, "");
}

TEST(CollisionMeshFile, TheLayoutIsTheDocumentedOne) {
    CollisionMesh leaf;
    leaf.AddObject("N:A").AddFace({1, 2, 3}, {4, 5, 6}, {7, 8, 9});
    leaf.ComputeBoxes();
    const std::vector<std::uint8_t> bytes = leaf.WriteCollisionBytes();
    // box 24, child count 4, object count 4, name length 4 + "N:A\0", triangle count 4, 9 floats.
    ASSERT_EQ(bytes.size(), 24u + 4 + 4 + 4 + 4 + 4 + 36);
    // Copies the bytes instead of casting the pointer, because a position in a byte buffer need
    // not be aligned for the type. The size check above must pass first, since nothing here tests
    // the range.
    auto intAt = [&](std::size_t at) {
        std::int32_t v;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    };
    auto floatAt = [&](std::size_t at) {
        float v;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    };
    EXPECT_EQ(floatAt(0), 1.0f);   // min x
    // The box is stored as min x, y, z and then max x, y, z, so max z is the sixth float, at 5 * 4
    // = 20.
    EXPECT_EQ(floatAt(20), 9.0f);  // max z
    EXPECT_EQ(intAt(24), 0);       // children
    EXPECT_EQ(intAt(28), 1);       // objects
    EXPECT_EQ(intAt(32), 4);       // name length with its terminator
    EXPECT_EQ(std::memcmp(bytes.data() + 36, "N:A\0", 4), 0);
    EXPECT_EQ(intAt(40), 1);       // triangles
    // The floats start at 44 and the last of the nine is the third corner's z, at 44 + 32 = 76.
    // Its four bytes end at 80, the full size.
    EXPECT_EQ(floatAt(44 + 8 * 4), 9.0f);
}

TEST(CollisionMeshFile, CorruptOrTruncatedInputIsACleanFailure) {
    CollisionMesh sample;
    BuildSample(sample);
    const std::vector<std::uint8_t> good = sample.WriteCollisionBytes();

    // Every proper prefix is truncated.
    for (std::size_t cut = 0; cut < good.size(); ++cut) {
        // A fresh mesh for each cut, so faces or children found afterwards can only come from a
        // failed read that left part of its work behind.
        CollisionMesh mesh;
        ASSERT_FALSE(mesh.ReadCollisionBytes(std::span(good.data(), cut))) << "cut at " << cut;
        EXPECT_EQ(mesh.FaceCount(), 0u);
        EXPECT_TRUE(mesh.Children().empty());
    }

    // Builds a one-object leaf whose counts can lie while the bytes stay small. The name gets at
    // most 8 bytes and the face data is 36 bytes, one face, whatever the counts claim. With (1, 8,
    // 1) they agree, and the leaf is valid although its name has no zero byte at the end.
    auto leafWith = [](std::int32_t objectCount, std::int32_t nameLength, std::int32_t faceCount) {
        std::vector<std::uint8_t> b(24, 0);
        auto put = [&b](std::int32_t v) {
            // Lowest byte first. The value is made unsigned before the shift, so -1 becomes four
            // bytes of 0xff.
            for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
        };
        put(0);
        put(objectCount);
        put(nameLength);
        for (int i = 0; i < std::max(0, std::min(nameLength, 8)); ++i) b.push_back('a');
        put(faceCount);
        for (int i = 0; i < 36; ++i) b.push_back(0);
        return b;
    };
    struct Case {
        std::string name;
        std::vector<std::uint8_t> bytes;
        bool ok;
    };
    std::vector<std::uint8_t> negativeChildren(24, 0);
    // Four bytes of 0xff read as a signed count give -1; the 0x7f at the end of the next buffer
    // makes the largest positive count, 2147483647.
    negativeChildren.insert(negativeChildren.end(), {0xff, 0xff, 0xff, 0xff});
    std::vector<std::uint8_t> hugeChildren(24, 0);
    hugeChildren.insert(hugeChildren.end(), {0xff, 0xff, 0xff, 0x7f});
    // A chain of single-child group nodes deeper than the reader allows.
    std::vector<std::uint8_t> deep;
    for (int level = 0; level <= CollisionMesh::kMaxDepth + 1; ++level) {
        deep.insert(deep.end(), 24, 0);
        deep.insert(deep.end(), {1, 0, 0, 0});
    }
    const std::vector<Case> cases = {
        {"a valid one-face leaf", leafWith(1, 8, 1), true},
        {"negative child count", negativeChildren, false},
        {"child count far beyond the bytes", hugeChildren, false},
        {"negative object count", leafWith(-1, 8, 1), false},
        {"object count beyond the bytes", leafWith(1000000, 8, 1), false},
        {"negative name length", leafWith(1, -5, 1), false},
        {"name longer than the file", leafWith(1, 1 << 30, 1), false},
        {"negative triangle count", leafWith(1, 8, -1), false},
        {"triangle count beyond the bytes", leafWith(1, 8, 2), false},
        {"nesting beyond the depth limit", deep, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CollisionMesh mesh;
        EXPECT_EQ(mesh.ReadCollisionBytes(c.bytes), c.ok);
        // A rejected file must leave no faces at all, even if the fault comes after some valid
        // data.
        EXPECT_EQ(mesh.FaceCount(), c.ok ? 1u : 0u);
    }
}

TEST(CollisionMeshFile, LoadCollisionFindsTheFileWhateverItsCaseAndFailsCleanlyWithoutOne) {
    TestDir dir;
    std::filesystem::create_directories(dir.Path() / "content" / "Levels");
    std::filesystem::create_directories(dir.Path() / "user");
    // The roots have to be set before the loads below, which look for their names under the
    // content root.
    platform::SetRoots({dir / "content", dir / "user", dir / "cache", dir / "config"});
    CollisionMesh sample;
    BuildSample(sample);
    ASSERT_TRUE(sample.WriteCollisionFile(dir / "content/Levels/Level1.meshcollision"));

    CollisionMesh loaded;
    // The name has a backslash, other capitals and no extension, yet must find
    // content/Levels/Level1.meshcollision. The loader therefore has to adapt the separator, ignore
    // case and add the extension itself.
    ASSERT_TRUE(loaded.LoadCollision("levels\\LEVEL1"));
    ExpectSameTree(sample, loaded);

    CollisionMesh missing;
    EXPECT_FALSE(missing.LoadCollision("levels\\nothing"));
    EXPECT_EQ(missing.FaceCount(), 0u);

    // A truncated file on disk fails the same clean way.
    std::vector<std::uint8_t> bytes = sample.WriteCollisionBytes();
    // Half of the bytes is a proper prefix, so the read has to run out of data; this takes the
    // same failure through the file path.
    bytes.resize(bytes.size() / 2);
    ASSERT_TRUE(platform::WriteFileAtomic(dir / "content/Levels/half.meshcollision", bytes));
    CollisionMesh half;
    EXPECT_FALSE(half.LoadCollision("Levels\\half"));
    EXPECT_EQ(half.FaceCount(), 0u);
}

TEST(CollisionMeshQueries, CollectFacesInBoxListsAFaceOncePerCornerInside) {
    CollisionMesh mesh;
    // The corner (5, 0, 5) lies outside, so this face is listed twice and not three times. Callers
    // that need each face once must remove the repeats themselves.
    mesh.AddObject("a").AddFace({0, 0, 0}, {1, 0, 0}, {5, 0, 5});  // two corners in the box
    mesh.AddObject("b").AddFace({2, 0, 2}, {0, 0, 2}, {2, 0, 0});  // corners on the box faces: inclusive
    mesh.AddObject("c").AddFace({9, 0, 9}, {8, 0, 9}, {9, 0, 8});  // outside
    mesh.ComputeBoxes();
    BoundingBox query;
    query.min = {0, -1, 0};
    query.max = {2, 1, 2};
    std::vector<const CollisionFace*> list;
    mesh.CollectFacesInBox(query, list);
    // The addresses are taken after the last object is added, because adding more could move the
    // objects and their faces in memory.
    const CollisionFace* a = &mesh.Objects()[0].faces[0];
    const CollisionFace* b = &mesh.Objects()[1].faces[0];
    EXPECT_EQ(std::count(list.begin(), list.end(), a), 2);
    EXPECT_EQ(std::count(list.begin(), list.end(), b), 3);
    EXPECT_EQ(list.size(), 5u);
}

TEST(CollisionMeshQueries, RayCastFindsTheSurfaceOrReportsTheFarPoint) {
    CollisionMesh floor;
    collision_test::MakeFloorMesh(floor, "floor", 100, 0);
    struct Case {
        std::string name;
        Vector3 start;
        Vector3 direction;
        Vector3 expected;
    };
    // A miss returns start + direction * 100000, so going up from 50 gives 100050 and going down
    // gives -99950. Callers get a point either way and must tell a miss by its distance.
    const std::vector<Case> cases = {
        {"straight down onto the floor", {10, 50, -20}, {0, -1, 0}, {10, 0, -20}},
        {"up into the sky hits nothing", {10, 50, -20}, {0, 1, 0}, {10, 100050, -20}},
        {"down beside the floor hits nothing", {500, 50, 0}, {0, -1, 0}, {500, -99950, 0}},
        {"sideways hits nothing", {0, 50, 0}, {1, 0, 0}, {100000, 50, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vector3 hit = RayCast(floor, c.start, c.direction, 5.0f);
        // Floats near 100000 are about 0.008 apart, so the tolerance has to be wider than in the
        // tests with small coordinates.
        EXPECT_NEAR(hit.x, c.expected.x, 0.05f);
        EXPECT_NEAR(hit.y, c.expected.y, 0.05f);
        EXPECT_NEAR(hit.z, c.expected.z, 0.05f);
    }
}

TEST(CollisionMeshQueries, AnInstanceSharesFacesButMovesWithItsOwnTransform) {
    CollisionMesh original;
    BuildSample(original);
    const std::unique_ptr<CollisionMesh> instance = original.MakeInstance();
    ExpectSameTree(original, *instance);
    ASSERT_NE(instance->OwnTransform(), nullptr);
    // The same address, not just equal contents: the instance holds no copy of the faces, and a
    // change to them would show in both.
    EXPECT_EQ(&instance->Children()[0]->Objects(), &original.Children()[0]->Objects());
    // Lifts only the instance. The same ray then meets its floor at 0 + 30 = 30, while the
    // original's is still at 0.
    instance->OwnTransform()->Translate(0, 30, 0);
    EXPECT_NEAR(instance->RayCast({-5, 100, 0}, {0, -1, 0}, 1.0f).y, 30.0f, 0.01f);
    EXPECT_NEAR(original.RayCast({-5, 100, 0}, {0, -1, 0}, 1.0f).y, 0.0f, 0.01f);

    // Binding another world's transform drops the instance's own.
    Matrix shared;
    shared.Translate(0, -40, 0);
    // The instance keeps the pointer and passes it on to its children, so the matrix must live as
    // long as the instance is used.
    instance->BindTransform(&shared);
    EXPECT_EQ(instance->OwnTransform(), nullptr);
    EXPECT_EQ(instance->Children()[1]->Transform(), &shared);
    // The earlier lift is gone and not added to the new transform; the two together would give
    // -10.
    EXPECT_NEAR(instance->RayCast({-5, 100, 0}, {0, -1, 0}, 1.0f).y, -40.0f, 0.01f);
}

class RecordingSink : public CollisionDrawSink {
public:
    struct Triangle {
        Vector3 corner[3];
        float r, g, b;
    };
    void DrawTriangle(const Vector3 corner[3], const Vector3&, float r, float g, float b) override {
        // The corners are copied because the array belongs to the caller and may not outlast this
        // call.
        triangles.push_back({{corner[0], corner[1], corner[2]}, r, g, b});
    }
    std::vector<Triangle> triangles;
};

TEST(CollisionMeshQueries, DiagnosticDrawingIsRedForSolidAndGreenForReportingInWorldSpace) {
    CollisionMesh mesh;
    mesh.AddObject("solid").AddFace({0, 0, 0}, {0, 0, 1}, {1, 0, 0});
    mesh.AddObject("N:ZONE").AddFace({0, 1, 0}, {0, 1, 1}, {1, 1, 0});
    mesh.ComputeBoxes();
    Matrix shift;
    // The drawn corners must have the transform applied already: (1, 1, 0) is expected at the sink
    // as (11, 1, 0).
    shift.Translate(10, 0, 0);
    mesh.BindTransform(&shift);
    RecordingSink sink;
    mesh.DrawDiagnostic(sink);
    ASSERT_EQ(sink.triangles.size(), 2u);
    // Triangles arrive in the order the objects were added, so index 0 is the solid one and index
    // 1 the reporting one.
    EXPECT_EQ(sink.triangles[0].r, 1.0f);
    EXPECT_EQ(sink.triangles[0].g, 0.0f);
    EXPECT_EQ(sink.triangles[1].r, 0.0f);
    EXPECT_EQ(sink.triangles[1].g, 1.0f);
    EXPECT_EQ(sink.triangles[1].corner[2], Vector3(11, 1, 0));
}

TEST(CollisionMeshQueries, TheStoredFaceNormalIsTheDiagnosticOne) {
    // normalize((K0 - K2) x (K0 - K1)) with y negated.
    const Vector3 n = FaceNormal({0, 0, 0}, {0, 0, 1}, {1, 0, 0});
    EXPECT_NEAR(n.x, 0.0f, 1e-6f);
    EXPECT_NEAR(n.y, 1.0f, 1e-6f);
    EXPECT_NEAR(n.z, 0.0f, 1e-6f);
}

}  // namespace
