// Support for the GL device tests: a hidden SDL window with a GL device
// (skipped, with the reason, only when no GL context can be made at all;
// every test ends with no GL error pending),
// small matrix helpers, pixel access, and an optional dump of every frame
// as PNG (set QUORBIT_GPU_DUMP to a directory) for looking at the images.
#pragma once

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/gpu/gpu_device.h"
#include "platform/image/png_writer.h"

namespace platform::gpu_test {

struct Rgba {
  int r = 0, g = 0, b = 0, a = 0;
};

inline std::string Describe(const Rgba& c) {
  return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

inline bool Near(const Rgba& got, const Rgba& want, int tolerance) {
  return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
         std::abs(got.b - want.b) <= tolerance;
}

// Colour floats 0..1 to 0..255 the way the target stores them.
inline Rgba ToRgba(float r, float g, float b) {
  auto q = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return {q(r), q(g), q(b), 255};
}

struct Frame {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
  Rgba At(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
  }
};

using Matrix = std::array<float, 16>;

inline Matrix Identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

// Left-handed orthographic projection of a width x height window, depth
// zn..zf to 0..1 (row vectors).
inline Matrix OrthoLH(float w, float h, float zn, float zf) {
  return {2 / w, 0, 0, 0, 0, 2 / h, 0, 0, 0, 0, 1 / (zf - zn), 0, 0, 0, -zn / (zf - zn), 1};
}

// Left-handed perspective projection, vertical field of view fovY.
inline Matrix PerspectiveLH(float fovY, float aspect, float zn, float zf) {
  const float ys = 1.0f / std::tan(fovY / 2), xs = ys / aspect;
  return {xs, 0, 0, 0, 0, ys, 0, 0, 0, 0, zf / (zf - zn), 1, 0, 0, -zn * zf / (zf - zn), 0};
}

inline std::uint32_t Argb(int a, int r, int g, int b) {
  return (static_cast<std::uint32_t>(a) << 24) | (static_cast<std::uint32_t>(r) << 16) |
         (static_cast<std::uint32_t>(g) << 8) | static_cast<std::uint32_t>(b);
}

class GlDeviceTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 64, kHeight = 64;

  void SetUp() override { Open(kWidth, kHeight); }

  // A window of windowWidth x windowHeight (the target's size when 0) and a
  // target of width x height.
  void Open(int width, int height, int windowWidth = 0, int windowHeight = 0) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      GTEST_SKIP() << "no video driver, so no GL context: " << SDL_GetError();
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    window_ = SDL_CreateWindow("gpu test", 0, 0, windowWidth > 0 ? windowWidth : width,
                               windowHeight > 0 ? windowHeight : height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window_ == nullptr) GTEST_SKIP() << "no GL window can be made: " << SDL_GetError();
    std::string error;
    device_ = CreateGlDevice(window_, width, height, &error);
    if (device_ == nullptr) GTEST_SKIP() << "no GL context can be made: " << error;
  }

  void TearDown() override {
    if (device_ != nullptr) {
      // whatever the test drew, the device must not have made an invalid GL call
      const GLenum error = glGetError();
      EXPECT_EQ(error, static_cast<GLenum>(GL_NO_ERROR)) << "GL error 0x" << std::hex << error;
    }
    device_.reset();
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // Reads the frame back (and dumps it when asked).
  Frame Read(const std::string& name) {
    Frame frame;
    EXPECT_TRUE(device_->ReadFrame(frame.rgba, frame.width, frame.height));
    if (const char* dir = std::getenv("QUORBIT_GPU_DUMP")) {
      const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
      WritePng(std::string(dir) + "/" + info->test_suite_name() + "." + info->name() + "." + name + ".png",
               frame.width, frame.height, frame.rgba.data(), false);
    }
    return frame;
  }

  // 2D state: lighting off, vertex colour x texture, no depth, no culling.
  void Use2D() {
    device_->SetVertexFormat(VertexFormat::ScreenDiffuseTex);
    device_->SetLighting(false);
    device_->SetCullMode(CullMode::None);
    device_->SetDepthTest(false);
    device_->SetFogEnabled(false);
    device_->SetAlphaOp(AlphaOp::Modulate);
  }

  // A screen quad from (x0, y0) to (x1, y1) with one colour and u, v 0..1.
  void Quad(float x0, float y0, float x1, float y1, std::uint32_t colour, float z = 0.5f) {
    const VertexScreenDiffuseTex v[4] = {{x0, y0, z, 1, colour, 0, 0},
                                         {x1, y0, z, 1, colour, 1, 0},
                                         {x0, y1, z, 1, colour, 0, 1},
                                         {x1, y1, z, 1, colour, 1, 1}};
    device_->DrawPrimitiveFromMemory(PrimitiveType::TriangleStrip, 2, v, sizeof(VertexScreenDiffuseTex));
  }

  SDL_Window* window_ = nullptr;
  std::unique_ptr<GpuDevice> device_;
};

}  // namespace platform::gpu_test
