// Graphics device: start-up, state caches, modes, materials, lights, fog, projection and the 2D layer.
#include "graphics/graphics.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "graphics/app_link.h"
#include "app/debug_log.h"
#include "app/gadget.h"
#include "app/settings_store.h"
#include "graphics/texture.h"
#include "math/angle_math.h"
#include "platform/image/png_writer.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/window.h"

using platform::GpuDevice;

// ------------------------------------------------------------------------------------------ colours

std::uint8_t PackChannel(float value)
{
    // Truncation toward zero, then the low 8 bits; values far outside any sane range are held at the
    // ends of the 32-bit range first so the conversion stays defined.
    double scaled = static_cast<double>(value) * 255.0;
    // The comparison is negated so that NaN, for which every comparison is false, also enters the
    // branch and becomes 0. Casting NaN or an out-of-range value to a 32-bit integer would be
    // undefined.
    if (!(scaled > -2147483648.0)) {
        scaled = std::isnan(scaled) ? 0.0 : -2147483648.0;
    }
    if (scaled > 2147483647.0) {
        scaled = 2147483647.0;
    }
    // 0.5 gives 127.5 and is cut to 127. Values outside 0 to 1 wrap instead of being held: 1.5
    // gives 382, whose low byte is 126.
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(static_cast<std::int32_t>(scaled)) & 0xFFu);
}

// Alpha takes the top byte, then red, green and blue, which is the order the device calls here
// receive. Opaque (1, 0.5, 0) packs to 0xFFFF7F00.
std::uint32_t Colour::Packed() const
{
    return (static_cast<std::uint32_t>(PackChannel(a)) << 24) | (static_cast<std::uint32_t>(PackChannel(r)) << 16) |
           (static_cast<std::uint32_t>(PackChannel(g)) << 8) | PackChannel(b);
}

// Only diffuse and ambient change; specular, emissive and the translucent flag keep their values.
void Material::SetColour(const Colour& colour)
{
    d3d.diffuse = {colour.r, colour.g, colour.b, colour.a};
    d3d.ambient = {colour.r, colour.g, colour.b, colour.a};
}

// Each material is copied into its own heap block, so pointers handed out by Get stay valid while
// the list grows and end only with Clear or the list itself.
void MaterialList::Add(const Material& material) { items_.push_back(std::make_unique<Material>(material)); }

void MaterialList::Clear() { items_.clear(); }

Material* MaterialList::Get(int index) const
{
    if (index < 0 || index >= Count()) {
        return nullptr;
    }
    return items_[static_cast<std::size_t>(index)].get();
}

// ------------------------------------------------------------------------------------------ lights

Light::Light(Graphics* owner) : graphics(owner) {}

Light::~Light()
{
    // The table must still point to this light. If another light has taken the slot since, that
    // one must not be switched off. A slot of -1 stops the test before the Graphics object is
    // touched, which matters when that object went first.
    if (graphics != nullptr && slot >= 0 && slot < 8 && graphics->lights[slot] == this) {
        if (graphics->Device() != nullptr) {
            graphics->Device()->EnableLight(slot, false);
        }
        graphics->lights[slot] = nullptr;
    }
}

void Light::SetPosition(float x, float y, float z)
{
    position = {x, y, z};
    Apply();
}

void Light::SetTarget(float x, float y, float z)
{
    target = {x, y, z};
    Apply();
}

// Sends the whole light to the device. Without a slot or a device it returns at once, so position,
// target and the other fields can be set beforehand; SetLight calls it again once the slot is
// known.
void Light::Apply()
{
    if (slot == -1 || graphics == nullptr || graphics->Device() == nullptr) {
        return;
    }
    d3dLight = platform::GpuLight{};
    d3dLight.type = type;
    d3dLight.diffuse = {diffuse.r, diffuse.g, diffuse.b, diffuse.a};
    d3dLight.specular = {specular.r, specular.g, specular.b, specular.a};
    d3dLight.ambient = {ambient.r, ambient.g, ambient.b, ambient.a};
    d3dLight.position[0] = position.x;
    d3dLight.position[1] = position.y;
    d3dLight.position[2] = position.z;
    // The direction is derived from position and target on every send, so moving either one turns
    // the light.
    const Vector3 direction = Vec3Normalize(target - position);
    d3dLight.direction[0] = direction.x;
    d3dLight.direction[1] = direction.y;
    d3dLight.direction[2] = direction.z;
    d3dLight.range = range;
    d3dLight.falloff = 1.0f;
    d3dLight.attenuation0 = 0.0f;
    // Only the linear term is set. Under the usual rule of one over the attenuation sum, the light
    // has factor 1 at distance 25 and 0.5 at distance 50.
    d3dLight.attenuation1 = 0.04f;
    d3dLight.attenuation2 = 0.0f;
    d3dLight.theta = 0.0f;
    d3dLight.phi = 0.0f;
    graphics->Device()->SetLight(slot, d3dLight);
    graphics->Device()->EnableLight(slot, enabled);
}

void Light::Enable(bool on)
{
    enabled = on;
    Apply();
}

// ------------------------------------------------------------------------------------------ formats

DepthFormat ChooseDepthFormat(bool wantStencil, int depthBits, int stencilBits)
{
    // The device offers one depth/stencil layout; each candidate of the classic list matches when the
    // layout holds at least its depth and exactly the stencil it asks for (none, or some).
    auto matches = [&](DepthFormat f) {
        // Only D24S8 looks at the stencil bits; the others go by depth alone. The upper bound on
        // D16 keeps a 24-bit layout from being taken for a 16-bit one.
        switch (f) {
        case DepthFormat::D24S8: return depthBits >= 24 && stencilBits > 0;
        case DepthFormat::D32: return depthBits >= 32;
        case DepthFormat::D16: return depthBits >= 16 && depthBits < 24;
        case DepthFormat::D24X8: return depthBits >= 24;
        case DepthFormat::Unknown: return false;
        }
        return false;
    };
    if (wantStencil && matches(DepthFormat::D24S8)) {
        return DepthFormat::D24S8;
    }
    // The order is the preference. Without a stencil wish, 24 depth bits pass over D32 and D16 and
    // end at D24X8, while 32 bits stop at D32. A stencil wish that cannot be met also falls
    // through to this list.
    for (DepthFormat f : {DepthFormat::D32, DepthFormat::D16, DepthFormat::D24X8}) {
        if (matches(f)) {
            return f;
        }
    }
    if (!wantStencil && matches(DepthFormat::D24S8)) {
        return DepthFormat::D24S8;
    }
    return DepthFormat::Unknown;
}

bool DepthFormatHasStencil(DepthFormat format) { return format == DepthFormat::D24S8; }

// Maps a mode's bit count to one fixed format. Any other count gives Unknown, whose priority of 0
// keeps it from being chosen at start-up.
DisplayFormat FormatOfDepth(int bitsPerPixel)
{
    switch (bitsPerPixel) {
    case 15: return DisplayFormat::X1R5G5B5;
    case 16: return DisplayFormat::R5G6B5;
    case 24: return DisplayFormat::R8G8B8;
    case 32: return DisplayFormat::X8R8G8B8;
    default: return DisplayFormat::Unknown;
    }
}

// The 16-bit and the larger formats use the same numbers because start-up compares them in two
// separate contests. Only the order inside each group matters.
int DisplayFormatPriority(DisplayFormat format)
{
    switch (format) {
    case DisplayFormat::R8G8B8: return 1000;
    case DisplayFormat::X8R8G8B8: return 900;
    case DisplayFormat::A8R8G8B8: return 800;
    case DisplayFormat::R5G6B5: return 1000;
    case DisplayFormat::X1R5G5B5: return 900;
    case DisplayFormat::A1R5G5B5: return 800;
    case DisplayFormat::A4R4G4B4: return 700;
    case DisplayFormat::Unknown: return 0;
    }
    return 0;
}

// These are the numeric D3DFORMAT values of Direct3D, so they must not be renumbered to follow the
// enum; Unknown is 0 there too.
int Direct3DFormatCode(DisplayFormat format)
{
    switch (format) {
    case DisplayFormat::R8G8B8: return 20;
    case DisplayFormat::A8R8G8B8: return 21;
    case DisplayFormat::X8R8G8B8: return 22;
    case DisplayFormat::R5G6B5: return 23;
    case DisplayFormat::X1R5G5B5: return 24;
    case DisplayFormat::A1R5G5B5: return 25;
    case DisplayFormat::A4R4G4B4: return 26;
    case DisplayFormat::Unknown: break;
    }
    return 0;
}

bool IsSixteenBit(DisplayFormat format)
{
    return format == DisplayFormat::R5G6B5 || format == DisplayFormat::X1R5G5B5 ||
           format == DisplayFormat::A1R5G5B5 || format == DisplayFormat::A4R4G4B4;
}

// ------------------------------------------------------------------------------------------ construction

// The start-up failure box for a machine without a usable device; the App then shows its own message.
const char* const Graphics::kDeviceErrorCaption = "Graphics Error";
const char* const Graphics::kDeviceErrorText = "Failed: no graphics device could be created";

namespace {

// Without a window there is nothing to attach a context to, so a null device of the same size
// stands in and the rest of the class runs unchanged.
std::unique_ptr<GpuDevice> DefaultDevice(platform::Window* window, int width, int height, std::string* error)
{
    if (window == nullptr) {
        return platform::CreateNullDevice(width, height);
    }
    return platform::CreateGlDevice(window->Handle(), width, height, error);
}

// Multiplies channel by channel, alpha included; SetMaterial uses it to lay the tint over each
// material colour.
platform::ColourValue Times(const platform::ColourValue& c, const Colour& t)
{
    return {c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a};
}

}  // namespace

// No device exists until Initialize calls the factory set here. Until then the setters only store
// their values, and calls that need the device return early.
Graphics::Graphics(App* owner, bool wantStencilBuffer)
    : wantStencil(wantStencilBuffer), app(owner), frustum(std::make_unique<Frustum>()), deviceFactory_(DefaultDevice)
{
}

// Settings are written first, while the app link is still in use. This also happens after a failed
// start, with whatever values are in memory.
Graphics::~Graphics()
{
    SaveSettings();
    for (Light*& light : lights) {
        if (light != nullptr) {
            // Lights are not owned here and may live longer than this object. With slot -1 their
            // Apply and destructor return before they reach back into it.
            light->slot = -1;
            light = nullptr;
        }
    }
    // Textures hold device textures, so they are dropped before the device that made them.
    textures.clear();
    device_.reset();
}

void Graphics::SetStep(const char* text)
{
    app_link::SetStep(app, text);
}

void Graphics::SetCamera(ViewSource* source)
{
    camera = source;
    // The matrix is taken once, at this call. A source that moves afterwards shows only when its
    // matrix is set again.
    if (source != nullptr) {
        SetView(source->ViewMatrix());
    }
}

void Graphics::SetOptionText(const char* text) { optionText = text != nullptr ? text : ""; }

// ------------------------------------------------------------------------------------------ start-up

void Graphics::Initialize(platform::Window* windowHandle, int targetWidth, int targetHeight, bool fullscreenMode)
{
    SetStep("Graphics::Initialize(1)");
    window = windowHandle;
    width = targetWidth;
    height = targetHeight;
    fullscreen = fullscreenMode;
    presentedFrames = 0;
    stateChanges = 0;
    drawCalls = 0;

    SetStep("Graphics::Initialize(2)");
    // Settings come before the device because the colour mode, safe mode and texture quality read
    // here steer the later steps.
    LoadSettings();

    // The device stands for the classic runtime object: without a usable context there is nothing to
    // enumerate or create, and start-up stops here.
    SetStep("Graphics::Initialize(3)");
    std::string error;
    // An empty factory counts as a failed one, so both cases reach the same message and set the
    // failed flag.
    device_ = deviceFactory_ ? deviceFactory_(window, width, height, &error) : nullptr;
    if (!device_) {
        gDebugLog.Log("Graphics device unavailable: %s", error.c_str());
        platform::ShowMessageBox(kDeviceErrorCaption, kDeviceErrorText);
        failed = true;
        return;
    }

    SetStep("Graphics::Initialize(4)");
    desktopMode = device_->DesktopMode();

    // Steps 5-8: every display mode the adapter offers; the sizes the options menu lists, and the best
    // format of each colour-depth class (the first mode of the highest priority wins).
    SetStep("Graphics::Initialize(5)");
    const std::vector<platform::DisplayMode> modes = device_->DisplayModes();
    SetStep("Graphics::Initialize(6)");
    int best16 = 0;
    int best32 = 0;
    for (const platform::DisplayMode& displayMode : modes) {
        SetStep("Graphics::Initialize(7)");
        // The flags are only ever switched on, so modes listed several times, for example with
        // different refresh rates or depths, do no harm.
        has640x480 |= displayMode.width == 640 && displayMode.height == 480;
        has800x600 |= displayMode.width == 800 && displayMode.height == 600;
        has1024x768 |= displayMode.width == 1024 && displayMode.height == 768;
        has1280x1024 |= displayMode.width == 1280 && displayMode.height == 1024;
        const DisplayFormat format = FormatOfDepth(displayMode.bitsPerPixel);
        const int priority = DisplayFormatPriority(format);
        if (IsSixteenBit(format)) {
            // The strict comparison keeps the first format among equals and shuts out priority 0.
            // With 15-bit and 16-bit modes present, R5G6B5 wins with 1000 over 900; with 24 and 32
            // bits, R8G8B8 wins in the same way.
            if (priority > best16) {
                best16 = priority;
                format16 = format;
            }
        } else if (priority > best32) {
            best32 = priority;
            format32 = format;
        }
    }
    SetStep("Graphics::Initialize(8)");

    SetStep("Graphics::Initialize(9)");
    backBufferFormat = colorMode16 ? format16 : format32;
    SetStep("Graphics::Initialize(10)");

    // Steps 11-16: the windowed and the full-screen set, each with its depth format. The device offers one
    // depth/stencil layout for both.
    SetStep("Graphics::Initialize(11)");
    caps = device_->Caps();
    SetStep("Graphics::Initialize(12)");
    windowedDepthFormat = ChooseDepthFormat(wantStencil, caps.depthBits, caps.stencilBits);
    windowedDepthHasStencil = DepthFormatHasStencil(windowedDepthFormat);
    SetStep("Graphics::Initialize(13)");
    SetStep("Graphics::Initialize(14)");
    fullscreenDepthFormat = ChooseDepthFormat(wantStencil, caps.depthBits, caps.stencilBits);
    fullscreenDepthHasStencil = DepthFormatHasStencil(fullscreenDepthFormat);
    SetStep("Graphics::Initialize(15)");
    SetStep("Graphics::Initialize(16)");

    SetStep("Graphics::Initialize(17)");
    // Clear and both mode switches read this flag, so it must be settled before Defaults runs.
    hasStencil = fullscreen ? fullscreenDepthHasStencil : windowedDepthHasStencil;

    // Steps 18-19: the device is made for the window at step 3; here its target takes the game size.
    SetStep("Graphics::Initialize(18)");
    if (device_->TargetWidth() != width || device_->TargetHeight() != height) {
        SetStep("Graphics::Initialize(19)");
        if (!device_->ResizeTarget(width, height)) {
            char name[256];
            platform::ShowMessageBox("Graphics::Initialize", GetResultName(result::kNotAvailable, name, sizeof name));
            failed = true;
            return;
        }
    }

    SetStep("Graphics::Initialize(20)");
    device_->Clear(platform::ClearTarget | platform::ClearDepth, 0xFF000000u);

    SetStep("Graphics::Initialize(21)");
    // The capabilities are read again because the target may have been resized since the first
    // query; fog setup relies on this copy.
    caps = device_->Caps();

    SetStep("Graphics::Initialize(22)");
    // The split sets the viewport size, from which the projection takes its aspect ratio, so it
    // comes before the near and far planes.
    SetSplit(0, 0);

    SetStep("Graphics::Initialize(23)");
    SetNearFar(10.0f, 5000.0f);

    SetStep("Graphics::Initialize(24)");
    // The three points all have y = 0, so this is the horizontal plane on which Unproject looks
    // for its hit.
    groundPlane = PlaneFromPoints(Vector3(0, 0, 0), Vector3(0, 0, 1), Vector3(1, 0, 0));

    SetStep("Graphics::Initialize(25)");
    Defaults();

    SetStep("Graphics::Initialize(26)");
    // Maps the quality range 0 to 1 onto a bias from -2 to +2; 0.5 leaves the mip choice neutral.
    device_->SetMipLodBias(textureQuality * 4.0f - 2.0f);

    SetStep("Graphics::Initialize(27)");
}

// Brings the device and the cached copies of its state to one known start. The setters skip device
// calls when a cache already matches, so a state set directly here must have its cache set with
// it.
void Graphics::Defaults()
{
    SetStep("Graphics::Defaults(1)");
    if (!device_) {
        return;
    }
    // Dithering, Gouraud shading and clipping are always on in the device; the internal flag of step 2
    // has no counterpart here.
    GpuDevice& d = *device_;
    SetStep("Graphics::Defaults(2)");
    SetStep("Graphics::Defaults(3)");
    mirror = false;
    ReapplyCull();
    SetStep("Graphics::Defaults(4)");
    d.SetFillMode(platform::FillMode::Solid);
    wireframe = false;
    SetStep("Graphics::Defaults(5)");
    d.SetMipLodBias(textureQuality * 4.0f - 2.0f);
    SetStep("Graphics::Defaults(6)");
    d.SetMaterialSources(platform::MaterialSource::VertexColour, platform::MaterialSource::Material,
                         platform::MaterialSource::Material, platform::MaterialSource::Material);
    SetStep("Graphics::Defaults(7)");
    d.SetCullMode(mirror ? platform::CullMode::Clockwise : platform::CullMode::CounterClockwise);
    cullMode = 3;
    SetStep("Graphics::Defaults(8)");
    d.SetTextureFilters(platform::TextureFilter::Linear, platform::TextureFilter::Linear);
    pointFilterCache = false;
    SetStep("Graphics::Defaults(9)");
    d.SetBlendFactors(platform::BlendFactor::SourceAlpha, platform::BlendFactor::InverseSourceAlpha);
    SetStep("Graphics::Defaults(10)");
    // The value -1 is neither 2D nor 3D, so Set3D further down runs its whole setup even if 3D was
    // already active.
    mode = -1;
    // A leftover override or tint would change every later material, so both are dropped here.
    materialOverride = nullptr;
    tintOn = false;
    SetStep("Graphics::Defaults(11)");
    // Blending is switched off before Set3D, because Set3D sends the cached blend state to the
    // device again.
    if (alphaBlend) {
        alphaBlend = false;
        d.SetAlphaBlend(false);
        d.SetAlphaOp(platform::AlphaOp::SelectTexture);
    }
    SetStep("Graphics::Defaults(12)");
    Set3D();
    SetStep("Graphics::Defaults(13)");
    viewport = d.GetViewport();
    SetStep("Graphics::Defaults(14)");
    SetWrap();
    SetStep("Graphics::Defaults(15)");
    SetStep("Graphics::Defaults(16)");
    // A null matrix means identity, so the world transform does not survive this call. View and
    // projection stay as they are.
    SetWorldTransform(nullptr);
    SetStep("Graphics::Defaults(17)");
    d.SetDepthTest(true);
    zEnableCache = true;
    SetStep("Graphics::Defaults(18)");
    d.SetDepthWrite(true);
    zWriteCache = true;
    SetStep("Graphics::Defaults(19)");
    d.SetAlphaBlend(false);
    alphaBlend = false;
    d.SetAlphaOp(platform::AlphaOp::SelectTexture);
    SetStep("Graphics::Defaults(ok)");
}

// ------------------------------------------------------------------------------------------ reset

void Graphics::FailReset(ResultCode code)
{
    // A failed reset leaves nothing to draw with: the program ends, with a failure exit code like every
    // other start-up or device failure of the frame.
    char name[256];
    platform::ShowMessageBox("Graphics::Reset", GetResultName(code, name, sizeof name));
    app_link::EndProcess(app, 1);
}

// Adopts a new window size or screen mode on the existing device. Each failure reports and ends
// the program through FailReset, and the returns keep the remaining steps from running on a target
// that is not ready.
void Graphics::Reset(platform::Window* windowHandle, int targetWidth, int targetHeight, bool fullscreenMode)
{
    window = windowHandle;
    width = targetWidth;
    height = targetHeight;
    fullscreen = fullscreenMode;
    if (!device_) {
        FailReset(result::kInvalidCall);
        return;
    }
    // The stencil flag follows the new mode before ReapplyAll, which hands it to the device
    // through Set3D.
    hasStencil = fullscreen ? fullscreenDepthHasStencil : windowedDepthHasStencil;
    if (!device_->ResizeTarget(width, height)) {
        FailReset(result::kNotAvailable);
        return;
    }
    SetSplit(0, 0);
    ReapplyAll();
}

void Graphics::Restore()
{
    if (device_) {
        ReapplyAll();
    }
}

// Sends all state kept on this side to the device again, for a new target or after a failed
// present. It does not test the device pointer; its callers do that.
void Graphics::ReapplyAll()
{
    // Defaults comes first because it overwrites broad state; the transforms, lights and fog that
    // follow put the stored values on top.
    Defaults();
    device_->SetTransform(platform::TransformKind::World, world.Data());
    device_->SetTransform(platform::TransformKind::View, view.Data());
    device_->SetTransform(platform::TransformKind::Projection, projection.Data());
    // Each light sends itself to the slot it still holds, so the slot table needs no change.
    for (Light* light : lights) {
        if (light != nullptr) {
            light->Apply();
        }
    }
    device_->SetAmbient(ambient);
    SetFogEnabled(fogEnabled);
    SetFog(fogStart, fogEnd);
    SetFogColour(fogColour);
    // The app is told last, when the device already has its full state back.
    app_link::DeviceRestored(app);
}

// ------------------------------------------------------------------------------------------ frame

void Graphics::BeginScene()
{
    stateChanges = 0;
    drawCalls = 0;
    if (device_) {
        device_->BeginScene();
    }
}

void Graphics::Clear(std::uint32_t packedColour)
{
    if (!device_) {
        return;
    }
    std::uint32_t flags = platform::ClearTarget | platform::ClearDepth;
    // The stencil is cleared only when the chosen depth format has one.
    if (hasStencil) {
        flags |= platform::ClearStencil;
    }
    device_->Clear(flags, packedColour, 1.0f, 0);
}

void Graphics::Clear(float r, float g, float b) { Clear(Colour(r, g, b, 255.0f).Packed()); }

void Graphics::ClearToFogColour() { Clear(fogColour); }

void Graphics::EndScene()
{
    if (device_) {
        device_->EndScene();
        // The counters are copied after the scene has ended, so they cover all of its draws.
        RefreshCounters();
    }
}

void Graphics::Present(bool /*whole*/)
{
    if (device_ && !device_->Present()) {
        // A device that cannot present has lost its state: rebuild it at once; the outcome is not examined.
        ReapplyAll();
    }
    // The frame number advances even when presenting failed or no device exists, so it counts
    // calls, not pictures shown.
    presentedFrames++;
}

// Without a device the last stored numbers stay and the stored draw count is returned.
int Graphics::RefreshCounters()
{
    if (device_) {
        const platform::GpuCounters counters = device_->FrameCounters();
        stateChanges = static_cast<int>(counters.stateChanges);
        drawCalls = static_cast<int>(counters.drawCalls);
    }
    return drawCalls;
}

// ------------------------------------------------------------------------------------------ transforms

void Graphics::RebuildFrustum() { frustum->Build(world, view, projection); }

void Graphics::SetWorldTransform(const Matrix4* matrix)
{
    world = matrix != nullptr ? *matrix : identity;
    if (device_) {
        device_->SetTransform(platform::TransformKind::World, world.Data());
    }
    // The frustum is built from world, view and projection together, so a change to any of the
    // three has to rebuild it, as the setters here do.
    RebuildFrustum();
}

void Graphics::SetView(const Matrix4& matrix)
{
    // The unflipped matrix is kept apart so that SetMirror can start from it each time; flipping
    // the current view instead would depend on how often it had been done.
    unmirroredView = matrix;
    view = matrix;
    if (mirror) {
        for (auto& row : view.m) {
            // Negating the first column flips x in view space. That also reverses the winding of
            // every triangle, which is why ApplyCull swaps its two directions while mirrored.
            row[0] = -row[0];
        }
    }
    if (device_) {
        device_->SetTransform(platform::TransformKind::View, view.Data());
    }
    RebuildFrustum();
}

void Graphics::ApplyProjection()
{
    // An empty viewport gets aspect 1 instead of a division by zero. Half of an 800 x 600 screen,
    // split left and right, has 400 / 600, about 0.67.
    const float aspect = viewportHeight > 0.0f ? viewportWidth / viewportHeight : 1.0f;
    // Vertical field of view of 45 degrees: y scale cot(pi / 8).
    projection = MatrixPerspectiveFovLH(3.14159265358979f / 4.0f, aspect, nearPlane, farPlane);
    if (device_) {
        device_->SetTransform(platform::TransformKind::Projection, projection.Data());
    }
    RebuildFrustum();
}

void Graphics::SetNearFar(float nearDistance, float farDistance)
{
    nearPlane = nearDistance;
    farPlane = farDistance;
    ApplyProjection();
}

void Graphics::NearFarUp() { SetNearFar(nearPlane + 0.1f, farPlane + 0.1f); }

void Graphics::NearFarDown() { SetNearFar(nearPlane - 0.1f, farPlane - 0.1f); }

// Zero in a direction keeps the full extent, a positive value takes the right or lower half, and a
// negative one the left or upper half. On a screen 800 wide, horizontal = 1 gives x = 400 and
// width 400.
void Graphics::SetSplit(int horizontal, int vertical)
{
    const int screenWidth = app_link::ScreenWidth(app, width);
    const int screenHeight = app_link::ScreenHeight(app, height);
    int x = 0;
    int y = 0;
    int w = screenWidth;
    int h = screenHeight;
    if (horizontal != 0) {
        w = screenWidth / 2;
        x = horizontal > 0 ? screenWidth / 2 : 0;
    }
    if (vertical != 0) {
        h = screenHeight / 2;
        y = vertical > 0 ? screenHeight / 2 : 0;
    }
    viewportX = static_cast<float>(x);
    viewportY = static_cast<float>(y);
    viewportWidth = static_cast<float>(w);
    viewportHeight = static_cast<float>(h);
    // The projection reads the viewport size stored just above, so this call must follow those
    // assignments.
    ApplyProjection();
    viewport.x = x;
    viewport.y = y;
    viewport.width = w;
    viewport.height = h;
    if (device_) {
        device_->SetViewport(viewport);
    }
    // Every change of split also puts the world transform back to identity, so callers set their
    // own matrix afterwards.
    SetWorldTransform(nullptr);
}

// ------------------------------------------------------------------------------------------ modes

void Graphics::ApplyAlphaBlend(bool on)
{
    // The cache is written first-hand here, so SetMaterial can compare against it and skip the
    // call when nothing changes.
    alphaBlend = on;
    device_->SetAlphaBlend(on);
    device_->SetAlphaOp(on ? platform::AlphaOp::Modulate : platform::AlphaOp::SelectTexture);
}

void Graphics::Set3D()
{
    if (!device_) {
        return;
    }
    // The depth test is checked on every call, outside the mode test below, so it comes back on
    // even when 3D mode is already active.
    if (!zEnableCache) {
        device_->SetDepthTest(true);
        zEnableCache = true;
    }
    // The full setup is sent only on a real change of mode, which makes repeated calls before each
    // draw cheap.
    if (mode != 1) {
        mode = 1;
        device_->SetVertexFormat(platform::VertexFormat::PositionNormalTex);
        ApplyCull(cullMode);
        device_->SetSpecular(true);
        device_->SetDepthTest(true);
        device_->SetLighting(true);
        ApplyAlphaBlend(alphaBlend);
        device_->SetFogEnabled(fogEnabled);
        // With Always and Replace, each 3D pixel that passes the depth test writes the current
        // stencil reference. SetMaterial sets that reference to 1 for marked materials and 0 for
        // the others, so later drawing can tell them apart.
        device_->SetStencilTest(hasStencil);
        device_->SetStencilFunc(platform::CompareFunc::Always);
        device_->SetStencilPass(platform::StencilOp::Replace);
    }
}

void Graphics::Set2D(bool depthTest)
{
    if (!device_) {
        return;
    }
    // Depth testing is the caller's choice in 2D and may differ between calls, so it is compared
    // separately from the mode.
    if (zEnableCache != depthTest) {
        device_->SetDepthTest(depthTest);
        zEnableCache = depthTest;
    }
    if (mode != 0) {
        mode = 0;
        device_->SetVertexFormat(platform::VertexFormat::ScreenDiffuseTex);
        // Culling and fog are switched off on the device only. The stored cullMode and fogEnabled
        // stay, and the next Set3D sends them again.
        device_->SetCullMode(platform::CullMode::None);
        device_->SetSpecular(false);
        device_->SetLighting(false);
        ApplyAlphaBlend(alphaBlend);
        device_->SetFogEnabled(false);
        device_->SetStencilTest(hasStencil);
    }
}

// Mode 2 culls clockwise and 3 counter-clockwise; any other number means no culling. While
// mirrored, 2 and 3 change places because the flipped view reverses the winding. The stored mode
// is left alone.
void Graphics::ApplyCull(int modeToApply)
{
    if (!device_) {
        return;
    }
    int effective = modeToApply;
    if (mirror && effective == 2) {
        effective = 3;
    } else if (mirror && effective == 3) {
        effective = 2;
    }
    switch (effective) {
    case 2: device_->SetCullMode(platform::CullMode::Clockwise); break;
    case 3: device_->SetCullMode(platform::CullMode::CounterClockwise); break;
    default: device_->SetCullMode(platform::CullMode::None); break;
    }
}

void Graphics::SetCull(int modeToSet, bool remember)
{
    ApplyCull(modeToSet);
    // Without remember the change lasts only until the stored mode is applied again, which suits a
    // single draw such as text in the scene.
    if (remember) {
        cullMode = modeToSet;
    }
}

void Graphics::ReapplyCull() { ApplyCull(cullMode); }

// The flag has to change first: both the view and the cull mode are worked out from it. Doing only
// one of them would show the back faces.
void Graphics::SetMirror(bool on)
{
    mirror = on;
    SetView(unmirroredView);
    ReapplyCull();
}

void Graphics::SetWrap()
{
    // The address mode is cached as 0 for wrap and 2 for clamp, and the cache changes only when
    // the device has really been told.
    if (addressMode != 0 && device_) {
        device_->SetTextureAddress(platform::TextureAddress::Wrap, platform::TextureAddress::Wrap);
        addressMode = 0;
    }
}

void Graphics::SetClamp()
{
    if (addressMode != 2 && device_) {
        device_->SetTextureAddress(platform::TextureAddress::Clamp, platform::TextureAddress::Clamp);
        addressMode = 2;
    }
}

void Graphics::SetWireframe(bool on)
{
    wireframe = on;
    if (device_) {
        device_->SetFillMode(on ? platform::FillMode::Wireframe : platform::FillMode::Solid);
    }
}

// ------------------------------------------------------------------------------------------ fog, ambient, lights

void Graphics::SetFog(float start, float end)
{
    // The distances are stored even without a device, so ReapplyAll can send them later.
    fogStart = start;
    fogEnd = end;
    if (!device_) {
        return;
    }
    // Table (per-pixel) fog when offered and not in safe mode; eye-distance fog takes the distances as they
    // are, depth-buffer fog needs them normalised between the planes. Otherwise vertex fog, unchanged.
    if (caps.tableFog && !safeMode) {
        if (caps.eyeDistanceFog) {
            device_->SetFogRange(start, end);
        } else {
            const float span = farPlane - nearPlane;
            // With planes at 10 and 5000, a start of 1000 becomes 990 / 4990, about 0.198. The
            // planes are read at this moment, so they have to be set before the fog.
            device_->SetFogRange((start - nearPlane) / span, (end - nearPlane) / span);
        }
    } else if (caps.vertexFog) {
        device_->SetFogRange(start, end);
    }
}

void Graphics::SetFogColour(std::uint32_t packedColour)
{
    fogColour = packedColour;
    if (device_) {
        device_->SetFogColour(packedColour);
    }
}

void Graphics::SetFogEnabled(bool on, bool remember)
{
    if (device_) {
        device_->SetFogEnabled(on);
    }
    // Without remember only the device changes, and the stored setting returns with the next
    // switch into 3D mode.
    if (remember) {
        fogEnabled = on;
    }
}

void Graphics::SetAmbient(std::uint32_t packedColour)
{
    ambient = packedColour;
    if (device_) {
        device_->SetAmbient(packedColour);
    }
}

void Graphics::SetAmbient(float r, float g, float b) { SetAmbient(Colour(r, g, b, 255.0f).Packed()); }

// Puts a light into one of eight slots, or empties the slot when the light is null. Slots outside
// 0 to 7 are ignored. The table holds plain pointers and does not take ownership; a light removes
// itself when it is destroyed.
void Graphics::SetLight(int slotIndex, Light* light)
{
    if (slotIndex < 0 || slotIndex >= 8) {
        return;
    }
    if (light == nullptr) {
        if (lights[slotIndex] != nullptr) {
            // The removed light is marked as having no slot, so its later changes no longer reach
            // the device.
            lights[slotIndex]->slot = -1;
        }
        lights[slotIndex] = nullptr;
        if (device_) {
            device_->EnableLight(slotIndex, false);
        }
        return;
    }
    light->graphics = this;
    // The slot is set before Apply, which does nothing while it is -1.
    light->slot = slotIndex;
    light->Apply();
    lights[slotIndex] = light;
}

// ------------------------------------------------------------------------------------------ material

void Graphics::SetTint(float r, float g, float b, float a)
{
    // The tint stays on for every following material until the flag is cleared, as DrawText3D does
    // after its last glyph.
    tintOn = true;
    tint = Colour(r, g, b, a);
}

void Graphics::SetTintAlpha(float a) { SetTint(1.0f, 1.0f, 1.0f, a); }

// Works out the material really used, sends it to the device, and keeps the result. The override
// replaces the request first and the tint is applied after that, so overridden materials are
// tinted too.
void Graphics::SetMaterial(const Material& requested)
{
    if (!device_) {
        return;
    }
    // A copy is changed, so neither the caller's material nor the override picks up the tint.
    Material material = materialOverride != nullptr ? *materialOverride : requested;
    if (tintOn) {
        material.d3d.diffuse = Times(material.d3d.diffuse, tint);
        material.d3d.ambient = Times(material.d3d.ambient, tint);
        material.d3d.specular = Times(material.d3d.specular, tint);
        material.d3d.emissive = Times(material.d3d.emissive, tint);
        // Translucency is decided anew from the tinted alpha: an opaque material under a tint
        // alpha of 0.5 ends at 0.5 and is blended. An alpha of exactly 1 switches the flag off.
        material.translucent = material.d3d.diffuse.a != 1.0f;
    }
    Texture* texture = material.texture;
    if (texture != nullptr && texture->d3dTexture != nullptr) {
        // Either a texture with alpha or a translucent material is enough to need blending; the
        // device call is made only when that differs from the cached state.
        const bool wantBlend = texture->hasAlpha || material.translucent;
        if (wantBlend != alphaBlend) {
            ApplyAlphaBlend(wantBlend);
        }
        device_->SetTexture(texture->d3dTexture.get());
        if (texture->pointFilter != pointFilterCache) {
            const auto filter = texture->pointFilter ? platform::TextureFilter::Point : platform::TextureFilter::Linear;
            device_->SetTextureFilters(filter, filter);
            pointFilterCache = texture->pointFilter;
        }
        device_->SetMipFilter(texture->hasMips ? platform::MipFilter::Linear : platform::MipFilter::None);
    } else {
        // A texture whose image failed to load draws untextured.
        device_->SetMipFilter(platform::MipFilter::None);
        if (material.translucent != alphaBlend) {
            ApplyAlphaBlend(material.translucent);
        }
        device_->SetTexture(nullptr);
    }
    device_->SetMaterial(material.d3d);
    // This reference is what the stencil setup of 3D mode writes for each pixel of the draw.
    device_->SetStencilRef(material.stencilMark ? 1 : 0);
    // The stored material already includes override and tint, so it can differ from the one
    // requested.
    currentMaterial = material;
}

// ------------------------------------------------------------------------------------------ 2D layer

float Graphics::ToScreenX(float x) const
{
    // Scales from logical to screen pixels, then adds the viewport's corner: x = 100 at scale 1.5
    // in a viewport starting at 400 gives 550.
    return x * app_link::ScaleX(app) + viewportX;
}

float Graphics::ToScreenY(float y) const
{
    return y * app_link::ScaleY(app) + viewportY;
}

void Graphics::FillRect(float x, float y, float w, float h, const Colour& colour)
{
    // A fully transparent fill would show nothing, so it leaves before any state is changed.
    if (colour.a == 0.0f || !device_) {
        return;
    }
    const float sx = app_link::ScaleX(app);
    const float sy = app_link::ScaleY(app);
    const std::uint32_t packed = colour.Packed();
    // The strip order is top-left, top-right, bottom-left, bottom-right, which makes two triangles
    // sharing the middle edge.
    const platform::VertexScreenDiffuseTex corners[4] = {
        {x * sx, y * sy, 1.0f, 1.0f, packed, 0.0f, 0.0f},
        {(x + w) * sx, y * sy, 1.0f, 1.0f, packed, 0.0f, 0.0f},
        {x * sx, (y + h) * sy, 1.0f, 1.0f, packed, 0.0f, 0.0f},
        {(x + w) * sx, (y + h) * sy, 1.0f, 1.0f, packed, 0.0f, 0.0f},
    };
    Set2D(false);
    // The colour itself is in the vertices. This plain material carries no texture and only tells
    // SetMaterial whether to blend.
    Material material;
    material.translucent = colour.a != 1.0f;
    SetMaterial(material);
    device_->DrawPrimitiveFromMemory(platform::PrimitiveType::TriangleStrip, 2, corners, sizeof corners[0]);
}

void Graphics::FillRect(const Rect& rect, const Colour& colour)
{
    FillRect(rect.x, rect.y, rect.width, rect.height, colour);
}

void Graphics::FillTriangle(float x1, float y1, float x2, float y2, float x3, float y3, const Colour& colour)
{
    if (colour.a == 0.0f || !device_) {
        return;
    }
    const float sx = app_link::ScaleX(app);
    const float sy = app_link::ScaleY(app);
    const std::uint32_t packed = colour.Packed();
    const platform::VertexScreenDiffuseTex corners[3] = {
        {x1 * sx, y1 * sy, 1.0f, 1.0f, packed, 0.0f, 0.0f},
        {x2 * sx, y2 * sy, 1.0f, 1.0f, packed, 0.0f, 0.0f},
        {x3 * sx, y3 * sy, 1.0f, 1.0f, packed, 0.0f, 0.0f},
    };
    Set2D(false);
    Material material;
    material.translucent = colour.a != 1.0f;
    SetMaterial(material);
    device_->SetCullMode(platform::CullMode::None);
    device_->DrawPrimitiveFromMemory(platform::PrimitiveType::TriangleList, 1, corners, sizeof corners[0]);
    // 2D mode draws without culling; the stored mode returns with the next Set3D.
    if (mode != 0) {
        ReapplyCull();
    }
}

// Uses the transforms as they are now, the world matrix included. A point already in world space
// needs the world transform at identity.
Vector3 Graphics::Project(const Vector3& point) const
{
    const ScreenViewport screen{viewport.x, viewport.y, viewport.width, viewport.height, viewport.minZ, viewport.maxZ};
    return Vec3Project(point, screen, &projection, &view, &world);
}

Vector3 Graphics::Unproject(float screenX, float screenY) const
{
    const ScreenViewport screen{viewport.x, viewport.y, viewport.width, viewport.height, viewport.minZ, viewport.maxZ};
    // The same screen point is taken back at depth 0 and depth 1, which gives a line through the
    // scene under that pixel; the line is then cut with the ground plane.
    const std::optional<Vector3> nearPoint =
        Vec3Unproject(Vector3(screenX, screenY, 0.0f), screen, &projection, &view, &world);
    const std::optional<Vector3> farPoint =
        Vec3Unproject(Vector3(screenX, screenY, 1.0f), screen, &projection, &view, &world);
    if (!nearPoint || !farPoint) {
        return Vector3();
    }
    // A line that does not meet the plane gives the zero vector, as a failed unprojection does, so
    // this result looks the same as a hit at the origin.
    return PlaneIntersectLine(groundPlane, *nearPoint, *farPoint).value_or(Vector3());
}

void Graphics::SetAlphaTest(bool on, int reference)
{
    if (!device_) {
        return;
    }
    if (on) {
        // The reference is held to the range of one byte, so 300 becomes 255. Switching the test
        // off leaves the last reference in place.
        device_->SetAlphaRef(static_cast<std::uint8_t>(std::clamp(reference, 0, 255)));
    }
    device_->SetAlphaTest(on);
}

// ------------------------------------------------------------------------------------------ settings

void Graphics::LoadSettings()
{
    SettingsStore* settings = app_link::Settings(app);
    if (settings == nullptr) {
        return;
    }
    SettingsStore& store = *settings;
    store.Open();
    // Each entry is read only when it exists, and the current value is also the fallback, so a
    // first run keeps the built-in defaults.
    if (store.Exists("Texture Quality")) {
        textureQuality = store.ReadFloatInRange("Texture Quality", textureQuality, 0.0f, 1.0f);
    }
    if (store.Exists("ColorMode")) {
        colorMode16 = store.ReadBool("ColorMode", colorMode16);
    }
    if (store.Exists("SafeMode")) {
        safeMode = store.ReadBool("SafeMode", safeMode);
    }
    if (store.Exists("Reflections")) {
        reflections = store.ReadBool("Reflections", reflections);
    }
    store.Close();
}

// Writes the same four entries that LoadSettings reads; a name changed in one place must change in
// the other. Without a settings store it does nothing.
void Graphics::SaveSettings()
{
    SettingsStore* settings = app_link::Settings(app);
    if (settings == nullptr) {
        return;
    }
    SettingsStore& store = *settings;
    store.Open();
    store.WriteFloat("Texture Quality", textureQuality);
    store.WriteBool("ColorMode", colorMode16);
    store.WriteBool("SafeMode", safeMode);
    store.WriteBool("Reflections", reflections);
    store.Close();
}

// ------------------------------------------------------------------------------------------ screenshots

bool Graphics::SaveScreenshot(const std::string& path)
{
    if (!device_) {
        return false;
    }
    std::vector<std::uint8_t> rgba;
    int frameWidth = 0;
    int frameHeight = 0;
    // The pixels come from the device together with their size, so the picture has the frame's
    // real dimensions and not the requested ones.
    if (!device_->ReadFrame(rgba, frameWidth, frameHeight)) {
        return false;
    }
    return platform::WritePng(path, frameWidth, frameHeight, rgba.data(), false);
}

std::string Graphics::SaveNumberedScreenshot()
{
    // Tries the numbers 000 to 999 and takes the first name that does not resolve in the user
    // folder, so earlier pictures are kept. When all are used, the result is an empty string.
    for (int number = 0; number < 1000; ++number) {
        char name[32];
        std::snprintf(name, sizeof name, "screenshot%03d.png", number);
        if (!platform::ResolveUnder(platform::GetRoots().user, name).empty()) {
            continue;
        }
        const std::string path = platform::ResolveWrite(name);
        // A failed write ends the search at once, since it is not a matter of the number being
        // taken.
        if (path.empty() || !SaveScreenshot(path)) {
            return "";
        }
        gDebugLog.Log("Screenshot: %s", path.c_str());
        return path;
    }
    return "";
}

AppDisplayFacts Graphics::DisplayFacts() const
{
    AppDisplayFacts facts;
    facts.present = device_ != nullptr;
    // Full screen reports the chosen back buffer format, a window the format of the desktop: a
    // 32-bit desktop maps to X8R8G8B8 and gives 22.
    facts.formatCode = Direct3DFormatCode(fullscreen ? backBufferFormat : FormatOfDepth(desktopMode.bitsPerPixel));
    facts.colorMode16 = colorMode16;
    facts.safeMode = safeMode;
    return facts;
}
