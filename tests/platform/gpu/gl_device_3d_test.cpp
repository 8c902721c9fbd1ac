// GL device, 3D drawing against the test's own reference: per-vertex
// lighting with a directional and a point light, specular, fog, texture;
// mip levels near and far; the mirror flip with the cull swap; two split
// viewports; indexed meshes and vertex buffers.
#include <algorithm>

#include "gl_test_support.h"

namespace platform::gpu_test {
namespace {

using GlDevice3D = GlDeviceTest;

struct Vec3 {
  float x, y, z;
};
Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
Vec3 operator*(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Normalized(Vec3 a) { return a * (1.0f / std::sqrt(Dot(a, a))); }
Vec3 Rgb(const ColourValue& c) { return {c.r, c.g, c.b}; }

// The reference lighting model for one vertex, eye = world (view identity,
// camera at the origin), written from the rules the device documents.
Vec3 ReferenceLit(Vec3 p, Vec3 n, const GpuMaterial& m, Vec3 globalAmbient, const std::vector<GpuLight>& lights,
                  Vec3& specularOut) {
  Vec3 ambient = globalAmbient, diffuse{0, 0, 0}, specular{0, 0, 0};
  const Vec3 toEye = Normalized(p * -1.0f);
  for (const GpuLight& light : lights) {
    Vec3 toLight;
    float att = 1;
    if (light.type == LightType::Directional) {
      toLight = Normalized(Vec3{light.direction[0], light.direction[1], light.direction[2]} * -1.0f);
    } else {
      const Vec3 d = Vec3{light.position[0], light.position[1], light.position[2]} - p;
      const float dist = std::sqrt(Dot(d, d));
      toLight = d * (1 / dist);
      att = dist <= light.range
                ? 1 / (light.attenuation0 + light.attenuation1 * dist + light.attenuation2 * dist * dist)
                : 0;
      if (light.type == LightType::Spot) {
        const Vec3 axis = Normalized({light.direction[0], light.direction[1], light.direction[2]});
        const float rho = Dot(toLight * -1.0f, axis);
        const float inner = std::cos(light.theta / 2), outer = std::cos(light.phi / 2);
        att *= rho > inner ? 1.0f : (rho <= outer ? 0.0f : std::pow((rho - outer) / (inner - outer), light.falloff));
      }
    }
    const float ndl = Dot(n, toLight);
    ambient = ambient + Rgb(light.ambient) * att;
    diffuse = diffuse + Rgb(light.diffuse) * (std::max(ndl, 0.0f) * att);
    if (ndl > 0) {
      const float ndh = std::max(Dot(n, Normalized(toLight + toEye)), 0.0f);
      specular = specular + Rgb(light.specular) * (std::pow(ndh, m.power) * att);
    }
  }
  specularOut = Rgb(m.specular) * specular;
  return Rgb(m.emissive) + Rgb(m.ambient) * ambient + Rgb(m.diffuse) * diffuse;
}

Vec3 Clamp01(Vec3 v) {
  return {std::clamp(v.x, 0.0f, 1.0f), std::clamp(v.y, 0.0f, 1.0f), std::clamp(v.z, 0.0f, 1.0f)};
}

// A 10 x 10 vertex grid, one vertex on the centre of every 7th pixel of a
// 64 x 64 target under OrthoLH(64, 64, ...): a vertex's pixel shows exactly
// the colour lit at that vertex, so the reference needs no rasteriser.
constexpr int kSide = 10, kStep = 7;
float GridX(int column) { return static_cast<float>(column) + 0.5f - 32.0f; }
float GridY(int row) { return 32.0f - (static_cast<float>(row) + 0.5f); }

template <typename Depth>
std::unique_ptr<GpuMesh> MakeGrid(GpuDevice& device, Vec3 normal, Depth depth, float scale = 1.0f) {
  auto mesh = device.CreateMesh((kSide - 1) * (kSide - 1) * 2, kSide * kSide, VertexFormat::PositionNormalTex,
                                BufferUsage::Managed);
  auto* vertices = reinterpret_cast<VertexPositionNormalTex*>(mesh->Vertices().data());
  for (int j = 0; j < kSide; ++j) {
    for (int i = 0; i < kSide; ++i) {
      const float x = GridX(i * kStep), y = GridY(j * kStep);
      vertices[j * kSide + i] = {x / scale, y / scale, depth(x) / scale, normal.x, normal.y, normal.z,
                                 (i * kStep + 0.5f) / 64.0f, (j * kStep + 0.5f) / 64.0f};
    }
  }
  std::size_t face = 0;
  for (int j = 0; j + 1 < kSide; ++j) {
    for (int i = 0; i + 1 < kSide; ++i) {
      const std::uint32_t a = j * kSide + i, b = a + 1, c = a + kSide, d = c + 1;
      const std::uint32_t tris[6] = {a, b, c, c, b, d};  // clockwise on screen
      std::copy(tris, tris + 6, mesh->Indices().begin() + static_cast<std::ptrdiff_t>(face * 3));
      mesh->Attributes()[face] = mesh->Attributes()[face + 1] = static_cast<std::uint32_t>((i + j) % 2);
      face += 2;
    }
  }
  EXPECT_TRUE(mesh->Optimize());
  return mesh;
}

void SetOrthoCamera(GpuDevice& device) {
  const Matrix identity = Identity(), projection = OrthoLH(64, 64, 1, 100);
  device.SetTransform(TransformKind::World, identity.data());
  device.SetTransform(TransformKind::View, identity.data());
  device.SetTransform(TransformKind::Projection, projection.data());
}

TEST_F(GlDevice3D, LitFoggedTexturedMeshMatchesTheReference) {
  // The grid tilted so its depth runs from 20 at the left to 52 at the right.
  const Vec3 normal = Normalized({0.5f, 0.0f, -1.0f});
  auto worldX = GridX;
  auto worldY = GridY;
  auto depth = [](float x) { return 20.0f + 0.5f * (x + 32.0f); };
  auto mesh = MakeGrid(*device_, normal, depth);
  ASSERT_NE(mesh, nullptr);

  // 2 x 2 texture: left column light, right column darker, tinted rows.
  const std::uint8_t texels[16] = {255, 255, 255, 255, 160, 160, 160, 255, 255, 220, 200, 255, 120, 140, 200, 255};
  auto texture = device_->CreateTexture(2, 2, 1, false);
  ASSERT_TRUE(texture->SetLevel(0, texels));

  GpuMaterial material;
  material.diffuse = {0.8f, 0.7f, 0.6f, 1};
  material.ambient = {0.3f, 0.3f, 0.3f, 1};
  material.specular = {0.6f, 0.6f, 0.6f, 1};
  material.emissive = {0.05f, 0.0f, 0.0f, 1};
  material.power = 8;
  std::vector<GpuLight> lights(2);
  lights[0].type = LightType::Directional;
  lights[0].diffuse = {0.5f, 0.4f, 0.3f, 1};
  lights[0].direction[0] = 0.2f;
  lights[0].direction[1] = -0.3f;
  lights[0].direction[2] = 1.0f;
  {
    const Vec3 d = Normalized({0.2f, -0.3f, 1.0f});
    lights[0].direction[0] = d.x, lights[0].direction[1] = d.y, lights[0].direction[2] = d.z;
  }
  lights[1].type = LightType::Point;
  lights[1].diffuse = {0.7f, 0.7f, 0.9f, 1};
  lights[1].specular = {1, 1, 1, 1};
  lights[1].ambient = {0.1f, 0.05f, 0.0f, 1};
  lights[1].position[0] = -8;
  lights[1].position[1] = 6;
  lights[1].position[2] = 12;
  lights[1].range = 40;  // the far right of the grid lies outside
  lights[1].attenuation0 = 0.5f;
  lights[1].attenuation1 = 0.02f;
  const std::uint32_t ambient = Argb(255, 51, 51, 51);
  const Vec3 globalAmbient{0.2f, 0.2f, 0.2f};
  const float fogStart = 24, fogEnd = 56;
  const Vec3 fogColour{0.0f, 128 / 255.0f, 1.0f};  // as packed below

  const Matrix identity = Identity(), projection = OrthoLH(64, 64, 1, 100);
  device_->BeginScene();
  device_->Clear(ClearTarget | ClearDepth | ClearStencil, Argb(255, 0, 0, 0));
  device_->SetTransform(TransformKind::World, identity.data());
  device_->SetTransform(TransformKind::View, identity.data());
  device_->SetTransform(TransformKind::Projection, projection.data());
  device_->SetMaterial(material);
  device_->SetAmbient(ambient);
  device_->SetLight(0, lights[0]);
  device_->SetLight(1, lights[1]);
  device_->EnableLight(0, true);
  device_->EnableLight(1, true);
  device_->SetSpecular(true);
  device_->SetFogEnabled(true);
  device_->SetFogColour(Argb(255, 0, 128, 255));
  device_->SetFogRange(fogStart, fogEnd);
  device_->SetTexture(texture.get());
  device_->SetTextureFilters(TextureFilter::Point, TextureFilter::Point);
  device_->SetCullMode(CullMode::CounterClockwise);
  device_->DrawSubset(*mesh, 0);
  device_->DrawSubset(*mesh, 1);
  device_->EndScene();
  const Frame frame = Read("lit");

  // the outermost vertices sit on the mesh's own edge, where the fill rule
  // decides; the 64 inner ones are checked
  int checked = 0;
  for (int j = 1; j + 1 < kSide; ++j) {
    for (int i = 1; i + 1 < kSide; ++i) {
      const int px = i * kStep, py = j * kStep;
      const float x = worldX(px), y = worldY(py), z = depth(x);
      Vec3 specular;
      const Vec3 lit = Clamp01(ReferenceLit({x, y, z}, normal, material, globalAmbient, lights, specular));
      const int tx = px < 32 ? 0 : 1, ty = py < 32 ? 0 : 1;
      const std::uint8_t* t = &texels[(ty * 2 + tx) * 4];
      Vec3 colour = Clamp01(lit * Vec3{t[0] / 255.0f, t[1] / 255.0f, t[2] / 255.0f} + Clamp01(specular));
      const float f = std::clamp((fogEnd - z) / (fogEnd - fogStart), 0.0f, 1.0f);
      colour = colour * f + fogColour * (1 - f);
      const Rgba want = ToRgba(colour.x, colour.y, colour.z);
      EXPECT_TRUE(Near(frame.At(px, py), want, 3))
          << "vertex " << i << "," << j << " pixel " << px << "," << py << " got " << Describe(frame.At(px, py))
          << " want " << Describe(want);
      ++checked;
    }
  }
  EXPECT_EQ(checked, 64);
  EXPECT_FALSE(Near(frame.At(3, 3), {0, 0, 0, 255}, 10)) << "inside the grid is drawn";
  EXPECT_EQ(device_->FrameCounters().drawCalls, 2);
  EXPECT_EQ(device_->FrameCounters().triangles, 162);
}

TEST_F(GlDevice3D, SpotConeAndNormalScalingMatchTheReference) {
  // A grid facing the camera at depth 30 under one spot light. Rows: the
  // world scale (the grid is built 1/scale as large, so it covers the same
  // pixels), whether normals are renormalised, and the normal length the
  // lighting then sees (scaling the world by 2 halves transformed normals).
  struct Case {
    float scale;
    bool normalize;
    float normalLength;
  };
  const Case cases[] = {{1, false, 1}, {2, false, 0.5f}, {2, true, 1}};
  GpuMaterial material;
  material.diffuse = {1, 0.9f, 0.8f, 1};
  material.ambient = {1, 1, 1, 1};
  GpuLight spot;
  spot.type = LightType::Spot;
  spot.diffuse = {1, 1, 1, 1};
  spot.ambient = {0.1f, 0.1f, 0.1f, 1};
  spot.position[0] = -6;
  spot.position[1] = 4;
  spot.position[2] = 0;
  const Vec3 axis = Normalized({0.1f, -0.05f, 1});
  spot.direction[0] = axis.x, spot.direction[1] = axis.y, spot.direction[2] = axis.z;
  spot.range = 100;
  spot.attenuation0 = 1;
  spot.theta = 0.5f;
  spot.phi = 1.2f;
  spot.falloff = 2;
  const Vec3 normal{0, 0, -1};
  for (const Case& c : cases) {
    auto mesh = MakeGrid(*device_, normal, [](float) { return 30.0f; }, c.scale);
    device_->BeginScene();
    device_->Clear(ClearTarget | ClearDepth, Argb(255, 0, 0, 0));
    SetOrthoCamera(*device_);
    const Matrix world = {c.scale, 0, 0, 0, 0, c.scale, 0, 0, 0, 0, c.scale, 0, 0, 0, 0, 1};
    device_->SetTransform(TransformKind::World, world.data());
    device_->SetMaterial(material);
    device_->SetAmbient(0);
    device_->SetLight(3, spot);
    device_->EnableLight(3, true);
    device_->SetNormalizeNormals(c.normalize);
    device_->DrawSubset(*mesh, 0);
    device_->DrawSubset(*mesh, 1);
    device_->EndScene();
    const Frame frame = Read("spot" + std::to_string(static_cast<int>(c.scale)) + (c.normalize ? "n" : ""));
    int lit = 0, dark = 0;
    for (int j = 1; j + 1 < kSide; ++j) {
      for (int i = 1; i + 1 < kSide; ++i) {
        const int px = i * kStep, py = j * kStep;
        Vec3 specular;
        const Vec3 colour = Clamp01(ReferenceLit({GridX(px), GridY(py), 30}, normal * c.normalLength, material,
                                                 {0, 0, 0}, {spot}, specular));
        const Rgba want = ToRgba(colour.x, colour.y, colour.z);
        EXPECT_TRUE(Near(frame.At(px, py), want, 3))
            << "scale " << c.scale << " pixel " << px << "," << py << " got " << Describe(frame.At(px, py))
            << " want " << Describe(want);
        (want.r > 60 ? lit : dark) += 1;
      }
    }
    EXPECT_GT(lit, 3) << "some vertices inside the cone";
    EXPECT_GT(dark, 3) << "some vertices outside it";
  }
}

// A texture whose every mip level is one solid colour, so the level that
// was sampled can be read off the pixel.
std::unique_ptr<GpuTexture> LevelColouredTexture(GpuDevice& device, std::vector<Rgba>& colours) {
  colours = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255},
             {255, 0, 255, 255}, {0, 255, 255, 255}, {255, 255, 255, 255}};
  auto texture = device.CreateTexture(64, 64, 7, false);
  for (int level = 0; level < 7; ++level) {
    const int side = texture->LevelWidth(level);
    std::vector<std::uint8_t> texels(static_cast<std::size_t>(side * side) * 4);
    for (std::size_t i = 0; i < texels.size(); i += 4) {
      texels[i] = static_cast<std::uint8_t>(colours[level].r);
      texels[i + 1] = static_cast<std::uint8_t>(colours[level].g);
      texels[i + 2] = static_cast<std::uint8_t>(colours[level].b);
      texels[i + 3] = 255;
    }
    EXPECT_TRUE(texture->SetLevel(level, texels.data()));
  }
  return texture;
}

TEST_F(GlDevice3D, MipLevelsAreChosenBySizeFilterAndBias) {
  std::vector<Rgba> colours;
  auto texture = LevelColouredTexture(*device_, colours);
  // Each row: quad size in pixels (the 64-texel image shrinks by 64/size),
  // mip filter, LOD bias, expected level.
  struct Case {
    int size;
    MipFilter filter;
    float bias;
    int level;
  };
  const Case cases[] = {
      {32, MipFilter::Linear, 0, 1}, {16, MipFilter::Linear, 0, 2}, {8, MipFilter::Linear, 0, 3},
      {16, MipFilter::None, 0, 0},   {16, MipFilter::Point, 0, 2},  {32, MipFilter::Linear, 1, 2},
      {8, MipFilter::Linear, -2, 1},
  };
  for (const Case& c : cases) {
    device_->BeginScene();
    device_->Clear(ClearTarget, Argb(255, 0, 0, 0));
    Use2D();
    device_->SetTexture(texture.get());
    device_->SetTextureFilters(TextureFilter::Linear, TextureFilter::Linear);
    device_->SetMipFilter(c.filter);
    device_->SetMipLodBias(c.bias);
    Quad(0, 0, static_cast<float>(c.size), static_cast<float>(c.size), Argb(255, 255, 255, 255));
    device_->EndScene();
    const Frame frame = Read("mip" + std::to_string(c.size));
    EXPECT_TRUE(Near(frame.At(c.size / 2, c.size / 2), colours[c.level], 8))
        << "size " << c.size << " bias " << c.bias << " got " << Describe(frame.At(c.size / 2, c.size / 2))
        << " want level " << c.level;
  }
}

// The fractional mip level whose (linearly blended) colour is nearest to
// the pixel; fit receives the remaining colour distance.
float EstimateLevel(const Rgba& pixel, const std::vector<Rgba>& colours, float& fit) {
  float bestLevel = 0;
  fit = 1e9f;
  for (std::size_t k = 0; k + 1 < colours.size(); ++k) {
    for (int step = 0; step <= 100; ++step) {
      const float t = static_cast<float>(step) / 100.0f;
      auto mix = [t](int a, int b) { return static_cast<float>(a) * (1 - t) + static_cast<float>(b) * t; };
      const float dr = mix(colours[k].r, colours[k + 1].r) - static_cast<float>(pixel.r);
      const float dg = mix(colours[k].g, colours[k + 1].g) - static_cast<float>(pixel.g);
      const float db = mix(colours[k].b, colours[k + 1].b) - static_cast<float>(pixel.b);
      const float distance = std::sqrt(dr * dr + dg * dg + db * db);
      if (distance < fit) {
        fit = distance;
        bestLevel = static_cast<float>(k) + t;
      }
    }
  }
  return bestLevel;
}

TEST_F(GlDevice3D, MipChainOnAFloorIsSharpNearAndCoarseFar) {
  // A floor receding from the camera in perspective: the bottom of the
  // screen (near) samples level 0, the top (far) a much smaller level.
  std::vector<Rgba> colours;
  auto texture = LevelColouredTexture(*device_, colours);
  const VertexPositionNormalTex floor[4] = {{-40, -5, 6, 0, 1, 0, 0, 0},
                                            {40, -5, 6, 0, 1, 0, 4, 0},
                                            {-40, -5, 400, 0, 1, 0, 0, 4},
                                            {40, -5, 400, 0, 1, 0, 4, 4}};
  const Matrix identity = Identity(), projection = PerspectiveLH(0.785398f, 1.0f, 1, 1000);
  device_->BeginScene();
  device_->Clear(ClearTarget | ClearDepth, Argb(255, 0, 0, 0));
  device_->SetTransform(TransformKind::World, identity.data());
  device_->SetTransform(TransformKind::View, identity.data());
  device_->SetTransform(TransformKind::Projection, projection.data());
  device_->SetLighting(false);
  device_->SetCullMode(CullMode::None);
  device_->SetTexture(texture.get());
  device_->SetTextureFilters(TextureFilter::Linear, TextureFilter::Linear);
  device_->SetMipFilter(MipFilter::Linear);
  device_->DrawPrimitiveFromMemory(PrimitiveType::TriangleStrip, 2, floor, sizeof floor[0]);
  device_->EndScene();
  const Frame frame = Read("floor");
  EXPECT_TRUE(Near(frame.At(32, 62), colours[0], 8)) << "near: " << Describe(frame.At(32, 62));
  float fit = 0;
  const float farLevel = EstimateLevel(frame.At(32, 34), colours, fit);
  EXPECT_GE(farLevel, 4.0f) << "far: " << Describe(frame.At(32, 34));
  EXPECT_LT(fit, 20.0f) << "far pixel is a blend of two neighbouring levels";
  // and the level grows steadily from the bottom of the floor to the top
  float previous = -1;
  for (int row = 62; row >= 34; row -= 4) {
    const float level = EstimateLevel(frame.At(32, row), colours, fit);
    EXPECT_GE(level, previous - 0.05f) << "row " << row;
    previous = level;
  }
  EXPECT_TRUE(Near(frame.At(32, 20), {0, 0, 0, 255}, 0)) << "above the horizon: clear";
}

// Three triangles, two facing the camera, one facing away, at different
// depths with depth testing on: an asymmetric picture.
void DrawAsymmetricScene(GpuDevice& device, const Matrix& view, CullMode cull) {
  const Matrix identity = Identity(), projection = PerspectiveLH(0.785398f, 1.0f, 1, 100);
  device.BeginScene();
  device.Clear(ClearTarget | ClearDepth, Argb(255, 20, 20, 20));
  device.SetTransform(TransformKind::World, identity.data());
  device.SetTransform(TransformKind::View, view.data());
  device.SetTransform(TransformKind::Projection, projection.data());
  device.SetVertexFormat(VertexFormat::PositionNormalDiffuseTex);
  device.SetLighting(false);
  device.SetTexture(nullptr);
  device.SetCullMode(cull);
  auto colour = [](std::uint32_t c, float x, float y, float z) {
    return VertexPositionNormalDiffuseTex{x, y, z, 0, 0, -1, c, 0, 0};
  };
  const std::uint32_t red = Argb(255, 255, 0, 0), green = Argb(255, 0, 255, 0), blue = Argb(255, 0, 0, 255);
  // clockwise on screen (front faces under counter-clockwise culling)
  const VertexPositionNormalDiffuseTex tris[9] = {
      colour(red, -8, 6, 30), colour(red, 2, 6, 30), colour(red, -8, -6, 30),
      colour(green, -2, 2, 20), colour(green, 6, -4, 20), colour(green, -2, -4, 20),
      // counter-clockwise: a back face
      colour(blue, 3, 8, 25), colour(blue, 3, 2, 25), colour(blue, 9, 8, 25),
  };
  device.DrawPrimitiveFromMemory(PrimitiveType::TriangleList, 3, tris, sizeof tris[0]);
  device.EndScene();
}

TEST_F(GlDevice3D, MirroredViewWithSwappedCullingIsTheExactMirrorImage) {
  Matrix view = Identity();
  DrawAsymmetricScene(*device_, view, CullMode::CounterClockwise);
  const Frame normal = Read("normal");
  view[0] = -view[0], view[4] = -view[4], view[8] = -view[8], view[12] = -view[12];  // x column negated
  DrawAsymmetricScene(*device_, view, CullMode::Clockwise);
  const Frame mirrored = Read("mirrored");
  int differing = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (!Near(mirrored.At(x, y), normal.At(kWidth - 1 - x, y), 0)) ++differing;
    }
  }
  // Rasterisation rules may move single edge pixels; the picture must match.
  EXPECT_LE(differing, 12);
  // the blue back face is culled in both; the red and green fronts are drawn
  EXPECT_TRUE(Near(normal.At(18, 28), {255, 0, 0, 255}, 0)) << Describe(normal.At(18, 28));
  EXPECT_TRUE(Near(mirrored.At(45, 28), {255, 0, 0, 255}, 0)) << Describe(mirrored.At(45, 28));
  EXPECT_TRUE(Near(normal.At(34, 38), {0, 255, 0, 255}, 0)) << Describe(normal.At(34, 38));

  // without the swap the mirrored fronts are culled and the back face shows
  DrawAsymmetricScene(*device_, view, CullMode::CounterClockwise);
  const Frame unswapped = Read("unswapped");
  EXPECT_TRUE(Near(unswapped.At(45, 28), {20, 20, 20, 255}, 0)) << Describe(unswapped.At(45, 28));
  int blue = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) blue += Near(unswapped.At(x, y), {0, 0, 255, 255}, 0) ? 1 : 0;
  }
  EXPECT_GT(blue, 20);
}

TEST_F(GlDevice3D, TwoSplitViewportsEachShowTheirOwnView) {
  // Left and right halves, each a 32 x 64 viewport with its own projection
  // aspect, each drawing one centred square from a vertex buffer.
  auto buffer = device_->CreateVertexBuffer(4 * 32, VertexFormat::PositionNormalTex, BufferUsage::Dynamic);
  ASSERT_NE(buffer, nullptr);
  const VertexPositionNormalTex square[4] = {
      {-1, 1, 10, 0, 0, -1, 0, 0}, {1, 1, 10, 0, 0, -1, 0, 0}, {-1, -1, 10, 0, 0, -1, 0, 0}, {1, -1, 10, 0, 0, -1, 0, 0}};
  ASSERT_TRUE(buffer->Write(0, square, sizeof square));
  // projection of half-width aspect 0.5: x scale = y scale / 0.5
  const Matrix identity = Identity(), projection = OrthoLH(8, 16, 1, 100);
  GpuMaterial material;
  device_->BeginScene();
  device_->SetViewport({0, 0, 64, 64, 0, 1});
  device_->Clear(ClearTarget | ClearDepth, Argb(255, 0, 0, 0));
  device_->SetTransform(TransformKind::World, identity.data());
  device_->SetTransform(TransformKind::View, identity.data());
  device_->SetTransform(TransformKind::Projection, projection.data());
  device_->SetVertexFormat(VertexFormat::PositionNormalTex);
  device_->SetLighting(true);  // no lights: colour = emissive + ambient x global ambient
  device_->SetAmbient(0);
  device_->SetCullMode(CullMode::None);
  device_->SetStreamSource(buffer.get(), 32);
  const std::uint32_t backgrounds[2] = {Argb(255, 40, 0, 0), Argb(255, 0, 0, 40)};
  const ColourValue squares[2] = {{1, 1, 0, 1}, {0, 1, 1, 1}};
  for (int half = 0; half < 2; ++half) {
    device_->SetViewport({half * 32, 0, 32, 64, 0, 1});
    device_->Clear(ClearTarget | ClearDepth, backgrounds[half]);
    material.emissive = squares[half];
    device_->SetMaterial(material);
    device_->DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2);
  }
  device_->EndScene();
  const Frame frame = Read("split");
  // each square covers 2/8 of its half's width (8 px) and 2/16 of the height (8 px), centred
  struct Probe {
    int x, y;
    Rgba want;
  };
  const Probe probes[] = {
      {16, 32, {255, 255, 0, 255}}, {12, 28, {255, 255, 0, 255}}, {19, 35, {255, 255, 0, 255}},
      {11, 32, {40, 0, 0, 255}},    {20, 32, {40, 0, 0, 255}},    {16, 27, {40, 0, 0, 255}},
      {48, 32, {0, 255, 255, 255}}, {44, 28, {0, 255, 255, 255}}, {51, 35, {0, 255, 255, 255}},
      {43, 32, {0, 0, 40, 255}},    {52, 32, {0, 0, 40, 255}},    {31, 5, {40, 0, 0, 255}},
      {32, 5, {0, 0, 40, 255}},
  };
  for (const Probe& p : probes) {
    EXPECT_TRUE(Near(frame.At(p.x, p.y), p.want, 1)) << p.x << "," << p.y << " got " << Describe(frame.At(p.x, p.y));
  }
}

TEST_F(GlDevice3D, VertexColourCanFeedDiffuseAndAmbient) {
  // The blob-shadow pass: vertex colour as diffuse and ambient source,
  // alpha = texture alpha x vertex alpha, blended over the background.
  const std::uint8_t texel[4] = {255, 255, 255, 200};
  auto texture = device_->CreateTexture(1, 1, 1, true);
  ASSERT_TRUE(texture->SetLevel(0, texel));
  const Matrix identity = Identity(), projection = OrthoLH(64, 64, 1, 100);
  const std::uint32_t vc = Argb(128, 0, 0, 0);  // black, half alpha
  const VertexPositionNormalDiffuseTex quad[4] = {{-16, 16, 10, 0, 0, -1, vc, 0, 0},
                                                  {16, 16, 10, 0, 0, -1, vc, 1, 0},
                                                  {-16, -16, 10, 0, 0, -1, vc, 0, 1},
                                                  {16, -16, 10, 0, 0, -1, vc, 1, 1}};
  GpuMaterial material;
  material.diffuse = material.ambient = {1, 1, 1, 1};  // must be ignored
  device_->BeginScene();
  device_->Clear(ClearTarget | ClearDepth, Argb(255, 200, 200, 200));
  device_->SetTransform(TransformKind::World, identity.data());
  device_->SetTransform(TransformKind::View, identity.data());
  device_->SetTransform(TransformKind::Projection, projection.data());
  device_->SetVertexFormat(VertexFormat::PositionNormalDiffuseTex);
  device_->SetMaterial(material);
  device_->SetAmbient(Argb(255, 255, 255, 255));
  device_->SetColourVertex(true);
  device_->SetMaterialSources(MaterialSource::VertexColour, MaterialSource::VertexColour, MaterialSource::Material,
                              MaterialSource::Material);
  device_->SetAlphaOp(AlphaOp::TextureTimesVertex);
  device_->SetAlphaBlend(true);
  device_->SetBlendFactors(BlendFactor::SourceAlpha, BlendFactor::InverseSourceAlpha);
  device_->SetTexture(texture.get());
  device_->SetCullMode(CullMode::None);
  device_->DrawPrimitiveFromMemory(PrimitiveType::TriangleStrip, 2, quad, sizeof quad[0]);
  device_->EndScene();
  const Frame frame = Read("shadow");
  const float alpha = (200 / 255.0f) * (128 / 255.0f);
  const float grey = 200 / 255.0f * (1 - alpha);
  EXPECT_TRUE(Near(frame.At(32, 32), ToRgba(grey, grey, grey), 2)) << Describe(frame.At(32, 32));
  EXPECT_TRUE(Near(frame.At(5, 5), {200, 200, 200, 255}, 0));
}

}  // namespace
}  // namespace platform::gpu_test
