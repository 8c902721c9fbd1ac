// The null GPU device: the same answers as a real device (state, sizes,
// validation, counters) without drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/gpu/gpu_device.h"

namespace platform {
namespace {

// Checks the null device through what it reports back, since there are no pixels to compare. Each
// test makes its own device with CreateNullDevice, so no state or counter carries over between
// tests. Settings go in through the setters and are read back, while draws show up in the call and
// triangle counts. A request that does not fit gives null or false, or for a draw an unchanged
// triangle count.
TEST(NullDevice, StartsInTheDocumentedStateAndKeepsWhatIsSet) {
  auto device = CreateNullDevice(800, 600);
  // Held by reference and read again after the setters below, so State() has to refer to the live
  // state; a copy would still show the starting values.
  const RenderState& state = device->State();
  EXPECT_EQ(state.cull, CullMode::CounterClockwise);
  EXPECT_EQ(state.depthFunc, CompareFunc::LessEqual);
  EXPECT_TRUE(state.lighting);
  EXPECT_FALSE(state.alphaBlend);
  EXPECT_EQ(device->GetViewport().width, 800);
  EXPECT_EQ(device->GetViewport().height, 600);

  device->SetCullMode(CullMode::Clockwise);
  device->SetStencilOps(StencilOp::Keep, StencilOp::Keep, StencilOp::Replace);
  device->SetStencilRef(1);
  device->SetBlendFactors(BlendFactor::SourceAlpha, BlendFactor::InverseSourceAlpha);
  device->SetFogRange(100.0f, 900.0f);
  EXPECT_EQ(state.cull, CullMode::Clockwise);
  EXPECT_EQ(state.stencilPass, StencilOp::Replace);
  EXPECT_EQ(state.stencilRef, 1);
  EXPECT_EQ(state.destBlend, BlendFactor::InverseSourceAlpha);
  EXPECT_FLOAT_EQ(state.fogEnd, 900.0f);

  float matrix[16] = {};
  for (int i = 0; i < 16; ++i) matrix[i] = static_cast<float>(i);
  device->SetTransform(TransformKind::View, matrix);
  float back[16] = {};
  device->GetTransform(TransformKind::View, back);
  EXPECT_FLOAT_EQ(back[13], 13.0f);
  // A null matrix resets the transform to identity. Element 15 being 1 tells identity apart from a
  // matrix that was merely zeroed.
  device->SetTransform(TransformKind::View, nullptr);
  device->GetTransform(TransformKind::View, back);
  EXPECT_FLOAT_EQ(back[13], 0.0f);
  EXPECT_FLOAT_EQ(back[15], 1.0f);
}

TEST(NullDevice, CountsEveryStateChangeAndDrawPerFrame) {
  auto device = CreateNullDevice(640, 480);
  // BeginScene zeroes the frame counters but not the totals, so this change counts only in the
  // total: 1 here plus 3 in the scene gives the 4 checked at the end.
  device->SetLighting(false);
  device->BeginScene();
  EXPECT_EQ(device->FrameCounters().stateChanges, 0);
  device->SetVertexFormat(VertexFormat::ScreenDiffuseTex);
  device->SetAlphaBlend(true);
  device->SetAlphaBlend(true);  // repeated requests still count: callers cache
  VertexScreenDiffuseTex quad[4] = {};
  device->DrawPrimitiveFromMemory(PrimitiveType::TriangleStrip, 2, quad, sizeof(VertexScreenDiffuseTex));
  const GpuCounters frame = device->FrameCounters();
  EXPECT_EQ(frame.stateChanges, 3);
  EXPECT_EQ(frame.drawCalls, 1);
  EXPECT_EQ(frame.triangles, 2);
  EXPECT_EQ(device->TotalCounters().stateChanges, 4);
}

TEST(NullDevice, RejectsDrawsThatDoNotFitTheStream) {
  auto device = CreateNullDevice(64, 64);
  auto buffer = device->CreateVertexBuffer(4 * 32, VertexFormat::PositionNormalTex, BufferUsage::Managed);
  ASSERT_NE(buffer, nullptr);
  device->SetStreamSource(buffer.get(), 32);
  device->DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2);  // 4 vertices: fits
  device->DrawPrimitive(PrimitiveType::TriangleStrip, 1, 2);  // 5th vertex: outside
  device->DrawPrimitive(PrimitiveType::TriangleList, 0, 2);   // 6 vertices: outside
  // A refused draw still counts as a call but adds no triangles: three calls, and only the 2
  // triangles of the first.
  EXPECT_EQ(device->TotalCounters().drawCalls, 3);
  EXPECT_EQ(device->TotalCounters().triangles, 2);
  const std::uint8_t bytes[32] = {};
  // The buffer holds 4 * 32 = 128 bytes. A write of 32 at 96 ends exactly there, one at 100 would
  // end at 132, and 200 already lies past the end.
  EXPECT_TRUE(buffer->Write(96, bytes, 32));
  EXPECT_FALSE(buffer->Write(100, bytes, 32));
  EXPECT_FALSE(buffer->Write(200, bytes, 1));
}

TEST(NullDevice, TextureLevelsAndUpdateRectangles) {
  auto device = CreateNullDevice(64, 64);
  EXPECT_EQ(device->CreateTexture(0, 16, 1, false), nullptr);
  // Asking for 20 levels is not an error: the chain stops at 1x1, with each side halved per level
  // but never below 1.
  auto texture = device->CreateTexture(16, 4, 20, true);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->LevelCount(), 5);  // 16x4, 8x2, 4x1, 2x1, 1x1
  EXPECT_EQ(texture->LevelWidth(4), 1);
  EXPECT_EQ(texture->LevelHeight(3), 1);
  std::vector<std::uint8_t> texels(16 * 4 * 4, 0x80);
  struct Case { int level, x, y, w, h; bool ok; };
  // At level 1, x 1 plus width 8 reaches 9 of 8 columns. Level 2 is 4x1, so two rows do not fit.
  const Case cases[] = {
      {0, 0, 0, 16, 4, true}, {1, 0, 0, 8, 2, true}, {1, 1, 0, 8, 2, false}, {2, 0, 0, 4, 2, false},
      {4, 0, 0, 1, 1, true},  {5, 0, 0, 1, 1, false}, {-1, 0, 0, 1, 1, false}, {0, -1, 0, 1, 1, false},
      {0, 0, 0, 0, 1, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(texture->UpdateLevel(c.level, c.x, c.y, c.w, c.h, texels.data(), 64), c.ok)
        << "level " << c.level << " at " << c.x << "," << c.y << " size " << c.w << "x" << c.h;
  }
}

TEST(NullDevice, OversizedOrEmptyResourcesAreRefused) {
  auto device = CreateNullDevice(64, 64);
  EXPECT_EQ(device->CreateVertexBuffer(0, VertexFormat::PositionNormalTex, BufferUsage::Managed), nullptr);
  EXPECT_EQ(device->CreateVertexBuffer(kMaxBufferBytes + 1, VertexFormat::PositionNormalTex, BufferUsage::Dynamic),
            nullptr);
  EXPECT_EQ(device->CreateMesh(0, 3, VertexFormat::PositionNormalTex, BufferUsage::Managed), nullptr);
  EXPECT_EQ(device->CreateMesh(1, kMaxMeshElements + 1, VertexFormat::PositionNormalTex, BufferUsage::Managed), nullptr);
  EXPECT_EQ(device->CreateMesh(std::size_t{1} << 40, 3, VertexFormat::PositionNormalTex, BufferUsage::Managed), nullptr);
  EXPECT_EQ(device->CreateTexture(64, 100000, 1, false), nullptr);
}

TEST(NullDevice, MeshSubsetsAreSortedAndOutOfRangeIndicesRefused) {
  auto device = CreateNullDevice(64, 64);
  auto mesh = device->CreateMesh(4, 4, VertexFormat::PositionNormalTex, BufferUsage::Managed);
  ASSERT_NE(mesh, nullptr);
  const std::uint32_t indices[12] = {0, 1, 2, 0, 2, 3, 1, 2, 3, 0, 1, 3};
  // One subset number per face: faces 0 and 2 are in subset 1, face 1 in subset 0, face 3 in
  // subset 2.
  const std::uint32_t attributes[4] = {1, 0, 1, 2};
  std::copy(std::begin(indices), std::end(indices), mesh->Indices().begin());
  std::copy(std::begin(attributes), std::end(attributes), mesh->Attributes().begin());
  ASSERT_TRUE(mesh->Optimize());
  EXPECT_EQ(mesh->SubsetFaceCount(0), 1u);
  EXPECT_EQ(mesh->SubsetFaceCount(1), 2u);
  EXPECT_EQ(mesh->SubsetFaceCount(2), 1u);
  EXPECT_EQ(mesh->SubsetFaceCount(7), 0u);
  // sorted: attributes ascend
  EXPECT_TRUE(std::is_sorted(mesh->Attributes().begin(), mesh->Attributes().end()));
  device->DrawSubset(*mesh, 1);
  EXPECT_EQ(device->TotalCounters().triangles, 2);

  // Index 5 belongs to face 1, which after sorting to 0, 1, 1, 2 is in subset 1, the one drawn
  // below.
  mesh->Indices()[5] = 4;  // one past the last vertex
  EXPECT_FALSE(mesh->Commit());
  device->DrawSubset(*mesh, 1);
  EXPECT_EQ(device->TotalCounters().triangles, 2);  // refused mesh draws nothing
}

}  // namespace
}  // namespace platform
