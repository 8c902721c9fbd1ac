// OpenGL 3.3 core GPU device (see gpu_device.h).
//
// Owns the GL context made on the caller's SDL window. Every frame is drawn
// into an off-screen target of the game's resolution (colour RGBA8 and a
// 24/8 depth-stencil); Present scales it, aspect kept, onto whatever
// drawable the window has, so window resizes, full screen and HiDPI need
// nothing from the drawing code. State set through the interface is kept by
// DeviceBase and applied lazily, just before each draw.
#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>

#include "platform/gpu/device_base.h"
#include "platform/gpu/gl_shader_cache.h"
#include "platform/gpu/gpu_device.h"

namespace platform {
namespace {

using gpu_detail::DeviceBase;
using gpu_detail::MeshStore;
using gpu_detail::Program;
using gpu_detail::ShaderCache;
using gpu_detail::ShaderKey;

// ------------------------------------------------------------ helpers

using Matrix16 = std::array<float, 16>;

// Row-vector product a * b of two row-major matrices.
// True when the program reads nothing of light slot i.
bool LightSlotUnused(const gpu_detail::ProgramUniforms& u, int i) {
  // A location is -1 when the linked program has no such active uniform. All eight have to be
  // missing before UploadUniforms may skip the slot, since the compiler can drop them one by one.
  return u.lightPosition[i] < 0 && u.lightDirection[i] < 0 && u.lightDiffuse[i] < 0 && u.lightSpecular[i] < 0 &&
         u.lightAmbient[i] < 0 && u.lightRange[i] < 0 && u.lightAttenuation[i] < 0 && u.lightSpot[i] < 0;
}

// With row vectors the left factor acts first, so Multiply(world, view) takes a point through the
// world matrix and then through the view. Swapping the arguments changes the result.
Matrix16 Multiply(const Matrix16& a, const Matrix16& b) {
  Matrix16 r{};
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += a[row * 4 + k] * b[k * 4 + col];
      r[row * 4 + col] = sum;
    }
  }
  return r;
}

// Transposed inverse of the upper 3x3 of m, row-major, for normals
// (row vector n * result). Identity when m is singular.
std::array<float, 9> NormalMatrix(const Matrix16& m) {
  const float a = m[0], b = m[1], c = m[2], d = m[4], e = m[5], f = m[6], g = m[8], h = m[9], i = m[10];
  // Cofactors of the first row, used both for the determinant and as the first row of the result.
  // For a scale of 2 along x, A is 1 and det is 2, so normals are scaled by 0.5 along x.
  const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  const float det = a * A + b * B + c * C;
  // A flattening matrix, for example a scale of 0 on one axis, has determinant 0; the identity
  // avoids dividing by it.
  if (std::fabs(det) < 1e-30f) return {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const float s = 1.0f / det;
  // inverse = adjugate / det; its transpose is the cofactor matrix / det
  return {A * s, B * s, C * s,
          -(b * i - c * h) * s, (a * i - c * g) * s, -(a * h - b * g) * s,
          (b * f - c * e) * s, -(a * f - c * d) * s, (a * e - b * d) * s};
}

// Adds the translation in m[12] to m[14] and ignores the fourth column, so there is no division by
// w. in and out must be different arrays, because out is written while in is still being read.
void TransformPoint(const Matrix16& m, const float in[3], float out[3]) {
  for (int col = 0; col < 3; ++col) out[col] = in[0] * m[col] + in[1] * m[4 + col] + in[2] * m[8 + col] + m[12 + col];
}

// Leaves out the translation and normalises the result. A zero vector stays zero, as dividing by
// its length would give NaN. in and out must not overlap here either.
void TransformDirection(const Matrix16& m, const float in[3], float out[3]) {
  for (int col = 0; col < 3; ++col) out[col] = in[0] * m[col] + in[1] * m[4 + col] + in[2] * m[8 + col];
  const float length = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
  if (length > 0) {
    for (int k = 0; k < 3; ++k) out[k] /= length;
  }
}

// Splits 0xAARRGGBB into red, green, blue, alpha from 0 to 1: 0x80FF0000 becomes 1, 0, 0 and about
// 0.502.
void Unpack(std::uint32_t argb, float out[4]) {
  out[0] = static_cast<float>((argb >> 16) & 0xFF) / 255.0f;
  out[1] = static_cast<float>((argb >> 8) & 0xFF) / 255.0f;
  out[2] = static_cast<float>(argb & 0xFF) / 255.0f;
  out[3] = static_cast<float>((argb >> 24) & 0xFF) / 255.0f;
}

GLenum ToGl(CompareFunc func) {
  switch (func) {
    case CompareFunc::Never: return GL_NEVER;
    case CompareFunc::Less: return GL_LESS;
    case CompareFunc::Equal: return GL_EQUAL;
    case CompareFunc::LessEqual: return GL_LEQUAL;
    case CompareFunc::Greater: return GL_GREATER;
    case CompareFunc::NotEqual: return GL_NOTEQUAL;
    case CompareFunc::GreaterEqual: return GL_GEQUAL;
    case CompareFunc::Always: return GL_ALWAYS;
  }
  // Reached for a value outside the enumeration; the test then passes everything.
  return GL_ALWAYS;
}

GLenum ToGl(StencilOp op) {
  switch (op) {
    case StencilOp::Keep: return GL_KEEP;
    case StencilOp::Zero: return GL_ZERO;
    case StencilOp::Replace: return GL_REPLACE;
    // GL_INCR and GL_DECR stop at the ends of the stencil range; the wrapping forms are separate
    // GL constants.
    case StencilOp::IncrementClamp: return GL_INCR;
    case StencilOp::DecrementClamp: return GL_DECR;
    case StencilOp::Invert: return GL_INVERT;
  }
  return GL_KEEP;
}

GLenum ToGl(BlendFactor factor) {
  switch (factor) {
    case BlendFactor::Zero: return GL_ZERO;
    case BlendFactor::One: return GL_ONE;
    case BlendFactor::SourceAlpha: return GL_SRC_ALPHA;
    case BlendFactor::InverseSourceAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case BlendFactor::SourceColour: return GL_SRC_COLOR;
    case BlendFactor::InverseSourceColour: return GL_ONE_MINUS_SRC_COLOR;
    case BlendFactor::DestAlpha: return GL_DST_ALPHA;
    case BlendFactor::InverseDestAlpha: return GL_ONE_MINUS_DST_ALPHA;
  }
  return GL_ONE;
}

// Whatever is not a triangle list is drawn as a strip.
GLenum ToGl(PrimitiveType type) { return type == PrimitiveType::TriangleList ? GL_TRIANGLES : GL_TRIANGLE_STRIP; }

// Points the attributes of the format at the bound GL_ARRAY_BUFFER.
void SetAttributes(VertexFormat format, std::size_t baseOffset) {
  // Attribute locations are fixed across formats: 0 position, 1 normal, 2 colour, 3 texture
  // coordinates. The shaders have to use the same numbers.
  const auto stride = static_cast<GLsizei>(VertexStride(format));
  // With a buffer bound, GL reads the pointer argument as a byte offset into it. baseOffset lets a
  // batch start in the middle of the stream buffer.
  auto at = [baseOffset](std::size_t offset) { return reinterpret_cast<const void*>(baseOffset + offset); };
  switch (format) {
    case VertexFormat::PositionNormalTex:
      glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(0));
      glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(12));
      glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, at(24));
      break;
    case VertexFormat::ScreenDiffuseTex:
      // Four floats here, where the other formats have three, so the colour starts at byte 16 and
      // the texture coordinates at byte 20.
      glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, at(0));
      // A 32-bit ARGB colour lies in little-endian memory as blue, green, red, alpha. GL_BGRA puts
      // the channels back in order, and it requires unsigned bytes with normalisation on.
      glVertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(16));
      glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, at(20));
      break;
    case VertexFormat::PositionNormalDiffuseTex:
      glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(0));
      glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(12));
      glVertexAttribPointer(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(24));
      glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, at(28));
      break;
  }
}

// One vertex array object per format with its attributes enabled.
GLuint MakeVertexArray(VertexFormat format) {
  // The new array is left bound. The GlMesh constructor depends on that, as its buffers are
  // recorded into the array right after this call.
  GLuint vao = 0;
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(3);
  // The screen format has no normal and the plain mesh format no colour. Their arrays stay
  // disabled, because an enabled one without a pointer would be read by the draw.
  if (format != VertexFormat::ScreenDiffuseTex) glEnableVertexAttribArray(1);
  if (format != VertexFormat::PositionNormalTex) glEnableVertexAttribArray(2);
  return vao;
}

// Counts the levels down to 1x1 by halving the longer side: 256x64 gives 256, 128, 64, 32, 16, 8,
// 4, 2, 1, which is 9.
int FullChain(int width, int height) {
  int levels = 1;
  for (int size = std::max(width, height); size > 1; size >>= 1) ++levels;
  return levels;
}

// ------------------------------------------------------------ resources

// What resources tell their device: queued draws must be issued before a
// texture changes or goes, and a bound resource that goes is unbound.
class ResourceOwner {
 public:
  virtual void FlushPending() = 0;
  virtual void Forget(const void* resource) = 0;

 protected:
  // Protected and not virtual: an owner cannot be deleted through this interface.
  ~ResourceOwner() = default;
};

// A 2D texture with a fixed number of levels. It keeps a reference to its owner and calls it when
// updated and destroyed, so the device must outlive it.
class GlTexture final : public GpuTexture {
 public:
  GlTexture(ResourceOwner& owner, int width, int height, int levels, bool hasAlpha)
      : owner_(owner), width_(width), height_(height), levels_(levels), hasAlpha_(hasAlpha) {
    glGenTextures(1, &id_);
    glBindTexture(GL_TEXTURE_2D, id_);
    // Allocates each level without data; the texels are undefined until UpdateLevel fills them.
    for (int level = 0; level < levels; ++level) {
      glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, LevelWidth(level), LevelHeight(level), 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, nullptr);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    // Without this limit a chain that stops before 1x1 would count as incomplete and could not be
    // sampled with a mip filter.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
    // Sampling then returns alpha 1 whatever the fourth byte of the uploaded texels holds.
    if (!hasAlpha) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
  }
  ~GlTexture() override {
    // The order matters: queued draws may still use this texture through the device's pointer, so
    // they are issued first, then the pointer is dropped, and only then is the GL name deleted.
    owner_.FlushPending();
    owner_.Forget(this);
    glDeleteTextures(1, &id_);
  }
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  int LevelCount() const override { return levels_; }
  bool HasAlpha() const override { return hasAlpha_; }
  bool UpdateLevel(int level, int x, int y, int width, int height, const std::uint8_t* rgba,
                   std::size_t pitch) override {
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    // A negative width makes row a huge value, but LevelRectFits refuses the rectangle before row
    // is used for a copy. The pitch may exceed the row, though not fall below it.
    if (rgba == nullptr || !gpu_detail::LevelRectFits(*this, level, x, y, width, height) || pitch < row) return false;
    owner_.FlushPending();  // queued draws still see the old texels
    glBindTexture(GL_TEXTURE_2D, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // GL_UNPACK_ROW_LENGTH counts whole pixels, so it can only express a pitch divisible by 4. For
    // a width of 256, a pitch of 1040 becomes 260 pixels, while 1030 takes the path that first
    // packs the rows tightly.
    if (pitch % 4 == 0) {
      glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(pitch / 4));
      glTexSubImage2D(GL_TEXTURE_2D, level, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
      // Back to 0, meaning tightly packed, because the setting is global to the context and would
      // skew later uploads.
      glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    } else {
      std::vector<std::uint8_t> tight(row * static_cast<std::size_t>(height));
      for (int r = 0; r < height; ++r) std::memcpy(&tight[r * row], rgba + r * pitch, row);
      glTexSubImage2D(GL_TEXTURE_2D, level, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, tight.data());
    }
    return true;
  }
  GLuint id() const { return id_; }

 private:
  ResourceOwner& owner_;
  GLuint id_ = 0;
  int width_, height_, levels_;
  bool hasAlpha_;
};

// A vertex buffer with a full copy in CPU memory. Lock hands out the copy and Unlock sends all of
// it to GL, so writes reach later draws only after Unlock.
class GlVertexBuffer final : public GpuVertexBuffer {
 public:
  GlVertexBuffer(ResourceOwner& owner, std::size_t bytes, VertexFormat format, BufferUsage usage)
      : owner_(owner), shadow_(bytes), format_(format), usage_(usage) {
    glGenBuffers(1, &id_);
    glBindBuffer(GL_ARRAY_BUFFER, id_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr, GlUsage());
  }
  ~GlVertexBuffer() override {
    // Queued draws carry their own vertices and do not read this buffer, so no flush is needed
    // before it goes.
    owner_.Forget(this);
    glDeleteBuffers(1, &id_);
  }
  std::size_t SizeBytes() const override { return shadow_.size(); }
  VertexFormat Format() const override { return format_; }
  BufferUsage Usage() const override { return usage_; }
  // The argument is ignored: the copy keeps its contents between locks, so a caller may change a
  // few bytes and leave the rest.
  std::uint8_t* Lock(bool) override { return shadow_.data(); }
  void Unlock() override {
    glBindBuffer(GL_ARRAY_BUFFER, id_);
    if (usage_ == BufferUsage::Dynamic) {
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(shadow_.size()), nullptr, GlUsage());  // orphan
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(shadow_.size()), shadow_.data());
  }
  GLuint id() const { return id_; }

 private:
  GLenum GlUsage() const { return usage_ == BufferUsage::Dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW; }
  ResourceOwner& owner_;
  GLuint id_ = 0;
  std::vector<std::uint8_t> shadow_;
  VertexFormat format_;
  BufferUsage usage_;
};

// An indexed mesh whose editable data lives in a MeshStore and reaches GL through Commit or
// CommitVertices. Mesh draws are issued at once and not queued, so it needs no reference to the
// device.
class GlMesh final : public GpuMesh {
 public:
  GlMesh(std::size_t faces, std::size_t vertices, VertexFormat format, BufferUsage usage)
      : store_(faces, vertices, format), usage_(usage) {
    vao_ = MakeVertexArray(format);
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    // Records the attribute layout together with vertexBuffer_ in the vertex array, so DrawSubset
    // only has to bind the array.
    SetAttributes(format, 0);
    // The index buffer binding belongs to the bound vertex array. Unbinding the array afterwards
    // keeps later index-buffer bindings from altering this mesh.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBindVertexArray(0);
  }
  ~GlMesh() override {
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vertexBuffer_);
    glDeleteBuffers(1, &indexBuffer_);
  }
  VertexFormat Format() const override { return store_.format(); }
  std::size_t VertexCount() const override { return store_.vertexCount(); }
  std::size_t FaceCount() const override { return store_.faceCount(); }
  std::span<std::uint8_t> Vertices() override { return store_.vertices(); }
  std::span<std::uint32_t> Indices() override { return store_.indices(); }
  std::span<std::uint32_t> Attributes() override { return store_.attributes(); }
  bool Commit() override {
    // On bad indices nothing is uploaded. The store is then marked invalid, so DrawSubset draws
    // nothing instead of using the older buffers.
    if (!store_.Validate()) return false;
    CommitVertices();
    // Binding the array brings its index buffer along; without it the upload below would go to
    // whichever index buffer is current.
    glBindVertexArray(vao_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(store_.indices().size() * 4),
                 store_.indices().data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    return true;
  }
  // Uploads vertices without checking indices, enough when only vertex data has changed. The
  // buffer name stays the same, so the pointers recorded in the vertex array remain valid.
  void CommitVertices() override {
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(store_.vertices().size()), store_.vertices().data(),
                 usage_ == BufferUsage::Dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
  }
  // The sort makes the range table out of date; Commit rebuilds it and uploads the new index
  // order.
  bool Optimize() override {
    store_.SortAndOptimize();
    return Commit();
  }
  std::size_t SubsetFaceCount(std::uint32_t attribute) const override { return store_.SubsetFaces(attribute); }
  const MeshStore& store() const { return store_; }
  GLuint vao() const { return vao_; }

 private:
  MeshStore store_;
  BufferUsage usage_;
  GLuint vao_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0;
};

// ------------------------------------------------------------ the device

constexpr std::size_t kStreamBytes = 4u << 20;

// The OpenGL device. Draws from memory collect in batch_, and FlushPending issues them; other
// draws go out at once after flushing. Each draw passes through Prepare, which applies dirty
// state, picks a program from KeyFor and uploads the uniforms that are stale in that program. Code
// that changes GL objects or state directly has to flush first, or queued draws would see the
// change.
class GlDevice final : public DeviceBase, public ResourceOwner {
 public:
  // Takes over the context but makes no GL calls; Start does the work that can fail.
  GlDevice(SDL_Window* window, SDL_GLContext context, int width, int height)
      : DeviceBase(width, height), window_(window), context_(context) {}

  // Deletes the GL objects while the context is current and the context last. It also runs after a
  // failed Start, which works because GL ignores names that are 0.
  ~GlDevice() override {
    SDL_GL_MakeCurrent(window_, context_);
    // Drops queued draws, since there is no further frame to show them.
    batch_.clear();
    shaders_.Clear();
    glDeleteVertexArrays(3, vertexArrays_);
    glDeleteBuffers(1, &streamBuffer_);
    glDeleteSamplers(1, &sampler_);
    if (pixelQuery_ != 0) glDeleteQueries(1, &pixelQuery_);
    DestroyTarget();
    SDL_GL_DeleteContext(context_);
  }

  bool Start(std::string* error) {
    // epoxy reports versions as major times ten plus minor, so 33 means 3.3.
    if (!epoxy_is_desktop_gl() || epoxy_gl_version() < 33) {
      if (error) *error = "OpenGL 3.3 core is not available (version " + std::to_string(epoxy_gl_version()) + ")";
      return false;
    }
    caps_.renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    caps_.maxTextureSize = std::min(maxSize, 8192);
    if (!CreateTarget(error)) return false;
    // The format's value serves as the index here and in the draws, so the three formats must have
    // the values 0, 1 and 2.
    for (int f = 0; f < 3; ++f) vertexArrays_[f] = MakeVertexArray(static_cast<VertexFormat>(f));
    glBindVertexArray(0);
    glGenBuffers(1, &streamBuffer_);
    glBindBuffer(GL_ARRAY_BUFFER, streamBuffer_);
    glBufferData(GL_ARRAY_BUFFER, kStreamBytes, nullptr, GL_STREAM_DRAW);
    glGenSamplers(1, &sampler_);
    // A bound sampler object overrides the filter and wrap settings stored in textures, so one
    // sampler serves every texture drawn through unit 0.
    glBindSampler(0, sampler_);
    glActiveTexture(GL_TEXTURE0);
    // Stays on except inside Present. ApplyViewport sets the rectangle, which also confines clears
    // to the viewport.
    glEnable(GL_SCISSOR_TEST);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // QUORBIT_GL_DEBUG=1 sends the driver's own reports of misuse to the SDL log
    if (const char* debug = std::getenv("QUORBIT_GL_DEBUG"); debug != nullptr && *debug != '0' &&
        epoxy_has_gl_extension("GL_KHR_debug")) {
      glEnable(GL_DEBUG_OUTPUT);
      glDebugMessageCallback(
          [](GLenum, GLenum type, GLuint, GLenum, GLsizei, const GLchar* message, const void*) {
            SDL_Log("GL%s: %s", type == GL_DEBUG_TYPE_ERROR ? " error" : "", message);
          },
          nullptr);
    }
    dirty_ = gpu_detail::DirtyAll;
    return true;
  }

  // --- frame

  void BeginScene() override {
    // Draws left from before are issued while the frame counters still belong to the previous
    // frame; the base call below resets them.
    FlushPending();
    DeviceBase::BeginScene();
    SDL_GL_MakeCurrent(window_, context_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  }

  void EndScene() override { FlushPending(); }

  void Clear(std::uint32_t flags, std::uint32_t colour, float depth, std::uint8_t stencil) override {
    FlushPending();
    CountState();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    // glClear ignores the viewport but obeys the scissor, so this limits the clear to the current
    // viewport rectangle.
    ApplyViewport(false);
    GLbitfield mask = 0;
    if (flags & ClearTarget) {
      float c[4];
      Unpack(colour, c);
      glClearColor(c[0], c[1], c[2], c[3]);
      // glClear also obeys the write masks. Without this line, and the depth and stencil masks
      // below, a mask left by an earlier draw would suppress the clear.
      glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
      mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & ClearDepth) {
      glClearDepth(depth);
      glDepthMask(GL_TRUE);
      mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & ClearStencil) {
      glClearStencil(stencil);
      glStencilMask(0xFF);
      mask |= GL_STENCIL_BUFFER_BIT;
    }
    if (mask != 0) glClear(mask);
    Mark(gpu_detail::DirtyRaster);  // the masks above were changed for the clear only
  }

  // Scales the off-screen target onto the window's own framebuffer and swaps. Afterwards it binds
  // the target again and marks the GL state it disturbed, so the next draw restores it.
  bool Present() override {
    FlushPending();
    // Must follow the flush above, so that queued draws are charged to the pass that made them.
    BeginPass(FramePass::Scale);
    int drawableWidth = 0, drawableHeight = 0;
    SDL_GL_GetDrawableSize(window_, &drawableWidth, &drawableHeight);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    // The scissor would limit both the black clear and the blit to the game's viewport.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    const gpu_detail::PixelRect shown = gpu_detail::LetterboxRect(width_, height_, drawableWidth, drawableHeight);
    if (shown.width > 0) {  // the bars around it are the cleared black
      // At equal size a plain copy is enough and keeps pixels exact; otherwise linear filtering
      // smooths the scaling.
      const bool exact = shown.width == width_ && shown.height == height_;
      glBlitFramebuffer(0, 0, width_, height_, shown.x, shown.y, shown.x + shown.width, shown.y + shown.height,
                        GL_COLOR_BUFFER_BIT, exact ? GL_NEAREST : GL_LINEAR);
    }
    SDL_GL_SwapWindow(window_);
    // Called after the swap, so the time spent in it counts towards the Scale pass.
    EndProfiledFrame();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glEnable(GL_SCISSOR_TEST);
    Mark(gpu_detail::DirtyRaster | gpu_detail::DirtyViewport);
    return true;
  }

  // Replaces the render target. A size that is refused leaves everything as it was; if creation
  // fails, the old size is restored and a target of that size is made again, with its former
  // picture lost.
  bool ResizeTarget(int width, int height) override {
    if (width <= 0 || height <= 0 || width > caps_.maxTextureSize || height > caps_.maxTextureSize) return false;
    // Queued draws belong to the old target and use its height to place the viewport, so they go
    // out before the size changes.
    FlushPending();
    const int oldWidth = width_, oldHeight = height_;
    DestroyTarget();
    width_ = width;
    height_ = height;
    if (!CreateTarget(nullptr)) {
      width_ = oldWidth;
      height_ = oldHeight;
      CreateTarget(nullptr);
      return false;
    }
    viewport_ = {0, 0, width, height, 0.0f, 1.0f};  // as after a device reset: the whole target
    Mark(gpu_detail::DirtyAll);
    return true;
  }

  bool ReadFrame(std::vector<std::uint8_t>& rgba, int& width, int& height) override {
    FlushPending();
    width = width_;
    height = height_;
    const std::size_t row = static_cast<std::size_t>(width_) * 4;
    std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(height_));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    rgba.resize(bottomUp.size());
    // GL returns rows from the bottom up while the caller expects the top row first: with 480
    // rows, output row 0 comes from row 479.
    for (int y = 0; y < height_; ++y) {
      std::memcpy(&rgba[static_cast<std::size_t>(y) * row], &bottomUp[static_cast<std::size_t>(height_ - 1 - y) * row],
                  row);
    }
    // Blending and clears leave arbitrary alpha in the target; the picture handed out is opaque.
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return glGetError() == GL_NO_ERROR;
  }

  // --- resources

  std::unique_ptr<GpuTexture> CreateTexture(int width, int height, int levels, bool hasAlpha) override {
    if (width <= 0 || height <= 0 || width > caps_.maxTextureSize || height > caps_.maxTextureSize) return nullptr;
    // The level count is kept between 1 and the full chain: for 256x64 a request of 0 becomes 1
    // and a request of 20 becomes 9.
    return std::make_unique<GlTexture>(*this, width, height, std::clamp(levels, 1, FullChain(width, height)), hasAlpha);
  }

  std::unique_ptr<GpuVertexBuffer> CreateVertexBuffer(std::size_t bytes, VertexFormat format,
                                                      BufferUsage usage) override {
    // Refuses empty and oversized buffers with null, before any memory or GL name is taken.
    if (bytes == 0 || bytes > kMaxBufferBytes) return nullptr;
    return std::make_unique<GlVertexBuffer>(*this, bytes, format, usage);
  }

  std::unique_ptr<GpuMesh> CreateMesh(std::size_t faces, std::size_t vertices, VertexFormat format,
                                      BufferUsage usage) override {
    if (faces == 0 || vertices == 0 || faces > kMaxMeshElements || vertices > kMaxMeshElements) return nullptr;
    return std::make_unique<GlMesh>(faces, vertices, format, usage);
  }

  // --- drawing

  void DrawPrimitive(PrimitiveType type, std::size_t startVertex, std::size_t count) override {
    const std::size_t needed = VerticesForPrimitives(type, count);
    // The cast relies on the stream having been created by this device.
    auto* buffer = static_cast<GlVertexBuffer*>(stream_);
    // The range is checked in bytes, and the stride must match the current vertex format, because
    // SetAttributes derives its offsets from the format and not from the stride given.
    const bool fits = buffer != nullptr && needed > 0 && streamStride_ == VertexStride(state_.vertexFormat) &&
                      (startVertex + needed) * streamStride_ <= buffer->SizeBytes();
    // A refused draw still counts as a call, with 0 triangles.
    CountDraw(fits ? count : 0);
    // Earlier queued draws must reach GL first, or the drawing order would change.
    FlushPending();
    if (!fits || !Prepare(state_.vertexFormat)) return;
    glBindVertexArray(vertexArrays_[static_cast<int>(state_.vertexFormat)]);
    glBindBuffer(GL_ARRAY_BUFFER, buffer->id());
    SetAttributes(state_.vertexFormat, 0);
    glDrawArrays(ToGl(type), static_cast<GLint>(startVertex), static_cast<GLsizei>(needed));
    CountSubmitted();
  }

  // Draws from memory are queued: consecutive ones under unchanged state
  // become one triangle list, issued when anything changes (BeforeChange)
  // or another kind of draw, a clear, a present or a readback comes.
  void DrawPrimitiveFromMemory(PrimitiveType type, std::size_t count, const void* vertices,
                               std::size_t stride) override {
    const std::size_t needed = VerticesForPrimitives(type, count);
    // Size once expanded to a list, which is what gets queued: a strip of 10 triangles reads 12
    // vertices and stores 30.
    const std::size_t listBytes = count * 3 * stride;
    const bool fits = vertices != nullptr && needed > 0 && stride == VertexStride(state_.vertexFormat) &&
                      listBytes <= kStreamBytes;
    CountDraw(fits ? count : 0);
    if (!fits) return;
    // Flushes when the formats differ, as a batch has one layout, or when the sum would exceed the
    // stream buffer. Together with the limit on a single draw, this means a batch fits the buffer
    // whole.
    if (!batch_.empty() && (batchFormat_ != state_.vertexFormat || batch_.size() + listBytes > kStreamBytes)) {
      FlushPending();
    }
    batchFormat_ = state_.vertexFormat;
    const auto* source = static_cast<const std::uint8_t*>(vertices);
    const std::size_t start = batch_.size();
    if (type == PrimitiveType::TriangleList) {
      batch_.insert(batch_.end(), source, source + listBytes);
    } else {
      // strip triangle i is (i, i+1, i+2), odd ones as (i+1, i, i+2): the
      // winding every triangle of the strip keeps on screen
      batch_.resize(start + listBytes);
      std::uint8_t* out = batch_.data() + start;
      for (std::size_t t = 0; t < count; ++t) {
        // For t = 1 the corners are 2, 1, 3, and for t = 2 they are 2, 3, 4.
        const std::size_t a = (t % 2 == 0) ? t : t + 1, b = (t % 2 == 0) ? t + 1 : t, c = t + 2;
        for (std::size_t corner : {a, b, c}) {
          std::memcpy(out, source + corner * stride, stride);
          out += stride;
        }
      }
    }
  }

  // Issues the queued triangles as one draw. The state fields must still hold the values the draws
  // were queued under, which is why it is called before a change. If the program is refused or the
  // buffer cannot be mapped, the batch is dropped.
  void FlushPending() override {
    if (batch_.empty()) return;
    const std::size_t bytes = batch_.size();
    const std::size_t vertexCount = bytes / VertexStride(batchFormat_);
    if (Prepare(batchFormat_)) {
      glBindVertexArray(vertexArrays_[static_cast<int>(batchFormat_)]);
      glBindBuffer(GL_ARRAY_BUFFER, streamBuffer_);
      // append into the stream buffer; orphan it when full so the driver
      // never waits for draws still reading the old storage
      streamOffset_ = (streamOffset_ + 63) & ~std::size_t{63};
      if (streamOffset_ + bytes > kStreamBytes) {
        glBufferData(GL_ARRAY_BUFFER, kStreamBytes, nullptr, GL_STREAM_DRAW);
        streamOffset_ = 0;
      }
      // Unsynchronised mapping means GL does not wait for earlier draws. That holds because the
      // range lies beyond everything written since the storage was last replaced.
      void* target = glMapBufferRange(GL_ARRAY_BUFFER, static_cast<GLintptr>(streamOffset_),
                                      static_cast<GLsizeiptr>(bytes),
                                      GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
      if (target != nullptr) {
        std::memcpy(target, batch_.data(), bytes);
        glUnmapBuffer(GL_ARRAY_BUFFER);
        // The batch's offset need not be a multiple of the vertex stride, so it goes into the
        // attribute pointers and the draw starts at vertex 0.
        SetAttributes(batchFormat_, streamOffset_);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertexCount));
        CountSubmitted();
      }
      streamOffset_ += bytes;
    }
    batch_.clear();
  }

  void BeforeChange() override { FlushPending(); }

  void WaitForWork() override {
    // Flushing first puts the queued draws inside the running pass; glFinish then blocks until the
    // GPU has completed them.
    FlushPending();
    glFinish();
  }
  void StartPixelCount() override {
    // Created on first use, so a run without profiling never makes a query.
    if (pixelQuery_ == 0) glGenQueries(1, &pixelQuery_);
    glBeginQuery(GL_SAMPLES_PASSED, pixelQuery_);
  }
  std::int64_t StopPixelCount() override {
    glEndQuery(GL_SAMPLES_PASSED);
    GLint64 samples = 0;
    // Asking for the result waits until it is ready; EndPass has already waited for the work, so
    // little delay is left.
    glGetQueryObjecti64v(pixelQuery_, GL_QUERY_RESULT, &samples);
    return samples;
  }

  // Clears the device's pointers to a resource being destroyed. No dirty bit is needed, as Prepare
  // binds the texture and KeyFor tests texture_ for each draw.
  void Forget(const void* resource) override {
    if (texture_ == resource) texture_ = nullptr;
    if (stream_ == resource) stream_ = nullptr;
  }

  void DrawSubset(GpuMesh& mesh, std::uint32_t attribute) override {
    // Has to come before the format is changed below, because that assignment bypasses the setter
    // and its BeforeChange.
    FlushPending();
    auto& glMesh = static_cast<GlMesh&>(mesh);
    if (state_.vertexFormat != glMesh.Format()) {
      // The mesh's format becomes the current state and stays so after the draw; a later draw in
      // another format has to set its own.
      state_.vertexFormat = glMesh.Format();
      Mark(gpu_detail::DirtyShading | gpu_detail::DirtyTransform);
    }
    const MeshStore& store = glMesh.store();
    // An invalid store counts as 0 faces, so unchecked indices are not drawn.
    const std::size_t faces = store.valid() ? store.SubsetFaces(attribute) : 0;
    CountDraw(faces);
    if (faces == 0 || !Prepare(glMesh.Format())) return;
    glBindVertexArray(glMesh.vao());
    // One GL call per contiguous run, usually a single one once the mesh is sorted. The offset is
    // in bytes: a run starting at face 10 begins at 10 * 3 * 4 = 120.
    for (const gpu_detail::Subset& range : store.ranges()) {
      if (range.attribute != attribute) continue;
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(range.faceCount * 3), GL_UNSIGNED_INT,
                     reinterpret_cast<const void*>(range.firstFace * 3 * sizeof(std::uint32_t)));
      CountSubmitted();
    }
  }

  // --- information

  std::vector<DisplayMode> DisplayModes() const override {
    std::vector<DisplayMode> modes;
    // SDL returns a negative index on failure; the first display is used then.
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
    std::set<std::pair<int, int>> seen;
    const int count = SDL_GetNumDisplayModes(display);
    for (int i = 0; i < count; ++i) {
      SDL_DisplayMode mode{};
      if (SDL_GetDisplayMode(display, i, &mode) != 0) continue;
      // Modes that differ only in refresh rate or depth collapse into the first one listed.
      if (!seen.insert({mode.w, mode.h}).second) continue;  // listed best first by SDL
      modes.push_back({mode.w, mode.h, mode.refresh_rate, static_cast<int>(SDL_BITSPERPIXEL(mode.format))});
    }
    // Widest first, and among equal widths the tallest first.
    std::stable_sort(modes.begin(), modes.end(), [](const DisplayMode& a, const DisplayMode& b) {
      return a.width != b.width ? a.width > b.width : a.height > b.height;
    });
    return modes;
  }

  DisplayMode DesktopMode() const override {
    SDL_DisplayMode mode{};
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
    // When SDL cannot tell, the render target's size stands in, with 0 as the refresh rate.
    if (SDL_GetDesktopDisplayMode(display, &mode) != 0) return {width_, height_, 0, 32};
    return {mode.w, mode.h, mode.refresh_rate, static_cast<int>(SDL_BITSPERPIXEL(mode.format))};
  }

 private:
  // Builds the off-screen target at width_ by height_ and leaves it bound. Those fields must be
  // set beforehand, as ResizeTarget does.
  bool CreateTarget(std::string* error) {
    glGenTextures(1, &colour_);
    glBindTexture(GL_TEXTURE_2D, colour_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glGenRenderbuffers(1, &depthStencil_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthStencil_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width_, height_);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil_);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
      if (error) *error = "the render target cannot be created (framebuffer status " + std::to_string(status) + ")";
      return false;
    }
    GLint depthBits = 0, stencilBits = 0;
    // Asks what the driver really allocated. ApplyRaster later leaves the stencil test off when
    // there are no stencil bits.
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                          GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits);
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT,
                                          GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE, &stencilBits);
    caps_.depthBits = depthBits;
    caps_.stencilBits = stencilBits;
    Mark(gpu_detail::DirtyTexture);
    return true;
  }

  void DestroyTarget() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteRenderbuffers(1, &depthStencil_);
    glDeleteTextures(1, &colour_);
    // Zeroed names make a second call harmless, because GL ignores deletion of 0.
    framebuffer_ = depthStencil_ = colour_ = 0;
  }

  // glViewport / scissor / depth range for the kind of vertices drawn.
  // Screen-space vertices are placed on the whole target and cut to the
  // viewport by the scissor.
  void ApplyViewport(bool screenSpace) {
    const Viewport& v = viewport_;
    // The interface counts y from the top and GL from the bottom: in a target 480 high, a viewport
    // at y = 0 with height 100 starts at GL row 380.
    const int glY = height_ - v.y - v.height;
    // A negative size is a GL error that would leave the old rectangle in force, so it is raised
    // to 0.
    glScissor(v.x, glY, std::max(v.width, 0), std::max(v.height, 0));
    if (screenSpace) {
      glViewport(0, 0, width_, height_);
      glDepthRange(0.0, 1.0);
    } else {
      glViewport(v.x, glY, std::max(v.width, 0), std::max(v.height, 0));
      glDepthRange(v.minZ, v.maxZ);
    }
    // Remembered so that Prepare can reapply the viewport when draws switch between screen and
    // world vertices without any change of state.
    appliedScreenSpace_ = screenSpace;
  }

  void ApplyRaster() {
    const RenderState& s = state_;
    if (s.cull == CullMode::None) {
      glDisable(GL_CULL_FACE);
    } else {
      glEnable(GL_CULL_FACE);
      glCullFace(GL_BACK);
      // remove the named winding: clockwise culling keeps counter-clockwise fronts
      glFrontFace(s.cull == CullMode::Clockwise ? GL_CCW : GL_CW);
    }
    glPolygonMode(GL_FRONT_AND_BACK, s.fill == FillMode::Wireframe ? GL_LINE : GL_FILL);
    if (s.depthTest) {
      glEnable(GL_DEPTH_TEST);
      glDepthFunc(ToGl(s.depthFunc));
    } else {
      // In GL, disabling the depth test also stops depth writes, whatever the mask set below says.
      glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(s.depthWrite ? GL_TRUE : GL_FALSE);
    // Without stencil bits in the target the test stays off even when the state asks for it.
    if (s.stencilTest && caps_.stencilBits > 0) {
      glEnable(GL_STENCIL_TEST);
      glStencilFunc(ToGl(s.stencilFunc), s.stencilRef, s.stencilMask);
      glStencilOp(ToGl(s.stencilFail), ToGl(s.stencilDepthFail), ToGl(s.stencilPass));
      glStencilMask(s.stencilWriteMask);
    } else {
      glDisable(GL_STENCIL_TEST);
    }
    if (s.alphaBlend) {
      glEnable(GL_BLEND);
      glBlendFunc(ToGl(s.sourceBlend), ToGl(s.destBlend));
    } else {
      glDisable(GL_BLEND);
    }
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  }

  void ApplySampler() {
    const RenderState& s = state_;
    const bool linear = s.minFilter == TextureFilter::Linear;
    // GL folds the minification and mip filters into one value. This is the case without mip
    // levels; the next two lines replace it, so linear with point mips becomes
    // GL_LINEAR_MIPMAP_NEAREST.
    GLenum min = linear ? GL_LINEAR : GL_NEAREST;
    if (s.mipFilter == MipFilter::Point) min = linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    if (s.mipFilter == MipFilter::Linear) min = linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(min));
    glSamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, s.magFilter == TextureFilter::Linear ? GL_LINEAR : GL_NEAREST);
    glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, s.addressU == TextureAddress::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT);
    glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, s.addressV == TextureAddress::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT);
    glSamplerParameterf(sampler_, GL_TEXTURE_LOD_BIAS, s.mipLodBias);
  }

  // Reduces the state to what selects a shader. State that has no effect is left out of the key,
  // so draws that differ only in it can share a program.
  ShaderKey KeyFor(VertexFormat format) const {
    const RenderState& s = state_;
    ShaderKey key;
    key.format = format;
    // Screen-space vertices are already placed and coloured, so lighting and fog are off for them
    // whatever the state says.
    const bool screen = format == VertexFormat::ScreenDiffuseTex;
    // Vertex colours can replace material colours only when the format carries them, and then each
    // material source decides for itself.
    const bool vertexColour = s.colourVertex && format == VertexFormat::PositionNormalDiffuseTex;
    key.lighting = s.lighting && !screen;
    if (key.lighting) {
      for (int i = 0; i < 8; ++i) {
        // A slot that is off keeps the key's initial type, so its stored light does not influence
        // the choice of program.
        if (!lightOn_[i]) continue;
        switch (lights_[i].type) {
          case LightType::Directional: key.lightTypes[i] = 1; break;
          case LightType::Point: key.lightTypes[i] = 2; break;
          case LightType::Spot: key.lightTypes[i] = 3; break;
        }
      }
      key.specular = s.specular;
      key.normalize = s.normalizeNormals;
      key.diffuseFromVertex = vertexColour && s.diffuseSource == MaterialSource::VertexColour;
      key.ambientFromVertex = vertexColour && s.ambientSource == MaterialSource::VertexColour;
      key.specularFromVertex = vertexColour && s.specularSource == MaterialSource::VertexColour;
      key.emissiveFromVertex = vertexColour && s.emissiveSource == MaterialSource::VertexColour;
    }
    key.fog = s.fog && !screen;
    key.textured = texture_ != nullptr;
    key.colourOp = s.colourOp;
    key.alphaOp = s.alphaOp;
    key.alphaTest = s.alphaTest;
    return key;
  }

  // Brings GL up to the interface state for a draw of the format.
  bool Prepare(VertexFormat format) {
    using namespace gpu_detail;
    const bool screen = format == VertexFormat::ScreenDiffuseTex;
    // Applied on a dirty viewport and also when the kind of vertices changes, since the two kinds
    // need different GL viewports.
    if ((dirty_ & DirtyViewport) || screen != appliedScreenSpace_) ApplyViewport(screen);
    if (dirty_ & DirtyRaster) ApplyRaster();
    if (dirty_ & DirtySampler) ApplySampler();
    // always rebound: texture creation and updates bind their own textures
    glBindTexture(GL_TEXTURE_2D, texture_ != nullptr ? static_cast<GlTexture*>(texture_)->id() : 0);
    if (dirty_ & DirtyTransform) {
      // Uniforms are stored per program, so a change cannot simply be uploaded once. Raising a
      // generation makes each program notice, at its next use, that its copy is old.
      ++transformGen_;
      if (transforms_[1] != lastView_) {
        lastView_ = transforms_[1];
        ++lightGen_;  // lights live in eye space, so they follow the view
      }
    }
    if (dirty_ & DirtyMaterial) ++materialGen_;
    if (dirty_ & DirtyLights) ++lightGen_;
    if (dirty_ & (DirtyShading | DirtyViewport)) ++miscGen_;
    // Cleared even if the program is refused below: the GL state is already applied, and the
    // raised generations keep the uniform changes on record.
    dirty_ = 0;

    Program* program = shaders_.Get(KeyFor(format));
    if (program == nullptr) {
      SDL_Log("GPU: shader refused: %s", shaders_.lastError().c_str());
      return false;
    }
    // Must precede UploadUniforms, because the glUniform calls write to the program in use.
    // Skipping an unchanged program saves a switch.
    if (program != currentProgram_) {
      glUseProgram(program->id);
      currentProgram_ = program;
      CountProgramSwitch();
    }
    UploadUniforms(*program, screen);
    return true;
  }

  // Compares the generations stored in the program with the device's and uploads the groups that
  // differ. If a program last saw light generation 5 and the device is at 7, the lights are sent
  // once, in their newest state.
  void UploadUniforms(Program& program, bool screen) {
    const gpu_detail::ProgramUniforms& u = program.uniforms;
    if (program.transformGen != transformGen_) {
      program.transformGen = transformGen_;
      if (!screen) {
        // The transforms are indexed as 0 world, 1 view and 2 projection. Screen vertices need
        // none of them.
        const Matrix16& world = transforms_[0];
        const Matrix16& view = transforms_[1];
        const Matrix16 worldView = Multiply(world, view);
        // No transposition is needed: a row-major matrix for row vectors has the same memory
        // layout as GL's column-major matrix for column vectors.
        glUniformMatrix4fv(u.worldView, 1, GL_FALSE, worldView.data());
        glUniformMatrix4fv(u.projection, 1, GL_FALSE, transforms_[2].data());
        if (u.normalMatrix >= 0) glUniformMatrix3fv(u.normalMatrix, 1, GL_FALSE, NormalMatrix(worldView).data());
      }
      if (u.alphaRef >= 0) glUniform1f(u.alphaRef, static_cast<float>(state_.alphaRef));
      if (u.targetSize >= 0) glUniform2f(u.targetSize, static_cast<float>(width_), static_cast<float>(height_));
    }
    if (program.materialGen != materialGen_) {
      program.materialGen = materialGen_;
      // each uniform on its own: the compiler drops whichever the program does not need
      // (a location of -1 makes the call a no-op)
      glUniform4fv(u.matDiffuse, 1, &material_.diffuse.r);
      glUniform4fv(u.matAmbient, 1, &material_.ambient.r);
      glUniform4fv(u.matSpecular, 1, &material_.specular.r);
      glUniform4fv(u.matEmissive, 1, &material_.emissive.r);
      glUniform1f(u.matPower, material_.power);
    }
    if (program.lightGen != lightGen_) {
      program.lightGen = lightGen_;
      const Matrix16& view = transforms_[1];
      for (int i = 0; i < 8; ++i) {
        // Saves the transforms and calls for slots that this program does not read.
        if (LightSlotUnused(u, i)) continue;
        const GpuLight& light = lights_[i];
        float position[3], direction[3];
        // Positions and directions are sent in eye space, using the view matrix alone because
        // lights are given in world space. This is why a new view raises the light generation.
        TransformPoint(view, light.position, position);
        TransformDirection(view, light.direction, direction);
        glUniform3fv(u.lightPosition[i], 1, position);
        glUniform3fv(u.lightDirection[i], 1, direction);
        // Reads three consecutive floats starting at r, so the alpha of the colour is not sent.
        glUniform3fv(u.lightDiffuse[i], 1, &light.diffuse.r);
        glUniform3fv(u.lightSpecular[i], 1, &light.specular.r);
        glUniform3fv(u.lightAmbient[i], 1, &light.ambient.r);
        glUniform1f(u.lightRange[i], light.range);
        glUniform3f(u.lightAttenuation[i], light.attenuation0, light.attenuation1, light.attenuation2);
        // The angles are full cone angles in radians, so they are halved first: a theta of 60
        // degrees (1.047) is sent as cos 30 degrees, about 0.866.
        glUniform3f(u.lightSpot[i], std::cos(light.theta * 0.5f), std::cos(light.phi * 0.5f), light.falloff);
      }
    }
    if (program.miscGen != miscGen_) {
      program.miscGen = miscGen_;
      if (u.globalAmbient >= 0) {
        float ambient[4];
        Unpack(state_.ambient, ambient);
        glUniform3fv(u.globalAmbient, 1, ambient);
      }
      if (u.fogColour >= 0) {
        float fog[4];
        Unpack(state_.fogColour, fog);
        glUniform3fv(u.fogColour, 1, fog);
        const float span = state_.fogEnd - state_.fogStart;
        // Sends the end and the reciprocal of the span, so no division is left for the shader: a
        // fog from 10 to 50 gives 50 and 0.025. A span of nearly zero takes a large factor instead
        // of a division by zero.
        glUniform2f(u.fogRange, state_.fogEnd, std::fabs(span) > 1e-6f ? 1.0f / span : 1e6f);
      }
      if (u.targetSize >= 0) glUniform2f(u.targetSize, static_cast<float>(width_), static_cast<float>(height_));
    }
  }

  // Borrowed: the window must outlive the device, whose destructor still uses it. The context
  // below is owned and deleted there.
  SDL_Window* window_;
  SDL_GLContext context_;
  GLuint framebuffer_ = 0, colour_ = 0, depthStencil_ = 0;
  GLuint vertexArrays_[3] = {};
  GLuint streamBuffer_ = 0;
  // Next free byte in the stream buffer; it returns to 0 when the storage is replaced.
  std::size_t streamOffset_ = 0;
  GLuint sampler_ = 0;
  GLuint pixelQuery_ = 0;
  bool appliedScreenSpace_ = false;
  // Vertices of queued triangles, already expanded to a list, all in batchFormat_. Empty means
  // nothing is pending.
  std::vector<std::uint8_t> batch_;
  VertexFormat batchFormat_ = VertexFormat::PositionNormalTex;
  ShaderCache shaders_;
  // Borrowed from shaders_, and kept to tell whether the next draw needs another program.
  Program* currentProgram_ = nullptr;
  std::uint64_t transformGen_ = 1, materialGen_ = 1, lightGen_ = 1, miscGen_ = 1;
  // The view the lights were last transformed for; a new world or projection matrix alone does not
  // cause them to be sent again.
  Matrix16 lastView_{};
};

}  // namespace

// Makes the context and the device on the caller's window, or returns null with a reason in error
// when error is not null. On failure the context is released, while the window stays with the
// caller.
std::unique_ptr<GpuDevice> CreateGlDevice(SDL_Window* window, int width, int height, std::string* error) {
  if (window == nullptr || width <= 0 || height <= 0) {
    if (error) *error = "no window or no size for the GPU device";
    return nullptr;
  }
  // SDL reads these attributes when the context is created, so they have to be set before that
  // call.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (context == nullptr) {
    if (error) *error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
    return nullptr;
  }
  if (SDL_GL_MakeCurrent(window, context) != 0) {
    if (error) *error = std::string("the OpenGL context cannot be made current: ") + SDL_GetError();
    // No device owns the context yet, so it is deleted here by hand; after the next step the
    // device's destructor does it.
    SDL_GL_DeleteContext(context);
    return nullptr;
  }
  auto device = std::make_unique<GlDevice>(window, context, width, height);
  if (!device->Start(error)) return nullptr;  // the destructor releases the context
  return device;
}

}  // namespace platform
