// State keeping shared by the GPU backends (see device_base.h).
#include "platform/gpu/device_base.h"

#include <meshoptimizer.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <numeric>

namespace platform {

// Keeps the fixed-function state and counters that the device backends share, and the CPU side of
// indexed meshes. A state setter counts the call, returns early when the value is unchanged, and
// otherwise calls BeforeChange, stores the value and, for state that is applied lazily, marks
// dirty bits for the backend. Profiling brackets stretches of work with BeginPass and EndPass,
// which add differences of the running totals to the profile that FormatProfile prints. A
// MeshStore is filled through its vectors, optionally sorted, and then validated, which builds the
// ranges that draws go by.
const char* FramePassName(FramePass pass) {
  static const char* const kNames[kFramePassCount] = {"other", "world", "shadows", "balls", "late", "hud", "scale"};
  const auto index = static_cast<std::size_t>(pass);
  return index < static_cast<std::size_t>(kFramePassCount) ? kNames[index] : "?";
}

// Prints averages per frame: 30 ms gathered over 10 frames appear as 3.00. The frame count is
// raised to at least 1 for the division, so a profile without a finished frame prints its raw
// sums.
std::string FormatProfile(const ProfileFigures& figures) {
  std::string out;
  char line[160];
  const double frames = static_cast<double>(std::max<std::int64_t>(figures.frames, 1));
  std::snprintf(line, sizeof line, "profile: per frame (%lld measured) ms      draws  states programs    pixels\n",
                static_cast<long long>(figures.frames));
  out += line;
  double total = 0;
  for (int i = 0; i < kFramePassCount; ++i) {
    const PassFigures& p = figures.passes[static_cast<std::size_t>(i)];
    total += p.milliseconds;
    // A pass with neither time nor draws gets no row; it adds nothing to the total either.
    if (p.milliseconds == 0 && p.drawCalls == 0) continue;
    std::snprintf(line, sizeof line, "profile:   %-20s %7.2f %8.1f %7.1f %8.1f %9.0f\n",
                  FramePassName(static_cast<FramePass>(i)), p.milliseconds / frames,
                  static_cast<double>(p.drawCalls) / frames, static_cast<double>(p.stateChanges) / frames,
                  static_cast<double>(p.programSwitches) / frames, static_cast<double>(p.pixels) / frames);
    out += line;
  }
  std::snprintf(line, sizeof line, "profile:   %-20s %7.2f\n", "all", total / frames);
  out += line;
  return out;
}

bool GpuVertexBuffer::Write(std::size_t offset, const void* data, std::size_t bytes) {
  // Subtracting after the first test keeps the unsigned arithmetic from wrapping: in a buffer of
  // 100 bytes, offset 90 with 20 bytes gives 20 > 10 and is refused, while the sum offset + bytes
  // could overflow and pass.
  if (offset > SizeBytes() || bytes > SizeBytes() - offset) return false;
  std::uint8_t* target = Lock(false);
  if (target == nullptr) return false;
  std::memcpy(target + offset, data, bytes);
  Unlock();
  return true;
}

}  // namespace platform

namespace platform::gpu_detail {

namespace {
constexpr std::array<float, 16> kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

// Starts with identity transforms and a viewport over the whole target. The dirty bits begin as
// DirtyAll, so the first draw applies everything.
DeviceBase::DeviceBase(int width, int height) : width_(width), height_(height) {
  transforms_.fill(kIdentity);
  viewport_ = {0, 0, width, height, 0.0f, 1.0f};
}

// Resets the counters of the frame but not the totals, which EndPass needs to run on across
// frames. While profiling, work before the first explicit pass is charged to Other.
void DeviceBase::BeginScene() {
  frame_ = {};
  if (profiling_) BeginPass(FramePass::Other);
}

void DeviceBase::EnableProfile(bool on) {
  // EndPass tests pass_ and not profiling_, so a pass still running is closed and its figures are
  // kept.
  if (!on) EndPass();
  profiling_ = on;
}

void DeviceBase::BeginPass(FramePass pass) {
  if (!profiling_) return;
  // The previous pass has to close before the snapshot below: ending it may issue queued draws,
  // which raise the totals, and those belong to the old pass.
  EndPass();
  pass_ = static_cast<int>(pass);
  passStartCounters_ = total_;
  StartPixelCount();
  passStartNanoseconds_ = std::chrono::duration_cast<std::chrono::nanoseconds>(
                              std::chrono::steady_clock::now().time_since_epoch())
                              .count();
}

void DeviceBase::EndPass() {
  if (pass_ < 0) return;
  // Waiting comes before the clock and the counters are read, so that a backend which queues work
  // has its time, program switches and pixels charged to this pass.
  WaitForWork();
  const std::int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                               std::chrono::steady_clock::now().time_since_epoch())
                               .count();
  PassFigures& figures = profile_.passes[static_cast<std::size_t>(pass_)];
  figures.milliseconds += static_cast<double>(now - passStartNanoseconds_) / 1e6;
  figures.drawCalls += total_.drawCalls - passStartCounters_.drawCalls;
  figures.stateChanges += total_.stateChanges - passStartCounters_.stateChanges;
  figures.programSwitches += total_.programSwitches - passStartCounters_.programSwitches;
  figures.pixels += StopPixelCount();
  pass_ = -1;
}

void DeviceBase::EndProfiledFrame() {
  if (!profiling_) return;
  EndPass();
  ++profile_.frames;
}

// Copies 16 floats, or takes the identity for null. The matrix is compared by value, so setting
// the same one again costs a count but neither issues queued draws nor dirties anything.
void DeviceBase::SetTransform(TransformKind kind, const float* matrix16) {
  CountState();
  auto& target = transforms_[static_cast<std::size_t>(kind)];
  std::array<float, 16> value = kIdentity;
  if (matrix16 != nullptr) std::copy(matrix16, matrix16 + 16, value.begin());
  if (value == target) return;
  BeforeChange();
  target = value;
  Mark(DirtyTransform);
}

void DeviceBase::GetTransform(TransformKind kind, float* matrix16) const {
  const auto& source = transforms_[static_cast<std::size_t>(kind)];
  std::copy(source.begin(), source.end(), matrix16);
}

void DeviceBase::SetViewport(const Viewport& viewport) {
  CountState();
  if (viewport == viewport_) return;
  BeforeChange();
  viewport_ = viewport;
  Mark(DirtyViewport | DirtyTransform);
}

void DeviceBase::SetMaterial(const GpuMaterial& material) {
  CountState();
  if (material == material_) return;
  BeforeChange();
  material_ = material;
  Mark(DirtyMaterial);
}

void DeviceBase::SetLight(int slot, const GpuLight& light) {
  CountState();
  // A slot outside 0 to 7 is ignored, though the call has already been counted.
  if (slot < 0 || slot >= 8 || lights_[static_cast<std::size_t>(slot)] == light) return;
  BeforeChange();
  lights_[static_cast<std::size_t>(slot)] = light;
  Mark(DirtyLights | DirtyShading);
}

void DeviceBase::EnableLight(int slot, bool on) {
  CountState();
  if (slot < 0 || slot >= 8 || lightOn_[static_cast<std::size_t>(slot)] == on) return;
  BeforeChange();
  lightOn_[static_cast<std::size_t>(slot)] = on;
  Mark(DirtyLights | DirtyShading);
}

bool DeviceBase::IsLightEnabled(int slot) const {
  return slot >= 0 && slot < 8 && lightOn_[static_cast<std::size_t>(slot)];
}

// Body of the setters that change one render-state field. BeforeChange must run before the
// assignment, because queued draws have to be issued under the old value. Mark must come after
// BeforeChange: issuing the queue goes through GlDevice::Prepare, which clears dirty_, so a bit
// set earlier would be lost.
#define QUORBIT_STATE_SETTER(Name, Type, field, bits) \
  void DeviceBase::Name(Type value) {                 \
    CountState();                                     \
    if (state_.field == value) return;                \
    BeforeChange();                                   \
    state_.field = value;                             \
    Mark(bits);                                       \
  }

// The last argument selects what is applied again: in the GL device DirtyRaster leads to
// ApplyRaster and DirtySampler to ApplySampler at the next draw.
QUORBIT_STATE_SETTER(SetCullMode, CullMode, cull, DirtyRaster)
QUORBIT_STATE_SETTER(SetFillMode, FillMode, fill, DirtyRaster)
QUORBIT_STATE_SETTER(SetDepthTest, bool, depthTest, DirtyRaster)
QUORBIT_STATE_SETTER(SetDepthWrite, bool, depthWrite, DirtyRaster)
QUORBIT_STATE_SETTER(SetAlphaTest, bool, alphaTest, DirtyShading)
QUORBIT_STATE_SETTER(SetAlphaRef, std::uint8_t, alphaRef, DirtyShading)
QUORBIT_STATE_SETTER(SetDepthFunc, CompareFunc, depthFunc, DirtyRaster)
QUORBIT_STATE_SETTER(SetStencilTest, bool, stencilTest, DirtyRaster)
QUORBIT_STATE_SETTER(SetStencilFunc, CompareFunc, stencilFunc, DirtyRaster)
QUORBIT_STATE_SETTER(SetStencilRef, std::uint8_t, stencilRef, DirtyRaster)
QUORBIT_STATE_SETTER(SetStencilPass, StencilOp, stencilPass, DirtyRaster)
QUORBIT_STATE_SETTER(SetAlphaBlend, bool, alphaBlend, DirtyRaster)
QUORBIT_STATE_SETTER(SetLighting, bool, lighting, DirtyShading)
QUORBIT_STATE_SETTER(SetSpecular, bool, specular, DirtyShading)
QUORBIT_STATE_SETTER(SetNormalizeNormals, bool, normalizeNormals, DirtyShading)
QUORBIT_STATE_SETTER(SetColourVertex, bool, colourVertex, DirtyShading)
QUORBIT_STATE_SETTER(SetAmbient, std::uint32_t, ambient, DirtyShading)
QUORBIT_STATE_SETTER(SetFogEnabled, bool, fog, DirtyShading)
QUORBIT_STATE_SETTER(SetFogColour, std::uint32_t, fogColour, DirtyShading)
QUORBIT_STATE_SETTER(SetColourOp, ColourOp, colourOp, DirtyShading)
QUORBIT_STATE_SETTER(SetAlphaOp, AlphaOp, alphaOp, DirtyShading)
QUORBIT_STATE_SETTER(SetMipFilter, MipFilter, mipFilter, DirtySampler)
QUORBIT_STATE_SETTER(SetMipLodBias, float, mipLodBias, DirtySampler)
QUORBIT_STATE_SETTER(SetVertexFormat, VertexFormat, vertexFormat, DirtyShading | DirtyTransform)

#undef QUORBIT_STATE_SETTER

void DeviceBase::SetStencilMasks(std::uint8_t readMask, std::uint8_t writeMask) {
  CountState();
  if (state_.stencilMask == readMask && state_.stencilWriteMask == writeMask) return;
  BeforeChange();
  state_.stencilMask = readMask;
  state_.stencilWriteMask = writeMask;
  Mark(DirtyRaster);
}

// Changes three fields with a single flush of queued work. The pass operation is the same field
// that SetStencilPass writes.
void DeviceBase::SetStencilOps(StencilOp fail, StencilOp depthFail, StencilOp pass) {
  CountState();
  if (state_.stencilFail == fail && state_.stencilDepthFail == depthFail && state_.stencilPass == pass) return;
  BeforeChange();
  state_.stencilFail = fail;
  state_.stencilDepthFail = depthFail;
  state_.stencilPass = pass;
  Mark(DirtyRaster);
}

void DeviceBase::SetBlendFactors(BlendFactor source, BlendFactor dest) {
  CountState();
  if (state_.sourceBlend == source && state_.destBlend == dest) return;
  BeforeChange();
  state_.sourceBlend = source;
  state_.destBlend = dest;
  Mark(DirtyRaster);
}

void DeviceBase::SetMaterialSources(MaterialSource diffuse, MaterialSource ambient, MaterialSource specular,
                                    MaterialSource emissive) {
  CountState();
  if (state_.diffuseSource == diffuse && state_.ambientSource == ambient && state_.specularSource == specular &&
      state_.emissiveSource == emissive) {
    return;
  }
  BeforeChange();
  state_.diffuseSource = diffuse;
  state_.ambientSource = ambient;
  state_.specularSource = specular;
  state_.emissiveSource = emissive;
  Mark(DirtyShading);
}

void DeviceBase::SetFogRange(float start, float end) {
  CountState();
  if (state_.fogStart == start && state_.fogEnd == end) return;
  BeforeChange();
  state_.fogStart = start;
  state_.fogEnd = end;
  Mark(DirtyShading);
}

void DeviceBase::SetTextureFilters(TextureFilter mag, TextureFilter min) {
  CountState();
  if (state_.magFilter == mag && state_.minFilter == min) return;
  BeforeChange();
  state_.magFilter = mag;
  state_.minFilter = min;
  Mark(DirtySampler);
}

void DeviceBase::SetTextureAddress(TextureAddress u, TextureAddress v) {
  CountState();
  if (state_.addressU == u && state_.addressV == v) return;
  BeforeChange();
  state_.addressU = u;
  state_.addressV = v;
  Mark(DirtySampler);
}

// Stores a borrowed pointer and compares by address, so new texels in the same texture are no
// change here. The GL device drops the pointer through Forget when the texture is destroyed.
void DeviceBase::SetTexture(GpuTexture* texture) {
  CountState();
  if (texture_ == texture) return;
  BeforeChange();
  texture_ = texture;
  Mark(DirtyTexture | DirtySampler | DirtyShading);
}

void DeviceBase::SetStreamSource(GpuVertexBuffer* buffer, std::size_t stride) {
  CountState();
  if (stream_ == buffer && streamStride_ == stride) return;
  BeforeChange();
  // No dirty bit is needed: GlDevice::DrawPrimitive binds the stream and points its attributes
  // again for each draw.
  stream_ = buffer;
  streamStride_ = stride;
}

// ------------------------------------------------------------ MeshStore

MeshStore::MeshStore(std::size_t faceCount, std::size_t vertexCount, VertexFormat format)
    : format_(format),
      vertexCount_(vertexCount),
      vertices_(vertexCount * VertexStride(format)),
      indices_(faceCount * 3),
      attributes_(faceCount) {}

bool MeshStore::Validate() {
  // Cleared before the check, so a refused mesh is left with an empty table and valid_ false, and
  // draws find no faces in it.
  ranges_.clear();
  valid_ = std::all_of(indices_.begin(), indices_.end(), [this](std::uint32_t i) { return i < vertexCount_; });
  if (!valid_) return false;
  for (std::size_t face = 0; face < attributes_.size(); ++face) {
    // Extends the last range while the attribute repeats. Attributes 0, 0, 1, 0 give three ranges,
    // written as attribute, first face, count: (0, 0, 2), (1, 2, 1), (0, 3, 1).
    if (!ranges_.empty() && ranges_.back().attribute == attributes_[face] &&
        ranges_.back().firstFace + ranges_.back().faceCount == face) {
      ++ranges_.back().faceCount;
    } else {
      ranges_.push_back({attributes_[face], face, 1});
    }
  }
  return true;
}

// Reorders faces and leaves the vertices alone. ranges_ still describes the old order afterwards,
// so Validate has to follow, as it does in GlMesh::Optimize through Commit.
void MeshStore::SortAndOptimize() {
  const std::size_t faces = attributes_.size();
  std::vector<std::size_t> order(faces);
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Face numbers are sorted, not faces, so that attributes and index triples move by the same
  // permutation: attributes 2, 0, 2, 1 give the order 1, 3, 0, 2. Stability keeps faces of one
  // attribute in their former order.
  std::stable_sort(order.begin(), order.end(),
                   [this](std::size_t a, std::size_t b) { return attributes_[a] < attributes_[b]; });
  std::vector<std::uint32_t> sortedIndices(indices_.size());
  std::vector<std::uint32_t> sortedAttributes(faces);
  for (std::size_t i = 0; i < faces; ++i) {
    sortedAttributes[i] = attributes_[order[i]];
    std::copy_n(indices_.begin() + static_cast<std::ptrdiff_t>(order[i] * 3), 3,
                sortedIndices.begin() + static_cast<std::ptrdiff_t>(i * 3));
  }
  indices_ = std::move(sortedIndices);
  attributes_ = std::move(sortedAttributes);
  if (!std::all_of(indices_.begin(), indices_.end(), [this](std::uint32_t i) { return i < vertexCount_; })) {
    return;  // Validate will refuse the mesh; meshoptimizer must not see bad indices
  }
  std::vector<std::uint32_t> optimized;
  std::size_t first = 0;
  // Each run of one attribute is optimised by itself, so no triangle moves into another subset. A
  // run has at least one face, so the loop advances.
  while (first < faces) {
    std::size_t last = first;
    while (last < faces && attributes_[last] == attributes_[first]) ++last;
    const std::size_t count = (last - first) * 3;
    optimized.resize(count);
    std::uint32_t* run = indices_.data() + first * 3;
    meshopt_optimizeVertexCache(optimized.data(), run, count, vertexCount_);
    std::copy(optimized.begin(), optimized.end(), run);
    first = last;
  }
}

// Adds up the ranges, so an attribute spread over several runs is counted in full. An unknown
// attribute, or a mesh that failed Validate, gives 0.
std::size_t MeshStore::SubsetFaces(std::uint32_t attribute) const {
  std::size_t total = 0;
  for (const Subset& range : ranges_) {
    if (range.attribute == attribute) total += range.faceCount;
  }
  return total;
}

bool LevelRectFits(const GpuTexture& texture, int level, int x, int y, int width, int height) {
  if (level < 0 || level >= texture.LevelCount()) return false;
  if (x < 0 || y < 0 || width <= 0 || height <= 0) return false;
  // Written as a subtraction so that x + width cannot overflow: on a level 64 wide, a width of 16
  // allows x up to 48, and a width of 80 gives -16, which no x passes.
  return x <= texture.LevelWidth(level) - width && y <= texture.LevelHeight(level) - height;
}

}  // namespace platform::gpu_detail
