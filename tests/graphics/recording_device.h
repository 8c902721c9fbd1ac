// A GPU device for tests: forwards everything to a real device (null by default) and records every draw
// from memory with its vertices and the state it was drawn with, so tests can check positions, colours,
// texture coordinates and states exactly without reading pixels.
#pragma once

#include <cstring>
#include <memory>
#include <vector>

#include "platform/gpu/gpu_device.h"

// A snapshot of one draw, copied so that later state changes do not alter it. At most one of the
// two vertex lists is filled, depending on the vertex size.
struct RecordedDraw {
    platform::PrimitiveType type;
    // Counts primitives, not vertices: a single triangle is 1 here and has three entries in its
    // vertex list.
    std::size_t primitives;
    // Taken from the device state at the time of the draw. The vertex list is chosen by stride and
    // not by this value.
    platform::VertexFormat format;
    std::vector<platform::VertexScreenDiffuseTex> screen;  // ScreenDiffuseTex draws
    std::vector<platform::VertexPositionNormalTex> world;  // PositionNormalTex draws
    platform::RenderState state;
    // Not owned, so it is good for comparing but must not be followed once the texture has been
    // destroyed.
    platform::GpuTexture* texture;
    platform::GpuMaterial material;
};

// A wrapper that leaves all device state in the inner device and answers queries from there. Only
// SetMaterial and DrawPrimitiveFromMemory do more than forward. A virtual method added to
// GpuDevice needs a forwarder here too, or the call would not reach the inner device.
class RecordingDevice : public platform::GpuDevice {
public:
    // Takes ownership of the inner device, which must not be null, as the methods use it without
    // checking.
    explicit RecordingDevice(std::unique_ptr<platform::GpuDevice> inner) : inner_(std::move(inner)) {}

    // Grows for the whole life of the device; neither BeginScene nor Present empties it. A test
    // that wants the draws of one step must clear it or look at the last entry. References to
    // elements may break when another draw is added.
    std::vector<RecordedDraw> draws;
    // Kept here because the interface has a getter for the current texture but none for the
    // material.
    platform::GpuMaterial lastMaterial;

    void BeginScene() override { inner_->BeginScene(); }
    void EndScene() override { inner_->EndScene(); }
    void Clear(std::uint32_t f, std::uint32_t c, float d, std::uint8_t s) override { inner_->Clear(f, c, d, s); }
    bool Present() override { return inner_->Present(); }
    bool ResizeTarget(int w, int h) override { return inner_->ResizeTarget(w, h); }
    int TargetWidth() const override { return inner_->TargetWidth(); }
    int TargetHeight() const override { return inner_->TargetHeight(); }
    bool ReadFrame(std::vector<std::uint8_t>& rgba, int& w, int& h) override { return inner_->ReadFrame(rgba, w, h); }
    void SetTransform(platform::TransformKind k, const float* m) override { inner_->SetTransform(k, m); }
    void GetTransform(platform::TransformKind k, float* m) const override { inner_->GetTransform(k, m); }
    void SetViewport(const platform::Viewport& v) override { inner_->SetViewport(v); }
    platform::Viewport GetViewport() const override { return inner_->GetViewport(); }
    // The copy is made so that later draws can record the material after the caller's own object
    // has changed or gone.
    void SetMaterial(const platform::GpuMaterial& m) override { lastMaterial = m; inner_->SetMaterial(m); }
    void SetLight(int s, const platform::GpuLight& l) override { inner_->SetLight(s, l); }
    void EnableLight(int s, bool on) override { inner_->EnableLight(s, on); }
    bool IsLightEnabled(int s) const override { return inner_->IsLightEnabled(s); }
    void SetCullMode(platform::CullMode m) override { inner_->SetCullMode(m); }
    void SetFillMode(platform::FillMode m) override { inner_->SetFillMode(m); }
    void SetDepthTest(bool on) override { inner_->SetDepthTest(on); }
    void SetDepthWrite(bool on) override { inner_->SetDepthWrite(on); }
    void SetAlphaTest(bool on) override { inner_->SetAlphaTest(on); }
    void SetAlphaRef(std::uint8_t ref) override { inner_->SetAlphaRef(ref); }
    void SetDepthFunc(platform::CompareFunc f) override { inner_->SetDepthFunc(f); }
    void SetStencilTest(bool on) override { inner_->SetStencilTest(on); }
    void SetStencilFunc(platform::CompareFunc f) override { inner_->SetStencilFunc(f); }
    void SetStencilRef(std::uint8_t r) override { inner_->SetStencilRef(r); }
    void SetStencilMasks(std::uint8_t r, std::uint8_t w) override { inner_->SetStencilMasks(r, w); }
    void SetStencilOps(platform::StencilOp a, platform::StencilOp b, platform::StencilOp c) override
    {
        inner_->SetStencilOps(a, b, c);
    }
    void SetStencilPass(platform::StencilOp p) override { inner_->SetStencilPass(p); }
    void SetAlphaBlend(bool on) override { inner_->SetAlphaBlend(on); }
    void SetBlendFactors(platform::BlendFactor s, platform::BlendFactor d) override { inner_->SetBlendFactors(s, d); }
    void SetLighting(bool on) override { inner_->SetLighting(on); }
    void SetSpecular(bool on) override { inner_->SetSpecular(on); }
    void SetNormalizeNormals(bool on) override { inner_->SetNormalizeNormals(on); }
    void SetColourVertex(bool on) override { inner_->SetColourVertex(on); }
    void SetMaterialSources(platform::MaterialSource a, platform::MaterialSource b, platform::MaterialSource c,
                            platform::MaterialSource d) override
    {
        inner_->SetMaterialSources(a, b, c, d);
    }
    void SetAmbient(std::uint32_t c) override { inner_->SetAmbient(c); }
    void SetFogEnabled(bool on) override { inner_->SetFogEnabled(on); }
    void SetFogColour(std::uint32_t c) override { inner_->SetFogColour(c); }
    void SetFogRange(float s, float e) override { inner_->SetFogRange(s, e); }
    void SetColourOp(platform::ColourOp o) override { inner_->SetColourOp(o); }
    void SetAlphaOp(platform::AlphaOp o) override { inner_->SetAlphaOp(o); }
    void SetTextureFilters(platform::TextureFilter a, platform::TextureFilter b) override
    {
        inner_->SetTextureFilters(a, b);
    }
    void SetMipFilter(platform::MipFilter f) override { inner_->SetMipFilter(f); }
    void SetMipLodBias(float b) override { inner_->SetMipLodBias(b); }
    void SetTextureAddress(platform::TextureAddress u, platform::TextureAddress v) override
    {
        inner_->SetTextureAddress(u, v);
    }
    void SetVertexFormat(platform::VertexFormat f) override { inner_->SetVertexFormat(f); }
    // Hands on a reference, so a caller who needs the state as it was at one moment must copy it,
    // as the draw recording below does.
    const platform::RenderState& State() const override { return inner_->State(); }
    // Resources come straight from the inner device, so they can be passed back to it unchanged by
    // SetTexture, SetStreamSource and DrawSubset.
    std::unique_ptr<platform::GpuTexture> CreateTexture(int w, int h, int l, bool a) override
    {
        return inner_->CreateTexture(w, h, l, a);
    }
    void SetTexture(platform::GpuTexture* t) override { inner_->SetTexture(t); }
    platform::GpuTexture* GetTexture() const override { return inner_->GetTexture(); }
    std::unique_ptr<platform::GpuVertexBuffer> CreateVertexBuffer(std::size_t b, platform::VertexFormat f,
                                                                  platform::BufferUsage u) override
    {
        return inner_->CreateVertexBuffer(b, f, u);
    }
    std::unique_ptr<platform::GpuMesh> CreateMesh(std::size_t f, std::size_t v, platform::VertexFormat fmt,
                                                  platform::BufferUsage u) override
    {
        return inner_->CreateMesh(f, v, fmt, u);
    }
    void SetStreamSource(platform::GpuVertexBuffer* b, std::size_t s) override { inner_->SetStreamSource(b, s); }
    // Draws from a vertex buffer are forwarded but not recorded, so draws stays the same size. The
    // same holds for DrawSubset.
    void DrawPrimitive(platform::PrimitiveType t, std::size_t s, std::size_t c) override { inner_->DrawPrimitive(t, s, c); }
    void DrawPrimitiveFromMemory(platform::PrimitiveType type, std::size_t count, const void* vertices,
                                 std::size_t stride) override
    {
        // The values follow the order of the fields in RecordedDraw, so a field added there must
        // be matched here. The two empty braces are the vertex lists, filled below.
        RecordedDraw draw{type, count, inner_->State().vertexFormat, {}, {}, inner_->State(), inner_->GetTexture(),
                          lastMaterial};
        // The count is in primitives, so it is turned into vertices first: one triangle of a
        // triangle list means 3 vertices to copy.
        const std::size_t n = platform::VerticesForPrimitives(type, count);
        const auto* bytes = static_cast<const std::uint8_t*>(vertices);
        for (std::size_t i = 0; i < n; ++i) {
            // The stride tells which vertex struct the bytes hold. This works only while the two
            // structs differ in size; if they were equal, the first branch would take both. With
            // another stride the draw is still recorded, but both vertex lists stay empty.
            if (stride == sizeof(platform::VertexScreenDiffuseTex)) {
                platform::VertexScreenDiffuseTex v;
                // The caller's memory is plain bytes with no promised alignment, so each vertex is
                // copied out rather than read through a cast pointer.
                std::memcpy(&v, bytes + i * stride, sizeof v);
                draw.screen.push_back(v);
            } else if (stride == sizeof(platform::VertexPositionNormalTex)) {
                platform::VertexPositionNormalTex v;
                std::memcpy(&v, bytes + i * stride, sizeof v);
                draw.world.push_back(v);
            }
        }
        // Moving hands over the vertex lists without copying them again; draw must not be read
        // after this.
        draws.push_back(std::move(draw));
        // The inner device still gets the draw, so its counters include it. The vertices have been
        // copied by now and need to live only as long as this call.
        inner_->DrawPrimitiveFromMemory(type, count, vertices, stride);
    }
    void DrawSubset(platform::GpuMesh& m, std::uint32_t a) override { inner_->DrawSubset(m, a); }
    const platform::GpuCaps& Caps() const override { return inner_->Caps(); }
    std::vector<platform::DisplayMode> DisplayModes() const override { return inner_->DisplayModes(); }
    platform::DisplayMode DesktopMode() const override { return inner_->DesktopMode(); }
    // The figures are those of the inner device; recording adds nothing to them, so tests can
    // compare counts of state changes directly.
    platform::GpuCounters FrameCounters() const override { return inner_->FrameCounters(); }
    platform::GpuCounters TotalCounters() const override { return inner_->TotalCounters(); }
    void EnableProfile(bool on) override { inner_->EnableProfile(on); }
    void BeginPass(platform::FramePass pass) override { inner_->BeginPass(pass); }
    platform::ProfileFigures Profile() const override { return inner_->Profile(); }

private:
    // Owned here and destroyed with the recorder, so references obtained through State or Caps
    // must not outlive it.
    std::unique_ptr<platform::GpuDevice> inner_;
};
