// Graphics device state: colour packing, format and depth choices, defaults, caches, split screen,
// mirroring, materials with tint and override, lights, fog, the 2D layer and projection.
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/graphics_fixture.h"
#include "graphics/texture.h"

namespace {

using GraphicsTest = GraphicsFixture;
using platform::CullMode;

// Alpha sits in the top byte, then red, green and blue. In the third row 0.5 * 255 = 127.5 becomes
// 7F, 0.25 * 255 = 63.75 becomes 3F and 0.999 * 255 = 254.7 becomes FE. For the default colour,
// 255 * 255 = 65025, whose low byte is 1.
TEST(Colour, PacksByTruncatingAndKeepingTheLowByte)
{
    struct Case {
        Colour colour;
        std::uint32_t packed;
    };
    const Case cases[] = {
        {Colour(1.0f, 1.0f, 1.0f, 1.0f), 0xFFFFFFFFu},
        {Colour(1.0f, 0.0f, 0.0f), 0xFFFF0000u},
        {Colour(0.5f, 0.25f, 0.999f, 0.5f), 0x7F7F3FFEu},
        {Colour(), 0x01000000u},                           // the default alpha of 255 packs to 1
        {Colour(2.0f, 0.0f, 0.0f, 1.0f), 0xFFFE0000u},     // 510 & 255 = 254: no clamping
        {Colour(-0.5f, 0.0f, 0.0f, 1.0f), 0xFF810000u},    // -127 & 255
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.colour.Packed(), c.packed) << c.colour.r << "," << c.colour.g << "," << c.colour.b << ","
                                               << c.colour.a;
    }
}

// A stencil format needs both the request and an offer of stencil bits; with 24 and 0 the request
// falls back to D24X8. When stencil is wanted and offered, a depth of 32 still gives D24S8, while
// without stencil it gives D32. No depth bits at all give Unknown.
TEST(DepthFormat, ChoiceFollowsTheStencilRequestAndTheOffer)
{
    struct Case {
        bool want;
        int depth, stencil;
        DepthFormat expected;
    };
    const Case cases[] = {
        {true, 24, 8, DepthFormat::D24S8},    {false, 24, 8, DepthFormat::D24X8}, {true, 24, 0, DepthFormat::D24X8},
        {false, 16, 0, DepthFormat::D16},     {true, 32, 8, DepthFormat::D24S8},  {false, 32, 0, DepthFormat::D32},
        {true, 0, 0, DepthFormat::Unknown},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChooseDepthFormat(c.want, c.depth, c.stencil), c.expected)
            << c.want << " " << c.depth << " " << c.stencil;
    }
}

// The second MakeGraphics destroys the first Graphics, so each result is read within its own
// statement and no reference is kept.
TEST_F(GraphicsTest, StencilOnlyWhenWanted)
{
    EXPECT_TRUE(MakeGraphics(800, 600, true).hasStencil);
    EXPECT_FALSE(MakeGraphics(800, 600, false).hasStencil);
}

TEST_F(GraphicsTest, DisplayModesGiveSizesAndBestFormats)
{
    // The 800 x 600 entry is the only one with 16 bits, and it still sets its size flag. No entry
    // is 1280 x 1024, so that flag must stay false even though a larger mode is listed.
    const std::vector<platform::DisplayMode> modes = {
        {1024, 768, 60, 32}, {800, 600, 60, 16}, {640, 480, 60, 32}, {1600, 1200, 60, 32}};
    Graphics& g = MakeGraphics(800, 600, true, modes);
    EXPECT_TRUE(g.has640x480);
    EXPECT_TRUE(g.has800x600);
    EXPECT_TRUE(g.has1024x768);
    EXPECT_FALSE(g.has1280x1024);
    EXPECT_EQ(g.format32, DisplayFormat::X8R8G8B8);
    EXPECT_EQ(g.format16, DisplayFormat::R5G6B5);
    EXPECT_EQ(g.backBufferFormat, DisplayFormat::R5G6B5);  // colorMode16 is the default
}

TEST_F(GraphicsTest, DefaultsLeaveTheDeviceInTheKnownState)
{
    Graphics& g = MakeGraphics();
    const platform::RenderState& s = recorder->State();
    EXPECT_EQ(s.cull, CullMode::CounterClockwise);
    // Graphics keeps the cull mode as a number, with the Direct3D values: 1 is none, 2 clockwise
    // and 3 counter-clockwise.
    EXPECT_EQ(g.cullMode, 3);
    EXPECT_EQ(s.sourceBlend, platform::BlendFactor::SourceAlpha);
    EXPECT_EQ(s.destBlend, platform::BlendFactor::InverseSourceAlpha);
    EXPECT_EQ(s.magFilter, platform::TextureFilter::Linear);
    EXPECT_EQ(s.minFilter, platform::TextureFilter::Linear);
    EXPECT_FALSE(s.alphaBlend);
    EXPECT_TRUE(s.depthTest);
    EXPECT_TRUE(s.depthWrite);
    EXPECT_TRUE(s.lighting);
    EXPECT_TRUE(s.stencilTest);
    EXPECT_EQ(s.stencilPass, platform::StencilOp::Replace);
    EXPECT_EQ(s.addressU, platform::TextureAddress::Wrap);
    EXPECT_EQ(s.vertexFormat, platform::VertexFormat::PositionNormalTex);
    EXPECT_FLOAT_EQ(s.mipLodBias, 0.0f);  // texture quality 0.5
    EXPECT_EQ(g.mode, 1);
    EXPECT_EQ(g.nearPlane, 10.0f);
    EXPECT_EQ(g.farPlane, 5000.0f);
}

TEST_F(GraphicsTest, RepeatedModeRequestsCostNothing)
{
    Graphics& g = MakeGraphics();
    // The first pair of calls may change device state; the count is taken only after it, so the
    // repeat below is measured alone.
    g.Set2D(false);
    g.SetClamp();
    const auto before = recorder->FrameCounters().stateChanges;
    g.Set2D(false);
    g.SetClamp();
    EXPECT_EQ(recorder->FrameCounters().stateChanges, before);
    g.Set3D();
    // The count must rise here, which shows that the equality above came from skipped calls and
    // not from a counter that stands still.
    EXPECT_GT(recorder->FrameCounters().stateChanges, before);
    EXPECT_EQ(recorder->State().cull, CullMode::CounterClockwise);  // 3D restores the stored cull mode
}

// For each axis, -1 takes the left or top half, 1 the right or bottom half, and 0 the whole
// length. On 800 x 600 the pair 1, -1 therefore starts at x 400, y 0 and measures 400 x 300.
TEST_F(GraphicsTest, SplitViewports)
{
    struct Case {
        int h, v;
        platform::Viewport expected;
    };
    const Case cases[] = {
        {0, 0, {0, 0, 800, 600}},     {-1, -1, {0, 0, 400, 300}}, {1, -1, {400, 0, 400, 300}},
        {-1, 1, {0, 300, 400, 300}},  {0, 1, {0, 300, 800, 300}}, {1, 0, {400, 0, 400, 600}},
    };
    Graphics& g = MakeGraphics(800, 600);
    // One Graphics serves all the rows, so each split must fully replace the one before it.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.h << "," << c.v);
        g.SetSplit(c.h, c.v);
        const platform::Viewport v = recorder->GetViewport();
        EXPECT_EQ(v.x, c.expected.x);
        EXPECT_EQ(v.y, c.expected.y);
        EXPECT_EQ(v.width, c.expected.width);
        EXPECT_EQ(v.height, c.expected.height);
        float projection[16];
        recorder->GetTransform(platform::TransformKind::Projection, projection);
        // The vertical field of view is 45 degrees, and half of it, pi / 8, gives a scale of about
        // 2.4142. It stays the same for each split.
        const float yScale = 1.0f / std::tan(3.14159265f / 8.0f);
        EXPECT_NEAR(projection[5], yScale, 1e-5f);
        // The horizontal scale divides by the aspect ratio of the split, not of the window: 400 x
        // 300 gives about 1.8107 and 400 x 600 about 3.6213. The cast avoids integer division,
        // which would make 400 / 300 equal 1.
        EXPECT_NEAR(projection[0], yScale / (static_cast<float>(c.expected.width) / c.expected.height), 1e-5f);
        // Local positions are shifted by the viewport origin, so in a right half x 10 becomes 410.
        EXPECT_EQ(g.ToScreenX(10.0f), 10.0f + c.expected.x);
        EXPECT_EQ(g.ToScreenY(10.0f), 10.0f + c.expected.y);
    }
}

// Flipping x reverses the winding of each triangle on screen, so modes 2 and 3 must trade places
// or the wrong faces would be dropped. Mode 1 culls nothing and stays as it is.
TEST_F(GraphicsTest, MirrorSwapsCullingAndFlipsTheView)
{
    Graphics& g = MakeGraphics();
    Matrix4 view = MatrixLookAtLH(Vector3(3, 4, -10), Vector3(0, 0, 0), Vector3(0, 1, 0));
    g.SetView(view);
    // SetView is not called again after this, so the flipped matrix read below has to come from
    // the view that Graphics stored.
    g.SetMirror(true);
    g.SetCull(2);
    EXPECT_EQ(recorder->State().cull, CullMode::CounterClockwise);
    g.SetCull(3);
    EXPECT_EQ(recorder->State().cull, CullMode::Clockwise);
    g.SetCull(1);
    EXPECT_EQ(recorder->State().cull, CullMode::None);
    float deviceView[16];
    recorder->GetTransform(platform::TransformKind::View, deviceView);
    for (int row = 0; row < 4; ++row) {
        // Vectors are rows here, so column 0 produces the view-space x. Only that column changes
        // sign; column 1 is checked to be untouched.
        EXPECT_FLOAT_EQ(deviceView[row * 4 + 0], -view.m[row][0]);
        EXPECT_FLOAT_EQ(deviceView[row * 4 + 1], view.m[row][1]);
    }
    g.SetMirror(false);
    g.SetCull(2);
    EXPECT_EQ(recorder->State().cull, CullMode::Clockwise);
    recorder->GetTransform(platform::TransformKind::View, deviceView);
    EXPECT_FLOAT_EQ(deviceView[0], view.m[0][0]);
}

TEST_F(GraphicsTest, FillRectSkipsInvisibleAndBlendsTranslucent)
{
    Graphics& g = MakeGraphics();
    // With an alpha of 0 nothing could be seen, so no draw may reach the device.
    g.FillRect(10, 20, 30, 40, Colour(1, 0, 0, 0));
    EXPECT_TRUE(recorder->draws.empty());
    g.FillRect(10, 20, 30, 40, Colour(1, 0, 0, 0.5f));
    ASSERT_EQ(recorder->draws.size(), 1u);
    // This reference points into the draws vector. The next FillRect appends to that vector and
    // may move its elements, so the reference must not be used after it.
    const RecordedDraw& blended = recorder->draws[0];
    EXPECT_TRUE(blended.state.alphaBlend);
    EXPECT_EQ(blended.state.vertexFormat, platform::VertexFormat::ScreenDiffuseTex);
    ASSERT_EQ(blended.screen.size(), 4u);
    EXPECT_EQ(blended.screen[0].x, 10.0f);
    EXPECT_EQ(blended.screen[0].y, 20.0f);
    // The third and fourth arguments are a width and a height, so the far corner is 10 + 30 = 40
    // and 20 + 40 = 60.
    EXPECT_EQ(blended.screen[3].x, 40.0f);
    EXPECT_EQ(blended.screen[3].y, 60.0f);
    // An alpha of 0.5 packs to 127, or 7F, and full red fills the next byte.
    EXPECT_EQ(blended.screen[0].diffuse, 0x7FFF0000u);
    EXPECT_EQ(blended.texture, nullptr);
    g.FillRect(0, 0, 5, 5, Colour(0, 1, 0, 1));
    EXPECT_FALSE(recorder->draws.back().state.alphaBlend);
}

// Without culling the triangle shows whichever way round its corners are given.
TEST_F(GraphicsTest, FillTriangleDrawsWithoutCulling)
{
    Graphics& g = MakeGraphics();
    g.FillTriangle(0, 0, 10, 0, 0, 10, Colour(1, 1, 1, 1));
    ASSERT_EQ(recorder->draws.size(), 1u);
    EXPECT_EQ(recorder->draws[0].state.cull, CullMode::None);
    EXPECT_EQ(recorder->draws[0].type, platform::PrimitiveType::TriangleList);
}

TEST_F(GraphicsTest, MaterialTintOverrideAndTextureStates)
{
    // The images must be on disk before LoadTexture asks for them. They differ in alpha channel
    // and in having a mip file, and the states checked below follow from that.
    WriteImage("textures/alpha.png", 4, 4, 255, 255, 255, 100, true);
    WriteImage("textures/solid.png", 4, 4, 255, 255, 255, 255, false);
    WriteImage("textures/mipped.png", 4, 4, 255, 255, 255, 255, false);
    WriteImage("textures/mipped-mip1.png", 2, 2, 255, 255, 255, 255, false);
    Graphics& g = MakeGraphics();
    Material m;
    m.SetColour(Colour(0.5f, 1.0f, 1.0f, 1.0f));

    m.texture = g.LoadTexture("solid.png");
    g.SetMaterial(m);
    EXPECT_FALSE(recorder->State().alphaBlend);
    EXPECT_EQ(recorder->State().mipFilter, platform::MipFilter::None);
    EXPECT_EQ(recorder->GetTexture(), m.texture->d3dTexture.get());

    m.texture = g.LoadTexture("alpha.png");
    g.SetMaterial(m);
    // The material colour is opaque, so blending is switched on by the alpha channel of the
    // texture alone.
    EXPECT_TRUE(recorder->State().alphaBlend);
    EXPECT_EQ(recorder->State().alphaOp, platform::AlphaOp::Modulate);

    m.texture = g.LoadTexture("mipped.png");
    m.texture->pointFilter = true;
    g.SetMaterial(m);
    EXPECT_FALSE(recorder->State().alphaBlend);
    EXPECT_EQ(recorder->State().alphaOp, platform::AlphaOp::SelectTexture);
    // The half-size mip1 file gives this texture a second level, so mip filtering goes on;
    // solid.png has one level and leaves it off.
    EXPECT_EQ(recorder->State().mipFilter, platform::MipFilter::Linear);
    EXPECT_EQ(recorder->State().magFilter, platform::TextureFilter::Point);

    g.SetTint(1.0f, 0.5f, 1.0f, 0.5f);
    g.SetMaterial(m);
    // The tint multiplies each channel: red 0.5 * 1.0, green 1.0 * 0.5 and alpha 1.0 * 0.5 all
    // give 0.5.
    EXPECT_FLOAT_EQ(recorder->lastMaterial.diffuse.r, 0.5f);
    EXPECT_FLOAT_EQ(recorder->lastMaterial.diffuse.g, 0.5f);
    EXPECT_FLOAT_EQ(recorder->lastMaterial.diffuse.a, 0.5f);
    EXPECT_TRUE(recorder->State().alphaBlend);  // the tint made it translucent
    EXPECT_TRUE(g.currentMaterial.translucent);
    // The tint is switched off so that the colour checked next comes from the override alone.
    g.tintOn = false;

    Material red;
    red.SetColour(Colour(1, 0, 0, 1));
    red.stencilMark = true;
    g.materialOverride = &red;
    g.SetMaterial(m);
    // The override replaces the whole material: green is 0 although m has 1, and the texture is
    // null although m still holds one.
    EXPECT_FLOAT_EQ(recorder->lastMaterial.diffuse.g, 0.0f);
    EXPECT_EQ(recorder->GetTexture(), nullptr);
    EXPECT_EQ(recorder->State().stencilRef, 1);
    // The override is a local object, while Graphics lives until TearDown, so the pointer is
    // cleared before the test returns.
    g.materialOverride = nullptr;
    m.texture = nullptr;
    g.SetMaterial(m);
    EXPECT_EQ(recorder->State().stencilRef, 0);
}

TEST_F(GraphicsTest, LightsTakeSlotsAndLeaveThem)
{
    Graphics& g = MakeGraphics();
    auto light = std::make_unique<Light>(&g);
    light->type = platform::LightType::Point;
    light->position = {0, 10, 0};
    light->target = {0, 10, 5};
    light->range = 50.0f;
    g.SetLight(2, light.get());
    ASSERT_TRUE(recorder->IsLightEnabled(2));
    EXPECT_EQ(light->slot, 2);
    // The direction runs from position to target, here (0, 0, 5), and is scaled to length 1.
    EXPECT_FLOAT_EQ(light->d3dLight.direction[2], 1.0f);
    EXPECT_FLOAT_EQ(light->d3dLight.attenuation0, 0.0f);
    // 0.04 is 2 divided by the range of 50.
    EXPECT_FLOAT_EQ(light->d3dLight.attenuation1, 0.04f);
    EXPECT_FLOAT_EQ(light->d3dLight.range, 50.0f);
    light->Enable(false);
    EXPECT_FALSE(recorder->IsLightEnabled(2));
    // The light keeps its slot while disabled, so it comes back without another SetLight.
    light->Enable(true);
    EXPECT_TRUE(recorder->IsLightEnabled(2));
    // Destroying the light must also empty its slot, or Graphics would keep a pointer to freed
    // memory. The light must go before the Graphics it was made with.
    light.reset();
    EXPECT_FALSE(recorder->IsLightEnabled(2));
    EXPECT_EQ(g.lights[2], nullptr);
}

TEST_F(GraphicsTest, ProjectAndUnprojectMeetOnTheGround)
{
    Graphics& g = MakeGraphics();
    g.SetView(MatrixLookAtLH(Vector3(0, 200, -300), Vector3(0, 0, 0), Vector3(0, 1, 0)));
    // Unproject gets only a screen position, so it can give back just one point on the view ray,
    // the one where y is 0. The starting point must lie on that plane for the round trip to close.
    const Vector3 ground(40.0f, 0.0f, 25.0f);
    const Vector3 screen = g.Project(ground);
    // The camera looks at the origin from negative z with x to the right, so x 40 lands beyond the
    // middle of the 800 pixel width.
    EXPECT_GT(screen.x, 400.0f);  // right of centre
    const Vector3 back = g.Unproject(screen.x, screen.y);
    EXPECT_NEAR(back.x, ground.x, 0.05f);
    EXPECT_NEAR(back.y, 0.0f, 1e-3f);
    EXPECT_NEAR(back.z, ground.z, 0.05f);
}

TEST_F(GraphicsTest, FogAndResetKeepTheirValues)
{
    Graphics& g = MakeGraphics();
    g.SetFogColour(0xFF336699u);
    g.SetFog(100.0f, 900.0f);
    g.SetFogEnabled(true);
    g.SetAmbient(0xFF202020u);
    EXPECT_EQ(recorder->State().fogStart, 100.0f);
    EXPECT_EQ(recorder->State().fogEnd, 900.0f);
    // Reset changes the size, yet the fog and ambient values set earlier must still be found on
    // the device afterwards.
    g.Reset(nullptr, 640, 480, false);
    EXPECT_EQ(recorder->TargetWidth(), 640);
    EXPECT_EQ(recorder->State().fogColour, 0xFF336699u);
    EXPECT_EQ(recorder->State().fogEnd, 900.0f);
    EXPECT_EQ(recorder->State().ambient, 0xFF202020u);
    EXPECT_EQ(recorder->GetViewport().width, 640);
    EXPECT_EQ(g.presentedFrames, 0);
    g.BeginScene();
    g.ClearToFogColour();
    g.EndScene();
    g.PresentFrame();
    EXPECT_EQ(g.presentedFrames, 1);
}

TEST_F(GraphicsTest, MissingDeviceFailsStartUp)
{
    // The test sets up Graphics itself because MakeGraphics would install a factory that succeeds.
    // The recorder therefore stays null and must not be used here.
    graphics = std::make_unique<Graphics>(nullptr, false);
    graphics->SetDeviceFactory([](platform::Window*, int, int, std::string* error) {
        *error = "no context";
        return std::unique_ptr<platform::GpuDevice>();
    });
    // Capturing has to start before Initialize. In the headless mode set by SetUp, the message box
    // text arrives on stderr.
    testing::internal::CaptureStderr();
    graphics->Initialize(nullptr, 800, 600, false);
    const std::string boxes = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(graphics->InitializeFailed());
    // The text shown is the general one; the factory's own "no context" is not part of it.
    EXPECT_EQ(boxes, "Graphics Error: Failed: no graphics device could be created\n");
    // Drawing on a failed device is harmless.
    graphics->BeginScene();
    graphics->FillRect(0, 0, 10, 10, Colour(1, 1, 1, 1));
    graphics->EndScene();
    graphics->PresentFrame();
}

}  // namespace
