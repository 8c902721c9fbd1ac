// Null GPU device: the whole interface without a GPU. It keeps state and
// resources on the CPU, checks arguments exactly like the GL backend and
// counts every call, so headless runs and unit tests see the same answers
// (sizes, validation, counters) without drawing a pixel.
#include <cstring>

#include "platform/gpu/device_base.h"
#include "platform/gpu/gpu_device.h"

namespace platform {
namespace {

using gpu_detail::DeviceBase;
using gpu_detail::MeshStore;

// Stands in for a graphics card by keeping only sizes, formats and CPU-side bytes, so callers can
// create, fill and draw resources as usual. The device builds textures, buffers and meshes after
// range checks and returns null for a refused request. Draw calls compare the bound stream, its
// stride and the current vertex format from the shared base state, then report the primitive
// count, or zero when the data does not fit. Mesh draws instead rely on the validity of the mesh's
// own store, so a mesh needs a successful commit before its faces count.
class NullTexture final : public GpuTexture {
 public:
  NullTexture(int width, int height, int levels, bool hasAlpha)
      : width_(width), height_(height), levels_(levels), hasAlpha_(hasAlpha) {}
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  int LevelCount() const override { return levels_; }
  bool HasAlpha() const override { return hasAlpha_; }
  bool UpdateLevel(int level, int x, int y, int width, int height, const std::uint8_t* rgba,
                   std::size_t pitch) override {
    // Pixels are not read or stored; the result only says whether the upload is acceptable. Rows
    // are 4 bytes per pixel, so a 64-pixel-wide update needs a pitch of at least 256.
    return rgba != nullptr && pitch >= static_cast<std::size_t>(width) * 4 &&
           gpu_detail::LevelRectFits(*this, level, x, y, width, height);
  }

 private:
  int width_, height_, levels_;
  bool hasAlpha_;
};

class NullVertexBuffer final : public GpuVertexBuffer {
 public:
  NullVertexBuffer(std::size_t bytes, VertexFormat format, BufferUsage usage)
      : bytes_(bytes), format_(format), usage_(usage) {}
  std::size_t SizeBytes() const override { return bytes_.size(); }
  VertexFormat Format() const override { return format_; }
  BufferUsage Usage() const override { return usage_; }
  // Real memory backs the buffer, so written vertices persist between locks. The vector is never
  // resized, which keeps this pointer valid for the buffer's lifetime.
  std::uint8_t* Lock(bool) override { return bytes_.data(); }
  void Unlock() override {}

 private:
  std::vector<std::uint8_t> bytes_;
  VertexFormat format_;
  BufferUsage usage_;
};

class NullMesh final : public GpuMesh {
 public:
  NullMesh(std::size_t faces, std::size_t vertices, VertexFormat format) : store_(faces, vertices, format) {}
  VertexFormat Format() const override { return store_.format(); }
  std::size_t VertexCount() const override { return store_.vertexCount(); }
  std::size_t FaceCount() const override { return store_.faceCount(); }
  std::span<std::uint8_t> Vertices() override { return store_.vertices(); }
  std::span<std::uint32_t> Indices() override { return store_.indices(); }
  std::span<std::uint32_t> Attributes() override { return store_.attributes(); }
  bool Commit() override { return store_.Validate(); }
  void CommitVertices() override {}
  // Commits after the reordering, so the returned result describes the changed store, not the one
  // before it.
  bool Optimize() override {
    store_.SortAndOptimize();
    return Commit();
  }
  std::size_t SubsetFaceCount(std::uint32_t attribute) const override { return store_.SubsetFaces(attribute); }
  const MeshStore& store() const { return store_; }

 private:
  MeshStore store_;
};

class NullDevice final : public DeviceBase {
 public:
  NullDevice(int width, int height, std::vector<DisplayMode> modes) : DeviceBase(width, height) {
    caps_.renderer = "null";
    // An empty list is replaced so that modes_ has at least one entry, which DesktopMode needs for
    // front().
    if (modes.empty()) {
      modes = {{1280, 1024, 60, 32}, {1024, 768, 60, 32}, {800, 600, 60, 32}, {640, 480, 60, 32}};
    }
    modes_ = std::move(modes);
  }

  void Clear(std::uint32_t, std::uint32_t, float, std::uint8_t) override { CountState(); }
  bool Present() override {
    EndProfiledFrame();
    return true;
  }
  bool ResizeTarget(int width, int height) override {
    // Refused sizes leave the old target and viewport untouched.
    if (width <= 0 || height <= 0) return false;
    width_ = width;
    height_ = height;
    // A resize discards any viewport set earlier and covers the whole new target.
    viewport_ = {0, 0, width, height, 0.0f, 1.0f};
    return true;
  }
  bool ReadFrame(std::vector<std::uint8_t>& rgba, int& width, int& height) override {
    // There is no picture to return, so the outputs are emptied and the caller cannot mistake old
    // contents for a frame.
    rgba.clear();
    width = height = 0;
    return false;
  }

  std::unique_ptr<GpuTexture> CreateTexture(int width, int height, int levels, bool hasAlpha) override {
    if (width <= 0 || height <= 0 || width > caps_.maxTextureSize || height > caps_.maxTextureSize) return nullptr;
    return std::make_unique<NullTexture>(width, height, ClampLevels(width, height, levels), hasAlpha);
  }
  std::unique_ptr<GpuVertexBuffer> CreateVertexBuffer(std::size_t bytes, VertexFormat format,
                                                      BufferUsage usage) override {
    if (bytes == 0 || bytes > kMaxBufferBytes) return nullptr;
    return std::make_unique<NullVertexBuffer>(bytes, format, usage);
  }
  std::unique_ptr<GpuMesh> CreateMesh(std::size_t faces, std::size_t vertices, VertexFormat format,
                                      BufferUsage) override {
    if (faces == 0 || vertices == 0 || faces > kMaxMeshElements || vertices > kMaxMeshElements) return nullptr;
    return std::make_unique<NullMesh>(faces, vertices, format);
  }

  void DrawPrimitive(PrimitiveType type, std::size_t startVertex, std::size_t count) override {
    const std::size_t needed = VerticesForPrimitives(type, count);
    // The range must end inside the bound buffer: 6 vertices from vertex 10 at a stride of 20 need
    // (10 + 6) * 20 = 320 bytes. The null test comes first because SizeBytes is read through
    // stream_.
    const bool fits = stream_ != nullptr && streamStride_ == VertexStride(state_.vertexFormat) &&
                      (startVertex + needed) * streamStride_ <= stream_->SizeBytes();
    // A draw that does not fit still reaches CountDraw, with zero primitives.
    CountDraw(fits ? count : 0);
  }
  void DrawPrimitiveFromMemory(PrimitiveType, std::size_t count, const void* vertices, std::size_t stride) override {
    // The caller passes no byte size, so only the pointer and stride can be checked; the memory
    // itself is not read.
    const bool fits = vertices != nullptr && stride == VertexStride(state_.vertexFormat);
    CountDraw(fits ? count : 0);
  }
  void DrawSubset(GpuMesh& mesh, std::uint32_t attribute) override {
    // The cast is unchecked: the mesh must have come from this device's CreateMesh.
    auto& nullMesh = static_cast<NullMesh&>(mesh);
    // The mesh's format stays current after the call, so a later DrawPrimitive is checked against
    // it unless the format is set again.
    state_.vertexFormat = nullMesh.Format();
    CountDraw(nullMesh.store().valid() ? nullMesh.store().SubsetFaces(attribute) : 0);
  }

  std::vector<DisplayMode> DisplayModes() const override { return modes_; }
  DisplayMode DesktopMode() const override { return modes_.front(); }

  static int ClampLevels(int width, int height, int levels) {
    int full = 1;
    // Counts the halvings of the longer side down to 1: 256 x 64 gives 9 levels, 100 x 100 gives
    // 7. A request of 0 therefore becomes 1, and 20 levels for 256 x 64 becomes 9.
    for (int size = std::max(width, height); size > 1; size >>= 1) ++full;
    return std::clamp(levels, 1, full);
  }

 private:
  std::vector<DisplayMode> modes_;
};

}  // namespace

std::unique_ptr<GpuDevice> CreateNullDevice(int width, int height, std::vector<DisplayMode> modes) {
  // Sizes below 1 are raised to 1 here, whereas ResizeTarget rejects them.
  return std::make_unique<NullDevice>(std::max(width, 1), std::max(height, 1), std::move(modes));
}

}  // namespace platform
