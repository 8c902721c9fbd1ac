// Folder-private: the part of a GPU device that both backends share.
//
// DeviceBase keeps the whole fixed-function state (render states,
// transforms, viewport, material, lights, texture, stream source) and the
// counters; every setter stores and counts, and marks what changed so the
// GL backend can apply state lazily at draw time. MeshStore is the CPU side
// of an indexed mesh: storage, validation, subset table and the
// vertex-cache optimisation.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/gpu/gpu_device.h"
#include "platform/letterbox.h"

namespace platform::gpu_detail {

// Bits of DeviceBase::dirty.
enum DirtyBits : std::uint32_t {
  DirtyTransform = 1u << 0,
  DirtyViewport = 1u << 1,
  DirtyMaterial = 1u << 2,
  DirtyLights = 1u << 3,
  DirtyRaster = 1u << 4,   // cull, fill, depth, stencil, blend
  DirtyShading = 1u << 5,  // lighting, fog, texture ops, sources
  DirtySampler = 1u << 6,  // filters, address, bias
  DirtyTexture = 1u << 7,
  DirtyAll = 0xFFFFFFFFu,
};

class DeviceBase : public GpuDevice {
 public:
  DeviceBase(int width, int height);

  void BeginScene() override;
  void EndScene() override {}
  int TargetWidth() const override { return width_; }
  int TargetHeight() const override { return height_; }

  void SetTransform(TransformKind kind, const float* matrix16) override;
  void GetTransform(TransformKind kind, float* matrix16) const override;
  void SetViewport(const Viewport& viewport) override;
  Viewport GetViewport() const override { return viewport_; }

  void SetMaterial(const GpuMaterial& material) override;
  void SetLight(int slot, const GpuLight& light) override;
  void EnableLight(int slot, bool on) override;
  bool IsLightEnabled(int slot) const override;

  void SetCullMode(CullMode mode) override;
  void SetFillMode(FillMode mode) override;
  void SetDepthTest(bool on) override;
  void SetDepthWrite(bool on) override;
  void SetAlphaTest(bool on) override;
  void SetAlphaRef(std::uint8_t ref) override;
  void SetDepthFunc(CompareFunc func) override;
  void SetStencilTest(bool on) override;
  void SetStencilFunc(CompareFunc func) override;
  void SetStencilRef(std::uint8_t ref) override;
  void SetStencilMasks(std::uint8_t readMask, std::uint8_t writeMask) override;
  void SetStencilOps(StencilOp fail, StencilOp depthFail, StencilOp pass) override;
  void SetStencilPass(StencilOp pass) override;
  void SetAlphaBlend(bool on) override;
  void SetBlendFactors(BlendFactor source, BlendFactor dest) override;
  void SetLighting(bool on) override;
  void SetSpecular(bool on) override;
  void SetNormalizeNormals(bool on) override;
  void SetColourVertex(bool on) override;
  void SetMaterialSources(MaterialSource diffuse, MaterialSource ambient, MaterialSource specular,
                          MaterialSource emissive) override;
  void SetAmbient(std::uint32_t colour) override;
  void SetFogEnabled(bool on) override;
  void SetFogColour(std::uint32_t colour) override;
  void SetFogRange(float start, float end) override;
  void SetColourOp(ColourOp op) override;
  void SetAlphaOp(AlphaOp op) override;
  void SetTextureFilters(TextureFilter mag, TextureFilter min) override;
  void SetMipFilter(MipFilter filter) override;
  void SetMipLodBias(float bias) override;
  void SetTextureAddress(TextureAddress u, TextureAddress v) override;
  void SetVertexFormat(VertexFormat format) override;
  const RenderState& State() const override { return state_; }

  void SetTexture(GpuTexture* texture) override;
  GpuTexture* GetTexture() const override { return texture_; }
  void SetStreamSource(GpuVertexBuffer* buffer, std::size_t stride) override;

  const GpuCaps& Caps() const override { return caps_; }
  GpuCounters FrameCounters() const override { return frame_; }
  GpuCounters TotalCounters() const override { return total_; }

  void EnableProfile(bool on) override;
  void BeginPass(FramePass pass) override;
  ProfileFigures Profile() const override { return profile_; }

 protected:
  void CountState() { ++frame_.stateChanges; ++total_.stateChanges; }
  void CountDraw(std::size_t triangles) {
    ++frame_.drawCalls; ++total_.drawCalls;
    frame_.triangles += static_cast<std::int64_t>(triangles);
    total_.triangles += static_cast<std::int64_t>(triangles);
  }
  void Mark(std::uint32_t bits) { dirty_ |= bits; }
  void CountSubmitted() { ++frame_.submitted; ++total_.submitted; }
  void CountProgramSwitch() { ++frame_.programSwitches; ++total_.programSwitches; }
  // Profile hooks of a backend: wait until the work issued so far is done,
  // and count the samples that pass the depth test between Start and Stop.
  virtual void WaitForWork() {}
  virtual void StartPixelCount() {}
  virtual std::int64_t StopPixelCount() { return 0; }
  // Ends the running pass (if any); a frame's last pass ends at Present.
  void EndPass();
  void EndProfiledFrame();
  bool profiling_ = false;
  // Called before any state really changes (a setter with a new value), so
  // a backend can first issue work queued under the old state.
  virtual void BeforeChange() {}

  int width_, height_;
  RenderState state_;
  std::array<std::array<float, 16>, 3> transforms_{};
  Viewport viewport_;
  GpuMaterial material_;
  std::array<GpuLight, 8> lights_{};
  std::array<bool, 8> lightOn_{};
  GpuTexture* texture_ = nullptr;
  GpuVertexBuffer* stream_ = nullptr;
  std::size_t streamStride_ = 0;
  GpuCaps caps_;
  GpuCounters frame_, total_;
  std::uint32_t dirty_ = DirtyAll;

 private:
  ProfileFigures profile_;
  int pass_ = -1;  // running pass, -1 none
  std::int64_t passStartNanoseconds_ = 0;
  GpuCounters passStartCounters_;
};

// One contiguous run of faces with one attribute, after sorting.
struct Subset {
  std::uint32_t attribute = 0;
  std::size_t firstFace = 0;
  std::size_t faceCount = 0;
};

class MeshStore {
 public:
  MeshStore(std::size_t faceCount, std::size_t vertexCount, VertexFormat format);
  VertexFormat format() const { return format_; }
  std::size_t vertexCount() const { return vertexCount_; }
  std::size_t faceCount() const { return attributes_.size(); }
  std::vector<std::uint8_t>& vertices() { return vertices_; }
  std::vector<std::uint32_t>& indices() { return indices_; }
  std::vector<std::uint32_t>& attributes() { return attributes_; }
  // Checks indices and rebuilds the subset table. Faces of one attribute
  // need not be contiguous; each contiguous run becomes one range.
  bool Validate();
  // Stable sort by attribute, then meshoptimizer's vertex-cache order per
  // subset.
  void SortAndOptimize();
  bool valid() const { return valid_; }
  // Ranges of the attribute (usually one after SortAndOptimize).
  const std::vector<Subset>& ranges() const { return ranges_; }
  std::size_t SubsetFaces(std::uint32_t attribute) const;

 private:
  VertexFormat format_;
  std::size_t vertexCount_;
  std::vector<std::uint8_t> vertices_;
  std::vector<std::uint32_t> indices_;
  std::vector<std::uint32_t> attributes_;
  std::vector<Subset> ranges_;
  bool valid_ = false;
};

// Where the target goes on a drawable: the letterbox the window code maps the pointer through too.
using platform::LetterboxRect;
using platform::PixelRect;

// Shared bounds check for texture updates.
bool LevelRectFits(const GpuTexture& texture, int level, int x, int y, int width, int height);

}  // namespace platform::gpu_detail
