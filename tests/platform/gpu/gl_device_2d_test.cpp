// GL device, screen-space drawing: exact pixel edges, texel-for-texel
// mapping, alpha blending, stencil marking and clipping to the viewport.
#include "gl_test_support.h"

namespace platform::gpu_test {
namespace {

using GlDevice2D = GlDeviceTest;

TEST_F(GlDevice2D, QuadEdgesLandOnExactPixels) {
  device_->BeginScene();
  device_->Clear(ClearTarget | ClearDepth | ClearStencil, Argb(255, 0, 0, 0));
  Use2D();
  Quad(10, 20, 30, 25, Argb(255, 255, 128, 0));
  device_->EndScene();
  const Frame frame = Read("quad");
  ASSERT_EQ(frame.width, kWidth);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const bool inside = x >= 10 && x < 30 && y >= 20 && y < 25;
      const Rgba want = inside ? Rgba{255, 128, 0, 255} : Rgba{0, 0, 0, 255};
      ASSERT_TRUE(Near(frame.At(x, y), want, 0)) << "pixel " << x << "," << y << " is " << Describe(frame.At(x, y));
    }
  }
}

TEST_F(GlDevice2D, TextureMapsTexelForTexelEvenWithLinearFiltering) {
  // 4x4 texels, each a distinct colour; drawn 4x4 pixels at (8, 8) with a
  // linear filter, every pixel must be exactly its texel (no blur, no shift).
  std::vector<std::uint8_t> texels(4 * 4 * 4);
  for (int i = 0; i < 16; ++i) {
    texels[i * 4 + 0] = static_cast<std::uint8_t>(16 * i);
    texels[i * 4 + 1] = static_cast<std::uint8_t>(255 - 16 * i);
    texels[i * 4 + 2] = static_cast<std::uint8_t>((i % 4) * 60);
    texels[i * 4 + 3] = 255;
  }
  auto texture = device_->CreateTexture(4, 4, 1, false);
  ASSERT_NE(texture, nullptr);
  ASSERT_TRUE(texture->SetLevel(0, texels.data()));
  device_->BeginScene();
  device_->Clear(ClearTarget, Argb(255, 0, 0, 0));
  Use2D();
  device_->SetTexture(texture.get());
  device_->SetTextureFilters(TextureFilter::Linear, TextureFilter::Linear);
  device_->SetTextureAddress(TextureAddress::Wrap, TextureAddress::Wrap);  // wrap would blur edges if shifted
  Quad(8, 8, 12, 12, Argb(255, 255, 255, 255));
  device_->EndScene();
  const Frame frame = Read("texels");
  for (int ty = 0; ty < 4; ++ty) {
    for (int tx = 0; tx < 4; ++tx) {
      const int i = ty * 4 + tx;
      const Rgba want{texels[i * 4], texels[i * 4 + 1], texels[i * 4 + 2], 255};
      EXPECT_TRUE(Near(frame.At(8 + tx, 8 + ty), want, 1))
          << "texel " << tx << "," << ty << " got " << Describe(frame.At(8 + tx, 8 + ty)) << " want "
          << Describe(want);
    }
  }
  EXPECT_TRUE(Near(frame.At(7, 8), {0, 0, 0, 255}, 0));
  EXPECT_TRUE(Near(frame.At(12, 11), {0, 0, 0, 255}, 0));
}

TEST_F(GlDevice2D, WrapRepeatsAndClampHoldsTheEdgeTexel) {
  // Texels red, green; a 48-pixel quad with u from -1 to 2 (16 pixels per
  // unit of u, 8 per texel): three copies of the pair under wrap; under
  // clamp everything left of u = 0 is red, right of u = 1 green.
  const std::uint8_t texels[8] = {255, 0, 0, 255, 0, 255, 0, 255};
  auto texture = device_->CreateTexture(2, 1, 1, false);
  ASSERT_TRUE(texture->SetLevel(0, texels));
  struct Case {
    TextureAddress address;
    Rgba at2, at12;  // pixel columns 2 (u -0.84) and 12 (u -0.22)
  };
  const Rgba red{255, 0, 0, 255}, green{0, 255, 0, 255};
  const Case cases[] = {{TextureAddress::Wrap, red, green}, {TextureAddress::Clamp, red, red}};
  for (const Case& c : cases) {
    device_->BeginScene();
    device_->Clear(ClearTarget, Argb(255, 0, 0, 0));
    Use2D();
    device_->SetTexture(texture.get());
    device_->SetTextureFilters(TextureFilter::Point, TextureFilter::Point);
    device_->SetTextureAddress(c.address, c.address);
    const std::uint32_t white = Argb(255, 255, 255, 255);
    const VertexScreenDiffuseTex v[4] = {{0, 0, 0.5f, 1, white, -1, 0.5f},
                                         {48, 0, 0.5f, 1, white, 2, 0.5f},
                                         {0, 8, 0.5f, 1, white, -1, 0.5f},
                                         {48, 8, 0.5f, 1, white, 2, 0.5f}};
    device_->DrawPrimitiveFromMemory(PrimitiveType::TriangleStrip, 2, v, sizeof v[0]);
    device_->EndScene();
    const Frame frame = Read(c.address == TextureAddress::Wrap ? "wrap" : "clamp");
    EXPECT_TRUE(Near(frame.At(2, 4), c.at2, 0)) << Describe(frame.At(2, 4));
    EXPECT_TRUE(Near(frame.At(12, 4), c.at12, 0)) << Describe(frame.At(12, 4));
    EXPECT_TRUE(Near(frame.At(44, 4), green, 0)) << "the last texel either way: " << Describe(frame.At(44, 4));
  }
}

TEST_F(GlDevice2D, AlphaBlendingFollowsTheStageAlphaOperation) {
  // A 1x1 texture with alpha 0.5 (128) over a blue background; the vertex
  // colour is red with alpha 0.5 (128). Rows of the table: alpha operation,
  // texture or not, expected source alpha.
  const std::uint8_t texel[4] = {255, 255, 255, 128};
  auto texture = device_->CreateTexture(1, 1, 1, true);
  ASSERT_TRUE(texture->SetLevel(0, texel));
  auto opaque = device_->CreateTexture(1, 1, 1, false);  // alpha ignored: samples as 1
  ASSERT_TRUE(opaque->SetLevel(0, texel));
  struct Case {
    AlphaOp op;
    GpuTexture* texture;
    float alpha;
  };
  const Case cases[] = {
      {AlphaOp::SelectTexture, texture.get(), 128 / 255.0f},
      {AlphaOp::Modulate, texture.get(), (128 / 255.0f) * (128 / 255.0f)},
      {AlphaOp::Modulate, nullptr, 128 / 255.0f},
      {AlphaOp::SelectDiffuse, texture.get(), 128 / 255.0f},
      {AlphaOp::TextureTimesVertex, texture.get(), (128 / 255.0f) * (128 / 255.0f)},
      {AlphaOp::SelectTexture, opaque.get(), 1.0f},
      {AlphaOp::Modulate, opaque.get(), 128 / 255.0f},
  };
  device_->BeginScene();
  device_->Clear(ClearTarget, Argb(255, 0, 0, 255));
  Use2D();
  device_->SetAlphaBlend(true);
  device_->SetBlendFactors(BlendFactor::SourceAlpha, BlendFactor::InverseSourceAlpha);
  int column = 0;
  for (const Case& c : cases) {
    device_->SetAlphaOp(c.op);
    device_->SetTexture(c.texture);
    Quad(static_cast<float>(column * 8), 0, static_cast<float>(column * 8 + 8), 8, Argb(128, 255, 0, 0));
    ++column;
  }
  device_->EndScene();
  const Frame frame = Read("blend");
  column = 0;
  for (const Case& c : cases) {
    const Rgba want = ToRgba(c.alpha, 0, 1 - c.alpha);
    EXPECT_TRUE(Near(frame.At(column * 8 + 4, 4), want, 2))
        << "case " << column << " got " << Describe(frame.At(column * 8 + 4, 4)) << " want " << Describe(want);
    ++column;
  }
}

TEST_F(GlDevice2D, AlphaTestDropsPixelsBelowTheReference) {
  // Quads of vertex alpha 127, 128 and 200 in red over blue with the test at reference 128 (pass when at least
  // the reference), no blending: a dropped pixel leaves the blue behind. Without the test every quad shows.
  struct Case {
    std::uint8_t alpha;
    bool test;
    bool drawn;
  };
  const Case cases[] = {
      {127, true, false}, {128, true, true}, {200, true, true}, {0, false, true}, {127, false, true},
  };
  device_->BeginScene();
  device_->Clear(ClearTarget, Argb(255, 0, 0, 255));
  Use2D();
  device_->SetTexture(nullptr);
  device_->SetAlphaOp(AlphaOp::SelectDiffuse);
  device_->SetAlphaRef(128);
  int column = 0;
  for (const Case& c : cases) {
    device_->SetAlphaTest(c.test);
    Quad(static_cast<float>(column * 8), 0, static_cast<float>(column * 8 + 8), 8, Argb(c.alpha, 255, 0, 0));
    ++column;
  }
  device_->SetAlphaTest(false);
  device_->EndScene();
  const Frame frame = Read("alphatest");
  column = 0;
  for (const Case& c : cases) {
    const Rgba want = c.drawn ? ToRgba(1, 0, 0) : ToRgba(0, 0, 1);
    EXPECT_TRUE(Near(frame.At(column * 8 + 4, 4), want, 2))
        << "case " << column << " got " << Describe(frame.At(column * 8 + 4, 4)) << " want " << Describe(want);
    ++column;
  }
}

TEST_F(GlDevice2D, StencilMarksLimitLaterDrawing) {
  // Mark a square with reference 1, then draw full-screen quads that pass
  // only where the stencil equals 0 (green) or 1 (white, half of it).
  device_->BeginScene();
  device_->Clear(ClearTarget | ClearDepth | ClearStencil, Argb(255, 0, 0, 0));
  Use2D();
  device_->SetStencilTest(true);
  device_->SetStencilFunc(CompareFunc::Always);
  device_->SetStencilOps(StencilOp::Keep, StencilOp::Keep, StencilOp::Replace);
  device_->SetStencilRef(1);
  Quad(16, 16, 48, 48, Argb(255, 255, 0, 0));
  device_->SetStencilPass(StencilOp::Keep);
  device_->SetStencilFunc(CompareFunc::Equal);
  device_->SetStencilRef(0);
  Quad(0, 0, 64, 64, Argb(255, 0, 255, 0));
  device_->SetStencilRef(1);
  Quad(0, 0, 32, 64, Argb(255, 255, 255, 255));
  device_->SetStencilTest(false);
  Quad(0, 60, 64, 64, Argb(255, 0, 0, 255));  // test off: draws everywhere
  device_->EndScene();
  const Frame frame = Read("stencil");
  struct Probe {
    int x, y;
    Rgba want;
  };
  const Probe probes[] = {
      {4, 4, {0, 255, 0, 255}},      // unmarked: green
      {40, 30, {255, 0, 0, 255}},    // marked, right half: still red
      {20, 30, {255, 255, 255, 255}},  // marked, left half: white
      {15, 30, {0, 255, 0, 255}},    // just outside the mark
      {16, 16, {255, 255, 255, 255}},  // first marked pixel
      {48, 30, {0, 255, 0, 255}},    // first pixel past the mark
      {10, 62, {0, 0, 255, 255}},
      {30, 62, {0, 0, 255, 255}},
  };
  for (const Probe& p : probes) {
    EXPECT_TRUE(Near(frame.At(p.x, p.y), p.want, 0)) << p.x << "," << p.y << " got " << Describe(frame.At(p.x, p.y));
  }
}

TEST_F(GlDevice2D, ClearAndDrawingStayInsideTheViewport) {
  device_->BeginScene();
  device_->Clear(ClearTarget | ClearDepth | ClearStencil, Argb(255, 0, 0, 0));
  device_->SetViewport({32, 0, 32, 32, 0, 1});
  device_->Clear(ClearTarget, Argb(255, 0, 0, 255));
  Use2D();
  Quad(0, 0, 64, 64, Argb(255, 255, 0, 0));  // cut to the viewport
  device_->EndScene();
  const Frame frame = Read("viewport");
  EXPECT_TRUE(Near(frame.At(31, 10), {0, 0, 0, 255}, 0));
  EXPECT_TRUE(Near(frame.At(32, 10), {255, 0, 0, 255}, 0));
  EXPECT_TRUE(Near(frame.At(63, 31), {255, 0, 0, 255}, 0));
  EXPECT_TRUE(Near(frame.At(40, 32), {0, 0, 0, 255}, 0));
}

TEST_F(GlDevice2D, DepthTestWritesAndFunctionDecideWhatShows) {
  // A near red quad (z 0.2) first, then a far green one (z 0.8) over it.
  // Rows: depth test, depth writes for the near quad, function, colour seen
  // where they overlap and where the far one is alone (depth cleared to 1).
  struct Case {
    bool test, write;
    CompareFunc func;
    Rgba want, wantFar;
  };
  const Rgba red{255, 0, 0, 255}, green{0, 255, 0, 255}, black{0, 0, 0, 255};
  const Case cases[] = {
      {true, true, CompareFunc::LessEqual, red, green},    // far one hidden
      {true, false, CompareFunc::LessEqual, green, green},  // near one left no depth
      {true, true, CompareFunc::Always, green, green},
      {true, true, CompareFunc::Greater, black, black},     // nothing is beyond the cleared depth
      {false, true, CompareFunc::Greater, green, green},    // no test: painter's order
  };
  int row = 0;
  for (const Case& c : cases) {
    device_->BeginScene();
    device_->Clear(ClearTarget | ClearDepth, Argb(255, 0, 0, 0));
    Use2D();
    device_->SetDepthTest(c.test);
    device_->SetDepthFunc(c.func);
    device_->SetDepthWrite(c.write);
    Quad(8, 8, 40, 40, Argb(255, 255, 0, 0), 0.2f);
    device_->SetDepthWrite(true);
    Quad(24, 24, 56, 56, Argb(255, 0, 255, 0), 0.8f);
    device_->EndScene();
    const Frame frame = Read("depth" + std::to_string(row));
    EXPECT_TRUE(Near(frame.At(32, 32), c.want, 0)) << "row " << row << " got " << Describe(frame.At(32, 32));
    EXPECT_TRUE(Near(frame.At(50, 50), c.wantFar, 0)) << "row " << row << ": the far quad alone";
    ++row;
  }
}

TEST_F(GlDevice2D, WireframeDrawsEdgesOnly) {
  device_->BeginScene();
  device_->Clear(ClearTarget, Argb(255, 0, 0, 0));
  Use2D();
  device_->SetFillMode(FillMode::Wireframe);
  Quad(8, 8, 56, 56, Argb(255, 255, 255, 255));
  device_->SetFillMode(FillMode::Solid);
  device_->EndScene();
  const Frame frame = Read("wireframe");
  EXPECT_TRUE(Near(frame.At(20, 40), {0, 0, 0, 255}, 0)) << "inside stays clear";
  int lit = 0;
  for (int x = 0; x < kWidth; ++x) lit += frame.At(x, 8).r > 128 ? 1 : 0;
  EXPECT_GT(lit, 40) << "the top edge is drawn";
}

}  // namespace
}  // namespace platform::gpu_test
