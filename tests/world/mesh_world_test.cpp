// MeshWorld: reading, writing, finders, the name flags, instancing, subdivision, drawing and shadows.
#include "world/mesh_world.h"

#include <algorithm>
#include <limits>
#include <set>

#include <gtest/gtest.h>

#include "graphics/texture.h"
#include "platform/image/png_writer.h"
#include "support/memory_limit.h"
#include "support/test_dir.h"
#include "world/world_fixture.h"

namespace {

// Collects pointers to the objects of every node, level by level: nodes grows while it is walked,
// so each node's children are visited after the nodes already queued. The loop uses an index
// because push_back may reallocate the vector and invalidate iterators. The pointers are borrowed
// and last only as long as the world's objects do.
std::vector<GeomObject*> AllObjects(MeshWorld& world) {
    std::vector<GeomObject*> out;
    std::vector<MeshWorld*> nodes{&world};
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        for (const auto& child : nodes[i]->Children()) nodes.push_back(child.get());
        for (auto& object : nodes[i]->Data().objects) out.push_back(object.get());
    }
    return out;
}

// Returns the first object with exactly this name, or null if there is none. Several callers
// dereference the result at once, so a name missing from the sample world would crash the test
// rather than fail it.
GeomObject* Named(MeshWorld& world, const char* name) {
    std::vector<GeomObject*> found;
    world.FindObjects(name, found);
    return found.empty() ? nullptr : found[0];
}

}  // namespace

TEST(MeshWorldNames, FlagsFromNames) {
    struct Case {
        const char* name;
        GeomNameFlags flags;
    };
    // Names the flags by position, so each table row must keep the order overlay, transparent,
    // glass, event, noShadow, wantsDepth.
    auto F = [](bool overlay, bool transparent, bool glass, bool event, bool noShadow, bool wantsDepth) {
        return GeomNameFlags{overlay, transparent, glass, event, noShadow, wantsDepth};
    };
    // The rows come in contrasting pairs. T: counts in either case, but (WANTZ) only in capitals;
    // N: alone sets nothing and needs the word glass after it; (NOSHADOW) counts in capitals and
    // is ignored in lower case.
    const Case cases[] = {
        {"T:WATER (WANTZ)", F(false, true, false, false, false, true)},
        {"t:water", F(false, true, false, false, false, false)},
        {"T:WATER (wantz)", F(false, true, false, false, false, false)},
        {"E:GOAL", F(false, false, false, true, false, false)},
        {"N:GOAL", F(false, false, false, false, false, false)},
        {"n:glass roof", F(false, false, true, false, false, false)},
        {"o:sign (NOSHADOW)", F(true, false, false, false, true, false)},
        {"FLOOR (noshadow)", F(false, false, false, false, false, false)},
    };
    for (const Case& c : cases) EXPECT_EQ(NameFlagsOf(c.name), c.flags) << c.name;
}

TEST_F(WorldFixture, ReadWriteRoundTripIsIdentical) {
    const auto bytes = SampleWorldBytes();
    MeshWorld world(nullptr);
    ASSERT_TRUE(world.ReadMeshWorldBytes(bytes));
    EXPECT_TRUE(world.Shared().loadedFromMeshWorld);
    // The sample holds six objects of two triangles each; several later tests rely on these
    // numbers.
    EXPECT_EQ(world.Shared().triangleCount, 12);
    ASSERT_EQ(world.Shared().lights.size(), 1u);  // the light of type 2 is skipped
    EXPECT_EQ(world.Shared().lights[0].colour, Vector3(1, 0.5f, 0.25f));
    ASSERT_EQ(world.Children().size(), 2u);
    // The second child lies around z = -1100, behind the camera, which is what the drawing tests
    // use to tell culled from unculled nodes.
    EXPECT_EQ(world.Children()[1]->Data().box.min, Vector3(0, 0, -1100));
    EXPECT_EQ(world.Children()[0]->Root(), &world);
    // Pointers are compared here: the whole tree uses one matrix, so moving the root moves each
    // child without any update.
    EXPECT_EQ(world.Children()[0]->Transform(), world.Transform());

    auto written = world.WriteMeshWorldBytes();
    ASSERT_TRUE(written);
    // The light of another type is not kept, so compare with a file read back once more.
    MeshWorld again(nullptr);
    ASSERT_TRUE(again.ReadMeshWorldBytes(*written));
    // Once the dropped light is gone, writing must be stable: the bytes from the second world
    // equal those it was read from.
    EXPECT_EQ(again.WriteMeshWorldBytes(), written);
    // Parsing both files below the MeshWorld level lets the tables be compared directly, so a loss
    // that reading and writing repeat in the same way would still show up.
    auto first = meshfile::ReadWorldFile(bytes), second = meshfile::ReadWorldFile(*written);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(second->points, first->points);
    EXPECT_EQ(second->root, first->root);
    EXPECT_EQ(second->vertices, first->vertices);
    // The light of the other type comes first in the sample, so the survivor is entry 1 of the
    // first file and the only entry of the second.
    EXPECT_EQ(second->lights, std::vector<meshfile::WorldFileLight>{first->lights[1]});
    ASSERT_EQ(second->paths.size(), 1u);
    for (std::size_t i = 0; i < 4; ++i) {  // paths keep x and z
        EXPECT_EQ(second->paths[0].points[i][0], first->paths[0].points[i][0]);
        EXPECT_EQ(second->paths[0].points[i][2], first->paths[0].points[i][2]);
    }
}

TEST_F(WorldFixture, WorldBuiltInCodeIsWrittenWithItsOwnVertexTable) {
    MeshWorld world(nullptr);
    world.Shared().points.push_back({"P", {1, 2, 3}, {0, 0, 0}, {1, 1, 1}, false, {}});
    MeshWorld& leaf = world.AddChild();
    GeomObject& object = leaf.AddObject("FLOOR", ColourMaterial(1, 0, 0));
    Strip strip;
    // A strip of n triangles has n + 2 vertices, so one triangle needs three. They are stored in
    // the strip itself here, not in a table read from a file, and the writer has to build that
    // table.
    strip.triangleCount = 1;
    strip.vertices = {Up(0, 0, 0), Up(0, 0, 1), Up(1, 0, 0)};
    object.strips.push_back(strip);
    // Filling strips by hand does not set this flag; the writer stores stripped objects only, as
    // the end of this test shows.
    object.stripped = true;
    // The box is not kept up to date while objects are added, so it is computed before writing.
    // For these three corners its maximum is (1, 0, 1), the value expected after reading back.
    leaf.ComputeBox();
    auto bytes = world.WriteMeshWorldBytes();
    ASSERT_TRUE(bytes);
    MeshWorld back(nullptr);
    ASSERT_TRUE(back.ReadMeshWorldBytes(*bytes));
    ASSERT_EQ(back.Children().size(), 1u);
    const GeomObject& read = *back.Children()[0]->Data().objects[0];
    EXPECT_EQ(read.name, "FLOOR");
    // After reading, the strip is resolved through the node, as its vertices may live in the
    // shared table instead of the strip.
    auto vertices = back.Children()[0]->StripVertices(read.strips[0]);
    ASSERT_EQ(vertices.size(), 3u);
    EXPECT_EQ(vertices[1], Up(0, 0, 1));
    EXPECT_EQ(back.Children()[0]->Data().box.max, Vector3(1, 0, 1));
    EXPECT_EQ(back.Children()[0]->Data().materials[0].material.diffuse.r, 1.0f);

    // Objects still holding faces cannot be stored.
    leaf.AddObject("LOOSE", ColourMaterial(0, 1, 0)).faces.push_back({Up(0, 0, 0), Up(0, 0, 1), Up(1, 0, 0)});
    // The new object sits in a child, so the check has to reach the whole tree. The result is an
    // empty optional, not a file lacking the object.
    EXPECT_FALSE(world.WriteMeshWorldBytes());
}

TEST_F(WorldFixture, FindersIgnoreCaseExceptForObjects) {
    MeshWorld world(nullptr);
    ASSERT_TRUE(world.ReadMeshWorldBytes(SampleWorldBytes()));
    bool found = false;
    EXPECT_EQ(world.FindPoint("start1", &found), Vector3(10, 20, 150));
    EXPECT_TRUE(found);
    // A missing point yields the zero vector, which is also a possible position, so only the flag
    // tells the two apart.
    EXPECT_EQ(world.FindPoint("START-DEBUG", &found), Vector3());
    EXPECT_FALSE(found);
    WorldPath* path = world.FindPath("CAMERALOCUS");
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->PointAt(2), Vector3(100, 0, 100));
    EXPECT_EQ(world.FindPath("nothing"), nullptr);
    std::vector<GeomObject*> objects;
    world.FindObjects("FLOOR", objects);
    // Both calls fill the same vector. A size of 1 afterwards means the capitals matched once and
    // the lower-case name matched nothing.
    world.FindObjects("floor", objects);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0]->name, "FLOOR");
}

TEST_F(WorldFixture, CorruptOrMissingWorldsTakeTheCouldNotLoadPath) {
    auto bytes = SampleWorldBytes();
    // Half the file still has a valid beginning, so reading fails part-way, after some content may
    // already have been built. The checks below require that none of it stays in the world.
    bytes.resize(bytes.size() / 2);
    WriteContent("levels/broken.meshworld", bytes);
    MeshWorld reader(nullptr);
    EXPECT_FALSE(reader.ReadMeshWorld(dir / "content/levels/broken.meshworld"));
    EXPECT_TRUE(reader.Children().empty());
    EXPECT_TRUE(reader.Data().objects.empty());
    // In this style gtest starts the test binary afresh for each death test and runs the body up
    // to that statement, so the child process also goes through the setup and the writing of the
    // broken file above.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // LoadWorld does not return on failure: it ends the process with status 0 and the message on
    // stderr. The four backslashes in the pattern become two in the regular expression, which
    // match one in the output, and the name appears as the caller spelled it.
    EXPECT_EXIT(
        {
            MeshWorld world(nullptr);
            world.LoadWorld("Levels\\Broken");
        },
        ::testing::ExitedWithCode(0), "COULD NOT LOAD: Levels\\\\Broken");
    EXPECT_EXIT(
        {
            MeshWorld world(nullptr);
            world.LoadWorld("levels\\nowhere");
        },
        ::testing::ExitedWithCode(0), "COULD NOT LOAD: levels\\\\nowhere");
}

TEST_F(WorldFixture, LoadWorldBuildsTheLevelMeshAndItsCache) {
    WriteContent("Levels/level1.meshworld", SampleWorldBytes());
    MakeGraphics();
    MeshWorld world(graphics.get());
    world.LoadWorld("levels\\LEVEL1");
    EXPECT_TRUE(world.Shared().indexed);
    // As for meshes, the cache name keeps the caller's spelling; the lookup at the end finds the
    // file despite the different case.
    EXPECT_EQ(world.Shared().cacheName, "levels\\LEVEL1.cached");
    // Objects are subsets 0, 1, 2 ... depth-first.
    std::vector<int> subsets;
    // AllObjects walks level by level, while subsets are numbered depth-first. The two orders
    // agree for this sample, but would not for a tree in which an earlier child has children of
    // its own and a later child has objects.
    for (GeomObject* object : AllObjects(world)) subsets.push_back(object->subset);
    EXPECT_EQ(subsets, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // Each sample object has two triangles, so its subset in the level mesh has two faces.
    EXPECT_EQ(world.Shared().levelMesh->SubsetFaceCount(3), 2u);
    EXPECT_FALSE(platform::ResolveUnder(dir / "cache", "levels\\level1.cached").empty());
}

TEST_F(WorldFixture, DrawDefersGlassTransparentAndOverlayAndSkipsEvents) {
    WriteContent("levels/level1.meshworld", SampleWorldBytes());
    MakeGraphics();
    MeshWorld world(graphics.get());
    world.LoadWorld("levels\\level1");
    // Looks up the number by name, so the expectations do not depend on the order of objects in
    // the sample. The cast matches the unsigned type of first.
    auto subsetOf = [&](const char* name) { return static_cast<std::uint32_t>(Named(world, name)->subset); };

    recorder->worldDraws.clear();
    // Mode 1 skips nodes outside the view, in contrast to mode 2 further down.
    world.Draw(true, 1);
    // The far leaf lies behind the camera: only the near leaf draws. FLOOR first, then the glass pane
    // without depth writes, then the water (wants depth) with the stencil kept.
    ASSERT_EQ(recorder->worldDraws.size(), 3u);
    EXPECT_EQ(recorder->worldDraws[0].first, subsetOf("FLOOR"));
    EXPECT_TRUE(recorder->worldDraws[0].depthWrite);
    EXPECT_EQ(recorder->worldDraws[1].first, subsetOf("N:GLASS PANE"));
    EXPECT_FALSE(recorder->worldDraws[1].depthWrite);
    EXPECT_EQ(recorder->worldDraws[2].first, subsetOf("T:WATER (WANTZ)"));
    EXPECT_TRUE(recorder->worldDraws[2].depthWrite);
    EXPECT_EQ(recorder->worldDraws[2].stencilPass, platform::StencilOp::Keep);
    EXPECT_TRUE(world.overlayList.empty());
    // The water was drawn with the stencil operation at Keep and the glass without depth writes;
    // both states must be back at their usual values, or whatever is drawn next would inherit
    // them.
    EXPECT_EQ(recorder->State().stencilPass, platform::StencilOp::Replace);
    EXPECT_TRUE(recorder->State().depthWrite);
    EXPECT_FLOAT_EQ(graphics->nearPlane, 10.0f);

    // Mode 2 draws every node: the far leaf's opaque object draws and its sign waits for DrawLate.
    recorder->worldDraws.clear();
    world.Draw(true, 2);
    // The four are FLOOR, FAR, the glass and the water. Opaque objects of all nodes come before
    // any deferred one, so FAR is second although its node comes last.
    ASSERT_EQ(recorder->worldDraws.size(), 4u);
    EXPECT_EQ(recorder->worldDraws[1].first, subsetOf("FAR"));
    ASSERT_EQ(world.overlayList.size(), 1u);
    recorder->worldDraws.clear();
    // Draw only queues overlays in overlayList; this call draws them, without depth writes.
    world.DrawLate();
    ASSERT_EQ(recorder->worldDraws.size(), 1u);
    EXPECT_EQ(recorder->worldDraws[0].first, subsetOf("O:SIGN"));
    EXPECT_FALSE(recorder->worldDraws[0].depthWrite);
    for (GeomObject* object : AllObjects(world))
        if (object->flags.event) {
            // The stamp starts at -1 and is set when an object is drawn. It is checked after both
            // modes and DrawLate, so none of these paths touched an event object.
            EXPECT_EQ(object->frameStamp, -1) << "events are never drawn";
        }
}

TEST_F(WorldFixture, DrawStampedRedrawsOnlyObjectsDrawnThisFrame) {
    WriteContent("levels/level1.meshworld", SampleWorldBytes());
    MakeGraphics();
    MeshWorld world(graphics.get());
    world.LoadWorld("levels\\level1");
    world.Draw(true, 1);
    // FAR is in the culled leaf, so mode 1 gave it no stamp for this frame. Passing it along with
    // FLOOR shows that DrawStamped filters the list rather than drawing all of it.
    std::vector<GeomObject*> list{Named(world, "FLOOR"), Named(world, "FAR")};
    recorder->worldDraws.clear();
    world.DrawStamped(list);
    ASSERT_EQ(recorder->worldDraws.size(), 1u);
    EXPECT_EQ(recorder->worldDraws[0].first, static_cast<std::uint32_t>(list[0]->subset));
    // Present moves on to the next frame. The stamp of FLOOR now belongs to the previous one, so
    // the same list draws nothing until Draw runs again.
    graphics->Present(true);  // next frame: nothing was drawn in it yet
    recorder->worldDraws.clear();
    world.DrawStamped(list);
    EXPECT_TRUE(recorder->worldDraws.empty());
}

TEST_F(WorldFixture, InstallLightsUsesTheFirstSlots) {
    WriteContent("levels/level1.meshworld", SampleWorldBytes());
    MakeGraphics();
    MeshWorld world(graphics.get());
    world.LoadWorld("levels\\level1");
    // Slot 5 is switched on beforehand to stand for a light left over from earlier. InstallLights
    // must turn it off, as the world has one light and uses slot 0 only.
    recorder->EnableLight(5, true);
    world.InstallLights();
    EXPECT_TRUE(recorder->IsLightEnabled(0));
    for (int slot = 1; slot < 8; ++slot) EXPECT_FALSE(recorder->IsLightEnabled(slot)) << slot;
    ASSERT_NE(graphics->lights[0], nullptr);
    // The green of the light's colour (1, 0.5, 0.25) arrives unchanged as diffuse; the ambient
    // value and the downward direction are part of the same light.
    EXPECT_EQ(graphics->lights[0]->d3dLight.diffuse.g, 0.5f);
    EXPECT_EQ(graphics->lights[0]->d3dLight.ambient.r, 0.75f);
    EXPECT_EQ(graphics->lights[0]->d3dLight.direction[1], -1.0f);
}

TEST_F(WorldFixture, ShadowAlphaFadesWithHeightAndSkipsWhatCannotReceiveIt) {
    MeshWorld world(nullptr);
    ASSERT_TRUE(world.ReadMeshWorldBytes(SampleWorldBytes()));
    struct Case {
        const char* what;
        float x, y, z;
        std::size_t triangles;
        float alpha;  // of every corner, 0..255
    };
    const float strength = 0.8f;
    // The shadow has full strength up to 65 above a surface and fades to nothing over the next 75.
    // At height 100 it is 35 into the fade: 1 - 35/75 = 0.533, times 0.8 and 255 gives about 109.
    // At 140 the fade reaches 0 and no triangle is collected. Heights below 65 give 0.8 * 255 =
    // 204. The last row gets two triangles each from the water and the glass.
    const Case cases[] = {
        {"100 above the floor", 5, 100, 105, 2, (1 - 35.0f / 75.0f) * strength * 255},
        {"within 65 of the floor", 5, 40, 105, 2, strength * 255},
        {"140 above the floor", 5, 140, 105, 0, 0},
        {"below the floor", 5, -10, 105, 0, 0},
        {"over the event object", 25, 50, 105, 0, 0},
        {"between water and glass (both in reach)", 55, 50, 105, 4, strength * 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world.DrawShadow(c.x, c.y, c.z, 6, nullptr, strength, true);
        // The buffer is static and refilled by each call, so it has to be read before the next
        // DrawShadow. Rows expecting 0 triangles also prove that the previous row's content was
        // cleared.
        const auto& buffer = MeshWorld::ShadowBuffer();
        ASSERT_EQ(buffer.size(), c.triangles * 3);
        for (const auto& v : buffer) {
            // Alpha is the top byte of the packed colour and the other 24 bits stay white, so only
            // alpha carries the fade. The tolerance of 1 allows for rounding to a whole byte.
            EXPECT_NEAR(float(v.diffuse >> 24), c.alpha, 1.0f);
            EXPECT_EQ(v.diffuse & 0xFFFFFFu, 0xFFFFFFu);
        }
    }
    // Texture coordinates map the square around the point.
    world.DrawShadow(5, 50, 105, 5, nullptr, 1, true);
    const auto& first = MeshWorld::ShadowBuffer()[0];
    EXPECT_FLOAT_EQ(first.u, (first.x - 0) / 10);
    EXPECT_FLOAT_EQ(first.v, (first.z - 100) / 10);
    // A world without shadows leaves the buffer alone.
    world.Shared().noShadows = true;
    // At height 500 a normal call would collect nothing and empty the buffer. The 6 vertices, two
    // triangles, are still those of the call before, so noShadows returns before the buffer is
    // touched.
    world.DrawShadow(5, 500, 105, 5, nullptr, 1, true);
    EXPECT_EQ(MeshWorld::ShadowBuffer().size(), 6u);
}

TEST_F(WorldFixture, ShadowBufferStopsAt2048Triangles) {
    MeshWorld world(nullptr);
    GeomObject& floor = world.AddObject("FLOOR", ColourMaterial(1, 1, 1));
    // All 2100 triangles are the same and lie within reach, so only the limit can shorten the
    // result. The last 52 are dropped and 2048 * 3 = 6144 vertices remain.
    for (int i = 0; i < 2100; ++i) floor.faces.push_back({Up(0, 0, 0), Up(0, 0, 1), Up(1, 0, 0)});
    world.ComputeBox();
    world.DrawShadow(0.5f, 10, 0.5f, 5, nullptr, 1, true);
    EXPECT_EQ(MeshWorld::ShadowBuffer().size(), 2048u * 3);
}

TEST_F(WorldFixture, ShadowsAreDrawnInOneBlendedCallWithTheirTexture) {
    WriteContent("levels/level1.meshworld", SampleWorldBytes());
    // 4 x 4 texels of four bytes each. The file has to exist before LoadTexture, and the image
    // must really load, because a shadow without a texture is not drawn at all.
    const std::vector<std::uint8_t> texels(4 * 4 * 4, 0x40);
    WriteContent("shadow.png", platform::EncodePng(4, 4, texels.data(), true));
    MakeGraphics();
    Texture* shadow = graphics->LoadTexture("shadow.png", true);
    ASSERT_NE(shadow, nullptr);
    ASSERT_NE(shadow->d3dTexture, nullptr);
    MeshWorld world(graphics.get());
    world.LoadWorld("levels\\level1");
    Material opaque;
    opaque.SetColour(Colour(1, 1, 1));
    graphics->SetMaterial(opaque);  // blending off before the shadow, as after the opaque level
    ASSERT_FALSE(recorder->State().alphaBlend);
    recorder->draws.clear();
    // This spot lies over both the water and the glass, so the single call below must carry the
    // two triangles of each, four in all.
    world.DrawShadow(55, 50, 105, 6, shadow, 1, true);
    ASSERT_EQ(recorder->draws.size(), 1u);
    const RecordedDraw& draw = recorder->draws[0];
    EXPECT_EQ(draw.primitives, 4u);
    EXPECT_EQ(draw.type, platform::PrimitiveType::TriangleList);
    EXPECT_EQ(draw.format, platform::VertexFormat::PositionNormalDiffuseTex);
    EXPECT_EQ(draw.texture, shadow->d3dTexture.get());
    EXPECT_TRUE(draw.state.alphaBlend);
    EXPECT_FALSE(draw.state.depthWrite);
    EXPECT_EQ(draw.state.alphaOp, platform::AlphaOp::TextureTimesVertex);
    // Floor triangles reach beyond the shadow's square, where u and v leave 0 to 1. Clamping
    // repeats the border texels there; wrapping would tile the shadow across the floor.
    EXPECT_EQ(draw.state.addressU, platform::TextureAddress::Clamp);
    // Depth writes and the vertex format are put back after the shadow. The format matters because
    // the shadow's vertices carry an extra diffuse colour that the usual format lacks.
    EXPECT_TRUE(recorder->State().depthWrite);
    EXPECT_EQ(recorder->State().vertexFormat, platform::VertexFormat::PositionNormalTex);
    // The next translucent material (the ball's glass) blends by its diffuse alpha: the shadow leaves the
    // alpha operation that goes with the blending it left on.
    Material glass;
    glass.SetColour(Colour(1, 1, 1, 0.45f));
    glass.translucent = true;
    // Blending is already on at this point, so a SetMaterial that saw no change in blending could
    // keep whatever alpha operation it found. With TextureTimesVertex left behind, the 0.45 of the
    // material would not be used.
    graphics->SetMaterial(glass);
    EXPECT_TRUE(recorder->State().alphaBlend);
    EXPECT_EQ(recorder->State().alphaOp, platform::AlphaOp::Modulate);

    // Without a texture the same triangles are collected but nothing is drawn: untextured, the shadow
    // would paint every floor triangle under the ball opaque white over the floor and the ball.
    recorder->draws.clear();
    world.DrawShadow(55, 50, 105, 6, nullptr, 1, true);
    EXPECT_EQ(MeshWorld::ShadowBuffer().size(), 4u * 3);
    EXPECT_TRUE(recorder->draws.empty());
}

TEST_F(WorldFixture, InstancesShareDataButNotTheTransform) {
    MeshWorld source(nullptr);
    ASSERT_TRUE(source.ReadMeshWorldBytes(SampleWorldBytes()));
    auto copy = MeshWorld::MakeInstance(source);
    ASSERT_EQ(copy->Children().size(), 2u);
    EXPECT_TRUE(copy->IsInstance());
    // An instance has nodes of its own, but each refers to the data of the source node at the same
    // address, so editing an object through one of them changes both.
    EXPECT_EQ(&copy->Children()[0]->Data(), &source.Children()[0]->Data());
    EXPECT_EQ(&copy->Shared(), &source.Shared());
    // The copy repeats the single-matrix rule with a new matrix: its children point to the copy's
    // transform, not to the source's.
    EXPECT_EQ(copy->Children()[1]->Transform(), copy->Transform());
    EXPECT_NE(copy->Transform(), source.Transform());
    EXPECT_EQ(copy->Children()[0]->Root(), copy.get());
    Matrix move;
    move.Translate(0, 50, 0);
    // _42 is the y translation. It becomes 50 in the copy only, and ResetTransform brings it back
    // to 0.
    copy->MultiplyTransform(move);
    EXPECT_EQ(copy->Transform()->_42, 50.0f);
    EXPECT_EQ(source.Transform()->_42, 0.0f);
    copy->ResetTransform();
    EXPECT_EQ(copy->Transform()->_42, 0.0f);
}

TEST_F(WorldFixture, SubdivideMovesEveryFaceIntoOneCell) {
    MeshWorld world(nullptr);
    GeomObject& floor = world.AddObject("FLOOR", ColourMaterial(1, 1, 1));
    // 100 squares of side 10 with two triangles each give 200 floor faces over x and z 0 to 100;
    // the small start face added below makes 201.
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) {
            float x = float(i) * 10, z = float(j) * 10;
            floor.faces.push_back({Up(x, 0, z), Up(x, 0, z + 10), Up(x + 10, 0, z)});
            floor.faces.push_back({Up(x + 10, 0, z), Up(x, 0, z + 10), Up(x + 10, 0, z + 10)});
        }
    world.AddObject("E:START", ColourMaterial(1, 1, 1)).faces.push_back({Up(2, 0, 2), Up(2, 0, 3), Up(3, 0, 2)});
    world.ComputeBox();
    // Two cells along x, one along y and two along z, so four children, each 50 wide before
    // widening. The faces are moved, not copied: the root ends up without objects.
    world.Subdivide(2, 1, 2, true);
    ASSERT_EQ(world.Children().size(), 4u);
    EXPECT_TRUE(world.Data().objects.empty());
    int triangles = 0;
    std::set<std::string> names;
    for (const auto& child : world.Children()) {
        EXPECT_EQ(child->Transform(), world.Transform());
        for (const auto& object : child->Data().objects) {
            EXPECT_TRUE(object->stripped);
            triangles += object->TriangleCount();
            names.insert(object->name);
        }
    }
    // A face near a border can touch two cells, yet the total is still 201, so each face went into
    // exactly one of them.
    EXPECT_EQ(triangles, 201);
    // The pieces of a split object keep its name, so several children now hold a FLOOR and a
    // search by name can return more than one object.
    EXPECT_EQ(names, (std::set<std::string>{"FLOOR", "E:START"}));
    // The first cell (x 0..50, z 0..50, widened by 1) holds the start object and its share of the floor.
    EXPECT_EQ(world.Children()[0]->Data().objects.size(), 2u);
}

TEST_F(WorldFixture, SubdivideGridUsesCubicCellsOnAGrid) {
    MeshWorld world(nullptr);
    GeomObject& floor = world.AddObject("FLOOR", ColourMaterial(1, 1, 1));
    // The two faces lie near 5 and near 250, so with cells of 100 starting at -100 they fall into
    // the cells 0 to 100 and 200 to 300 along x and z.
    floor.faces.push_back({Up(5, 0, 5), Up(5, 0, 6), Up(6, 0, 5)});
    floor.faces.push_back({Up(250, 0, 250), Up(250, 0, 251), Up(251, 0, 250)});
    world.ComputeBox();
    world.SubdivideGrid(100, false);
    // Cells without faces produce no child, so only two remain out of the whole grid.
    ASSERT_EQ(world.Children().size(), 2u);
    // Cells start at 100 * (0 / 100 - 1) = -100 on every axis.
    EXPECT_EQ(world.Children()[0]->Data().box.min, Vector3(5, 0, 5));
    // The boxes fit the faces, not the cells: the second ends at 251 instead of at the cell border
    // 300.
    EXPECT_EQ(world.Children()[1]->Data().box.max, Vector3(251, 0, 251));
    MeshWorld untouched(nullptr);
    untouched.AddObject("A", ColourMaterial(1, 1, 1)).faces.push_back({Up(0, 0, 0), Up(0, 0, 1), Up(1, 0, 0)});
    untouched.ComputeBox();
    // A cell size of 0 or a count of 0 along an axis leaves the world undivided, so neither can
    // lead to a division by zero.
    untouched.SubdivideGrid(0, false);
    untouched.Subdivide(0, 1, 1, false);
    EXPECT_TRUE(untouched.Children().empty());
}

TEST_F(WorldFixture, ACacheShippedBesideTheWorldIsUsed) {
    MeshWorld built(nullptr);
    ASSERT_TRUE(built.ReadMeshWorldBytes(SampleWorldBytes()));
    // The cache can be built without a graphics device, which makes it possible to produce one
    // ahead of time and place it next to the world file.
    auto cache = built.BuildCacheBytes();
    ASSERT_TRUE(cache);
    auto parsed = meshfile::ReadCacheFile(*cache);
    ASSERT_EQ(parsed.status, meshfile::CacheStatus::Loaded);
    // There is one attribute per triangle, naming its subset, hence 12 for this world.
    EXPECT_EQ(parsed.cache.attributes.size(), 12u);
    ASSERT_TRUE(built.SaveMeshWorld(dir / "content/level2.meshworld"));
    // The cache gets the same base name in the same folder as the world, and it must match the
    // world saved above, as it was built from the same data.
    WriteContent("level2.cached", *cache);
    MakeGraphics();
    MeshWorld world(graphics.get());
    world.LoadWorld("LEVEL2");
    EXPECT_TRUE(world.Shared().indexed);
    // Subset 5 is the last of the six, so its two faces show that the attributes came through up
    // to the end.
    EXPECT_EQ(world.Shared().levelMesh->SubsetFaceCount(5), 2u);
    // A cache that was loaded is not written again.
    EXPECT_TRUE(platform::ResolveUnder(dir / "cache", "level2.cached").empty());
}

TEST_F(WorldFixture, AWorldImportedFromAseDrawsItsFacesFromMemory) {
    std::string ase = "*MATERIAL_LIST {\r\n*MATERIAL_COUNT 1\r\n*MATERIAL 0 {\r\n*MATERIAL_DIFFUSE 1 1 1\r\n}\r\n}\r\n"
                      "*GEOMOBJECT {\r\n*MESH {\r\n*MESH_NUMVERTEX 4\r\n*MESH_NUMFACES 2\r\n"
                      "*MESH_VERTEX 0 0 100 0\r\n*MESH_VERTEX 1 10 100 0\r\n*MESH_VERTEX 2 0 110 0\r\n*MESH_VERTEX 3 10 110 0\r\n"
                      "*MESH_FACE 0: A: 0 B: 1 C: 2\r\n*MESH_FACE 1: A: 1 B: 3 C: 2\r\n}\r\n*MATERIAL_REF 0\r\n}\r\n";
    // There is no soft.meshworld, so LoadWorld falls back to the ASE text, as Mesh::Load does.
    WriteContent("levels/soft.ase", std::vector<std::uint8_t>(ase.begin(), ase.end()));
    MakeGraphics();
    MeshWorld world(graphics.get());
    world.LoadWorld("levels\\soft");
    EXPECT_FALSE(world.Shared().loadedFromMeshWorld);
    // The two faces of the quad share an edge, but they are kept as separate triangles and not
    // joined into a strip; each then costs one memory draw with a count of 1.
    EXPECT_EQ(world.Shared().flatTriangles.size(), 2u);
    recorder->worldDraws.clear();
    world.Draw(true, 1);
    ASSERT_EQ(recorder->worldDraws.size(), 2u);
    EXPECT_EQ(recorder->worldDraws[0].kind, WorldDraw::Memory);
    EXPECT_EQ(recorder->worldDraws[0].count, 1u);
}

// Found by fuzzing: corners that match nothing (NaN) each take a vertex of the level mesh; a file must never
// drive the builder to its "Too many vertices" end.
TEST_F(WorldFixture, UnmatchableVerticesNeverReachTheBuilderCapacity) {
    meshfile::WorldFile w;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN is not equal even to itself, so a search for an existing equal vertex never succeeds and
    // each corner is added anew.
    w.vertices.assign(4, MeshVertex{nan, 0, 0, 0, 1, 0, 0, 0});
    meshfile::WorldFileObject object{"FLOOR", {}, {}};
    // Each strip has 2 triangles starting at vertex 0 and so uses 4 vertices; four strips reuse
    // the same 4 table entries, which is how a small file asks for many vertices.
    object.strips.assign(4, {2, 0});  // 16 strip vertices: as many as the reader allows for 4
    w.root.objects = {object};
    MeshWorld world(nullptr);
    ASSERT_TRUE(world.ReadMeshWorldBytes(*meshfile::WriteWorldFile(w)));
    world.BuildIndexed();
    auto cache = world.BuildCacheBytes();
    ASSERT_TRUE(cache);
    // 4 strips * 2 triangles * 3 corners = 24 vertices, one per corner with none shared. This is
    // the most the file can cause, as the reader limits strip vertices in relation to the table.
    EXPECT_EQ(meshfile::ReadCacheFile(*cache).cache.vertices.size(), 24u);
}

// A level file is read only when it is a regular file: a device in its place (endless or huge) is refused
// before anything is read, and a FIFO without a writer does not block the open.
TEST(MeshWorldFiles, SpecialFilesInPlaceOfALevelAreRefusedUnread) {
    TestDir dir;
    // The link has an ordinary level name but leads to a device that never ends, so reading until
    // the end of the file would go on until memory ran out.
    std::filesystem::create_symlink("/dev/zero", dir / "zero.meshworld");
    // Opening a FIFO for reading normally waits for a writer, and none ever comes here, so a
    // blocking open would hang the test.
    ASSERT_EQ(::mkfifo((dir / "fifo.meshworld").c_str(), 0600), 0);
    for (const char* leaf : {"zero.meshworld", "fifo.meshworld"}) {
        const std::string path = dir / leaf;
        // The limit is 64 MiB. The function returns true when the read was refused, so the test
        // fails both if the file is accepted and if too much memory is used.
        EXPECT_WITHIN_MEMORY(std::size_t{64} << 20, [&] {
            MeshWorld world(nullptr);
            return !world.ReadMeshWorld(path);
        }) << leaf;
    }
}

// A 4 MiB level of the smallest nodes the format allows (a box and two zero counts, 32 bytes each),
// nested as deep as it may be with every level claiming all the bytes left, loads within a small multiple
// of its size.
TEST(MeshWorldFiles, ACraftedNodeTreeNeedsMemoryInProportionToItsSize) {
    constexpr std::size_t kFileBytes = std::size_t{4} << 20;
    std::vector<std::uint8_t> bytes(4 * 3 + 24 + 4, 0);
    // Each pass adds 28 bytes, a zero box and a count, and so opens one more nested level, down to
    // the depth limit.
    for (int depth = 0; depth < meshfile::kMaxNodeDepth; ++depth) {
        bytes.insert(bytes.end(), 24, 0);
        // Dividing the bytes left by the 32 of the smallest node gives the largest count that
        // could still fit. In the first pass 64 bytes are used, so (4194304 - 64 - 4) / 32 =
        // 131069 nodes are claimed. A reader that reserved space for each claim would pay this at
        // every level.
        const auto claimed = static_cast<std::int32_t>((kFileBytes - bytes.size() - 4) / 32);
        bytes.insert(bytes.end(), reinterpret_cast<const std::uint8_t*>(&claimed),
                     reinterpret_cast<const std::uint8_t*>(&claimed) + 4);
    }
    // The rest is filled with zeros, which read as further empty nodes, and brings the file to
    // exactly 4 MiB.
    bytes.resize(kFileBytes, 0);
    // 160 MiB is 40 times the file size, which leaves room for nodes in memory being larger than
    // their 32 bytes on disk.
    EXPECT_WITHIN_MEMORY(std::size_t{160} << 20, [&] {
        MeshWorld world(nullptr);
        (void)world.ReadMeshWorldBytes(bytes);
        // Whether the file is accepted does not matter here, so the result is discarded and only
        // the memory limit can fail the test.
        return true;
    });
}
