// The ball's models fit the drawing's contract: the shell (and its halves) is a sphere of radius 26 about
// the origin, and each hamster pose is centred on the origin, inside the shell and
// long enough to fill most of it; the rim picture's ring matches the drawn shell's outline.
#include "platform/image/image_file.h"
#include "world/mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Bounds {
    float lo[3]{1e9f, 1e9f, 1e9f};
    float hi[3]{-1e9f, -1e9f, -1e9f};
    float minRadius = 1e9f, maxRadius = 0;
    float Across(int axis) const { return hi[axis] - lo[axis]; }
    float Centre(int axis) const { return (hi[axis] + lo[axis]) / 2; }
};

// The bounds of every vertex of a generated model, read the way the game reads it.
bool ModelBounds(const std::string& name, Bounds& b)
{
    const auto bytes = ReadAll(fs::path(QUORBIT_CONTENT_DIR) / "Meshes" / (name + ".mesh"));
    Mesh mesh(nullptr);
    if (bytes.empty() || !mesh.ReadMeshBytes(bytes)) return false;
    int count = 0;
    for (const auto& object : mesh.Data().objects)
        for (const Strip& strip : object->strips)
            for (const MeshVertex& v : mesh.StripVertices(strip)) {
                const float p[3] = {v.x, v.y, v.z};
                for (int a = 0; a < 3; ++a) {
                    b.lo[a] = std::min(b.lo[a], p[a]);
                    b.hi[a] = std::max(b.hi[a], p[a]);
                }
                const float r = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
                b.minRadius = std::min(b.minRadius, r);
                b.maxRadius = std::max(b.maxRadius, r);
                ++count;
            }
    return count > 0;
}

TEST(BallModels, ShellsAreSpheresOfRadius26AboutTheOrigin)
{
    for (const char* name : {"Sphere", "SphereBreak1", "SphereBreak2"}) {
        Bounds b;
        ASSERT_TRUE(ModelBounds(name, b)) << name;
        EXPECT_NEAR(b.maxRadius, 26.0f, 0.3f) << name;
        EXPECT_NEAR(b.minRadius, 26.0f, 1.0f) << name << ": every corner lies on the sphere";
        EXPECT_NEAR(b.Centre(1), 0.0f, 0.5f) << name << ": centred on the origin";
    }
}

TEST(BallModels, HamsterPosesFillTheShellAboutTheOrigin)
{
    // Drawn at radius / 27 inside a shell drawn at radius / 26 x 1.05: in model units the shell reaches
    // 26 x 1.05 x 27 / 26 = 28.35 from the origin.
    const float shellReach = 28.35f;
    for (const char* name : {"Hamster-Waiting", "Hamster-trot1", "Hamster-trot2", "Hamster-trot3"}) {
        Bounds b;
        ASSERT_TRUE(ModelBounds(name, b)) << name;
        EXPECT_GT(b.Across(0), 0.5f * 2 * shellReach) << name << ": side to side it fills over half the shell";
        EXPECT_GT(b.Across(2), 0.8f * 2 * shellReach) << name << ": nose to tail it fills most of the shell";
        EXPECT_GT(b.Across(1), 0.55f * 2 * shellReach) << name << ": feet to ears it fills most of the shell";
        EXPECT_NEAR(b.Centre(0), 0.0f, 1.0f) << name << ": centred side to side";
        EXPECT_NEAR(b.Centre(2), 0.0f, 3.0f) << name << ": centred nose to tail";
        EXPECT_NEAR(b.Centre(1), 0.0f, 4.5f) << name << ": centred feet to ears (sitting, a little low)";
        EXPECT_LT(b.maxRadius, shellReach) << name << ": stays inside the shell";
    }
}

TEST(BallModels, RimRingLiesOnTheDrawnShellOutline)
{
    // The rim is drawn at the picture's size times 1.05 x radius / 26 and the shell mesh (radius 26) at
    // the same factor, so the ring's bright band must sit about 26 pixels from the picture's centre.
    const auto bytes = ReadAll(fs::path(QUORBIT_CONTENT_DIR) / "textures" / "ballborder.png");
    const auto image = platform::DecodeImage(bytes);
    ASSERT_TRUE(image);
    const float cx = image->width / 2.0f, cy = image->height / 2.0f;
    double weighted = 0, weight = 0;
    float outermost = 0;
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x) {
            const int alpha = image->rgba[(static_cast<std::size_t>(y) * image->width + x) * 4 + 3];
            const float r = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            if (alpha > 8) outermost = std::max(outermost, r);
            if (alpha >= 192) {
                weighted += r * alpha;
                weight += alpha;
            }
        }
    ASSERT_GT(weight, 0) << "the ring has a bright band";
    EXPECT_NEAR(weighted / weight, 27.0, 1.5) << "the bright band's middle, on or just outside the shell";
    EXPECT_LT(outermost, 30.5f) << "nothing reaches far outside the shell";
    EXPECT_NEAR(0.8f * cx, 26.0f, 1.5f) << "the ring is about 0.8 of the picture's half width";
}

TEST(BallModels, BlobShadowStaysDarkWhereTheBallDoesNotHideTheFloor)
{
    // The shadow is mapped onto a square of about the ball's radius; from the camera above and behind,
    // the ball itself hides the floor out to about half that radius, so the blob must still be dark
    // there and fade softly to nothing at the edge.
    const auto image = platform::DecodeImage(ReadAll(fs::path(QUORBIT_CONTENT_DIR) / "shadow.png"));
    ASSERT_TRUE(image);
    const int half = image->width / 2;
    auto alphaAt = [&](float fraction) {
        const int x = std::min(image->width - 1, half + static_cast<int>(fraction * half));
        return image->rgba[(static_cast<std::size_t>(half) * image->width + x) * 4 + 3];
    };
    const int peak = alphaAt(0.0f);
    ASSERT_GT(peak, 128) << "a dark blob";
    const struct {
        float fraction;
        float least, most;  // of the peak
    } cases[] = {{0.5f, 0.9f, 1.0f}, {0.65f, 0.6f, 1.0f}, {0.8f, 0.3f, 0.9f}, {0.99f, 0.0f, 0.05f}};
    for (const auto& c : cases) {
        EXPECT_GE(alphaAt(c.fraction), c.least * peak) << "at " << c.fraction << " of the radius";
        EXPECT_LE(alphaAt(c.fraction), c.most * peak) << "at " << c.fraction << " of the radius";
    }
}

}  // namespace
