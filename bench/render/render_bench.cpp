// Render benchmark: one frame of the size the game draws, drawn many times
// through Graphics on the GL device at 800 x 600; prints frames per second
// and the draw calls and state changes per frame.
//
// The frame: an indexed 50,000-triangle terrain mesh in 25 subsets (one
// material each, all with one mip-mapped texture read from hand-made level
// files), under 8 lights (2 directional, 6 point) with linear fog; then 200
// alpha-blended Sprites and 2,000 glyphs of text through Font::DrawText.
// Every picture and the font are generated into a temporary content folder
// at start.
//
//   bench_render [--frames N] [--png FILE] [--no-3d] [--no-2d] [--lights N]
//
// --no-3d and --no-2d leave out the mesh or the sprites and text, to see
// where the time goes. Headless: SDL_VIDEODRIVER=offscreen.
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "graphics/font.h"
#include "graphics/font_file.h"
#include "graphics/graphics.h"
#include "graphics/sprite.h"
#include "graphics/texture.h"
#include "math/transform_math.h"
#include "platform/gpu/gpu_device.h"
#include "platform/image/png_writer.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/window.h"

namespace {

using namespace platform;

constexpr int kWidth = 800, kHeight = 600;
constexpr int kGridX = 125, kGridZ = 200;  // quads: 125 x 200 x 2 = 50,000 triangles
// The 200 rows of quads divide evenly by 25, so a subset is a band of 8 rows: 8 x 125 x 2 = 2,000
// triangles. The same number sizes the material list in main, where material and subset are paired
// by index.
constexpr int kSubsets = 25;
constexpr int kSprites = 200;
constexpr int kLines = 40, kColumns = 50;  // 2,000 glyphs

// The height is a pure function of position, so BuildTerrain can sample it beyond the grid's edge
// and gives border vertices proper normals too.
float Height(float x, float z) { return 40.0f * std::sin(x * 0.013f) * std::cos(z * 0.009f) + 15.0f * std::sin(z * 0.031f); }

// Gives null when the mesh cannot be created or optimized; main checks for that before the first
// frame.
std::unique_ptr<GpuMesh> BuildTerrain(GpuDevice& device) {
  const int vx = kGridX + 1, vz = kGridZ + 1;
  auto mesh = device.CreateMesh(static_cast<std::size_t>(kGridX) * kGridZ * 2, static_cast<std::size_t>(vx) * vz,
                                VertexFormat::PositionNormalTex, BufferUsage::Managed);
  if (!mesh) return nullptr;
  auto* v = reinterpret_cast<VertexPositionNormalTex*>(mesh->Vertices().data());
  const float cell = 16.0f;
  for (int j = 0; j < vz; ++j) {
    for (int i = 0; i < vx; ++i) {
      // x is centred on zero and z starts at zero: i = 0 gives -62.5 x 16 = -1000, i = 125 gives
      // 1000, and j runs from 0 to 3200.
      const float x = (static_cast<float>(i) - kGridX / 2.0f) * cell, z = static_cast<float>(j) * cell;
      // Central differences across two units, so the slopes are dx / 2 and dz / 2. The normal of
      // the surface is then (-slope x, 1, -slope z); its y of 1 keeps the length below from being
      // zero.
      const float dx = Height(x + 1, z) - Height(x - 1, z), dz = Height(x, z + 1) - Height(x, z - 1);
      const float n[3] = {-dx / 2, 1, -dz / 2};
      const float l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
      // Texture coordinates grow by 1 every 8 quads, so the picture repeats about 15.6 times
      // across and 25 times along the terrain, which brings the smaller mip levels into use in the
      // distance.
      v[j * vx + i] = {x, Height(x, z), z, n[0] / l, n[1] / l, n[2] / l, static_cast<float>(i) / 8.0f,
                       static_cast<float>(j) / 8.0f};
    }
  }
  std::size_t face = 0;
  for (int j = 0; j < kGridZ; ++j) {
    for (int i = 0; i < kGridX; ++i) {
      // a and b lie on row j, c and d on the next. The first quad has a = 0, b = 1, c = 126, d =
      // 127 and gives triangles 0, 126, 1 and 1, 126, 127. Both run clockwise seen from above and
      // share the edge b-c; keep that order when changing the grid.
      const std::uint32_t a = static_cast<std::uint32_t>(j * vx + i), b = a + 1, c = a + vx, d = c + 1;
      const std::uint32_t tris[6] = {a, c, b, b, c, d};
      std::memcpy(&mesh->Indices()[face * 3], tris, sizeof tris);
      // Integer division cuts the rows into bands: rows 0 to 7 give 0, and row 199 gives 4975 /
      // 200 = 24, the last subset. Faces are therefore already written in subset order.
      const auto subset = static_cast<std::uint32_t>((j * kSubsets) / kGridZ);
      mesh->Attributes()[face] = mesh->Attributes()[face + 1] = subset;
      face += 2;
    }
  }
  if (!mesh->Optimize()) return nullptr;
  return mesh;
}

// A checked picture with a round alpha mask when asked.
std::vector<std::uint8_t> Pattern(int w, int h, bool alpha, int seed) {
  std::vector<std::uint8_t> texels(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint8_t* t = &texels[(static_cast<std::size_t>(y) * w + x) * 4];
      // The pattern has 8 x 8 checks whatever the size, and an odd seed swaps the two colours.
      // Below 8 texels the steps are even (a width of 4 gives 0, 2, 4, 6), so the smallest mip
      // levels are one flat colour.
      const bool check = (((x * 8) / w) + ((y * 8) / h) + seed) % 2 == 0;
      // The seed tints the darker checks. Channels stay within a byte for seeds 0 to 6; at 7 the
      // blue value would be 270 and wrap.
      t[0] = static_cast<std::uint8_t>(check ? 200 : 90 + 20 * seed);
      t[1] = static_cast<std::uint8_t>(check ? 180 : 140);
      t[2] = static_cast<std::uint8_t>(check ? 120 : 60 + 30 * seed);
      const int cx = x - w / 2, cy = y - h / 2;
      // The mask is a disc around the centre: for 32 x 32 the squared radius is 1024 / 5 = 204, so
      // about 14 texels, just inside the edges. Alpha is either 0 or 255, with no soft rim.
      t[3] = static_cast<std::uint8_t>(alpha ? (cx * cx + cy * cy < (w * w) / 5 ? 255 : 0) : 255);
    }
  }
  return texels;
}

// The content the frame draws: the ground texture with its mip files, a
// sprite picture and a 95-glyph font on one 256 x 256 sheet.
bool WriteContent(const std::filesystem::path& root) {
  namespace fs = std::filesystem;
  fs::create_directories(root / "textures");
  fs::create_directories(root / "fonts" / "bench");
  bool ok = true;
  // Halving from 256 down to 1 gives nine files, ground.png and ground-mip1.png to
  // ground-mip8.png; 1 / 2 is 0 and ends the loop.
  for (int level = 0, size = 256; size >= 1; ++level, size /= 2) {
    const std::string name = level == 0 ? "ground.png" : "ground-mip" + std::to_string(level) + ".png";
    // Once a write has failed, the short circuit skips the later pictures and the failure is kept
    // for the return value.
    ok = ok && WritePng((root / "textures" / name).string(), size, size, Pattern(size, size, false, 0).data(), false);
  }
  ok = ok && WritePng((root / "textures" / "sprite.png").string(), 32, 32, Pattern(32, 32, true, 1).data(), true);
  // glyph cells of 16 x 16: a 10 x 13 block with a hole, so text shows its letters' boxes
  std::vector<std::uint8_t> sheet(256 * 256 * 4, 0);
  FontDescription description;
  description.sheetCount = 1;
  for (int c = 33; c < 127; ++c) {
    // Cells run 16 to a row from code 33: 'A' is 65, so cell 32, at x 0 and y 32. The 94 codes
    // fill six rows of the sheet.
    const int cell = c - 33, x0 = (cell % 16) * 16, y0 = (cell / 16) * 16;
    for (int y = 0; y < 13; ++y) {
      for (int x = 0; x < 10; ++x) {
        // Codes divisible by 3 stay solid blocks, so neighbouring characters can be told apart in
        // the picture.
        const bool hole = x > 2 && x < 7 && y > 3 && y < 9 && (c % 3 != 0);
        std::uint8_t* p = &sheet[((y0 + y) * 256 + x0 + x) * 4];
        p[0] = p[1] = p[2] = 255;
        p[3] = hole ? 0 : 255;
      }
    }
    description.glyphs.push_back({static_cast<std::uint8_t>(c), 0, static_cast<float>(x0), static_cast<float>(y0),
                                  9.0f, 12.0f, 12, 1, 1});
  }
  description.glyphs.push_back({' ', 0, 0, 0, 0, 0, 6, 0, 0});
  ok = ok && WritePng((root / "fonts" / "bench" / "data0.png").string(), 256, 256, sheet.data(), true);
  const std::vector<std::uint8_t> bytes = WriteFontDescription(description);
  std::ofstream out(root / "fonts" / "bench" / kFontDescriptionFileName, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return ok && out.good();
}

}  // namespace

// Returns 1 when set-up or the PNG fails. Content and roots come first, then window, device and
// resources, because each step uses the one before it; only then are frames drawn and timed.
int main(int argc, char** argv) {
  int frames = 300;
  std::string png;
  bool draw3d = true, draw2d = true;
  int lightCount = 8;
  // An option that needs a value counts only when another word follows it; otherwise it is skipped
  // like an unknown word.
  for (int i = 1; i < argc; ++i) {
    // atoi gives 0 for text that is no number, so the lower bound of 1 also keeps the divisions by
    // frames in the report valid.
    if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) frames = std::max(1, std::atoi(argv[++i]));
    else if (std::strcmp(argv[i], "--png") == 0 && i + 1 < argc) png = argv[++i];
    else if (std::strcmp(argv[i], "--no-3d") == 0) draw3d = false;
    else if (std::strcmp(argv[i], "--no-2d") == 0) draw2d = false;
    else if (std::strcmp(argv[i], "--lights") == 0 && i + 1 < argc) lightCount = std::clamp(std::atoi(argv[++i]), 0, 8);
  }
  platform::SetHeadless(true);  // a missing file is reported on stderr, not in a box
  // The process id keeps two benchmarks running at once out of each other's folder.
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("quorbit-bench-render-" + std::to_string(::getpid()));
  if (!WriteContent(root / "content")) {
    std::fprintf(stderr, "bench_render: the content could not be written under %s\n", root.c_str());
    return 1;
  }
  // Must come before anything is loaded, since the resources below are named relative to the
  // content root.
  platform::SetRoots({(root / "content").string(), (root / "user").string(), (root / "cache").string(),
                      (root / "config").string()});

  // A hidden window of the game's own kind carries the GL context.
  const std::unique_ptr<platform::Window> hidden = platform::Window::CreateHidden("bench_render", kWidth, kHeight);
  if (hidden == nullptr) {
    std::fprintf(stderr, "bench_render: no window\n");
    return 1;
  }
  SDL_Window* window = hidden->Handle();
  int status = 0;
  {
    // The inner block destroys the Graphics and what was made from it while the hidden window
    // still exists, and before the content folder is removed.
    Graphics graphics(nullptr, true);
    std::string deviceError;
    // Initialize is given no window, so the factory ignores that argument and uses the captured
    // one. The error text is also kept outside, for the message printed below.
    graphics.SetDeviceFactory([window, &deviceError](platform::Window*, int w, int h, std::string* error) {
      auto device = CreateGlDevice(window, w, h, &deviceError);
      if (error != nullptr) *error = deviceError;
      return device;
    });
    graphics.Initialize(nullptr, kWidth, kHeight, false);
    GpuDevice* device = graphics.Device();
    if (graphics.InitializeFailed() || device == nullptr) {
      std::fprintf(stderr, "bench_render: no GL device: %s\n", deviceError.c_str());
      return 1;
    }
    // The swap interval applies to the current GL context, so this has to follow the creation of
    // the device.
    SDL_GL_SetSwapInterval(0);  // measure drawing, not the display's refresh

    auto terrain = BuildTerrain(*device);
    Texture* ground = graphics.LoadTexture("ground.png");
    Sprite sprite(&graphics, "sprite.png");
    Font font(&graphics, "fonts\\bench");
    // hasMips shows that the level files were found, and a width of 32 that the sprite's own
    // picture was read. Without these checks the benchmark could time a different frame.
    if (!terrain || ground == nullptr || !ground->hasMips || sprite.width != 32 || font.IsEmpty()) {
      std::fprintf(stderr, "bench_render: resources could not be made\n");
      return 1;
    }
    std::vector<std::string> lines;
    for (int line = 0; line < kLines; ++line) {
      std::string text;
      for (int column = 0; column < kColumns; ++column) text += static_cast<char>(33 + (line * 7 + column * 3) % 94);
      lines.push_back(text);
    }

    std::vector<std::unique_ptr<Material>> materials;
    for (int subset = 0; subset < kSubsets; ++subset) {
      auto m = std::make_unique<Material>();
      // Green runs from 0.70 to 0.94, so no two of the materials are equal.
      m->d3d.diffuse = {0.9f, 0.7f + 0.01f * static_cast<float>(subset), 0.9f, 1};
      m->d3d.ambient = {0.5f, 0.5f, 0.5f, 1};
      m->d3d.specular = {0.3f, 0.3f, 0.3f, 1};
      m->d3d.power = 12;
      m->texture = ground;
      m->stencilMark = subset % 2 == 1;
      materials.push_back(std::move(m));
    }
    std::vector<std::unique_ptr<Light>> lights;
    for (int i = 0; i < lightCount; ++i) {
      auto light = std::make_unique<Light>(&graphics);
      light->type = i < 2 ? LightType::Directional : LightType::Point;
      light->diffuse = Colour(0.3f + 0.08f * static_cast<float>(i), 0.35f, 0.5f - 0.04f * static_cast<float>(i));
      light->specular = Colour(0.4f, 0.4f, 0.4f);
      light->range = 900;
      // 0.785 is about an eighth of a turn, which spreads eight lights over a circle of radius 600
      // around z = 1600, the middle of the terrain.
      const float angle = static_cast<float>(i) * 0.785f;
      light->position = Vector3(600 * std::cos(angle), 120, 1600 + 600 * std::sin(angle));
      // A directional light aims at a fixed offset from its own position, so both shine the same
      // way wherever they stand on the circle.
      light->target = i < 2 ? Vector3(light->position.x + 0.3f, light->position.y - 1, light->position.z + 0.3f)
                            : Vector3(0, 0, 1200);
      // Graphics gets a plain pointer while the vector owns the light. Moving the unique_ptr into
      // the vector leaves the light's address unchanged.
      graphics.SetLight(i, light.get());
      lights.push_back(std::move(light));
    }
    graphics.SetAmbient(0.2f, 0.2f, 0.2f);
    graphics.SetFogColour(Colour(0.38f, 0.5f, 0.63f).Packed());
    // The terrain's far edge is about 3,350 units ahead of the camera at z = -150, so it lies past
    // the fog's end.
    graphics.SetFog(600, 3200);
    graphics.SetFogEnabled(true);

    // Overwritten by each frame, so the report shows the counts of the last one, not an average.
    GpuCounters perFrame{};
    auto drawFrame = [&](int frame) {
      graphics.BeginScene();
      graphics.ClearToFogColour();
      if (draw3d) {
        // The camera sways between x = -300 and 300, once in about 628 frames. It depends on the
        // frame number alone, not on time, so equal frame counts end on the same view.
        const float t = static_cast<float>(frame) * 0.01f;
        graphics.SetView(MatrixLookAtLH(Vector3(300 * std::sin(t), 180, -150), Vector3(0, 0, 1200), Vector3(0, 1, 0)));
        graphics.Set3D();
        graphics.SetWorldTransform(nullptr);
        for (int subset = 0; subset < kSubsets; ++subset) {
          graphics.SetMaterial(*materials[static_cast<std::size_t>(subset)]);
          device->DrawSubset(*terrain, static_cast<std::uint32_t>(subset));
        }
      }
      if (draw2d) {
        for (int i = 0; i < kSprites; ++i) {
          // 768 and 568 are the frame's sides less the sprite's 32, so sprites stay wholly inside;
          // sprite 21 lands at x = 777 % 768 = 9. Every second one is drawn at 0.6 alpha.
          sprite.Draw(static_cast<float>((i * 37) % 768), static_cast<float>((i * 53) % 568),
                      Colour(1.0f, 1.0f, 1.0f, i % 2 == 0 ? 1.0f : 0.6f));
        }
        for (int line = 0; line < kLines; ++line) {
          font.DrawText(lines[static_cast<std::size_t>(line)].c_str(), 10, static_cast<float>(10 + line * 14),
                        Colour(1.0f, 1.0f, 0.2f, 1.0f));
        }
      }
      graphics.EndScene();
      perFrame = device->FrameCounters();
      graphics.PresentFrame();
    };

    for (int i = 0; i < 10; ++i) drawFrame(i);  // warm-up: programs compiled, buffers settled
    const auto start = std::chrono::steady_clock::now();
    // Numbering goes on from the warm-up's ten frames, so the camera moves on without a jump.
    for (int i = 0; i < frames; ++i) drawFrame(10 + i);
    std::vector<std::uint8_t> pixels;
    int w = 0, h = 0;
    // Has to stay before the second clock reading: GL calls may return before the GPU is done, and
    // that work would go unmeasured. It therefore runs without --png too, and its own cost is part
    // of the time.
    device->ReadFrame(pixels, w, h);  // waits for the last frame to finish
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::printf("bench_render: %s, %dx%d, %d frames\n", device->Caps().renderer.c_str(), kWidth, kHeight, frames);
    // For example, 300 frames in 2 seconds print as 150.0 frames per second and 6.67 ms.
    std::printf("  frames per second   %.1f  (%.2f ms per frame)\n", frames / seconds, 1000.0 * seconds / frames);
    std::printf("  per frame           %lld draw calls, %lld state changes, %lld triangles\n",
                static_cast<long long>(perFrame.drawCalls), static_cast<long long>(perFrame.stateChanges),
                static_cast<long long>(perFrame.triangles));
    std::printf("  sent to the GPU     %lld draws per frame (draws from memory under unchanged state merged)\n",
                static_cast<long long>(perFrame.submitted));
    std::printf("  scene               %s%s\n",
                draw3d ? ("mesh of 50000 triangles in 25 subsets, " + std::to_string(lightCount) +
                          " lights, fog, mip-mapped texture; ").c_str()
                       : "",
                draw2d ? "200 sprites, 2000 glyphs of text" : "");
    // A failed write only sets the status, so the clean-up below still runs.
    if (!png.empty() && !WritePng(png, w, h, pixels.data(), false)) status = 1;

    terrain.reset();
    // The materials still point at this texture, so nothing may be drawn with them from here on.
    graphics.ReleaseTexture(ground);
  }
  std::filesystem::remove_all(root);
  return status;
}
