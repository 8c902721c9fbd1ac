// Golden images through the GL device: alpha-blended sprites and text drawn by Graphics, Sprite and Font,
// compared pixel for pixel with a reference image the test computes itself (source-alpha blending of the
// known colours over the known background). Also the screenshot written from the drawn frame.
//
// Set QUORBIT_GRAPHICS_DUMP to a directory to get each rendered frame and its reference as PNG files.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "graphics/font.h"
#include "graphics/font_file.h"
#include "graphics/graphics_fixture.h"
#include "graphics/sprite.h"
#include "graphics/texture.h"
#include "platform/image/image_file.h"

namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 64;

struct Pixel {
    double r, g, b;
};

class Image {
public:
    Image(int width, int height, Pixel fill) : width_(width), height_(height), pixels_(width * height, fill) {}
    Pixel& At(int x, int y) { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
    // Source-alpha blend of colour over the rectangle [x0, x1) x [y0, y1).
    void Blend(int x0, int y0, int x1, int y1, Pixel colour, double alpha)
    {
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                Pixel& p = At(x, y);
                p = {colour.r * alpha + p.r * (1 - alpha), colour.g * alpha + p.g * (1 - alpha),
                     colour.b * alpha + p.b * (1 - alpha)};
            }
        }
    }
    std::vector<std::uint8_t> Rgba() const
    {
        std::vector<std::uint8_t> out;
        for (const Pixel& p : pixels_) {
            for (double v : {p.r, p.g, p.b}) {
                out.push_back(static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)));
            }
            out.push_back(255);
        }
        return out;
    }

private:
    int width_, height_;
    std::vector<Pixel> pixels_;
};

class RenderGoldenTest : public GraphicsFixture {
protected:
    void SetUp() override
    {
        GraphicsFixture::SetUp();
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            GTEST_SKIP() << "no video driver: " << SDL_GetError();
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        window_ = SDL_CreateWindow("graphics test", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window_ == nullptr) {
            GTEST_SKIP() << "no GL window: " << SDL_GetError();
        }
        graphics = std::make_unique<Graphics>(nullptr, true);
        graphics->SetDeviceFactory([this](platform::Window*, int w, int h, std::string* error) {
            return platform::CreateGlDevice(window_, w, h, error);
        });
        graphics->Initialize(nullptr, kWidth, kHeight, false);
        if (graphics->InitializeFailed()) {
            GTEST_SKIP() << "no GL context";
        }
    }

    void TearDown() override
    {
        graphics.reset();
        if (window_ != nullptr) {
            SDL_DestroyWindow(window_);
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        GraphicsFixture::TearDown();
    }

    std::vector<std::uint8_t> ReadFrame(const std::string& name)
    {
        std::vector<std::uint8_t> rgba;
        int w = 0;
        int h = 0;
        EXPECT_TRUE(graphics->Device()->ReadFrame(rgba, w, h));
        EXPECT_EQ(w, kWidth);
        EXPECT_EQ(h, kHeight);
        Dump(name, rgba);
        return rgba;
    }

    void Dump(const std::string& name, const std::vector<std::uint8_t>& rgba)
    {
        if (const char* folder = std::getenv("QUORBIT_GRAPHICS_DUMP")) {
            platform::WritePng(std::string(folder) + "/" + name + ".png", kWidth, kHeight, rgba.data(), false);
        }
    }

    // Every pixel within tolerance; reports the first few that are not.
    void ExpectMatches(const std::vector<std::uint8_t>& got, const Image& reference, const std::string& name,
                       int tolerance = 2)
    {
        const std::vector<std::uint8_t> want = reference.Rgba();
        Dump(name + ".reference", want);
        ASSERT_EQ(got.size(), want.size());
        int mismatches = 0;
        for (std::size_t i = 0; i < got.size(); i += 4) {
            for (int c = 0; c < 3; ++c) {
                if (std::abs(got[i + c] - want[i + c]) > tolerance) {
                    if (++mismatches <= 5) {
                        const int pixel = static_cast<int>(i / 4);
                        ADD_FAILURE() << name << ": pixel (" << pixel % kWidth << "," << pixel / kWidth << ") channel "
                                      << c << " is " << int(got[i + c]) << ", reference " << int(want[i + c]);
                    }
                    break;
                }
            }
        }
        EXPECT_EQ(mismatches, 0) << name;
    }

    SDL_Window* window_ = nullptr;
};

TEST_F(RenderGoldenTest, AlphaBlendedSprites)
{
    // A 16 x 16 red sprite whose alpha rises across its columns, and an opaque green one.
    std::vector<std::uint8_t> ramp(16 * 16 * 4);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            std::uint8_t* p = &ramp[(y * 16 + x) * 4];
            p[0] = 255; p[1] = 0; p[2] = 0;
            p[3] = static_cast<std::uint8_t>(x * 17);
        }
    }
    WritePixels("textures/ramp.png", 16, 16, ramp, true);
    WriteImage("textures/green.png", 8, 8, 0, 255, 0, 255, false);

    Graphics& g = *graphics;
    Sprite ramped(&g, "ramp.png");
    Sprite green(&g, "green.png");
    ASSERT_EQ(ramped.width, 16);

    g.BeginScene();
    g.Clear(Colour(0.0f, 0.0f, 1.0f, 1.0f).Packed());
    g.FillRect(60, 4, 30, 20, Colour(1.0f, 1.0f, 1.0f, 0.5f));  // half-white over blue
    ramped.Draw(10, 10);                                          // texture alpha
    green.Draw(40, 30, Colour(1.0f, 1.0f, 1.0f, 0.25f));         // vertex alpha
    green.Draw(70, 40);                                           // opaque, edges on exact pixels
    ramped.Draw(64, 8, Colour(1.0f, 1.0f, 1.0f, 0.5f));          // texture alpha x vertex alpha over the fill
    g.EndScene();
    const std::vector<std::uint8_t> frame = ReadFrame("sprites");

    Image reference(kWidth, kHeight, {0, 0, 1});
    reference.Blend(60, 4, 90, 24, {1, 1, 1}, 0.5);
    for (int x = 0; x < 16; ++x) {
        reference.Blend(10 + x, 10, 11 + x, 26, {1, 0, 0}, x * 17 / 255.0);
    }
    reference.Blend(40, 30, 48, 38, {0, 1, 0}, 0.25);
    reference.Blend(70, 40, 78, 48, {0, 1, 0}, 1.0);
    for (int x = 0; x < 16; ++x) {
        reference.Blend(64 + x, 8, 65 + x, 24, {1, 0, 0}, x * 17 / 255.0 * 0.5);
    }
    ExpectMatches(frame, reference, "sprites");
}

TEST_F(RenderGoldenTest, BlendedAndShadowedText)
{
    // Sheet 32 x 16: glyph 'I' is a 3 x 7 opaque white bar recorded as width 2, height 6 (drawn 3 x 7),
    // glyph 'o' a 5 x 5 opaque white block recorded as 4 x 4; the rest of the sheet is transparent.
    std::vector<std::uint8_t> sheet(32 * 16 * 4, 0);
    auto fill = [&](int x0, int y0, int w, int h) {
        for (int y = y0; y < y0 + h; ++y) {
            for (int x = x0; x < x0 + w; ++x) {
                std::uint8_t* p = &sheet[(y * 32 + x) * 4];
                p[0] = p[1] = p[2] = p[3] = 255;
            }
        }
    };
    fill(0, 0, 3, 7);
    fill(8, 0, 5, 5);
    WritePixels("fonts/golden/data0.png", 32, 16, sheet, true);
    FontDescription description;
    description.sheetCount = 1;
    description.glyphs.push_back({'I', 0, 0.0f, 0.0f, 2.0f, 6.0f, 5, 0, 0});
    description.glyphs.push_back({'o', 0, 8.0f, 0.0f, 4.0f, 4.0f, 7, 0, 2});
    description.glyphs.push_back({' ', 0, 0.0f, 0.0f, 0.0f, 0.0f, 4, 0, 0});
    WriteBytes("fonts/golden/font.description", WriteFontDescription(description));

    Graphics& g = *graphics;
    Font font(&g, "fonts\\golden");
    ASSERT_FALSE(font.IsEmpty());
    // The glyphs' texels map one to one only when the sheet is sampled without filtering across them.
    font.sheets[0]->pointFilter = true;

    g.BeginScene();
    g.Clear(Colour(0.2f, 0.2f, 0.2f, 1.0f).Packed());
    font.DrawText("Io I", 4, 4, Colour(1.0f, 0.0f, 0.0f, 0.5f));
    font.DrawTextShadowed("oI", 40, 30, 2, 2, Colour(1.0f, 1.0f, 0.0f, 1.0f), Colour(0.0f, 0.0f, 0.0f, 0.75f));
    g.EndScene();
    const std::vector<std::uint8_t> frame = ReadFrame("text");

    Image reference(kWidth, kHeight, {0.2, 0.2, 0.2});
    // "Io I" at (4, 4): I at 4, o at 9 (+2 down), blank 4, I at 20.
    reference.Blend(4, 4, 7, 11, {1, 0, 0}, 0.5);
    reference.Blend(9, 6, 14, 11, {1, 0, 0}, 0.5);
    reference.Blend(20, 4, 23, 11, {1, 0, 0}, 0.5);
    // Shadow at (42, 32), then the text at (40, 30): o at 40 (+2), I at 47.
    reference.Blend(42, 34, 47, 39, {0, 0, 0}, 0.75);
    reference.Blend(49, 32, 52, 39, {0, 0, 0}, 0.75);
    reference.Blend(40, 32, 45, 37, {1, 1, 0}, 1.0);
    reference.Blend(47, 30, 50, 37, {1, 1, 0}, 1.0);
    ExpectMatches(frame, reference, "text");
}

// Each mip file a different solid colour: drawn at full size the texture shows level 0, shrunk by four it
// shows level 2, so the chain on the GPU is the one read from the files.
TEST_F(RenderGoldenTest, MipLevelsComeFromTheirFiles)
{
    WriteImage("textures/chain.png", 32, 32, 255, 0, 0, 255, false);
    WriteImage("textures/chain-mip1.png", 16, 16, 0, 255, 0, 255, false);
    WriteImage("textures/chain-mip2.png", 8, 8, 0, 0, 255, 255, false);
    WriteImage("textures/chain-mip3.png", 4, 4, 255, 255, 0, 255, false);
    Graphics& g = *graphics;
    Sprite sprite(&g, "chain.png");
    ASSERT_TRUE(sprite.GetTexture()->hasMips);
    ASSERT_EQ(sprite.GetTexture()->mipCount, 4);

    g.BeginScene();
    g.Clear(Colour(0.0f, 0.0f, 0.0f, 1.0f).Packed());
    sprite.Draw(0, 0);                    // 32 x 32: level 0
    sprite.DrawInRect(40, 8, 8, 8);       // a quarter: level 2
    sprite.DrawInRect(56, 8, 16, 16);     // a half: level 1
    g.EndScene();
    const std::vector<std::uint8_t> frame = ReadFrame("mips");

    Image reference(kWidth, kHeight, {0, 0, 0});
    reference.Blend(0, 0, 32, 32, {1, 0, 0}, 1.0);
    reference.Blend(40, 8, 48, 16, {0, 0, 1}, 1.0);
    reference.Blend(56, 8, 72, 24, {0, 1, 0}, 1.0);
    ExpectMatches(frame, reference, "mips", 8);
}

TEST_F(RenderGoldenTest, ScreenshotHoldsTheDrawnFrame)
{
    Graphics& g = *graphics;
    g.BeginScene();
    g.Clear(Colour(0.0f, 0.5f, 0.0f, 1.0f).Packed());
    g.FillRect(8, 8, 16, 16, Colour(1.0f, 0.0f, 0.0f, 1.0f));
    g.EndScene();
    g.PresentFrame();
    const std::vector<std::uint8_t> frame = ReadFrame("screenshot");
    const std::string path = dir / "shot.png";
    ASSERT_TRUE(g.SaveScreenshot(path));
    std::string error;
    const std::optional<platform::Image> saved = platform::LoadImageFile(path, &error);
    ASSERT_TRUE(saved.has_value()) << error;
    EXPECT_EQ(saved->width, kWidth);
    EXPECT_EQ(saved->height, kHeight);
    EXPECT_EQ(saved->rgba, frame);
    EXPECT_EQ(saved->rgba[(10 * kWidth + 10) * 4], 255);  // inside the red square

    const std::string numbered = g.SaveNumberedScreenshot();
    EXPECT_EQ(numbered, (dir.Path() / "user" / "screenshot000.png").string());
    EXPECT_EQ(g.SaveNumberedScreenshot(), (dir.Path() / "user" / "screenshot001.png").string());
}

}  // namespace
