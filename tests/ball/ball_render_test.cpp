// A ball with its hamster drawn through the GL device: the translucent shell lets the hamster and the
// background show through, tinted by the ball's colour, with the rim around it. Meshes and the rim picture
// are built here in code.
//
// Set QUORBIT_GRAPHICS_DUMP to a directory to get the frame as "ball.png".
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "ball/ball_scene.h"

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;

// Corners of an ellipsoid (centre c, radii r) as faces, each wound clockwise seen from outside.
void AddEllipsoid(GeomObject& object, const Vector3& c, const Vector3& r, int slices = 16, int stacks = 10) {
    const float pi = 3.14159265f;
    auto corner = [&](int i, int j) {
        const float theta = pi * static_cast<float>(j) / static_cast<float>(stacks);  // from the top
        const float phi = 2.0f * pi * static_cast<float>(i) / static_cast<float>(slices);
        const Vector3 n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
        Vector3 normal(n.x / r.x, n.y / r.y, n.z / r.z);
        normal.SetLength(1.0f);
        return MeshVertex{c.x + n.x * r.x, c.y + n.y * r.y, c.z + n.z * r.z, normal.x, normal.y, normal.z, 0, 0};
    };
    for (int j = 0; j < stacks; ++j) {
        for (int i = 0; i < slices; ++i) {
            const MeshVertex a = corner(i, j), b = corner(i + 1, j), d = corner(i, j + 1), e = corner(i + 1, j + 1);
            if (j > 0) object.faces.push_back({a, b, d});
            if (j < stacks - 1) object.faces.push_back({b, e, d});
        }
    }
}

MeshMaterial Coloured(float r, float g, float b, float a = 1.0f) {
    MeshMaterial m;
    m.material.diffuse = {r, g, b, a};
    m.material.ambient = {r, g, b, a};
    m.transparent = a != 1.0f ? 1 : 0;
    return m;
}

class BallRenderTest : public BallScene {
protected:
    void SetUp() override {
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
        window_ = SDL_CreateWindow("ball test", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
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
        stage.graphics = graphics.get();

        // The shell: a sphere of radius 26, glassy white and mostly clear (the ball's tint colours it).
        auto shell = std::make_unique<Mesh>(graphics.get());
        AddEllipsoid(shell->AddObject("shell", Coloured(1, 1, 1, 0.35f)), {0, 0, 0}, {26, 26, 26}, 24, 16);
        shell->ComputeBox();
        shell_ = std::move(shell);
        // The hamster, facing -z: a ginger body, a head with a pink nose, two ears.
        auto hamster = std::make_unique<Mesh>(graphics.get());
        AddEllipsoid(hamster->AddObject("body", Coloured(0.85f, 0.5f, 0.2f)), {0, -6, 2}, {13, 12, 16});
        AddEllipsoid(hamster->AddObject("head", Coloured(0.9f, 0.6f, 0.3f)), {0, 2, -13}, {9, 8, 8});
        AddEllipsoid(hamster->AddObject("nose", Coloured(1.0f, 0.5f, 0.6f)), {0, 1, -21}, {2, 2, 2}, 8, 6);
        AddEllipsoid(hamster->AddObject("ear", Coloured(0.7f, 0.35f, 0.15f)), {-6, 10, -11}, {3, 3, 1.5f}, 8, 6);
        AddEllipsoid(hamster->AddObject("ear", Coloured(0.7f, 0.35f, 0.15f)), {6, 10, -11}, {3, 3, 1.5f}, 8, 6);
        hamster->ComputeBox();
        hamster_ = std::move(hamster);

        // The rim: a soft white ring whose radius matches the shell's silhouette at the rim's scale.
        std::vector<std::uint8_t> ring(64 * 64 * 4, 0);
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                const float d = std::hypot(x - 31.5f, y - 31.5f) / 32.0f;
                const float a = std::max(0.0f, 1.0f - std::fabs(d - 0.8f) / 0.06f);
                std::uint8_t* p = &ring[(y * 64 + x) * 4];
                p[0] = p[1] = p[2] = 255;
                p[3] = static_cast<std::uint8_t>(a * 255.0f);
            }
        }
        WritePixels("ballborder.png", 64, 64, ring, true);
        rim_ = std::make_unique<Sprite>(graphics.get(), "ballborder.png");
    }

    void TearDown() override {
        rim_.reset();
        shell_.reset();
        hamster_.reset();
        graphics.reset();
        if (window_ != nullptr) {
            SDL_DestroyWindow(window_);
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        GraphicsFixture::TearDown();
    }

    // The stage's resources are owned here; the recording meshes of the scene are not used.
    class GlStage : public SceneStage {
    public:
        Mesh* shell = nullptr;
        Mesh* hamster = nullptr;
        Sprite* rim = nullptr;
        Mesh* StageMesh(std::string_view name) override { return name == "Meshes\\Sphere" ? shell : nullptr; }
        Sprite* StageSprite(std::string_view name) override { return name == "ballborder.png" ? rim : nullptr; }
        Mesh* HamsterMesh(int, int) override { return hamster; }
    };

    SDL_Window* window_ = nullptr;
    std::unique_ptr<Mesh> shell_;
    std::unique_ptr<Mesh> hamster_;
    std::unique_ptr<Sprite> rim_;
};

struct Rgb {
    int r, g, b;
};

Rgb PixelAt(const std::vector<std::uint8_t>& rgba, int x, int y) {
    const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * kWidth + x) * 4];
    return {p[0], p[1], p[2]};
}

TEST_F(BallRenderTest, HamsterShowsThroughTheTintedShellInsideItsRim) {
    GlStage glStage;
    glStage.graphics = graphics.get();
    glStage.shell = shell_.get();
    glStage.hamster = hamster_.get();
    glStage.rim = rim_.get();

    Ball ball(&host);
    ball.look.stage = &glStage;
    ball.radius = 26.0f;
    ball.position = Vector3(0, 26, 0);
    ball.SetColor(0.3f, 0.6f, 1.0f, 1.0f);
    ball.hamsterHeading = 20.0f;  // turned a little toward the viewer's left

    Graphics& g = *graphics;
    Light light(&g);
    light.type = platform::LightType::Directional;
    light.diffuse = Colour(1, 1, 1);
    light.ambient = Colour(0.3f, 0.3f, 0.3f);
    light.SetPosition(-100, 200, -200);
    light.SetTarget(0, 0, 0);
    g.SetLight(0, &light);
    g.SetAmbient(0.35f, 0.35f, 0.35f);
    g.SetView(MatrixLookAtLH(Vector3(0, 60, -110), Vector3(0, 26, 0), Vector3(0, 1, 0)));

    g.BeginScene();
    g.Clear(0.1f, 0.5f, 0.1f);  // a green backdrop
    g.Set3D();
    g.SetCull(3);
    ball.Draw();
    g.EndScene();

    std::vector<std::uint8_t> frame;
    int w = 0, h = 0;
    ASSERT_TRUE(g.Device()->ReadFrame(frame, w, h));
    ASSERT_EQ(w, kWidth);
    ASSERT_EQ(h, kHeight);
    if (const char* folder = std::getenv("QUORBIT_GRAPHICS_DUMP")) {
        platform::WritePng(std::string(folder) + "/ball.png", kWidth, kHeight, frame.data(), false);
    }

    // Where the ball centre lands on the screen.
    g.SetWorldIdentity();
    const Vector3 centre = g.Project(ball.position);
    const int cx = static_cast<int>(centre.x);
    const int cy = static_cast<int>(centre.y);
    ASSERT_GT(cx, 40);
    ASSERT_LT(cx, 120);
    // The corners are the untouched backdrop.
    for (auto [x, y] : {std::pair{2, 2}, std::pair{kWidth - 3, 2}, std::pair{2, kHeight - 3}}) {
        const Rgb p = PixelAt(frame, x, y);
        EXPECT_NEAR(p.r, 26, 2);
        EXPECT_NEAR(p.g, 128, 2);
        EXPECT_NEAR(p.b, 26, 2);
    }
    // Inside the shell beside the hamster the backdrop shows through, tinted toward the ball's blue.
    const Vector3 side = g.Project(ball.position + Vector3(21, 0, 0));
    const Rgb glass = PixelAt(frame, static_cast<int>(side.x), cy);
    EXPECT_GT(glass.b, 26 + 40) << glass.r << "," << glass.g << "," << glass.b;
    EXPECT_GT(glass.g, 60) << "the backdrop still shows";
    // The hamster at the centre: warm, far redder than the glass beside it.
    const Rgb middle = PixelAt(frame, cx, cy);
    EXPECT_GT(middle.r, glass.r + 60) << middle.r << "," << middle.g << "," << middle.b;
    // The rim: a dark outline in the ball's colour just outside the shell's silhouette.
    bool outline = false;
    const Vector3 edge = g.Project(ball.position + Vector3(27.5f, 0, 0));
    for (int x = static_cast<int>(edge.x) - 3; x <= static_cast<int>(edge.x) + 3; ++x) {
        const Rgb p = PixelAt(frame, x, cy);
        outline = outline || (p.g < 100 && p.b > 40 && p.r < 60);
    }
    EXPECT_TRUE(outline);
}

}  // namespace
