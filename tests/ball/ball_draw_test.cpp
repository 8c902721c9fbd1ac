// How a ball is drawn, on the recording null device: which meshes and sprites each state shows, the
// states the passes run under, the ring of stars, the mirror image's fade, and the shadow pass.
#include "ball/ball_scene.h"

#include <cmath>

#include "ball/ball_kinds.h"
#include "graphics/font.h"
#include "graphics/font_file.h"

namespace {

// One expected tally for a single frame: name is compared with the recorded mesh or sprite name,
// and count must match exactly, so a count of 0 demands that the item is absent.
struct Expect {
    std::string name;
    int count;
};

TEST_F(BallScene, EachStateShowsItsMeshesAndMarkers) {
    // A row changes one thing on a fresh ball through set and lists only the names it cares about.
    // A mesh or sprite that a row leaves out is not checked, so an empty list makes no claim.
    struct Case {
        std::string what;
        std::function<void(Ball&)> set;
        std::vector<Expect> meshes;
        std::vector<Expect> sprites;
    };
    // Three draws of the sphere are two passes for the inside and one for the outside. The
    // trotting row shows that the phase is cut down to a frame number and not rounded: 2.7 must
    // give hamster0-2.
    const std::vector<Case> cases = {
        {"a whole ball: inner and outer shell, the waiting hamster, the rim",
         [](Ball&) {},
         {{"Meshes\\Sphere", 3}, {"hamster0-0", 1}, {"Meshes\\Dizzy", 0}, {"Meshes\\Sphere+Tar", 0}},
         {{"ballborder.png", 1}, {"star.png", 0}, {"safecircle.png", 0}, {"sweat.png", 0}, {"ballburner.png", 0}}},
        {"trotting: the frame of the hamster phase",
         [](Ball& b) { b.hamsterPhase = 2.7f; },
         {{"hamster0-2", 1}, {"hamster0-0", 0}},
         {}},
        {"waiting for its release: circle and eight stars",
         [](Ball& b) { b.waiting = true; },
         {{"Meshes\\Sphere", 3}},
         {{"safecircle.png", 1}, {"star.png", 8}}},
        {"dizzy: two rings of stars",
         [](Ball& b) { b.dizzyTimer = 30; },
         {{"Meshes\\Dizzy", 2}},
         {}},
        {"heated: the burn glow",
         [](Ball& b) { b.look.heated = true; },
         {},
         {{"ballburner.png", 1}, {"ballborder.png", 1}}},
        {"straining while the sweat blinker is on",
         [](Ball& b) { b.look.straining = true; b.look.sweat.state = true; },
         {},
         {{"sweat.png", 1}}},
        {"straining while the blinker is off",
         [](Ball& b) { b.look.straining = true; b.look.sweat.state = false; },
         {},
         {{"sweat.png", 0}}},
        {"two tar blobs",
         [](Ball& b) { b.tarBlobs = {{Vector3(0, -1, 0), 10, false}, {Vector3(1, 0, 0), 10, false}}; },
         {{"Meshes\\Sphere+Tar", 2}},
         {}},
        {"a character without hamster meshes: no hamster, the shell still drawn",
         [](Ball& b) { b.look.character = 7; },
         {{"Meshes\\Sphere", 3}, {"hamster0-0", 0}},
         {{"ballborder.png", 1}}},
        {"reflect flag without the reflections option: no image",
         [](Ball& b) { b.look.reflect = true; },
         {{"Meshes\\Sphere", 3}},
         {{"ballborder.png", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The list holds plain pointers, and the ball of the previous row was destroyed when its
        // iteration ended, so no old entry may stay in it.
        host.balls.clear();
        auto ball = PlayerBall(Vector3(0, 26, 0));
        // The state has to be in place before Draw, because the recording is a picture of that one
        // call.
        c.set(*ball);
        NextFrame();
        ball->Draw();
        // These are EXPECT and not ASSERT, so one wrong count still lets the other names and the
        // remaining rows report.
        for (const Expect& e : c.meshes) EXPECT_EQ(MeshCount(e.name), e.count) << e.name;
        for (const Expect& e : c.sprites) EXPECT_EQ(SpriteDraws(e.name).size(), std::size_t(e.count)) << e.name;
        // Tint and depth writing are settings of the shared device. A value left behind by the
        // ball would carry over into whatever is drawn next.
        EXPECT_FALSE(graphics->tintOn) << "the tint is left off";
        EXPECT_TRUE(graphics->Device()->State().depthWrite) << "depth writes are left on";
    }
}

// The order of the four draws is part of the contract: two passes of the inside, the hamster, then
// the outside over it. The test reads them by index, so a new pass in between shifts each check
// after it.
TEST_F(BallScene, ShellIsDrawnWithoutDepthWritesInsideFirstAndTheHamsterWritesDepth) {
    auto ball = PlayerBall(Vector3(10, 26, 20));
    ball->alpha = 0.8f;
    ball->sizzleLevel = 0.3f;
    NextFrame();
    ball->Draw();
    // This must be an ASSERT, as the references below index the list. They point into meshDraws
    // itself, so nothing more may be drawn while they are in use.
    ASSERT_EQ(meshDraws.size(), 4u);
    const MeshDraw& inner = meshDraws[0];
    const MeshDraw& nearSide = meshDraws[1];
    const MeshDraw& hamster = meshDraws[2];
    const MeshDraw& outer = meshDraws[3];
    EXPECT_EQ(inner.name, "Meshes\\Sphere");
    EXPECT_EQ(hamster.name, "hamster0-0");
    EXPECT_EQ(outer.name, "Meshes\\Sphere");
    // The inside is drawn with the culling reversed, then with the normal culling.
    EXPECT_NE(inner.state.cull, nearSide.state.cull);
    // The second inside pass and the outside share one culling mode, so only the very first pass
    // runs with the reversed one.
    EXPECT_EQ(nearSide.state.cull, outer.state.cull);
    // The shell is see-through. If one of its layers wrote depth, a later layer lying behind it
    // would fail the depth test and vanish.
    for (const MeshDraw* d : {&inner, &nearSide, &outer}) {
        EXPECT_FALSE(d->state.depthWrite);
        EXPECT_TRUE(d->tintOn);
    }
    // The hamster is the one part of the ball that writes depth, so the outer shell drawn after it
    // is tested against it.
    EXPECT_TRUE(hamster.state.depthWrite);
    // Inside at half the ball's alpha in the ball colour; outside reddened by the sizzle level.
    EXPECT_FLOAT_EQ(inner.tint.a, 0.4f);
    EXPECT_FLOAT_EQ(inner.tint.b, 1.0f);
    // The sizzle level is taken off both green and blue: 0.6 - 0.3 leaves 0.3 and 1.0 - 0.3 leaves
    // 0.7, while the inner pass above keeps its full blue of 1.0.
    EXPECT_FLOAT_EQ(outer.tint.g, 0.6f - 0.3f);
    EXPECT_FLOAT_EQ(outer.tint.b, 1.0f - 0.3f);
    // The outside takes the ball's alpha unchanged, 0.8, where the inside had 0.8 / 2 = 0.4.
    EXPECT_FLOAT_EQ(outer.tint.a, 0.8f);
    EXPECT_FLOAT_EQ(hamster.tint.r, 1.0f);
    EXPECT_FLOAT_EQ(hamster.tint.a, 0.8f);
    // The shell is scaled by radius / 26 * 1.05 around the ball; the hamster by radius / 27.
    EXPECT_NEAR(outer.matrix._41, 10.0f, 1e-4f);
    EXPECT_NEAR(outer.matrix._43, 20.0f, 1e-4f);
    // The first matrix row is the model's x axis after scaling and turning. Turning keeps its
    // length, so the length is the scale alone: 26 / 26 * 1.05 = 1.05.
    EXPECT_NEAR(Vector3(outer.matrix._11, outer.matrix._12, outer.matrix._13).Length(), 1.05f, 1e-4f);
    // The hamster's scale is 26 / 27, about 0.963, so it stays smaller than the shell at 1.05.
    EXPECT_NEAR(Vector3(hamster.matrix._11, hamster.matrix._12, hamster.matrix._13).Length(), 26.0f / 27.0f, 1e-4f);
    EXPECT_NEAR(hamster.matrix._42, 26.0f, 1e-4f);
}

TEST_F(BallScene, WaitingStarsCircleTheBallAcrossTheViewAndCloseInAsItFadesIn) {
    // This must be the same eye point that the fixture's camera uses, because the plane check
    // below takes its viewing direction from it.
    const Vector3 eye(0, 400, -800);
    // The three values give ring radii of 155, 105 and 55. Even at alpha 0, with the ball itself
    // invisible, all eight stars are expected.
    for (float alpha : {0.0f, 0.5f, 1.0f}) {
        SCOPED_TRACE(alpha);
        host.balls.clear();
        auto ball = PlayerBall(Vector3(100, 50, 30));
        ball->waiting = true;
        ball->alpha = alpha;
        stage.ticks = 17;
        NextFrame();
        ball->Draw();
        const auto stars = SpriteDraws("star.png");
        ASSERT_EQ(stars.size(), 8u);
        const float ring = (1.0f - alpha) * 100.0f + 55.0f;  // radius 26: radius / 26 = 1
        // The direction is brought to length 1 so that the dot product further down is a distance
        // from the plane in world units, and 0.05 is a tolerance in those units.
        Vector3 view = ball->position - eye;
        view.SetLength(1.0f);
        for (const RecordedDraw* star : stars) {
            // Measured from the ball's centre, each star must pass two checks that together pin
            // down a circle: the right distance, and no component along the view.
            const Vector3 offset = QuadCentre(*star) - ball->position;
            EXPECT_NEAR(offset.Length(), ring, 0.05f);
            EXPECT_NEAR(offset.Dot(view), 0.0f, 0.05f) << "in the plane facing the camera";
        }
        // The circle pulses with |sin (3 t)| and fades in with the ball.
        const auto circle = SpriteDraws("safecircle.png");
        ASSERT_EQ(circle.size(), 1u);
        // The tick count is used as degrees: 3 * 17 = 51, whose sine is about 0.777, so at alpha
        // 0.5 the circle's alpha is about 0.389.
        EXPECT_NEAR(circle[0]->material.diffuse.a, std::fabs(std::sin(3.0f * 17.0f * 3.14159265f / 180.0f)) * alpha,
                    0.01f);
    }
}

TEST_F(BallScene, DizzyStarsFadeWithTheDizzyTimer) {
    // The expected alpha is the timer over 50, held at 1: 25 gives 0.5 and 1 gives 0.02, while 100
    // would give 2 and is capped.
    const struct {
        int timer;
        float alpha;
    } cases[] = {{100, 1.0f}, {50, 1.0f}, {25, 0.5f}, {1, 0.02f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.timer);
        host.balls.clear();
        auto ball = PlayerBall(Vector3(0, 26, 0));
        ball->dizzyTimer = c.timer;
        NextFrame();
        ball->Draw();
        ASSERT_EQ(MeshCount("Meshes\\Dizzy"), 2);
        for (const MeshDraw& d : meshDraws) {
            // The same frame also holds the shell and the hamster, which follow other alpha rules.
            if (d.name != "Meshes\\Dizzy") continue;
            EXPECT_NEAR(d.tint.a, c.alpha, 1e-5f);
            EXPECT_FALSE(d.state.depthWrite);
            // Both rings share the ball's centre height of 26 and are not lifted above it.
            EXPECT_NEAR(d.matrix._42, 26.0f, 1e-4f);
        }
    }
}

// A floor at y = 0 in the level's collision tree.
void AddCollisionFloor(CollisionMesh& level) {
    CollisionObject& floor = level.AddObject("floor");
    // The square is split along one diagonal, and both triangles list their corners in the same
    // turning sense, so their normals agree and point up. Swapping two corners would turn one half
    // of the floor over.
    floor.AddFace({-5000, 0, -5000}, {-5000, 0, 5000}, {5000, 0, -5000});
    floor.AddFace({5000, 0, -5000}, {-5000, 0, 5000}, {5000, 0, 5000});
    // Run only after both faces are in, so that the boxes computed here take them into account.
    level.ComputeBoxes();
}

TEST_F(BallScene, MirrorImageIsFaintAndFadesWithHeightOverTheFloor) {
    AddCollisionFloor(host.level);
    // The image needs this option as well as the ball's own reflect flag. The state table earlier
    // in the file shows that the flag alone draws nothing extra.
    stage.reflections = true;
    // The expected image alpha is 0.25 * ball alpha * (1 - height / 75), never below 0. Half way
    // up that is 0.25 * 0.5 = 0.125, and a ball at alpha 0.4 on the floor gives 0.1.
    const struct {
        const char* what;
        float height;  // of the ball's bottom over the floor
        float ballAlpha;
        float imageAlpha;
    } cases[] = {
        {"resting on the floor", 0.0f, 1.0f, 0.25f},
        {"half way", 37.5f, 1.0f, 0.125f},
        {"fading in", 0.0f, 0.4f, 0.1f},
        {"75 above", 75.0f, 1.0f, 0.0f},
        {"far above", 400.0f, 1.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host.balls.clear();
        // The radius of 26 is added because the position is the ball's centre while the table
        // gives the height of its bottom.
        auto ball = PlayerBall(Vector3(0, 26.0f + c.height, 0));
        ball->look.reflect = true;
        ball->alpha = c.ballAlpha;
        NextFrame();
        ball->Draw();
        // The count is 4 in each row, also where the image alpha is 0: a faded image is still
        // drawn and not skipped.
        ASSERT_EQ(MeshCount("Meshes\\Sphere"), 4) << "the image and the three shell passes";
        // The image comes before the ball's own passes, so it is the front entry. This check
        // breaks if something else is drawn ahead of it.
        const MeshDraw& image = meshDraws.front();
        // With the depth test always passing, depth cannot hide the image. The stencil comparison
        // is then what limits it to the pixels carrying the matching mark.
        EXPECT_EQ(image.state.depthFunc, platform::CompareFunc::Always);
        EXPECT_EQ(image.state.stencilFunc, platform::CompareFunc::Equal);
        EXPECT_FALSE(image.state.depthWrite);
        EXPECT_NEAR(image.tint.a, c.imageAlpha, 2e-3f);
        // A negative y entry on the matrix diagonal means that the model's up axis points down.
        EXPECT_LT(image.matrix._22, 0.0f) << "upside down";
        // Four radii from the floor point toward the camera (seen from above, the ball at x = z = 0).
        Vector3 toward = Vector3(0, 400, -800) - Vector3(0, std::trunc(ball->position.y), 0);
        // For the ball resting on the floor the vector is (0, 374, -800), about 883 long. Scaled
        // to 104 it puts the image at a z of about -94.2.
        toward.SetLength(4.0f * 26.0f);
        EXPECT_NEAR(image.matrix._41, toward.x, 1e-3f);
        EXPECT_NEAR(image.matrix._43, toward.z, 1e-3f);
        EXPECT_EQ(SpriteDraws("ballborder.png").size(), 2u) << "the image has its own rim";
        const auto& after = graphics->Device()->State();
        // Draw has to put the depth and stencil rules back, or the next object would be drawn with
        // the image's settings.
        EXPECT_EQ(after.depthFunc, platform::CompareFunc::LessEqual);
        EXPECT_EQ(after.stencilFunc, platform::CompareFunc::Always);
        EXPECT_EQ(after.stencilPass, platform::StencilOp::Replace);
    }
    // Without a floor below the ball the ray finds nothing and the image is invisible.
    host.balls.clear();
    auto ball = PlayerBall(Vector3(0, 26, 0));
    // The floor reaches only to x = 5000, so at 7000 there is nothing under the ball to measure a
    // height from.
    ball->position = Vector3(7000, 26, 0);  // beyond the floor's edge
    ball->look.reflect = true;
    NextFrame();
    ball->Draw();
    // Calling front() on an empty list is undefined, so the test has to stop here if nothing was
    // drawn.
    ASSERT_FALSE(meshDraws.empty());
    EXPECT_FLOAT_EQ(meshDraws.front().tint.a, 0.0f);
}

TEST_F(BallScene, ShardsShowShellHalvesOrTheHamsterOnly) {
    auto whole = PlayerBall(Vector3(0, 26, 0));
    // The character is fixed at 0 so that the third shard has to show hamster0-0, the mesh named
    // in the table.
    whole->look.character = 0;
    const struct {
        int number;
        std::vector<Expect> meshes;
    } cases[] = {
        {1, {{"Meshes\\SphereBreak1", 2}, {"Meshes\\Sphere", 0}, {"hamster0-0", 0}}},
        {2, {{"Meshes\\SphereBreak2", 2}, {"Meshes\\Sphere", 0}}},
        {3, {{"hamster0-0", 1}, {"Meshes\\Sphere", 0}, {"Meshes\\SphereBreak1", 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        // The shard is built from the whole ball, then gets its own number, place and alpha. These
        // are set after construction so that they replace whatever came from the ball.
        BallShard shard(&host, *whole);
        shard.shardNumber = c.number;
        shard.position = Vector3(5, 30, 5);
        shard.alpha = 0.6f;
        NextFrame();
        shard.Draw();
        for (const Expect& e : c.meshes) EXPECT_EQ(MeshCount(e.name), e.count) << e.name;
        EXPECT_TRUE(SpriteDraws("ballborder.png").empty()) << "no rim on a piece";
        for (const MeshDraw& d : meshDraws) {
            EXPECT_NEAR(d.matrix._41, 5.0f, 1e-4f);
            // A shell half is drawn at half the shard's alpha, 0.6 / 2 = 0.3, in both of its
            // passes. The hamster piece keeps the full 0.6.
            EXPECT_NEAR(d.tint.a, c.number == 3 ? 0.6f : 0.3f, 1e-5f);
        }
        shard.DrawUnder();
        // No new frame was started since Draw, so the zero also covers that call: meshes are
        // recorded in meshDraws and do not appear in this list.
        EXPECT_EQ(recorder->draws.size(), 0u) << "shards cast no shadow";
    }
}

TEST_F(BallScene, BreakingMakesThreeShardsThatKeepTheStageAndTheCharacter) {
    auto ball = PlayerBall(Vector3(0, 26, 0));
    ball->look.character = 4;
    ball->Break();
    ASSERT_EQ(host.loose.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        // The host stores the pieces as plain Ball pointers. The cast proves that they are the
        // shard kind, and the ASSERT after it keeps a failed cast from being dereferenced.
        auto* shard = dynamic_cast<BallShard*>(host.loose[i].get());
        ASSERT_NE(shard, nullptr);
        EXPECT_EQ(shard->shardNumber, static_cast<int>(i) + 1);
        // The stage pointer has to travel with the piece, since a ball without a stage draws
        // nothing, as a later test checks.
        EXPECT_EQ(shard->look.stage, &stage);
        EXPECT_EQ(shard->look.character, 4);
    }
}

TEST_F(BallScene, ShadowIsCastOnTheLevelUnlessOutOfView) {
    // The shadow falls on this drawable world, which the ball reaches through the stage, and not
    // on the host's collision tree.
    MeshWorld world(graphics.get());
    GeomObject& floor = world.AddObject("FLOOR", MeshMaterial{});
    const auto up = [](float x, float z) { return MeshVertex{x, 0, z, 0, 1, 0, 0, 0}; };
    floor.faces.push_back({up(-500, -500), up(-500, 500), up(500, -500)});
    floor.faces.push_back({up(500, -500), up(-500, 500), up(500, 500)});
    world.ComputeBox();
    stage.world = &world;

    auto ball = PlayerBall(Vector3(40, 26, 10));
    // The near plane is remembered because DrawUnder must leave it as it was, whatever it does in
    // between.
    const float nearBefore = graphics->nearPlane;
    NextFrame();
    ball->DrawUnder();
    const auto& buffer = MeshWorld::ShadowBuffer();
    // Two floor triangles with three corners each make six entries.
    ASSERT_EQ(buffer.size(), 6u);
    // The shadow square has the half size (int) (26 * 0.93) = 24 around the ball.
    for (const auto& v : buffer) {
        // The square runs from x = 16 to x = 64 and maps to 0 to 1, so the ball's centre at 40
        // lands on 0.5. Corners outside simply go beyond that range: x = 500 gives 484 / 48, about
        // 10.08.
        EXPECT_FLOAT_EQ(v.u, (v.x - (40.0f - 24.0f)) / 48.0f);
        EXPECT_FLOAT_EQ(v.v, (v.z - (10.0f - 24.0f)) / 48.0f);
    }
    EXPECT_EQ(recorder->draws.size(), 1u) << "one batch of shadow triangles";
    EXPECT_FLOAT_EQ(graphics->nearPlane, nearBefore);

    // Behind the camera: nothing.
    ball->position = Vector3(0, 26, -3000);
    NextFrame();
    ball->DrawUnder();
    EXPECT_TRUE(recorder->draws.empty());
}

TEST_F(BallScene, PuffRingSendsNinePuffsAcrossTheViewOutward) {
    auto ball = PlayerBall(Vector3(0, 26, 0));
    // The ring is laid across the line of sight, so looking straight along z makes the expected z
    // offset exactly 0 and keeps the checks simple.
    LookFrom(Vector3(0, 26, -500), Vector3(0, 26, 0));  // looking along +z: the ring lies in x and y
    ball->PuffRing();
    ASSERT_EQ(host.puffs.size(), 9u);
    for (const auto& [at, velocity] : host.puffs) {
        const Vector3 o = at - ball->position;
        EXPECT_NEAR(o.Length(), 26.0f, 1e-3f);
        EXPECT_NEAR(o.z, 0.0f, 1e-3f);
        // Distance over speed is the number of ticks a puff needs to travel one radius. The range
        // 20 to 39 means speeds from 26 / 20 = 1.3 down to 26 / 39, about 0.67.
        const float ratio = o.Length() / velocity.Length();
        EXPECT_GE(ratio, 20.0f - 1e-3f);
        EXPECT_LE(ratio, 39.0f + 1e-3f);
        // A positive dot product means that the puff moves away from the ball; the ratio above
        // would accept an inward speed as well.
        EXPECT_GT(o.Dot(velocity), 0.0f);
    }
    // The first puff (angle 0) sits below the ball.
    EXPECT_NEAR(host.puffs[0].first.y, 0.0f, 1e-3f);
}

TEST_F(BallScene, NothingIsDrawnWithoutAStageOrDevice) {
    auto ball = PlayerBall(Vector3(0, 26, 0));
    // All four draw entry points have to cope with a null stage, so each is called once and the
    // frame must stay empty.
    ball->look.stage = nullptr;
    NextFrame();
    ball->Draw();
    ball->DrawUnder();
    ball->DrawText();
    ball->DrawDepth();
    EXPECT_TRUE(meshDraws.empty());
    EXPECT_TRUE(recorder->draws.empty());
}

TEST_F(BallScene, DepthPassWritesTheShellWithoutColour) {
    auto ball = PlayerBall(Vector3(0, 26, 0));
    NextFrame();
    ball->DrawDepth();
    ASSERT_EQ(MeshCount("Meshes\\Sphere"), 1);
    const MeshDraw& d = meshDraws[0];
    // Blending has to be on, or the two factors below would have no effect and the shell's colour
    // would be written.
    EXPECT_TRUE(d.state.alphaBlend);
    // With source factor zero and destination factor one, each pixel keeps its old colour: new * 0
    // + old * 1. Only the depth value changes.
    EXPECT_EQ(d.state.sourceBlend, platform::BlendFactor::Zero);
    EXPECT_EQ(d.state.destBlend, platform::BlendFactor::One);
    // This pass uses its own scale, 26 / 23.5 or about 1.106, slightly larger than the 1.05 of the
    // visible shell.
    EXPECT_NEAR(Vector3(d.matrix._11, d.matrix._12, d.matrix._13).Length(), 26.0f / 23.5f, 1e-4f);
    EXPECT_FALSE(graphics->Device()->State().alphaBlend);
    EXPECT_FALSE(graphics->tintOn);
}

TEST_F(BallScene, FloatingMessageSitsAboveTheBallUnlessMessagesAreOff) {
    FontDescription description;
    description.sheetCount = 1;
    // Only the two characters of "+5" get a glyph, which is why a drawn message comes to exactly
    // two quads per pass.
    description.glyphs.push_back({'+', 0, 0.0f, 0.0f, 8.0f, 10.0f, 9, 0, 0});
    description.glyphs.push_back({'5', 0, 10.0f, 0.0f, 8.0f, 10.0f, 9, 0, 0});
    // The description and the sheet image must be on disk before the Font below is built from that
    // folder.
    WriteBytes("fonts/message/font.description", WriteFontDescription(description));
    WriteImage("fonts/message/data0.png", 64, 64);
    Font font(graphics.get(), "fonts\\message");
    // An empty font would draw nothing, and the rows that expect no text would then pass for the
    // wrong reason.
    ASSERT_FALSE(font.IsEmpty());
    stage.font = &font;
    struct Case {
        std::string what;
        bool shows;
        std::string message;
        int views;
        bool drawn;
    };
    const std::vector<Case> cases = {
        {"a message in a race", true, "+5", 1, true},
        {"the same in a two-player split: x halved", true, "+5", 2, true},
        {"practice and single races show none", false, "+5", 1, false},
        {"no message", true, "", 1, false},
    };
    auto ball = PlayerBall(Vector3(60, 26, 40));
    // The ball's position is already in world space, so a world matrix left from an earlier draw
    // would shift the projected point.
    graphics->SetWorldIdentity();
    const Vector3 screen = graphics->Project(ball->position);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stage.showsMessages = c.shows;
        stage.splitViews = c.views;
        ball->message = c.message;
        NextFrame();
        ball->DrawText();
        if (!c.drawn) {
            EXPECT_TRUE(recorder->draws.empty());
            continue;
        }
        // Shadow then text, two glyphs each.
        ASSERT_EQ(recorder->draws.size(), 4u);
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f;
        // Entries 0 and 1 are the shadow and 2 and 3 the text. Only the text is measured, as the
        // shadow's offset would pull the centre to the right.
        for (std::size_t i = 2; i < 4; ++i) {
            for (const auto& v : recorder->draws[i].screen) {
                minX = std::min(minX, v.x);
                maxX = std::max(maxX, v.x);
                minY = std::min(minY, v.y);
            }
            EXPECT_EQ(recorder->draws[i].screen[0].diffuse, 0xFFFFFFFFu) << "white";
        }
        // The mask drops the alpha byte, so the shadow may have any opacity as long as its colour
        // is black.
        EXPECT_EQ(recorder->draws[0].screen[0].diffuse & 0xFFFFFFu, 0u) << "black shadow first";
        EXPECT_FLOAT_EQ(recorder->draws[0].screen[0].x, recorder->draws[2].screen[0].x + 3.0f);
        // The projection was taken once for the full picture. With two views the expected x is
        // half of it, while the height stays the same.
        const float x = c.views == 2 ? screen.x * 0.5f : screen.x;
        EXPECT_NEAR((minX + maxX) * 0.5f, x, 1.5f) << "centred over the ball";
        // The top edge of the text sits 50 pixels above the ball's projected centre, since screen
        // y grows downward.
        EXPECT_NEAR(minY, screen.y - 50.0f, 1.5f);
    }
}

}  // namespace
