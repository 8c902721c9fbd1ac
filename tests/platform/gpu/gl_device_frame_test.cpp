// GL device, frame handling: merged draws keep order and state, texture
// changes and removals in the middle of queued draws, frame capture to PNG,
// target resize, presenting onto a window of another shape.
#include <unistd.h>

#include <filesystem>

#include "gl_test_support.h"
#include "platform/gpu/frame_capture.h"
#include "platform/image/image_file.h"

namespace platform::gpu_test {
namespace {

using GlDeviceFrame = GlDeviceTest;

std::unique_ptr<GpuTexture> SolidTexture(GpuDevice& device, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  auto texture = device.CreateTexture(2, 2, 1, false);
  const std::uint8_t texels[16] = {r, g, b, 255, r, g, b, 255, r, g, b, 255, r, g, b, 255};
  EXPECT_TRUE(texture->SetLevel(0, texels));
  return texture;
}

TEST_F(GlDeviceFrame, MergedDrawsBlendInCallOrder) {
  // Three half-transparent quads over each other with nothing changed in
  // between go out as one draw, yet blend exactly as three draws in order.
  device_->BeginScene();
  device_->Clear(ClearTarget, Argb(255, 0, 0, 0));
  Use2D();
  device_->SetAlphaBlend(true);
  device_->SetBlendFactors(BlendFactor::SourceAlpha, BlendFactor::InverseSourceAlpha);
  Quad(0, 0, 32, 32, Argb(128, 255, 0, 0));
  Quad(8, 8, 40, 40, Argb(128, 0, 255, 0));
  Quad(16, 16, 48, 48, Argb(128, 0, 0, 255));
  device_->SetAlphaBlend(true);  // a repeated value merges too
  Quad(0, 56, 8, 64, Argb(255, 255, 255, 255));
  device_->EndScene();
  EXPECT_EQ(device_->FrameCounters().drawCalls, 4);
  EXPECT_EQ(device_->FrameCounters().submitted, 1);
  const Frame frame = Read("merged");
  const float a = 128 / 255.0f;
  // pixel (20, 20) under all three: ((red a) then green a) then blue a
  const float r = a * (1 - a) * (1 - a), g = a * (1 - a), b = a;
  EXPECT_TRUE(Near(frame.At(20, 20), ToRgba(r, g, b), 2)) << Describe(frame.At(20, 20));
  EXPECT_TRUE(Near(frame.At(4, 4), ToRgba(a, 0, 0), 2)) << Describe(frame.At(4, 4));
  EXPECT_TRUE(Near(frame.At(44, 44), ToRgba(0, 0, a), 2)) << Describe(frame.At(44, 44));
  EXPECT_TRUE(Near(frame.At(4, 60), {255, 255, 255, 255}, 0));
}

TEST_F(GlDeviceFrame, StateAndTextureChangesBetweenQueuedDrawsTakeEffectInOrder) {
  auto red = SolidTexture(*device_, 255, 0, 0);
  auto green = SolidTexture(*device_, 0, 255, 0);
  auto spare = SolidTexture(*device_, 0, 0, 255);
  device_->BeginScene();
  device_->Clear(ClearTarget, Argb(255, 0, 0, 0));
  Use2D();
  device_->SetTexture(red.get());
  Quad(0, 0, 16, 16, Argb(255, 255, 255, 255));
  device_->SetTexture(green.get());
  Quad(16, 0, 32, 16, Argb(255, 255, 255, 255));
  // rewriting the bound texture's texels after a queued draw: that draw keeps the old ones
  const std::uint8_t white[16] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
  ASSERT_TRUE(green->SetLevel(0, white));
  Quad(32, 0, 48, 16, Argb(255, 255, 255, 255));
  // a bound texture that goes away: drawing continues untextured (white x vertex colour)
  device_->SetTexture(spare.get());
  spare.reset();
  EXPECT_EQ(device_->GetTexture(), nullptr);
  Quad(48, 0, 64, 16, Argb(255, 255, 0, 255));
  device_->EndScene();
  EXPECT_EQ(device_->FrameCounters().drawCalls, 4);
  EXPECT_EQ(device_->FrameCounters().submitted, 4);
  const Frame frame = Read("order");
  EXPECT_TRUE(Near(frame.At(8, 8), {255, 0, 0, 255}, 0)) << Describe(frame.At(8, 8));
  EXPECT_TRUE(Near(frame.At(24, 8), {0, 255, 0, 255}, 0)) << Describe(frame.At(24, 8));
  EXPECT_TRUE(Near(frame.At(40, 8), {255, 255, 255, 255}, 0)) << Describe(frame.At(40, 8));
  EXPECT_TRUE(Near(frame.At(56, 8), {255, 0, 255, 255}, 0)) << Describe(frame.At(56, 8));
}

TEST_F(GlDeviceFrame, CapturedPngHoldsTheFrameTopRowFirst) {
  device_->BeginScene();
  device_->Clear(ClearTarget, Argb(255, 10, 20, 30));
  Use2D();
  Quad(0, 0, 64, 1, Argb(255, 255, 0, 0));    // top row red
  Quad(0, 63, 64, 64, Argb(255, 0, 0, 255));  // bottom row blue
  device_->EndScene();
  device_->Present();  // capture happens after the frame was shown
  const char* tmp = std::getenv("QUORBIT_TEST_TMP");
  const std::string dir = tmp != nullptr ? tmp : std::filesystem::temp_directory_path().string();
  const std::string path = dir + "/gpu_frame_capture_" + std::to_string(::getpid()) + ".png";
  ASSERT_TRUE(WriteFramePng(*device_, path));
  std::string error;
  const auto image = LoadImageFile(path, &error);
  std::filesystem::remove(path);
  ASSERT_TRUE(image.has_value()) << error;
  ASSERT_EQ(image->width, kWidth);
  ASSERT_EQ(image->height, kHeight);
  const Frame frame = Read("capture");
  EXPECT_EQ(image->rgba, frame.rgba);
  EXPECT_TRUE(Near(frame.At(5, 0), {255, 0, 0, 255}, 0));
  EXPECT_TRUE(Near(frame.At(5, 63), {0, 0, 255, 255}, 0));
  EXPECT_TRUE(Near(frame.At(5, 30), {10, 20, 30, 255}, 0));

  auto null = CreateNullDevice(16, 16);
  EXPECT_FALSE(WriteFramePng(*null, path));
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(GlDeviceFrame, TargetKeepsTheGameResolutionWhateverTheWindowDoes) {
  SDL_SetWindowSize(window_, 200, 90);  // wider than the target: pillar-boxed when shown
  device_->BeginScene();
  device_->Clear(ClearTarget, Argb(255, 0, 255, 0));
  device_->EndScene();
  EXPECT_TRUE(device_->Present());
  Frame frame = Read("after-window-resize");
  EXPECT_EQ(frame.width, kWidth);
  EXPECT_EQ(frame.height, kHeight);
  EXPECT_TRUE(Near(frame.At(0, 0), {0, 255, 0, 255}, 0));

  ASSERT_TRUE(device_->ResizeTarget(40, 24));
  EXPECT_EQ(device_->GetViewport().width, 40);
  EXPECT_EQ(device_->GetViewport().height, 24);
  EXPECT_FALSE(device_->ResizeTarget(0, 24));
  EXPECT_EQ(device_->TargetWidth(), 40);
  device_->BeginScene();
  device_->Clear(ClearTarget, Argb(255, 0, 0, 0));
  Use2D();
  Quad(30, 20, 40, 24, Argb(255, 255, 255, 0));  // the new bottom-right corner
  device_->EndScene();
  EXPECT_TRUE(device_->Present());
  frame = Read("resized");
  ASSERT_EQ(frame.width, 40);
  ASSERT_EQ(frame.height, 24);
  EXPECT_TRUE(Near(frame.At(39, 23), {255, 255, 0, 255}, 0));
  EXPECT_TRUE(Near(frame.At(29, 23), {0, 0, 0, 255}, 0));
}

TEST_F(GlDeviceFrame, DisplayModesAreDistinctSizesLargestFirst) {
  const auto modes = device_->DisplayModes();
  for (std::size_t i = 1; i < modes.size(); ++i) {
    const bool ordered = modes[i - 1].width > modes[i].width ||
                         (modes[i - 1].width == modes[i].width && modes[i - 1].height > modes[i].height);
    EXPECT_TRUE(ordered) << modes[i - 1].width << "x" << modes[i - 1].height << " before " << modes[i].width << "x"
                         << modes[i].height;
  }
  const DisplayMode desktop = device_->DesktopMode();
  EXPECT_GT(desktop.width, 0);
  EXPECT_GT(desktop.height, 0);
  EXPECT_EQ(device_->Caps().depthBits, 24);
  EXPECT_EQ(device_->Caps().stencilBits, 8);
}

// A 32 x 32 target shown on a window of another shape: the picture is scaled
// to the largest size that fits, centred, with black bars. Read from the
// window's own buffer after presenting (where the window system keeps it).
class GlDevicePresent : public GlDeviceTest {
 protected:
  void SetUp() override {}

  // Draws the target (left half red, right half blue, the top 8 rows of the
  // left half white), presents, and reads the window pixel at (x, y), y down.
  std::vector<Rgba> PresentAndRead(int windowWidth, int windowHeight, const std::vector<std::pair<int, int>>& at) {
    Open(32, 32, windowWidth, windowHeight);
    if (device_ == nullptr) return {};
    device_->BeginScene();
    device_->Clear(ClearTarget, Argb(255, 0, 0, 0));
    Use2D();
    Quad(0, 0, 16, 32, Argb(255, 255, 0, 0));
    Quad(16, 0, 32, 32, Argb(255, 0, 0, 255));
    Quad(0, 0, 16, 8, Argb(255, 255, 255, 255));
    device_->EndScene();
    EXPECT_TRUE(device_->Present());
    int drawableWidth = 0, drawableHeight = 0;
    SDL_GL_GetDrawableSize(window_, &drawableWidth, &drawableHeight);
    EXPECT_EQ(drawableWidth, windowWidth);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    std::vector<Rgba> pixels;
    for (auto [x, y] : at) {
      std::uint8_t p[4] = {};
      glReadPixels(x, drawableHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
      pixels.push_back({p[0], p[1], p[2], 255});
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return pixels;
  }
};

TEST_F(GlDevicePresent, WideWindowGetsBarsLeftAndRight) {
  // 128 x 64: the picture is 64 x 64 at x 32..95
  const auto got = PresentAndRead(128, 64, {{48, 40}, {80, 40}, {40, 4}, {10, 30}, {31, 30}, {96, 30}, {120, 30}});
  if (device_ == nullptr) return;
  if (Near(got[0], {0, 0, 0, 255}, 0) && Near(got[1], {0, 0, 0, 255}, 0)) {
    GTEST_SKIP() << "this window system keeps no readable picture after presenting";
  }
  const Rgba red{255, 0, 0, 255}, blue{0, 0, 255, 255}, white{255, 255, 255, 255}, black{0, 0, 0, 255};
  const Rgba want[] = {red, blue, white, black, black, black, black};
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_TRUE(Near(got[i], want[i], 2)) << "probe " << i << " got " << Describe(got[i]);
  }
}

TEST_F(GlDevicePresent, TallWindowGetsBarsAboveAndBelow) {
  // 48 x 96: the picture is 48 x 48 at y 24..71
  const auto got = PresentAndRead(48, 96, {{10, 50}, {40, 50}, {10, 28}, {24, 10}, {24, 23}, {24, 72}, {24, 90}});
  if (device_ == nullptr) return;
  if (Near(got[0], {0, 0, 0, 255}, 0) && Near(got[1], {0, 0, 0, 255}, 0)) {
    GTEST_SKIP() << "this window system keeps no readable picture after presenting";
  }
  const Rgba red{255, 0, 0, 255}, blue{0, 0, 255, 255}, white{255, 255, 255, 255}, black{0, 0, 0, 255};
  const Rgba want[] = {red, blue, white, black, black, black, black};
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_TRUE(Near(got[i], want[i], 2)) << "probe " << i << " got " << Describe(got[i]);
  }
}

}  // namespace
}  // namespace platform::gpu_test
