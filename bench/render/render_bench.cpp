// Render benchmark: draws one frame of the size the game draws, many times,
// on the GL device at 800 x 600 and prints frames per second, draw calls,
// state changes and triangles per frame.
//
// The frame: an indexed 50,000-triangle terrain mesh in 25 subsets (one
// material each), lit by 8 lights (2 directional, 4 point, 2 spot) with
// linear fog and a mip-mapped texture; then 200 alpha-blended sprites and
// 2,000 text glyphs as screen-space quads, one draw each, with the state
// calls the 2D drawing code makes per quad (material, texture, stencil
// reference, draw).
//
//   bench_render [--frames N] [--png FILE] [--no-3d] [--no-2d]
//
// --no-3d and --no-2d leave out the mesh or the sprites and text, to see
// where the time goes.
//
// Runs on whatever video driver SDL picks; headless: SDL_VIDEODRIVER=offscreen.
#include <SDL.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gpu/gpu_device.h"
#include "platform/image/png_writer.h"

namespace {

using namespace platform;

constexpr int kWidth = 800, kHeight = 600;
constexpr int kGridX = 125, kGridZ = 200;  // quads: 125 x 200 x 2 = 50,000 triangles
constexpr int kSubsets = 25;
constexpr int kSprites = 200, kGlyphs = 2000;

using Matrix = std::array<float, 16>;

Matrix LookAtLH(const float eye[3], const float at[3]) {
  float z[3] = {at[0] - eye[0], at[1] - eye[1], at[2] - eye[2]};
  auto normalize = [](float* v) {
    const float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (int i = 0; i < 3; ++i) v[i] /= l;
  };
  normalize(z);
  float x[3] = {z[2], 0, -z[0]};  // up (0, 1, 0) x z
  normalize(x);
  const float y[3] = {z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
  auto dot = [](const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
  return {x[0], y[0], z[0], 0, x[1], y[1], z[1], 0, x[2], y[2], z[2], 0, -dot(x, eye), -dot(y, eye), -dot(z, eye), 1};
}

Matrix PerspectiveLH(float fovY, float aspect, float zn, float zf) {
  const float ys = 1.0f / std::tan(fovY / 2), xs = ys / aspect;
  return {xs, 0, 0, 0, 0, ys, 0, 0, 0, 0, zf / (zf - zn), 1, 0, 0, -zn * zf / (zf - zn), 0};
}

float Height(float x, float z) { return 40.0f * std::sin(x * 0.013f) * std::cos(z * 0.009f) + 15.0f * std::sin(z * 0.031f); }

std::unique_ptr<GpuMesh> BuildTerrain(GpuDevice& device) {
  const int vx = kGridX + 1, vz = kGridZ + 1;
  auto mesh = device.CreateMesh(static_cast<std::size_t>(kGridX) * kGridZ * 2, static_cast<std::size_t>(vx) * vz,
                                VertexFormat::PositionNormalTex, BufferUsage::Managed);
  auto* v = reinterpret_cast<VertexPositionNormalTex*>(mesh->Vertices().data());
  const float cell = 16.0f;
  for (int j = 0; j < vz; ++j) {
    for (int i = 0; i < vx; ++i) {
      const float x = (static_cast<float>(i) - kGridX / 2.0f) * cell, z = static_cast<float>(j) * cell;
      const float dx = Height(x + 1, z) - Height(x - 1, z), dz = Height(x, z + 1) - Height(x, z - 1);
      float n[3] = {-dx / 2, 1, -dz / 2};
      const float l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
      v[j * vx + i] = {x, Height(x, z), z, n[0] / l, n[1] / l, n[2] / l, static_cast<float>(i) / 8.0f,
                       static_cast<float>(j) / 8.0f};
    }
  }
  std::size_t face = 0;
  for (int j = 0; j < kGridZ; ++j) {
    for (int i = 0; i < kGridX; ++i) {
      const std::uint32_t a = static_cast<std::uint32_t>(j * vx + i), b = a + 1, c = a + vx, d = c + 1;
      const std::uint32_t tris[6] = {a, c, b, b, c, d};
      std::memcpy(&mesh->Indices()[face * 3], tris, sizeof tris);
      const auto subset = static_cast<std::uint32_t>((j * kSubsets) / kGridZ);
      mesh->Attributes()[face] = mesh->Attributes()[face + 1] = subset;
      face += 2;
    }
  }
  if (!mesh->Optimize()) return nullptr;
  return mesh;
}

// A texture with every level filled from a procedural pattern (a check of
// the supplied-level path, not a filter of level 0).
std::unique_ptr<GpuTexture> PatternTexture(GpuDevice& device, int size, bool alpha, int seed) {
  auto texture = device.CreateTexture(size, size, 20, alpha);
  for (int level = 0; level < texture->LevelCount(); ++level) {
    const int w = texture->LevelWidth(level), h = texture->LevelHeight(level);
    std::vector<std::uint8_t> texels(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        std::uint8_t* t = &texels[(static_cast<std::size_t>(y) * w + x) * 4];
        const bool check = (((x * 8) / w) + ((y * 8) / h) + seed) % 2 == 0;
        t[0] = static_cast<std::uint8_t>(check ? 200 : 90 + 20 * seed);
        t[1] = static_cast<std::uint8_t>(check ? 180 : 140);
        t[2] = static_cast<std::uint8_t>(check ? 120 : 60 + 30 * seed);
        const int cx = x - w / 2, cy = y - h / 2;
        t[3] = static_cast<std::uint8_t>(alpha ? (cx * cx + cy * cy < (w * w) / 5 ? 255 : 0) : 255);
      }
    }
    texture->SetLevel(level, texels.data());
  }
  return texture;
}

void SetupLights(GpuDevice& device) {
  for (int i = 0; i < 8; ++i) {
    GpuLight light;
    light.diffuse = {0.3f + 0.08f * static_cast<float>(i), 0.35f, 0.5f - 0.04f * static_cast<float>(i), 1};
    light.specular = {0.4f, 0.4f, 0.4f, 1};
    light.ambient = {0.02f, 0.02f, 0.02f, 1};
    light.range = 900;
    light.attenuation0 = 0;
    light.attenuation1 = 0.004f;
    const float angle = static_cast<float>(i) * 0.785f;
    light.position[0] = 600 * std::cos(angle);
    light.position[1] = 120;
    light.position[2] = 1600 + 600 * std::sin(angle);
    light.direction[0] = 0.3f;
    light.direction[1] = -0.9f;
    light.direction[2] = 0.3f;
    light.type = i < 2 ? LightType::Directional : (i < 6 ? LightType::Point : LightType::Spot);
    light.theta = 0.6f;
    light.phi = 1.2f;
    device.SetLight(i, light);
    device.EnableLight(i, true);
  }
}

struct Quad2D {
  float x, y, w, h, u0, v0, u1, v1;
  std::uint32_t colour;
};

void DrawQuad(GpuDevice& device, const Quad2D& q) {
  const VertexScreenDiffuseTex v[4] = {{q.x, q.y, 0, 1, q.colour, q.u0, q.v0},
                                       {q.x + q.w, q.y, 0, 1, q.colour, q.u1, q.v0},
                                       {q.x, q.y + q.h, 0, 1, q.colour, q.u0, q.v1},
                                       {q.x + q.w, q.y + q.h, 0, 1, q.colour, q.u1, q.v1}};
  device.DrawPrimitiveFromMemory(PrimitiveType::TriangleStrip, 2, v, sizeof v[0]);
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 300;
  std::string png;
  bool draw3d = true, draw2d = true;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) frames = std::max(1, std::atoi(argv[++i]));
    else if (std::strcmp(argv[i], "--png") == 0 && i + 1 < argc) png = argv[++i];
    else if (std::strcmp(argv[i], "--no-3d") == 0) draw3d = false;
    else if (std::strcmp(argv[i], "--no-2d") == 0) draw2d = false;
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "bench_render: no video: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_Window* window = SDL_CreateWindow("bench_render", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWidth,
                                        kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  std::string error;
  auto device = window ? CreateGlDevice(window, kWidth, kHeight, &error) : nullptr;
  if (device == nullptr) {
    std::fprintf(stderr, "bench_render: no GL device: %s %s\n", error.c_str(), SDL_GetError());
    return 1;
  }
  SDL_GL_SetSwapInterval(0);  // measure drawing, not the display's refresh

  auto terrain = BuildTerrain(*device);
  auto ground = PatternTexture(*device, 256, false, 0);
  auto spriteTexture = PatternTexture(*device, 64, true, 1);
  auto glyphSheet = PatternTexture(*device, 256, true, 2);
  if (!terrain || !ground || !spriteTexture || !glyphSheet) {
    std::fprintf(stderr, "bench_render: resources could not be made\n");
    return 1;
  }

  std::vector<Quad2D> sprites, glyphs;
  for (int i = 0; i < kSprites; ++i) {
    sprites.push_back({static_cast<float>((i * 37) % 768), static_cast<float>((i * 53) % 568), 32, 32, 0, 0, 1, 1,
                       0xFFFFFFFFu});
  }
  for (int i = 0; i < kGlyphs; ++i) {  // 40 lines of 50 characters, 12 x 14 pixels each
    const int column = i % 50, line = i / 50, cell = (i * 7) % 256;
    const float u = static_cast<float>(cell % 16) / 16.0f, v = static_cast<float>(cell / 16) / 16.0f;
    glyphs.push_back({static_cast<float>(10 + column * 15), static_cast<float>(10 + line * 14), 12, 14, u, v,
                      u + 1 / 16.0f, v + 1 / 16.0f, 0xFFFFFF00u});
  }

  GpuMaterial terrainMaterial;
  terrainMaterial.diffuse = {0.9f, 0.9f, 0.9f, 1};
  terrainMaterial.ambient = {0.5f, 0.5f, 0.5f, 1};
  terrainMaterial.specular = {0.3f, 0.3f, 0.3f, 1};
  terrainMaterial.power = 12;
  GpuMaterial white;
  white.diffuse = white.ambient = {1, 1, 1, 1};

  const Matrix identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const Matrix projection = PerspectiveLH(0.785398f, static_cast<float>(kWidth) / kHeight, 10, 5000);
  device->SetTransform(TransformKind::Projection, projection.data());
  SetupLights(*device);

  GpuCounters perFrame{};
  auto drawFrame = [&](int frame) {
    device->BeginScene();
    device->SetViewport({0, 0, kWidth, kHeight, 0, 1});
    device->Clear(ClearTarget | ClearDepth | ClearStencil, 0xFF6080A0u);
    // 3D: terrain
    const float t = static_cast<float>(frame) * 0.01f;
    const float eye[3] = {300 * std::sin(t), 180, -150}, at[3] = {0, 0, 1200};
    const Matrix view = LookAtLH(eye, at);
    device->SetTransform(TransformKind::View, view.data());
    device->SetTransform(TransformKind::World, identity.data());
    device->SetVertexFormat(VertexFormat::PositionNormalTex);
    device->SetLighting(true);
    device->SetSpecular(true);
    device->SetCullMode(CullMode::CounterClockwise);
    device->SetDepthTest(true);
    device->SetDepthWrite(true);
    device->SetAlphaBlend(false);
    device->SetAlphaOp(AlphaOp::SelectTexture);
    device->SetFogEnabled(true);
    device->SetFogColour(0xFF6080A0u);
    device->SetFogRange(600, 3200);
    device->SetAmbient(0xFF303030u);
    device->SetStencilTest(true);
    device->SetStencilFunc(CompareFunc::Always);
    device->SetStencilPass(StencilOp::Replace);
    device->SetTexture(ground.get());
    device->SetTextureFilters(TextureFilter::Linear, TextureFilter::Linear);
    device->SetMipFilter(MipFilter::Linear);
    for (std::uint32_t subset = 0; draw3d && subset < kSubsets; ++subset) {
      terrainMaterial.diffuse.g = 0.7f + 0.01f * static_cast<float>(subset);
      device->SetMaterial(terrainMaterial);
      device->SetStencilRef(static_cast<std::uint8_t>(subset % 2));
      device->DrawSubset(*terrain, subset);
    }
    // 2D: sprites then text
    device->SetVertexFormat(VertexFormat::ScreenDiffuseTex);
    device->SetCullMode(CullMode::None);
    device->SetSpecular(false);
    device->SetLighting(false);
    device->SetFogEnabled(false);
    device->SetDepthTest(false);
    device->SetAlphaBlend(true);
    device->SetBlendFactors(BlendFactor::SourceAlpha, BlendFactor::InverseSourceAlpha);
    device->SetAlphaOp(AlphaOp::Modulate);
    device->SetMipFilter(MipFilter::None);
    for (const Quad2D& q : sprites) {
      if (!draw2d) break;
      device->SetMaterial(white);
      device->SetTexture(spriteTexture.get());
      device->SetStencilRef(0);
      DrawQuad(*device, q);
    }
    for (const Quad2D& q : glyphs) {
      if (!draw2d) break;
      device->SetMaterial(white);
      device->SetTexture(glyphSheet.get());
      device->SetStencilRef(0);
      DrawQuad(*device, q);
    }
    device->EndScene();
    perFrame = device->FrameCounters();
    device->Present();
  };

  for (int i = 0; i < 10; ++i) drawFrame(i);  // warm-up: programs compiled, buffers settled
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) drawFrame(10 + i);
  std::vector<std::uint8_t> pixels;
  int w = 0, h = 0;
  device->ReadFrame(pixels, w, h);  // waits for the last frame to finish
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  std::printf("bench_render: %s, %dx%d, %d frames\n", device->Caps().renderer.c_str(), kWidth, kHeight, frames);
  std::printf("  frames per second   %.1f  (%.2f ms per frame)\n", frames / seconds, 1000.0 * seconds / frames);
  std::printf("  per frame           %lld draw calls, %lld state changes, %lld triangles\n",
              static_cast<long long>(perFrame.drawCalls), static_cast<long long>(perFrame.stateChanges),
              static_cast<long long>(perFrame.triangles));
  std::printf("  sent to the GPU     %lld draws per frame (draws from memory under unchanged state merged)\n",
              static_cast<long long>(perFrame.submitted));
  std::printf("  scene               mesh %zu triangles in %d subsets, 8 lights, fog, mip-mapped texture; "
              "%d sprites, %d glyphs\n",
              terrain->FaceCount(), kSubsets, kSprites, kGlyphs);
  if (!png.empty()) WritePng(png, w, h, pixels.data(), false);

  glyphSheet.reset();
  spriteTexture.reset();
  ground.reset();
  terrain.reset();
  device.reset();
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
