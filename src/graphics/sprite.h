// Sprite: a textured quad cut from a whole image or from a rectangle of one, drawn in 2D logical
// coordinates or standing in the 3D scene as a camera-facing billboard.
//
// Positions are logical pixels; Graphics scales them to the screen. A sprite made from a file owns its
// texture reference and releases it; one cut from a texture (a font glyph) borrows it.
#pragma once

#include "graphics/graphics.h"
#include "math/vector3.h"
#include "platform/gpu/gpu_device.h"

class Sprite {
public:
    // The whole image of a file, loaded shared; size = the image's size.
    Sprite(Graphics* owner, const char* fileName);
    // The rectangle (x, y, width, height) of a texture, borrowed: u runs from x / textureWidth to
    // (x + width - 1) / textureWidth, v likewise.
    Sprite(Graphics* owner, Texture* texture, int x, int y, int rectWidth, int rectHeight);
    ~Sprite();
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

    // At (x, y) in its own size, tinted by colour (blended when colour's alpha is not 1).
    void Draw(float x, float y, const Colour& colour = Colour(1.0f, 1.0f, 1.0f, 1.0f));
    void Draw(int x, int y, const Colour& colour = Colour(1.0f, 1.0f, 1.0f, 1.0f));
    // Stretched into the rectangle.
    void DrawInRect(float x, float y, float rectWidth, float rectHeight,
                    const Colour& colour = Colour(1.0f, 1.0f, 1.0f, 1.0f));
    // Turned by angle degrees about its centre and scaled.
    void DrawRotated(float centreX, float centreY, float angle, float scale,
                     const Colour& colour = Colour(1.0f, 1.0f, 1.0f, 1.0f));
    void DrawRotated(int centreX, int centreY, float angle, float scale,
                     const Colour& colour = Colour(1.0f, 1.0f, 1.0f, 1.0f));
    // Four free corners in logical coordinates (top-left, top-right, bottom-left, bottom-right), each with
    // its own colour.
    void DrawQuad(const float xs[4], const float ys[4], const Colour colours[4]);
    // Four free corners in the 3D scene (same order) with one normal, drawn with the current world
    // transform; material null uses the sprite's own.
    void DrawQuad(const Vector3 corners[4], const Vector3& normal, const Material* withMaterial = nullptr);
    // A square facing the camera at (x, y, z): half extents width * scale / 2 along the view's right vector
    // and height * scale / 2 along its up vector; world transform identity.
    void DrawBillboard(float x, float y, float z, float scale, const Material* withMaterial = nullptr);

    Texture* GetTexture() const { return material.texture; }

    Graphics* graphics = nullptr;
    Material material;
    bool ownsTexture = false;
    // Top-left, top-right, bottom-left, bottom-right.
    platform::VertexScreenDiffuseTex corners[4] = {};
    int width = 0;
    int height = 0;
    bool flag = false;
    // Depth test passed to Set2D.
    bool depthTest = false;

private:
    void DrawCorners(const float xs[4], const float ys[4], const std::uint32_t packed[4], bool translucent);
};
