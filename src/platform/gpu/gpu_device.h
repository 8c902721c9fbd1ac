// GPU device: the one interface through which everything is drawn.
//
// It offers the fixed-function model the drawing code is written against:
// typed render states, world/view/projection transforms, a viewport, one
// material, eight lights, linear fog, one texture stage, alpha blending,
// depth and stencil tests, three vertex formats, vertex buffers, indexed
// meshes with subsets, clear/begin/end/present and frame readback.
//
// Two backends implement it (gl_device.cpp: OpenGL 3.3 core on an SDL
// window; null_device.cpp: no GPU at all, it only records state and counts
// calls). Callers never see which one they have.
//
// Conventions every backend keeps:
// - Matrices are 16 floats, row-major, row vectors (a point transforms as
//   v * M, translation in elements 12..14), left-handed; projection maps the
//   visible depth to 0..1. The device never depends on the math layer.
// - Colours packed into 32 bits are 0xAARRGGBB.
// - Screen-space vertices (`VertexFormat::ScreenDiffuseTex`) are in pixels
//   of the render target, y down. The device applies the half-pixel offset
//   itself: coordinate x is the LEFT EDGE of pixel column x, so a quad from
//   (x0, y0) to (x1, y1) covers exactly the pixels x0..x1-1, y0..y1-1 and maps
//   a texture of that size texel for texel. Callers add no 0.5 of their own.
// - Cull modes name the winding that is removed, as seen on the screen:
//   `CullMode::CounterClockwise` removes triangles whose corners run
//   counter-clockwise on screen.
// - Every setter counts one state change, every draw one draw call, whether
//   or not the value differs (callers cache; the counters show what they ask).
//   A setter that repeats the current value costs nothing else.
// - All objects created by a device (textures, buffers, meshes) must be
//   destroyed before the device.
// - Nothing here throws; failures are reported by return values.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct SDL_Window;

namespace platform {

// ---------------------------------------------------------------- vertices

enum class VertexFormat : std::uint8_t {
  // x, y, z, nx, ny, nz, u, v: 32 bytes. The 3D format.
  PositionNormalTex,
  // x, y, z, rhw, packed diffuse, u, v: 28 bytes. Pre-transformed 2D.
  ScreenDiffuseTex,
  // x, y, z, nx, ny, nz, packed diffuse, u, v: 36 bytes. 3D with a vertex
  // colour (blob shadows on the level).
  PositionNormalDiffuseTex,
};

struct VertexPositionNormalTex {
  float x, y, z;
  float nx, ny, nz;
  float u, v;
};
struct VertexScreenDiffuseTex {
  float x, y, z, rhw;
  std::uint32_t diffuse;  // 0xAARRGGBB
  float u, v;
};
struct VertexPositionNormalDiffuseTex {
  float x, y, z;
  float nx, ny, nz;
  std::uint32_t diffuse;  // 0xAARRGGBB
  float u, v;
};
static_assert(sizeof(VertexPositionNormalTex) == 32);
static_assert(sizeof(VertexScreenDiffuseTex) == 28);
static_assert(sizeof(VertexPositionNormalDiffuseTex) == 36);

// Size in bytes of one vertex of the format.
constexpr std::size_t VertexStride(VertexFormat format) {
  switch (format) {
    case VertexFormat::PositionNormalTex: return 32;
    case VertexFormat::ScreenDiffuseTex: return 28;
    case VertexFormat::PositionNormalDiffuseTex: return 36;
  }
  return 0;
}

enum class PrimitiveType : std::uint8_t { TriangleList, TriangleStrip };

// Vertices used by primitiveCount triangles of the type.
constexpr std::size_t VerticesForPrimitives(PrimitiveType type, std::size_t primitiveCount) {
  if (primitiveCount == 0) return 0;
  return type == PrimitiveType::TriangleList ? primitiveCount * 3 : primitiveCount + 2;
}

// ------------------------------------------------------------ plain types

struct ColourValue {
  float r = 0, g = 0, b = 0, a = 0;
  bool operator==(const ColourValue&) const = default;
};

struct GpuMaterial {
  ColourValue diffuse, ambient, specular, emissive;
  float power = 0;
  bool operator==(const GpuMaterial&) const = default;
};

enum class LightType : std::uint8_t { Point, Spot, Directional };

struct GpuLight {
  LightType type = LightType::Directional;
  ColourValue diffuse, specular, ambient;
  float position[3] = {0, 0, 0};   // world space; point and spot
  float direction[3] = {0, 0, 1};  // world space; spot and directional
  float range = 0;                 // point and spot: no light beyond this distance
  float falloff = 1;               // spot: exponent between inner and outer cone
  float attenuation0 = 1, attenuation1 = 0, attenuation2 = 0;  // 1 / (a0 + a1 d + a2 d^2)
  float theta = 0, phi = 0;        // spot: inner and outer cone angles, radians
  bool operator==(const GpuLight&) const = default;
};

struct Viewport {
  int x = 0, y = 0, width = 0, height = 0;  // render-target pixels, y down
  float minZ = 0, maxZ = 1;
  bool operator==(const Viewport&) const = default;
};

enum class TransformKind : std::uint8_t { World, View, Projection };

enum class CullMode : std::uint8_t { None, Clockwise, CounterClockwise };
enum class FillMode : std::uint8_t { Solid, Wireframe };
enum class CompareFunc : std::uint8_t { Never, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always };
enum class StencilOp : std::uint8_t { Keep, Zero, Replace, IncrementClamp, DecrementClamp, Invert };
enum class BlendFactor : std::uint8_t { Zero, One, SourceAlpha, InverseSourceAlpha, SourceColour, InverseSourceColour,
                                        DestAlpha, InverseDestAlpha };
// Where a lighting input comes from: the material, or the vertex's diffuse
// colour (only formats that carry one; otherwise the material is used).
enum class MaterialSource : std::uint8_t { Material, VertexColour };
enum class TextureFilter : std::uint8_t { Point, Linear };
enum class MipFilter : std::uint8_t { None, Point, Linear };
enum class TextureAddress : std::uint8_t { Wrap, Clamp };
// Stage-0 colour: texture x diffuse (the usual), or one of them alone.
// With no texture bound the texture counts as opaque white.
enum class ColourOp : std::uint8_t { Modulate, SelectTexture, SelectDiffuse };
// Stage-0 alpha: SelectTexture = texture alpha alone (select argument 1);
// Modulate = texture alpha x lit diffuse alpha; TextureTimesVertex = texture
// alpha x the vertex colour's own alpha (white when the format has none),
// whatever the material and lighting say.
enum class AlphaOp : std::uint8_t { SelectTexture, Modulate, SelectDiffuse, TextureTimesVertex };

enum ClearFlags : std::uint32_t { ClearTarget = 1, ClearDepth = 2, ClearStencil = 4 };

// The whole fixed-function state, as the device holds it. Defaults are the
// state of a freshly created device.
struct RenderState {
  // rasteriser
  CullMode cull = CullMode::CounterClockwise;
  FillMode fill = FillMode::Solid;
  // depth and stencil
  bool depthTest = true;
  bool depthWrite = true;
  CompareFunc depthFunc = CompareFunc::LessEqual;
  bool stencilTest = false;
  CompareFunc stencilFunc = CompareFunc::Always;
  std::uint8_t stencilRef = 0;
  std::uint8_t stencilMask = 0xFF;       // read mask
  std::uint8_t stencilWriteMask = 0xFF;
  StencilOp stencilFail = StencilOp::Keep;
  StencilOp stencilDepthFail = StencilOp::Keep;
  StencilOp stencilPass = StencilOp::Keep;
  // blending
  bool alphaBlend = false;
  // alpha test: pixels whose alpha (0-255) is below the reference are not drawn at all
  bool alphaTest = false;
  std::uint8_t alphaRef = 0;
  BlendFactor sourceBlend = BlendFactor::One;
  BlendFactor destBlend = BlendFactor::Zero;
  // lighting
  bool lighting = true;
  bool specular = false;
  bool normalizeNormals = false;
  bool colourVertex = true;  // material sources may read the vertex colour
  MaterialSource diffuseSource = MaterialSource::VertexColour;
  MaterialSource ambientSource = MaterialSource::Material;
  MaterialSource specularSource = MaterialSource::Material;
  MaterialSource emissiveSource = MaterialSource::Material;
  std::uint32_t ambient = 0;  // global ambient light, 0xAARRGGBB
  // fog: linear in eye-space depth (distance along the view direction)
  bool fog = false;
  std::uint32_t fogColour = 0;
  float fogStart = 0, fogEnd = 1;
  // texture stage 0
  ColourOp colourOp = ColourOp::Modulate;
  AlphaOp alphaOp = AlphaOp::SelectTexture;
  TextureFilter magFilter = TextureFilter::Point;
  TextureFilter minFilter = TextureFilter::Point;
  MipFilter mipFilter = MipFilter::None;
  float mipLodBias = 0;
  TextureAddress addressU = TextureAddress::Wrap;
  TextureAddress addressV = TextureAddress::Wrap;
  // input
  VertexFormat vertexFormat = VertexFormat::PositionNormalTex;
};

struct DisplayMode {
  int width = 0, height = 0, refreshRate = 0;
  int bitsPerPixel = 0;
};

// What the device offers; fixed after creation.
struct GpuCaps {
  int depthBits = 24;
  int stencilBits = 8;          // 0: stencil states are accepted and ignored
  bool tableFog = true;         // per-pixel fog
  bool eyeDistanceFog = true;   // fog start/end are eye-space depths, passed unchanged
  bool vertexFog = true;
  int maxLights = 8;
  int maxTextureSize = 4096;
  std::string renderer;         // backend / driver name, for the log only
};

// drawCalls and stateChanges count the calls made through the interface.
// submitted counts the draws the backend actually issued: consecutive
// draws from memory with unchanged state are merged into one.
struct GpuCounters {
  std::int64_t drawCalls = 0;
  std::int64_t stateChanges = 0;
  std::int64_t triangles = 0;
  std::int64_t submitted = 0;
  std::int64_t programSwitches = 0;  // shader programs made current (GL backend)
};

// The parts of a frame the profile tells apart. Other is whatever is drawn
// outside a named pass (menus, loading screen); Scale is the final scaling
// of the render target onto the window.
enum class FramePass : std::uint8_t { Other, World, Shadows, Balls, Late, Hud, Scale };
inline constexpr int kFramePassCount = 7;
const char* FramePassName(FramePass pass);

// What the passes cost, summed over the frames profiled. Time is the CPU
// time the device spent until the pass's work was done (the profile waits
// for the driver at each pass boundary, so a pass is charged its own
// pixels); pixels counts the samples that passed the depth test.
struct PassFigures {
  double milliseconds = 0;
  std::int64_t drawCalls = 0, stateChanges = 0, programSwitches = 0, pixels = 0;
};
struct ProfileFigures {
  std::int64_t frames = 0;
  std::array<PassFigures, kFramePassCount> passes{};
};
// The figures as a table: one line per pass that was drawn, per frame
// measured (milliseconds, draws, state changes, program switches, pixels).
std::string FormatProfile(const ProfileFigures& figures);

// ------------------------------------------------------------ resources

// Limits no real content reaches; a request beyond them is refused before
// anything is allocated (counts may come from files).
inline constexpr std::size_t kMaxBufferBytes = std::size_t{256} << 20;
inline constexpr std::size_t kMaxMeshElements = std::size_t{1} << 24;

// A 2D texture with an explicit mip chain. Texel data is RGBA8, rows top
// first. A texture made without alpha samples alpha as 1 whatever is stored.
class GpuTexture {
 public:
  virtual ~GpuTexture() = default;
  virtual int Width() const = 0;            // level 0
  virtual int Height() const = 0;
  virtual int LevelCount() const = 0;
  virtual bool HasAlpha() const = 0;
  // Size of a level: max(1, size >> level).
  int LevelWidth(int level) const { return std::max(1, Width() >> level); }
  int LevelHeight(int level) const { return std::max(1, Height() >> level); }
  // Copies width x height texels from rgba (pitch bytes per row) into level
  // at (x, y). False, with nothing changed, when the rectangle does not fit
  // the level or the level does not exist.
  virtual bool UpdateLevel(int level, int x, int y, int width, int height, const std::uint8_t* rgba,
                           std::size_t pitch) = 0;
  // The whole level from tightly packed RGBA8.
  bool SetLevel(int level, const std::uint8_t* rgba) {
    return UpdateLevel(level, 0, 0, LevelWidth(level), LevelHeight(level), rgba,
                       static_cast<std::size_t>(LevelWidth(level)) * 4);
  }
};

enum class BufferUsage : std::uint8_t {
  Managed,  // written rarely (once, at load)
  Dynamic,  // rewritten often (cloth, waving platforms)
};

// Vertices in GPU memory. Lock gives a CPU view of the whole buffer (its
// current contents, or undefined contents with discard); Unlock sends it.
class GpuVertexBuffer {
 public:
  virtual ~GpuVertexBuffer() = default;
  virtual std::size_t SizeBytes() const = 0;
  virtual VertexFormat Format() const = 0;
  virtual BufferUsage Usage() const = 0;
  virtual std::uint8_t* Lock(bool discard = false) = 0;
  virtual void Unlock() = 0;
  // Lock, copy bytes at offset, unlock. False when it does not fit.
  bool Write(std::size_t offset, const void* data, std::size_t bytes);
};

// An indexed triangle mesh whose faces are grouped into subsets by an
// attribute id (one per face). Fill vertices, indices and attributes, then
// Commit; Optimize reorders the faces of each subset for the vertex cache
// (vertex order is kept, so vertex indices held by callers stay valid).
class GpuMesh {
 public:
  virtual ~GpuMesh() = default;
  virtual VertexFormat Format() const = 0;
  virtual std::size_t VertexCount() const = 0;
  virtual std::size_t FaceCount() const = 0;
  // CPU copies; writable. Commit sends changes to the GPU.
  virtual std::span<std::uint8_t> Vertices() = 0;      // VertexCount() * stride bytes
  virtual std::span<std::uint32_t> Indices() = 0;      // FaceCount() * 3
  virtual std::span<std::uint32_t> Attributes() = 0;   // FaceCount()
  // Validates (every index < VertexCount()), rebuilds the subset table and
  // uploads. False when an index is out of range: the mesh then draws nothing.
  virtual bool Commit() = 0;
  // Sends only the vertex data again (after editing Vertices()).
  virtual void CommitVertices() = 0;
  // Sorts faces by attribute and optimises each subset for the vertex
  // cache, then commits. Returns Commit's result.
  virtual bool Optimize() = 0;
  // Faces in a subset (0 when the subset does not exist).
  virtual std::size_t SubsetFaceCount(std::uint32_t attribute) const = 0;
};

// ------------------------------------------------------------ the device

class GpuDevice {
 public:
  virtual ~GpuDevice() = default;

  // --- frame
  // Starts a frame; resets FrameCounters().
  virtual void BeginScene() = 0;
  virtual void EndScene() = 0;
  // Clears the current viewport rectangle (flags from ClearFlags).
  virtual void Clear(std::uint32_t flags, std::uint32_t colour, float depth = 1.0f, std::uint8_t stencil = 0) = 0;
  // Shows the frame: the render target scaled to fit the window's drawable,
  // aspect kept, black bars around. False when the device cannot present.
  virtual bool Present() = 0;
  // Changes the size of the render target (the game resolution). Contents
  // are lost; the viewport becomes the whole new target; all other state
  // and every resource are kept. False on failure (the old target stays).
  virtual bool ResizeTarget(int width, int height) = 0;
  virtual int TargetWidth() const = 0;
  virtual int TargetHeight() const = 0;
  // The last drawn frame (the render target as it stands), RGBA8, rows top
  // first, alpha 255. False when the backend has no pixels (null backend).
  virtual bool ReadFrame(std::vector<std::uint8_t>& rgba, int& width, int& height) = 0;

  // --- transforms and viewport
  virtual void SetTransform(TransformKind kind, const float* matrix16) = 0;
  virtual void GetTransform(TransformKind kind, float* matrix16) const = 0;
  virtual void SetViewport(const Viewport& viewport) = 0;
  virtual Viewport GetViewport() const = 0;

  // --- material and lights
  virtual void SetMaterial(const GpuMaterial& material) = 0;
  virtual void SetLight(int slot, const GpuLight& light) = 0;   // slot 0..7; others ignored
  virtual void EnableLight(int slot, bool on) = 0;
  virtual bool IsLightEnabled(int slot) const = 0;

  // --- typed render states
  virtual void SetCullMode(CullMode mode) = 0;
  virtual void SetFillMode(FillMode mode) = 0;
  virtual void SetDepthTest(bool on) = 0;
  virtual void SetDepthWrite(bool on) = 0;
  // Alpha testing: a pixel passes when its alpha is at least ref (0-255).
  virtual void SetAlphaTest(bool on) = 0;
  virtual void SetAlphaRef(std::uint8_t ref) = 0;
  virtual void SetDepthFunc(CompareFunc func) = 0;
  virtual void SetStencilTest(bool on) = 0;
  virtual void SetStencilFunc(CompareFunc func) = 0;
  virtual void SetStencilRef(std::uint8_t ref) = 0;
  virtual void SetStencilMasks(std::uint8_t readMask, std::uint8_t writeMask) = 0;
  virtual void SetStencilOps(StencilOp fail, StencilOp depthFail, StencilOp pass) = 0;
  virtual void SetStencilPass(StencilOp pass) = 0;
  virtual void SetAlphaBlend(bool on) = 0;
  virtual void SetBlendFactors(BlendFactor source, BlendFactor dest) = 0;
  virtual void SetLighting(bool on) = 0;
  virtual void SetSpecular(bool on) = 0;
  virtual void SetNormalizeNormals(bool on) = 0;
  virtual void SetColourVertex(bool on) = 0;
  virtual void SetMaterialSources(MaterialSource diffuse, MaterialSource ambient, MaterialSource specular,
                                  MaterialSource emissive) = 0;
  virtual void SetAmbient(std::uint32_t colour) = 0;
  virtual void SetFogEnabled(bool on) = 0;
  virtual void SetFogColour(std::uint32_t colour) = 0;
  virtual void SetFogRange(float start, float end) = 0;
  virtual void SetColourOp(ColourOp op) = 0;
  virtual void SetAlphaOp(AlphaOp op) = 0;
  virtual void SetTextureFilters(TextureFilter mag, TextureFilter min) = 0;
  virtual void SetMipFilter(MipFilter filter) = 0;
  virtual void SetMipLodBias(float bias) = 0;
  virtual void SetTextureAddress(TextureAddress u, TextureAddress v) = 0;
  virtual void SetVertexFormat(VertexFormat format) = 0;
  // The whole state as the device holds it.
  virtual const RenderState& State() const = 0;

  // --- resources
  // levels >= 1 (clamped to the full chain). Null on failure (size 0 or
  // larger than the maximum).
  virtual std::unique_ptr<GpuTexture> CreateTexture(int width, int height, int levels, bool hasAlpha) = 0;
  // Texture of stage 0; null = none (the texture counts as opaque white).
  virtual void SetTexture(GpuTexture* texture) = 0;
  virtual GpuTexture* GetTexture() const = 0;
  // Null when bytes is 0 or above kMaxBufferBytes.
  virtual std::unique_ptr<GpuVertexBuffer> CreateVertexBuffer(std::size_t bytes, VertexFormat format,
                                                              BufferUsage usage) = 0;
  // Null when a count is 0 or above kMaxMeshElements.
  virtual std::unique_ptr<GpuMesh> CreateMesh(std::size_t faceCount, std::size_t vertexCount,
                                              VertexFormat format, BufferUsage usage) = 0;

  // --- drawing (with the current vertex format; stride must be its size)
  virtual void SetStreamSource(GpuVertexBuffer* buffer, std::size_t stride) = 0;
  // primitiveCount triangles from the stream source starting at startVertex.
  // Nothing drawn (still counted) when the range exceeds the buffer.
  virtual void DrawPrimitive(PrimitiveType type, std::size_t startVertex, std::size_t primitiveCount) = 0;
  // The same from caller memory.
  virtual void DrawPrimitiveFromMemory(PrimitiveType type, std::size_t primitiveCount, const void* vertices,
                                       std::size_t stride) = 0;
  // The faces of one subset of a committed mesh, as a triangle list, with
  // the mesh's vertex format (which becomes the current format).
  virtual void DrawSubset(GpuMesh& mesh, std::uint32_t attribute) = 0;

  // --- information
  virtual const GpuCaps& Caps() const = 0;
  // Display sizes the adapter offers (distinct width x height, largest
  // first), and the desktop's own mode.
  virtual std::vector<DisplayMode> DisplayModes() const = 0;
  virtual DisplayMode DesktopMode() const = 0;
  // Counters since the last BeginScene, and since creation.
  virtual GpuCounters FrameCounters() const = 0;
  virtual GpuCounters TotalCounters() const = 0;

  // --- profile (off unless enabled; while on, every pass boundary waits
  // for the driver, so a profiled frame is slower than a plain one)
  virtual void EnableProfile(bool on) = 0;
  // Starts the named pass; the one before it ends. BeginScene starts Other.
  virtual void BeginPass(FramePass pass) = 0;
  virtual ProfileFigures Profile() const = 0;
};

// OpenGL 3.3 core device on a window made with SDL_WINDOW_OPENGL (the
// caller has set the 3.3 core profile, depth 24, stencil 8 and double
// buffering before creating it). Creates and owns the GL context; renders
// into a width x height target. Null, with the reason in error, when no
// usable context can be had.
std::unique_ptr<GpuDevice> CreateGlDevice(SDL_Window* window, int width, int height, std::string* error = nullptr);

// Device without a GPU: records state, counts calls, draws nothing.
// Reports the given display modes (or 640x480, 800x600, 1024x768 and
// 1280x1024 when none are given).
std::unique_ptr<GpuDevice> CreateNullDevice(int width, int height, std::vector<DisplayMode> modes = {});

}  // namespace platform
