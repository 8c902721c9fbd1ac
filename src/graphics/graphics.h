// Graphics: the drawing device of the game and everything drawn through it.
//
// Owns the GPU device (platform/gpu/gpu_device.h) and keeps the fixed-function state the rest of the game
// asks for: the 2D and 3D modes, transforms and the split-screen viewport, eight light slots, fog, the
// current material and texture, culling with the mirror swap, and a small 2D layer (FillRect, FillTriangle)
// in logical screen coordinates. Requests are cached, so callers may ask for a mode or a material as often
// as they like; stateChanges and drawCalls show what reached the device in the current frame.
//
// The App creates it and drives it through AppGraphics; every drawing object receives it in Draw. It never
// talks to the window system or to GL directly: only through GpuDevice.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/app_services.h"
#include "math/frustum.h"
#include "math/matrix.h"
#include "math/transform_math.h"
#include "math/vector3.h"
#include "graphics/result_name.h"
#include "platform/gpu/gpu_device.h"

class App;
class Graphics;
class ImagePrefetch;
class Texture;
class Rect;

// A colour of four float channels, 0 to 1.
struct Colour {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 255.0f;

    // (0, 0, 0, 255): the alpha of 255 is kept as the game has always had it; it packs to alpha byte 1.
    constexpr Colour() = default;
    constexpr Colour(float red, float green, float blue, float alpha) : r(red), g(green), b(blue), a(alpha) {}
    constexpr Colour(float red, float green, float blue) : r(red), g(green), b(blue), a(1.0f) {}

    // 0xAARRGGBB: each channel times 255, truncated toward zero, reduced to its low 8 bits (no clamping).
    std::uint32_t Packed() const;
};

// Packs one channel as Colour::Packed does.
std::uint8_t PackChannel(float value);

// A surface description: the four lighting colours and power, the texture (not owned), whether it needs
// alpha blending, and whether it marks the stencil buffer (reference 1 instead of 0).
struct Material {
    platform::GpuMaterial d3d;
    Texture* texture = nullptr;
    bool translucent = false;
    bool stencilMark = false;

    // Sets diffuse and ambient to the colour (the usual way a material is made from one colour).
    void SetColour(const Colour& colour);
};

// An owned, ordered list of material copies.
class MaterialList {
public:
    MaterialList() = default;
    ~MaterialList() = default;
    MaterialList(const MaterialList&) = delete;
    MaterialList& operator=(const MaterialList&) = delete;

    // Appends a new copy of material.
    void Add(const Material& material);
    // Deletes every copy.
    void Clear();
    int Count() const { return static_cast<int>(items_.size()); }
    Material* Get(int index) const;
    Material* operator[](int index) const { return Get(index); }

private:
    std::vector<std::unique_ptr<Material>> items_;
};

// A light that can be put into one of the device's eight slots. Changing it re-applies it to its slot.
class Light {
public:
    explicit Light(Graphics* owner = nullptr);

    // Leaves its graphics slot (disabling it there) when it holds one.
    virtual ~Light();
    virtual void SetPosition(float x, float y, float z);
    virtual void SetTarget(float x, float y, float z);
    // Builds the device light from the fields and sends it to the slot; nothing while slot is -1.
    virtual void Apply();
    virtual void Enable(bool on);

    Graphics* graphics = nullptr;
    Vector3 position;
    Vector3 target;
    platform::GpuLight d3dLight;
    bool enabled = true;
    int slot = -1;
    Colour diffuse{1.0f, 1.0f, 1.0f};
    Colour specular{0.0f, 0.0f, 0.0f};
    Colour ambient{0.0f, 0.0f, 0.0f};
    float range = 1000.0f;
    platform::LightType type = platform::LightType::Directional;
};

// Something whose matrix is the view (the camera of a board).
class ViewSource {
public:
    virtual ~ViewSource() = default;
    virtual const Matrix4& ViewMatrix() const = 0;
};

// Depth buffer choice for a display format, from what the device offers.
enum class DepthFormat { Unknown, D16, D24X8, D24S8, D32 };
// Display formats in the two colour-depth classes.
enum class DisplayFormat { Unknown, R5G6B5, X1R5G5B5, A1R5G5B5, A4R4G4B4, R8G8B8, X8R8G8B8, A8R8G8B8 };

// The depth format chosen when the device has depthBits of depth and stencilBits of stencil: a stencil
// format first when wanted, otherwise a plain depth format, falling back to the other kind.
DepthFormat ChooseDepthFormat(bool wantStencil, int depthBits, int stencilBits);
bool DepthFormatHasStencil(DepthFormat format);
// The display format of a mode's colour depth (15, 16, 24 or 32 bits).
DisplayFormat FormatOfDepth(int bitsPerPixel);
// The priority of a format within its depth class (0 = not a display format).
int DisplayFormatPriority(DisplayFormat format);
bool IsSixteenBit(DisplayFormat format);
// The Direct3D 8 number of a display format (0 for Unknown), as fault reports name formats.
int Direct3DFormatCode(DisplayFormat format);

class Graphics : public AppGraphics {
public:
    using DeviceFactory = std::function<std::unique_ptr<platform::GpuDevice>(platform::Window* window, int width,
                                                                              int height, std::string* error)>;

    // Caption and text of the box shown when no device can be made.
    static const char* const kDeviceErrorCaption;
    static const char* const kDeviceErrorText;

    Graphics(App* owner, bool wantStencil);

    // Saves the settings, releases every texture, then the device.
    ~Graphics() override;
    // view = the camera's matrix; the camera is remembered.
    virtual void SetCamera(ViewSource* source);

    // --- AppGraphics
    void Initialize(platform::Window* window, int width, int height, bool fullscreen) override;
    bool InitializeFailed() const override { return failed; }
    // Rebuilds the target for the new size and re-applies all state. A failure shows the result's name in a
    // box captioned "Graphics::Reset" and ends the process (exit code 1).
    void Reset(platform::Window* window, int width, int height, bool fullscreen) override;
    void Restore() override;
    void SetWorldIdentity() override { SetWorldTransform(nullptr); }
    void BeginScene() override;
    void ClearToFogColour() override;
    void EndScene() override;
    void PresentFrame() override { Present(true); }
    void SetOptionText(const char* text) override;
    Graphics* DrawTarget() override { return this; }
    bool SaveScreenshot(const char* path) override { return path != nullptr && SaveScreenshot(std::string(path)); }
    void MeasureNextFrame(bool on) override
    {
        if (device_) {
            device_->EnableProfile(on);
        }
    }
    AppDisplayFacts DisplayFacts() const override;

    // The device used when Initialize runs; by default the GL device on the window, or the null device
    // when the window is null. Tests replace it.
    void SetDeviceFactory(DeviceFactory factory) { deviceFactory_ = std::move(factory); }

    // --- frame
    void Clear(std::uint32_t packedColour);
    void Clear(float r, float g, float b);
    // whole = false is accepted for the old partial present; the device always shows the whole target.
    void Present(bool whole);

    // --- transforms, projection, viewport
    void SetWorldTransform(const Matrix4* matrix);
    void SetView(const Matrix4& matrix);
    void SetNearFar(float nearDistance, float farDistance);
    void SetSplit(int horizontal, int vertical);
    // Debug moves of both planes by +0.1 or -0.1.
    void NearFarUp();
    void NearFarDown();

    // --- modes and states
    void Defaults();
    void Set3D();
    void Set2D(bool depthTest = false);
    // mode 1 none, 2 clockwise, 3 counter-clockwise; 2 and 3 swap while mirror is on.
    void SetCull(int mode, bool remember = true);
    void ReapplyCull();
    void SetMirror(bool on);
    void SetWrap();
    void SetClamp();
    void SetFog(float start, float end);
    void SetFogColour(std::uint32_t packedColour);
    void SetFogEnabled(bool on, bool remember = true);
    // Alpha testing: while on, pixels whose alpha is below reference (0 - 255) are not drawn (chains, fences).
    void SetAlphaTest(bool on, int reference = 128);
    void SetAmbient(std::uint32_t packedColour);
    void SetAmbient(float r, float g, float b);
    void SetLight(int slotIndex, Light* light);
    void SetMaterial(const Material& material);
    void SetTint(float r, float g, float b, float a);
    void SetTintAlpha(float a);
    void SetWireframe(bool on);

    // --- 2D layer (logical coordinates)
    void FillRect(float x, float y, float width, float height, const Colour& colour);
    void FillRect(const Rect& rect, const Colour& colour);
    void FillTriangle(float x1, float y1, float x2, float y2, float x3, float y3, const Colour& colour);
    float ToScreenX(float x) const;
    float ToScreenY(float y) const;
    Vector3 Project(const Vector3& point) const;
    // The ray through a screen pixel intersected with the ground plane y = 0 (the origin when parallel).
    Vector3 Unproject(float screenX, float screenY) const;

    // --- textures (texture.cpp)
    Texture* LoadTexture(const char* name, bool share = true);
    Texture* ReleaseTexture(Texture* texture);

    // --- settings
    void LoadSettings();
    void SaveSettings();

    // --- screenshots
    // Writes the last drawn frame as a PNG file at an on-disk path. False when the device has no pixels or
    // the file cannot be written.
    bool SaveScreenshot(const std::string& path);
    // Writes the next free "screenshot%03d.png" in the user root and returns its path ("" on failure).
    std::string SaveNumberedScreenshot();

    // --- access
    platform::GpuDevice* Device() const { return device_.get(); }
    // Names the part of the frame drawn from here on, for the frame profile (nothing while it is off).
    void BeginPass(platform::FramePass pass)
    {
        if (device_) {
            device_->BeginPass(pass);
        }
    }
    App* GetApp() const { return app; }
    // Brings stateChanges and drawCalls up to date with the device and returns drawCalls.
    int RefreshCounters();
    const std::vector<std::unique_ptr<Texture>>& Textures() const { return textures; }

    // --- fields, in the order the game has always kept them
    bool wantStencil = false;
    bool pointFilterCache = false;
    Material currentMaterial;
    App* app = nullptr;
    bool failed = false;
    bool wireframe = false;
    platform::Window* window = nullptr;
    int width = 0;
    int height = 0;
    bool fullscreen = false;
    platform::GpuCaps caps;
    platform::DisplayMode desktopMode;
    DisplayFormat backBufferFormat = DisplayFormat::R5G6B5;
    DisplayFormat format16 = DisplayFormat::R5G6B5;
    DisplayFormat format32 = DisplayFormat::R8G8B8;
    DepthFormat windowedDepthFormat = DepthFormat::Unknown;
    DepthFormat fullscreenDepthFormat = DepthFormat::Unknown;
    bool windowedDepthHasStencil = false;
    bool fullscreenDepthHasStencil = false;
    bool hasStencil = false;
    float textureQuality = 0.5f;
    bool colorMode16 = true;
    platform::Viewport viewport;
    Matrix4 world;
    Matrix4 view;
    Matrix4 projection;
    std::vector<std::unique_ptr<Texture>> textures;
    int mode = 3;
    bool alphaBlend = false;
    int addressMode = 3;
    int cullMode = 1;
    bool zWriteCache = false;
    bool zEnableCache = false;
    Light* lights[8] = {};
    std::uint32_t ambient = 0;
    bool fogEnabled = false;
    std::uint32_t fogColour = 0;
    float fogStart = 0.0f;
    float fogEnd = 0.0f;
    ViewSource* camera = nullptr;
    std::unique_ptr<Frustum> frustum;
    Matrix4 identity;
    float nearPlane = 10.0f;
    float farPlane = 5000.0f;
    float viewportX = 0.0f;
    float viewportY = 0.0f;
    float viewportWidth = 0.0f;
    float viewportHeight = 0.0f;
    bool tintOn = false;
    Colour tint{1.0f, 1.0f, 1.0f, 1.0f};
    Material* materialOverride = nullptr;
    int presentedFrames = 0;
    int stateChanges = 0;
    int drawCalls = 0;
    bool dynamicMeshes = false;
    bool mirror = false;
    bool has640x480 = false;
    bool has800x600 = false;
    bool has1024x768 = false;
    bool has1280x1024 = false;
    bool safeMode = false;
    // The "Reflections" setting: balls show a faint mirror image on shiny floors (it needs a stencil buffer).
    bool reflections = true;
    std::string optionText;
    // While resources load: images decoded ahead of the textures that will use them (not owned).
    ImagePrefetch* imagePrefetch = nullptr;
    // The view as last given, before the mirror flip (billboards face the camera with it).
    Matrix4 unmirroredView;
    Plane groundPlane;

private:
    void SetStep(const char* text);
    void ApplyAlphaBlend(bool on);
    void ApplyCull(int modeToApply);
    void ApplyProjection();
    void RebuildFrustum();
    void ReapplyAll();
    // Shows the failed reset and ends the process.
    void FailReset(ResultCode code);

    std::unique_ptr<platform::GpuDevice> device_;
    DeviceFactory deviceFactory_;
};
