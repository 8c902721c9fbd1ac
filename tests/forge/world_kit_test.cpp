// The geometry kit, the world kit and the level validator: solids face
// outward and enclose the volume they should, floors tile at one scale,
// extrusions face up and bank the right way, worlds split into cells whose
// boxes hold their faces, and the validator names each fault of a small
// level built in code. Then the generated models and the Warm-Up level as the
// engine reads them.
#include "geometry.h"
#include "kit/course_kit.h"
#include "world_kit.h"

#include "board/level_contract.h"
#include "board/race_catalogue.h"
#include "platform/paths.h"

#include "world/collision_mesh.h"
#include "world/mesh.h"
#include "world/mesh_world.h"
#include "world/physics_body.h"
#include "world/sphere_collider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace forge;

constexpr float kPi = 3.14159265358979f;

P3 Pos(const meshfile::MeshVertex& v) { return {v.x, v.y, v.z}; }

// The signed volume enclosed by outward-facing triangles (negative when they face inward).
float SignedVolume(const Part& part)
{
    float volume = 0;
    // Each triangle forms a tetrahedron with the origin, whose signed volume is a . (b x c) / 6.
    // On a closed surface the parts outside the solid cancel, so its position does not matter; on
    // an open one the sum would depend on the origin.
    for (const Tri& t : part.faces) volume += Dot(Pos(t[0]), Cross(Pos(t[1]), Pos(t[2]))) / 6.0f;
    return volume;
}

// Every corner normal agrees with the face it belongs to.
bool NormalsAgreeWithWinding(const Part& part)
{
    for (const Tri& t : part.faces) {
        // The winding gives the true face direction. Corner normals only have to lie within 90
        // degrees of it, so the smoothed normals of spheres and cylinders pass too.
        const P3 face = Normalised(Cross(Pos(t[1]) - Pos(t[0]), Pos(t[2]) - Pos(t[0])));
        for (const auto& v : t)
            if (Dot(face, P3{v.nx, v.ny, v.nz}) <= 0.0f) return false;
    }
    return true;
}

TEST(GeometryKit, ClosedSolidsFaceOutwardAndEncloseTheirVolume)
{
    struct Case {
        const char* name;
        std::function<void(Part&)> build;
        float volume;
        float tolerance;  // relative
    };
    // Turning and shifting leave a volume unchanged, so the cases using this keep the plain
    // solid's expected figure while also testing that placement preserves the winding.
    const SurfaceOptions moved{Xform::RotateY(30).Then(Xform::Translate({500, -20, 40})), {}, false, true};
    // The ramp's 2000 is 10 x 20 on the ground times a mean height of 10, between 5 and 15. The
    // ellipsoid shares the sphere's volume because 5 x 10 x 20 equals 10 cubed. Round solids get
    // looser tolerances because flat facets cut inside the curve: a 48-sided cylinder falls about
    // 0.3 percent short.
    const std::vector<Case> cases = {
        {"box", [](Part& p) { AddBox(p, {0, 0, 0}, {10, 20, 30}, {}); }, 6000, 1e-4f},
        {"placed box", [](Part& p) { AddBox(p, {0, 0, 0}, {10, 20, 30}, {}, Xform::RotateX(40).Then(Xform::Translate({9, 9, 9}))); }, 6000, 1e-3f},
        {"ramp", [](Part& p) { AddRamp(p, 0, 10, 0, 20, 5, 15, 0, {}); }, 2000, 1e-4f},
        {"capped cylinder", [&](Part& p) { AddCylinder(p, 10, 30, 48, true, moved); }, kPi * 100 * 30, 0.01f},
        {"sphere", [](Part& p) { AddSphere(p, {10, 10, 10}, 48, 32, {}); }, 4.0f / 3 * kPi * 1000, 0.01f},
        {"ellipsoid", [&](Part& p) { AddSphere(p, {5, 10, 20}, 48, 32, moved); }, 4.0f / 3 * kPi * 1000, 0.01f},
        {"torus", [](Part& p) { AddTorus(p, 30, 5, 64, 24, {}); }, 2 * kPi * kPi * 30 * 25, 0.02f},
    };
    for (const Case& c : cases) {
        Part part;
        c.build(part);
        ASSERT_FALSE(part.faces.empty()) << c.name;
        EXPECT_NEAR(SignedVolume(part), c.volume, c.volume * c.tolerance) << c.name;
        EXPECT_TRUE(NormalsAgreeWithWinding(part)) << c.name;
        // An assertion rather than an expectation, so the first bad triangle ends the test instead
        // of printing one failure for each.
        for (const Tri& t : part.faces) ASSERT_GT(TwiceArea(t[0], t[1], t[2]), 1e-4f) << c.name << ": degenerate triangle";
    }
}

TEST(GeometryKit, FlippedSurfacesFaceInwardAndOpenOnesFaceTheirOutside)
{
    Part inside;
    SurfaceOptions flip;
    flip.flip = true;
    AddSphere(inside, {10, 10, 10}, 24, 16, flip);
    // Flipping has to reverse the winding and the normals together: the volume turns negative, yet
    // the two still agree with each other.
    EXPECT_LT(SignedVolume(inside), 0);
    EXPECT_TRUE(NormalsAgreeWithWinding(inside));
    Part dome;
    AddHemisphere(dome, 10, 24, 8, {});
    // The dome is open, so its signed volume proves nothing. It is centred on the origin, and each
    // corner's position therefore serves as its outward direction.
    for (const Tri& t : dome.faces)
        for (const auto& v : t) EXPECT_GT(Dot(Pos(v), P3{v.nx, v.ny, v.nz}), 0) << "a dome corner faces inward";
    Part disc;
    AddDisc(disc, 10, 16, {});
    for (const Tri& t : disc.faces) EXPECT_GT(Cross(Pos(t[1]) - Pos(t[0]), Pos(t[2]) - Pos(t[0])).y, 0);
}

TEST(GeometryKit, FloorsTileAtOneScaleWhereverTheyLie)
{
    const Mapping tile{100};
    Part small, large;
    AddBox(small, {0, 0, 0}, {50, 10, 50}, tile);
    // Far from the origin and partly negative, so a mapping measured from the box's own corner
    // would fail: x = -1000 must give u = -10.
    AddBox(large, {-1000, -300, 2000}, {600, -200, 2800}, tile);
    for (const Part* part : {&small, &large})
        for (const Tri& t : part->faces)
            for (const auto& v : t) {
                if (std::fabs(v.ny) > 0.9f) {  // tops and bottoms: ground coordinates over the tile size
                    EXPECT_FLOAT_EQ(v.u, v.x / 100);
                    EXPECT_FLOAT_EQ(v.v, v.z / 100);
                } else if (std::fabs(v.nx) > 0.9f) {
                    EXPECT_FLOAT_EQ(v.u, v.z / 100);
                    // v grows as height falls, which keeps a picture upright on a wall.
                    EXPECT_FLOAT_EQ(v.v, -v.y / 100);
                }
            }
}

TEST(GeometryKit, ExtrudedFloorsFaceUpWallsFaceInAndBankLiftsTheRightEdge)
{
    const Spline path({{0, 0, 0}, {0, -50, 500}, {0, -100, 1000}});
    Part floor, wall;
    ExtrudeOptions options;
    options.samples = 8;
    // The order of a profile's points decides which side faces out: the left wall listed from top
    // to bottom faces +x, into the track, and the floor listed from left to right faces up.
    Extrude(path, {{&wall, {{-100, 40}, {-100, 0}}}, {&floor, {{-100, 0}, {100, 0}}}}, options);
    for (const Tri& t : floor.faces) EXPECT_GT(Cross(Pos(t[1]) - Pos(t[0]), Pos(t[2]) - Pos(t[0])).y, 0);
    for (const Tri& t : wall.faces) EXPECT_GT(Cross(Pos(t[1]) - Pos(t[0]), Pos(t[2]) - Pos(t[0])).x, 0);
    // The floor's middle follows the path.
    EXPECT_NEAR(path.At(0.5f).y, -50, 1);
    // With a tile size, u runs along the path by distance: the far end is the path's length in tiles.
    Part tiled;
    options.mapping = {100};
    Extrude(path, {{&tiled, {{-100, 0}, {100, 0}}}}, options);
    float lastU = 0, lastV = 0;
    for (const Tri& t : tiled.faces)
        for (const auto& v : t) {
            // Keeping the largest value finds the far end, since u starts at zero at the path's
            // beginning and v at the left edge.
            lastU = std::max(lastU, v.u);
            lastV = std::max(lastV, v.v);
        }
    // The path drops 100 over a run of 1000, about 1005 units along the slope, so u ends near
    // 10.05.
    EXPECT_NEAR(lastU, path.LengthEstimate() / 100, 0.05f);
    EXPECT_NEAR(lastV, 2.0f, 1e-4f) << "200 units across";

    Part banked;
    options.bank = [](float) { return 20.0f; };
    Extrude(path, {{&banked, {{-100, 0}, {100, 0}}}}, options);
    // Filled from the cross-section halfway along, at z = 500. If no vertex lay there both would
    // stay zero and the check below would fail, not pass by accident.
    float leftY = 0, rightY = 0;
    for (const Tri& t : banked.faces)
        for (const auto& v : t)
            if (std::fabs(v.z - 500) < 5) (v.x > 0 ? rightY : leftY) = v.y;
    // A 200 unit floor tilted by 20 degrees raises its right edge about 68.4 units above its left.
    EXPECT_NEAR(rightY - leftY, 200 * std::sin(20 * kPi / 180), 1.0f);
}

// ---------------------------------------------------------------- worlds

Assembly TwoPads()
{
    // Two pads 2800 units apart, the far one 200 lower with a thin goal slab on top, and one wide
    // invisible quad far beneath both. The object names have to match those in TwoPadRules.
    Assembly shape;
    Part& floor = shape.Add("FLOOR", Textured("pinkchecker.bmp"));
    AddBox(floor, {0, -20, 0}, {200, 0, 200}, {100});
    AddBox(floor, {3000, -220, 0}, {3200, -200, 200}, {100});
    AddBox(shape.Add("N:GOAL", Textured("goal.png")), {3050, -200, 50}, {3150, -196, 150}, {0, 1, 1});
    AddQuad(shape.Add("E:LIMIT", Colour(1, 1, 1, 0)), {-500, -1000, -500}, {-500, -1000, 700}, {3700, -1000, 700},
            {3700, -1000, -500}, {});
    return shape;
}

WorldSpec TwoPadSpec()
{
    WorldSpec spec;
    // The validator cases reach these by index, so the start must stay first and the safe spot
    // second. Both lie exactly on the near pad's top, at y = 0.
    spec.Point("START1-1", {100, 0, 100});
    spec.Point("SAFESPOT1", {100, 0, 100});
    // Rises over the gap between the pads and ends 26 units above the goal's top at -196, the same
    // height it starts above the floor.
    spec.Path("ROUTE", {{100, 26, 100}, {1500, 400, 100}, {3100, -170, 100}});
    // Smaller than the gap between the pads, so they cannot share a cell.
    spec.cellSize = 1000;
    return spec;
}

LevelRules TwoPadRules()
{
    LevelRules rules;
    rules.points = {"START1-1"};
    // A prefix is met by any point whose name starts with it, while the names in points must be
    // there exactly.
    rules.pointPrefixes = {"SAFESPOT"};
    rules.objects = {"N:GOAL", "E:LIMIT"};
    rules.paths = {"ROUTE"};
    rules.routePath = "ROUTE";
    return rules;
}

void ForEachLeaf(const meshfile::WorldFileNode& node, const std::function<void(const meshfile::WorldFileNode&)>& visit)
{
    // A node without children is a leaf, so a world that was never split visits its root alone.
    // Objects on inner nodes are not visited.
    if (node.children.empty()) visit(node);
    for (const auto& child : node.children) ForEachLeaf(child, visit);
}

TEST(WorldKit, WorldsSplitIntoCellsWhoseBoxesHoldTheirStripsAndReadBack)
{
    std::string error;
    const auto world = AssembleWorld(TwoPads(), TwoPadSpec(), error);
    ASSERT_TRUE(world) << error;
    int leaves = 0;
    std::size_t triangles = 0;
    ForEachLeaf(world->root, [&](const meshfile::WorldFileNode& leaf) {
        ++leaves;
        for (const auto& object : leaf.objects)
            for (const auto& strip : object.strips) {
                triangles += static_cast<std::size_t>(strip.triangleCount);
                // A strip of n triangles uses n + 2 consecutive vertices, since each triangle
                // after the first adds one.
                for (int i = 0; i < strip.triangleCount + 2; ++i) {
                    const auto& v = world->vertices[static_cast<std::size_t>(strip.firstVertex + i)];
                    EXPECT_GE(v.x, leaf.box.min[0]);
                    EXPECT_LE(v.x, leaf.box.max[0]);
                    EXPECT_GE(v.y, leaf.box.min[1]);
                    EXPECT_LE(v.y, leaf.box.max[1]);
                }
            }
    });
    EXPECT_GE(leaves, 2) << "the far pad lies in another cell";
    // Equal totals show that splitting into cells neither dropped a triangle nor put one into two
    // cells.
    EXPECT_EQ(triangles, TwoPads().TriangleCount());
    auto bytes = meshfile::WriteWorldFile(*world);
    ASSERT_TRUE(bytes);
    MeshWorld read(nullptr);
    ASSERT_TRUE(read.ReadMeshWorldBytes(*bytes));
    EXPECT_EQ(static_cast<std::size_t>(read.Shared().triangleCount), triangles);
    bool found = false;
    // The name is given in lower case on purpose: lookup has to ignore letter case.
    read.FindPoint("start1-1", &found);
    EXPECT_TRUE(found);
    EXPECT_NE(read.FindPath("ROUTE"), nullptr);
}

// Returns pointers into the world's own nodes, one for each cell's piece of the floor. They hold
// only while the world lives and its node and object lists are not resized.
std::vector<meshfile::MaterialRecord*> FloorMaterials(meshfile::WorldFile& world)
{
    std::vector<meshfile::MaterialRecord*> out;
    // A named std::function captured by reference, because a plain lambda cannot call itself to
    // walk down the children.
    std::function<void(meshfile::WorldFileNode&)> visit = [&](meshfile::WorldFileNode& node) {
        for (auto& object : node.objects)
            if (object.name == "FLOOR") out.push_back(&object.material);
        for (auto& child : node.children) visit(child);
    };
    visit(world.root);
    return out;
}

void SetFloorMaterial(meshfile::WorldFile& world, const meshfile::MaterialRecord& material)
{
    // Each cell's piece of the floor carries its own copy of the material, so all of them are
    // overwritten.
    for (auto* m : FloorMaterials(world)) *m = material;
}

TEST(WorldKit, ValidatorNamesEachFaultOfALevel)
{
    struct Case {
        const char* name;
        std::function<void(meshfile::WorldFile&)> spoil;
        const char* fault;  // "" for none
    };
    // Each row spoils one aspect of a level that is otherwise sound, so the expected fault can be
    // traced to it. Rows with an empty fault mark what the validator must tolerate.
    const std::vector<Case> cases = {
        {"sound level", [](meshfile::WorldFile&) {}, ""},
        {"missing start", [](meshfile::WorldFile& w) { w.points[0].name = "BEGIN"; }, "\"START1-1\" is missing"},
        {"no safe spot", [](meshfile::WorldFile& w) { w.points[1].name = "SPOT"; }, "begins with \"SAFESPOT\""},
        {"floating start", [](meshfile::WorldFile& w) { w.points[0].position[1] = 60; }, "floats 60 units"},
        // A spot a radius up holds its ball in the air while it waits to be released.
        {"safe spot above the floor", [](meshfile::WorldFile& w) { w.points[1].position[1] += 20; }, "floats 20 units"},
        {"spot over nothing", [](meshfile::WorldFile& w) { w.points[1].position = {1500, 0, 100}; }, "no floor under it"},
        {"missing path", [](meshfile::WorldFile& w) { w.paths[0].name = "WAY"; }, "path \"ROUTE\" is missing"},
        {"textured floor under two lights",
         [](meshfile::WorldFile& w) { w.lights.resize(2); },
         ""},
        {"dim colour under two lights",
         [](meshfile::WorldFile& w) {
             w.lights.resize(2);
             SetFloorMaterial(w, Colour(0.8f, 0.5f, 0.5f));
             // Halves the ambient part against the colour, 0.8 to 0.4 and 0.5 to 0.25. The
             // washed-out rows below keep the ambient that Colour gives them.
             for (auto* m : FloorMaterials(w)) m->ambient = {0.4f, 0.25f, 0.25f, 1};
         },
         ""},
        {"colour washed out by two lights",
         [](meshfile::WorldFile& w) {
             w.lights.resize(2);
             SetFloorMaterial(w, Colour(0.3f, 0.2f, 0.6f));
         },
         "\"FLOOR\" washes out"},
        {"colour washed out by the level's own ambient",
         [](meshfile::WorldFile& w) {
             w.ambient = {2, 2, 2};
             SetFloorMaterial(w, Colour(0.6f, 0.2f, 0.2f));
         },
         "\"FLOOR\" washes out"},
        {"route off the goal", [](meshfile::WorldFile& w) { w.paths[0].points.back() = {1500, 0, 100}; }, "not on the goal"},
        {"route through the limit", [](meshfile::WorldFile& w) { w.paths[0].points[1] = {1500, -1000, 100}; },
         "crosses \"E:LIMIT\""},
        {"degenerate triangle",
         [](meshfile::WorldFile& w) {
             auto& v = w.vertices;
             // With its first two vertices in one place, the strip's first triangle has no area.
             v[1] = v[0];
         },
         "degenerate triangle"},
        {"strip past the table",
         [](meshfile::WorldFile& w) {
             // An unsplit world keeps its objects in the root, a split one in its cells, so the
             // strip is taken from whichever applies.
             meshfile::WorldFileNode* leaf = w.root.children.empty() ? &w.root : &w.root.children[0];
             // Far more triangles than the small vertex table can supply, so the strip's range
             // runs past its end.
             leaf->objects[0].strips[0].triangleCount = 1000000;
         },
         "outside the vertex table"},
        {"missing goal",
         [](meshfile::WorldFile& w) {
             // Searches every cell, because a goal left under its old name anywhere would still
             // count as present.
             std::function<void(meshfile::WorldFileNode&)> rename = [&](meshfile::WorldFileNode& node) {
                 for (auto& object : node.objects)
                     if (object.name == "N:GOAL") object.name = "GOAL";
                 for (auto& child : node.children) rename(child);
             };
             rename(w.root);
         },
         "\"N:GOAL\" is missing"},
    };
    std::string error;
    const auto sound = AssembleWorld(TwoPads(), TwoPadSpec(), error);
    ASSERT_TRUE(sound) << error;
    for (const Case& c : cases) {
        // A fresh copy for each case, so one case's damage never reaches the next.
        meshfile::WorldFile world = *sound;
        c.spoil(world);
        const std::vector<std::string> faults = ValidateLevel(world, TwoPadRules());
        if (std::string(c.fault).empty()) {
            EXPECT_TRUE(faults.empty()) << c.name << ": " << (faults.empty() ? "" : faults.front());
            continue;
        }
        bool named = false;
        // One change can raise several faults, so it is enough that any of them contains the
        // expected text.
        for (const std::string& fault : faults) named = named || fault.find(c.fault) != std::string::npos;
        EXPECT_TRUE(named) << c.name << ": no fault says \"" << c.fault << "\"";
    }
}

TEST(WorldKit, AFaultyLevelFailsTheRunWithItsNameAndWritesNothing)
{
    const auto dir = std::filesystem::temp_directory_path() / ("world-kit-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    // Clears what an earlier run may have left, so the sink starts with an empty place.
    std::filesystem::remove_all(dir);
    ContentSink sink(dir.string());
    WorldSpec spec = TwoPadSpec();
    // Lifts the start 300 units off the pad, a fault the validator must name.
    spec.points[0].position[1] = 300;
    LevelRules rules = TwoPadRules();
    EXPECT_FALSE(WriteWorld(sink, "levels\\broken", TwoPads(), spec, &rules));
    EXPECT_TRUE(sink.Failed());
    EXPECT_NE(sink.Error().find("levels\\broken: "), std::string::npos) << sink.Error();
    EXPECT_NE(sink.Error().find("START1-1"), std::string::npos) << sink.Error();
    // The level is judged before any of it is written, so a failed one leaves no file listed.
    EXPECT_TRUE(sink.Files().empty());
    std::filesystem::remove_all(dir);
}

TEST(WorldKit, ModelsAreWrittenAsStripsWithACacheTheEngineAccepts)
{
    Assembly shape;
    AddSphere(shape.Add("BALL", Colour(1, 0, 0)), {10, 10, 10}, 12, 8, {});
    AddBox(shape.Add("BASE", Textured("bluebrick.png")), {-5, -15, -5}, {5, -10, 5}, {});
    std::string error;
    const auto file = AssembleModel(shape, error);
    ASSERT_TRUE(file) << error;
    auto bytes = meshfile::WriteMeshFile(*file);
    ASSERT_TRUE(bytes);
    Mesh mesh(nullptr);
    ASSERT_TRUE(mesh.ReadMeshBytes(*bytes));
    ASSERT_EQ(mesh.Data().objects.size(), 2u);
    EXPECT_EQ(mesh.Data().objects[1]->name, "BASE");
    EXPECT_EQ(mesh.Data().materials[1].textureName, "bluebrick.png");
    int triangles = 0;
    for (const auto& object : mesh.Data().objects) triangles += object->TriangleCount();
    EXPECT_EQ(static_cast<std::size_t>(triangles), shape.TriangleCount());
    const auto cache = ModelCacheBytes(*bytes);
    ASSERT_TRUE(cache);
    const auto parsed = meshfile::ReadCacheFile(*cache);
    ASSERT_EQ(parsed.status, meshfile::CacheStatus::Loaded);
    // The cache holds one attribute per triangle, numbering the object it belongs to from zero.
    // The last triangle is part of BASE, the second object, hence 1.
    EXPECT_EQ(parsed.cache.attributes.size(), shape.TriangleCount());
    EXPECT_EQ(parsed.cache.attributes.back(), 1) << "one subset per object, in order";
}

// ---------------------------------------------------------------- the generated content

std::vector<std::uint8_t> ReadContent(const std::string& path)
{
    // A file that cannot be opened reads as empty bytes and raises no error here, so callers check
    // what they parse from it.
    std::ifstream in(std::filesystem::path(QUORBIT_CONTENT_DIR) / path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(GeneratedContent, TheHamsterFitsItsBallFacesForwardAndTrots)
{
    // Holds one position per pose in the order below: index 0 is the waiting pose and 1 to 3 are
    // the trot frames compared at the end.
    std::vector<P3> firstPaw;
    for (const char* pose : {"Meshes/Hamster-Waiting.mesh", "Meshes/Hamster-trot1.mesh", "Meshes/Hamster-trot2.mesh",
                             "Meshes/Hamster-trot3.mesh"}) {
        const auto file = meshfile::ReadMeshFile(ReadContent(pose));
        ASSERT_TRUE(file) << pose;
        float noseZ = 1e9f, restZ = 1e9f, lowest = 1e9f;
        bool pawSeen = false;
        for (const auto& object : file->objects) {
            // rfind with position 0 can match only at the start, so this tests for a prefix.
            EXPECT_EQ(object.material.texture.rfind("hamsterskin", 0), 0u) << pose << " " << object.name;
            for (const auto& strip : object.strips)
                for (const auto& v : strip) {
                    // Drawn at radius / 27 inside a shell of radius x 1.05: the hamster stays within 26.
                    EXPECT_LT(Length(Pos(v)), 26.0f) << pose << " " << object.name;
                    // Picks which minimum this vertex may lower, so the nose can be compared with
                    // the foremost point of everything else.
                    float& front = object.name == "NOSE" ? noseZ : restZ;
                    front = std::min(front, v.z);
                    lowest = std::min(lowest, v.y);
                    // Takes the first paw vertex of each pose. Comparing them across frames relies
                    // on the paws being written in the same vertex order each time.
                    if (object.name == "PAWS" && !pawSeen) {
                        firstPaw.push_back(Pos(v));
                        pawSeen = true;
                    }
                }
        }
        EXPECT_LT(noseZ, restZ) << pose << ": the nose leads toward -z";
        EXPECT_LT(lowest, -20.0f) << pose << ": the paws reach down toward the shell's floor";
        // Has to stop the test: without a paw here, the later indexes into firstPaw would miss an
        // entry.
        ASSERT_TRUE(pawSeen) << pose;
    }
    // The three trot frames differ from each other, so cycling them animates.
    for (std::size_t a = 1; a < 4; ++a)
        for (std::size_t b = a + 1; b < 4; ++b)
            EXPECT_GT(Length(firstPaw[a] - firstPaw[b]), 1.0f) << "trot frames " << a << " and " << b << " put a paw in the same place";
}

// The file of a game name in the build's content, found as the game finds it (letter case ignored).
std::vector<std::uint8_t> ReadGameFile(const std::string& gameName)
{
    const std::string path = platform::ResolveUnder(QUORBIT_CONTENT_DIR, gameName);
    // No match on disk gives empty bytes, the same result as an unreadable file.
    if (path.empty()) return {};
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(GeneratedContent, EveryShippedLevelPassesTheValidatorItsCacheMatchesAndItHasItsTimes)
{
    const std::vector<LevelSource> levels = Levels();
    ASSERT_FALSE(levels.empty());
    const auto race = ReadContent("racedata.xml");
    // Copied into a string because the reader below takes zero-terminated text.
    const std::string raceText(race.begin(), race.end());
    for (const LevelSource& level : levels) {
        SCOPED_TRACE(level.file);
        const auto bytes = ReadGameFile(std::string(level.file) + ".meshworld");
        const auto world = meshfile::ReadWorldFile(bytes);
        ASSERT_TRUE(world) << "build the content first";
        const auto faults = ValidateLevel(*world, CourseRules(level.names));
        // The message is evaluated only when the check fails, so front() is never called on an
        // empty list.
        EXPECT_TRUE(faults.empty()) << faults.front();
        EXPECT_GE(world->root.children.size(), 6u) << "the level is split into cells for culling";
        EXPECT_GE(world->lights.size(), 2u);
        EXPECT_NE(world->fog, world->ambient);
        // The shipped cache is the one the engine would build.
        MeshWorld read(nullptr);
        ASSERT_TRUE(read.ReadMeshWorldBytes(bytes));
        const auto cache = read.BuildCacheBytes();
        ASSERT_TRUE(cache);
        // Compared byte for byte, so a cache left over from an earlier build of the level fails
        // here.
        EXPECT_EQ(*cache, ReadGameFile(std::string(level.file) + ".cached"));
        // The level is the file its catalogue row names, and the race data holds every one of its times.
        const RaceInfo* row = FindRace(level.race);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(std::string(row->levelFile), level.file);
        RaceData data;
        ReadRaceDataText(raceText.c_str(), row->raceDataKey, data);
        EXPECT_GT(data.raceTime, 0);
        for (int time : {data.parTime, data.weaselTime, data.goldTime, data.silverTime, data.bronzeTime}) {
            EXPECT_GT(time, 9);
            EXPECT_LT(time, data.raceTime);
        }
        // A better medal needs a shorter time, so the limits must rise strictly from weasel to
        // bronze. The par time is left out of this order.
        EXPECT_LT(data.weaselTime, data.goldTime);
        EXPECT_LT(data.goldTime, data.silverTime);
        EXPECT_LT(data.silverTime, data.bronzeTime);
    }
}

// A ball's body of the board's radius under the default gravity, colliding with a level.
struct DroppedBall {
    // The collider points at the level, which must outlive the ball, and the body is given the
    // address of the collider beside it. A copied ball's body could still refer to the first one's
    // collider, so each ball is built in place and not copied.
    explicit DroppedBall(const CollisionMesh& level) : collider(&level)
    {
        body.Reset();
        body.radius = kBallRadius;
        body.SetGravity(body.DefaultGravityStrength());
        body.AddCollider(&collider);
    }
    PhysicsBody body;
    SphereCollider collider;
};

TEST(GeneratedContent, BallsDroppedOnTheStartsAndSafeSpotsOfEveryLevelLandOnTheCourse)
{
    for (const LevelSource& level : Levels()) {
        SCOPED_TRACE(level.file);
        MeshWorld world(nullptr);
        ASSERT_TRUE(world.ReadMeshWorldBytes(ReadGameFile(std::string(level.file) + ".meshworld")))
            << "build the content first";
        CollisionMesh collision;
        collision.BuildFromWorld(world);
        int spots = 0;
        for (const NamedPoint& point : world.Shared().points) {
            const std::string& name = point.name;
            // Other named points are skipped, since only starts and safe spots have to hold a
            // ball.
            if (name.rfind("START", 0) != 0 && name.rfind(std::string(level_contract::kSafeSpotPrefix), 0) != 0) continue;
            ++spots;
            DroppedBall dropped(collision);
            PhysicsBody& body = dropped.body;
            const Vector3 radii(kBallRadius, kBallRadius, kBallRadius);
            // The board puts a ball one radius above the point.
            Vector3 position = point.position + Vector3(0.0f, kBallRadius, 0.0f);
            bool landed = false, caught = false;
            // Forty steps of 0.01 make 0.4 seconds of free movement, each starting where the last
            // one ended. A touch in any step counts, even if the ball then bounces off.
            for (int tick = 0; tick < 40; ++tick) {
                position = body.Step(position, Vector3(), radii, 0.01f);
                landed = landed || body.Touched();
                for (const TouchRecord& touch : body.touches)
                    caught = caught || touch.object->name == level_contract::kLimit;
            }
            // A respawned ball waits one radius above its spot with its position
            // held until the player steers; only a contact found from that held
            // position keeps its air time from reaching the falling-out limit.
            DroppedBall held(collision);
            PhysicsBody& waiting = held.body;
            const Vector3 heldAt = point.position + Vector3(0.0f, kBallRadius, 0.0f);
            bool restsWhileHeld = false;
            for (int tick = 0; tick < 50 && !restsWhileHeld; ++tick) {
                // The returned position is dropped and the same one passed in each time, so the
                // ball never sinks to the floor by moving: contact has to be found from where it
                // is held.
                waiting.Step(heldAt, Vector3(), radii, 0.01f);
                restsWhileHeld = waiting.Touched();
            }
            EXPECT_TRUE(restsWhileHeld) << name << " holds its waiting ball in the air";
            EXPECT_TRUE(landed) << name << " never touches the course";
            EXPECT_FALSE(caught) << name << " falls into the catch region";
            // Allows for settling and for rolling downhill; a ball more than 40 units below its
            // point has gone through the floor.
            EXPECT_GT(position.y, point.position.y - 40) << name << " sinks through its floor";
        }
        EXPECT_GE(spots, 4) << "three start points and at least one safe spot";
    }
}

// Every vertex of the objects of a name, from every cell of the world.
void CollectObjectVertices(const meshfile::WorldFile& world, const meshfile::WorldFileNode& node, const std::string& name,
                           std::vector<meshfile::MeshVertex>& out)
{
    for (const auto& object : node.objects) {
        if (object.name != name) continue;
        for (const auto& strip : object.strips)
            for (int i = 0; i < strip.triangleCount + 2; ++i)
                out.push_back(world.vertices.at(static_cast<std::size_t>(strip.firstVertex + i)));
    }
    for (const auto& child : node.children) CollectObjectVertices(world, child, name, out);
}

TEST(GeneratedContent, TheGoalWordReadsUprightAndUnstretchedToABallArriving)
{
    // The goal pad's top shows the picture whole: its top edge away from the ball coming along the route's
    // last leg, its left edge on the ball's left, and its square picture on a square face.
    const auto world = meshfile::ReadWorldFile(ReadGameFile("levels\\level1.meshworld"));
    ASSERT_TRUE(world) << "build the content first";
    std::vector<meshfile::MeshVertex> goal;
    CollectObjectVertices(*world, world->root, "N:GOAL", goal);
    ASSERT_FALSE(goal.empty());
    float top = -1e9f;
    for (const auto& v : goal) top = std::max(top, v.y);
    // The corners of the top face by their picture coordinates.
    const meshfile::MeshVertex* corner[2][2] = {};
    for (const auto& v : goal) {
        if (v.y < top - 0.01f) continue;
        // Rounds to the nearest picture corner. The next line accepts only vertices within 0.01 of
        // it, so points partway along the picture are ignored.
        const int u = v.u > 0.5f ? 1 : 0, w = v.v > 0.5f ? 1 : 0;
        if (std::fabs(v.u - static_cast<float>(u)) < 0.01f && std::fabs(v.v - static_cast<float>(w)) < 0.01f) corner[u][w] = &v;
    }
    // The fourth corner is not needed: two edges from one corner fix the picture's direction and
    // proportions.
    ASSERT_TRUE(corner[0][0] && corner[1][0] && corner[0][1]) << "the top face spans the whole picture";
    const P3 origin = Pos(*corner[0][0]);
    const P3 across = Pos(*corner[1][0]) - origin;  // the picture's left-to-right
    const P3 down = Pos(*corner[0][1]) - origin;    // the picture's top-to-bottom
    const meshfile::WorldFilePath* route = nullptr;
    for (const auto& path : world->paths)
        if (path.name == "ROUTE") route = &path;
    ASSERT_TRUE(route && route->points.size() >= 2);
    const auto& a = route->points[route->points.size() - 2];
    const auto& b = route->points.back();
    // Height is left out, so a sloping last leg does not affect the comparison with the level pad.
    const P3 forward = Normalised({b[0] - a[0], 0, b[2] - a[2]});
    // A quarter turn of forward: heading (0, 0, 1) gives a right of (1, 0, 0).
    const P3 right{forward.z, 0, -forward.x};  // left-handed, y up
    // Both vectors have length one, so this is the cosine of the angle between them; beyond 0.95
    // means within about 18 degrees of the wanted direction.
    EXPECT_LT(Dot(Normalised(down), forward), -0.95f) << "the picture's top lies ahead, its bottom toward the ball";
    EXPECT_GT(Dot(Normalised(across), right), 0.95f) << "the word runs left to right as the ball sees it";
    EXPECT_NEAR(Length(across) / Length(down), 1.0f, 0.05f) << "the square picture is not stretched";
}

}  // namespace
