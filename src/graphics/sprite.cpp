// Sprite drawing in 2D and as 3D quads and billboards.
#include "graphics/sprite.h"

#include "graphics/texture.h"
#include "math/angle_math.h"

namespace {

// Corner order is top left, top right, bottom left, bottom right, as a two-triangle strip needs.
// The position arrays of the drawing methods must use the same order, or the picture is twisted.
void SetUv(platform::VertexScreenDiffuseTex corners[4], float u0, float v0, float u1, float v1)
{
    corners[0].u = u0; corners[0].v = v0;
    corners[1].u = u1; corners[1].v = v0;
    corners[2].u = u0; corners[2].v = v1;
    corners[3].u = u1; corners[3].v = v1;
}

// Sets the depth and rhw that DrawCorners never writes; x, y and diffuse are replaced at each 2D
// draw.
void InitCorners(platform::VertexScreenDiffuseTex corners[4])
{
    for (int i = 0; i < 4; ++i) {
        corners[i].z = 1.0f;
        corners[i].rhw = 1.0f;
        corners[i].diffuse = 0xFFFFFFFFu;
    }
}

}  // namespace

Sprite::Sprite(Graphics* owner, const char* fileName) : graphics(owner), ownsTexture(true)
{
    material.SetColour(Colour(1.0f, 1.0f, 1.0f, 1.0f));
    // Loaded as a shared texture and given back in the destructor, which is why ownsTexture is
    // true here.
    material.texture = graphics->LoadTexture(fileName, true);
    InitCorners(corners);
    SetUv(corners, 0.0f, 0.0f, 1.0f, 1.0f);
    width = material.texture->width;
    height = material.texture->height;
}

// Shows a rectangle of a texture that the caller keeps: it is not released here and must outlive
// the sprite.
Sprite::Sprite(Graphics* owner, Texture* texture, int x, int y, int rectWidth, int rectHeight)
    : graphics(owner), ownsTexture(false)
{
    material.SetColour(Colour(1.0f, 1.0f, 1.0f, 1.0f));
    material.texture = texture;
    InitCorners(corners);
    // A missing or zero-sized texture counts as 1 wide and 1 high, which avoids a null access and
    // a division by zero.
    const float textureWidth = texture != nullptr && texture->width > 0 ? static_cast<float>(texture->width) : 1.0f;
    const float textureHeight = texture != nullptr && texture->height > 0 ? static_cast<float>(texture->height) : 1.0f;
    // The far edge is the coordinate of the rectangle's last pixel, not one past it. For x 64 and
    // rectWidth 32 in a 256 wide texture, u runs from 64/256 = 0.25 to 95/256 = 0.371, while the
    // drawn width stays 32.
    SetUv(corners, static_cast<float>(x) / textureWidth, static_cast<float>(y) / textureHeight,
          static_cast<float>(x + rectWidth - 1) / textureWidth, static_cast<float>(y + rectHeight - 1) / textureHeight);
    width = rectWidth;
    height = rectHeight;
}

Sprite::~Sprite()
{
    // The texture goes back through Graphics, so a sprite that loaded its own must be destroyed
    // before its Graphics.
    if (ownsTexture && graphics != nullptr && material.texture != nullptr) {
        graphics->ReleaseTexture(material.texture);
    }
}

// Common end of the 2D draws. It takes positions before the ToScreenX and ToScreenY conversion and
// reuses the texture coordinates set by the constructor.
void Sprite::DrawCorners(const float xs[4], const float ys[4], const std::uint32_t packed[4], bool translucent)
{
    platform::GpuDevice* device = graphics->Device();
    if (device == nullptr) {
        return;
    }
    for (int i = 0; i < 4; ++i) {
        corners[i].x = graphics->ToScreenX(xs[i]);
        corners[i].y = graphics->ToScreenY(ys[i]);
        corners[i].diffuse = packed[i];
    }
    graphics->Set2D(depthTest);
    // The flag is set on a copy, so one faded draw does not leave the sprite's own material
    // translucent for later 3D draws.
    Material drawn = material;
    drawn.translucent = translucent;
    graphics->SetMaterial(drawn);
    device->DrawPrimitiveFromMemory(platform::PrimitiveType::TriangleStrip, 2, corners, sizeof corners[0]);
}

void Sprite::Draw(float x, float y, const Colour& colour)
{
    DrawInRect(x, y, static_cast<float>(width), static_cast<float>(height), colour);
}

void Sprite::Draw(int x, int y, const Colour& colour) { Draw(static_cast<float>(x), static_cast<float>(y), colour); }

void Sprite::DrawInRect(float x, float y, float rectWidth, float rectHeight, const Colour& colour)
{
    const float xs[4] = {x, x + rectWidth, x, x + rectWidth};
    const float ys[4] = {y, y, y + rectHeight, y + rectHeight};
    const std::uint32_t packed = colour.Packed();
    const std::uint32_t colours[4] = {packed, packed, packed, packed};
    // Only the colour's alpha decides this; transparency in the picture itself is not looked at.
    DrawCorners(xs, ys, colours, colour.a != 1.0f);
}

void Sprite::DrawRotated(float centreX, float centreY, float angle, float scale, const Colour& colour)
{
    const float halfWidth = static_cast<float>(width) / 2.0f;
    const float halfHeight = static_cast<float>(height) / 2.0f;
    const float offsetsX[4] = {-halfWidth, halfWidth, -halfWidth, halfWidth};
    const float offsetsY[4] = {-halfHeight, -halfHeight, halfHeight, halfHeight};
    const float sine = gAngleMath.Sin(angle);
    const float cosine = gAngleMath.Cos(angle);
    float xs[4];
    float ys[4];
    for (int i = 0; i < 4; ++i) {
        // Each corner is turned about the centre and then scaled. For a 64 by 32 sprite at scale 1
        // with sine 1 and cosine 0, the offset (-32, -16) becomes (16, -32).
        xs[i] = centreX + (offsetsX[i] * cosine - offsetsY[i] * sine) * scale;
        ys[i] = centreY + (offsetsX[i] * sine + offsetsY[i] * cosine) * scale;
    }
    const std::uint32_t packed = colour.Packed();
    const std::uint32_t colours[4] = {packed, packed, packed, packed};
    DrawCorners(xs, ys, colours, colour.a != 1.0f);
}

void Sprite::DrawRotated(int centreX, int centreY, float angle, float scale, const Colour& colour)
{
    DrawRotated(static_cast<float>(centreX), static_cast<float>(centreY), angle, scale, colour);
}

void Sprite::DrawQuad(const float xs[4], const float ys[4], const Colour colours[4])
{
    std::uint32_t packed[4];
    bool translucent = false;
    for (int i = 0; i < 4; ++i) {
        packed[i] = colours[i].Packed();
        // One corner with an alpha other than 1 makes the whole quad translucent, since both
        // triangles are drawn with one material.
        translucent |= colours[i].a != 1.0f;
    }
    DrawCorners(xs, ys, packed, translucent);
}

// Takes the corners in the same strip order as the 2D draws and places them by the world transform
// in force. Of the stored corners only the texture coordinates are used, and all four vertices
// share one normal.
void Sprite::DrawQuad(const Vector3 quadCorners[4], const Vector3& normal, const Material* withMaterial)
{
    platform::GpuDevice* device = graphics->Device();
    if (device == nullptr) {
        return;
    }
    platform::VertexPositionNormalTex vertices[4];
    for (int i = 0; i < 4; ++i) {
        vertices[i] = {quadCorners[i].x, quadCorners[i].y, quadCorners[i].z, normal.x, normal.y, normal.z,
                       corners[i].u, corners[i].v};
    }
    graphics->Set3D();
    if (withMaterial != nullptr) {
        Material drawn = *withMaterial;
        // The caller's material gives the look but the sprite keeps its own picture; the copy
        // leaves the caller's material unchanged.
        drawn.texture = material.texture;
        graphics->SetMaterial(drawn);
    } else {
        graphics->SetMaterial(material);
    }
    device->DrawPrimitiveFromMemory(platform::PrimitiveType::TriangleStrip, 2, vertices, sizeof vertices[0]);
}

void Sprite::DrawBillboard(float x, float y, float z, float scale, const Material* withMaterial)
{
    const Matrix4& view = graphics->unmirroredView;
    // The view's first and second columns are the camera's right and up directions in world space.
    const Vector3 right(view._11, view._21, view._31);
    const Vector3 up(view._12, view._22, view._32);
    const Vector3 centre(x, y, z);
    // Half the size to each side of the centre: width 64 at scale 0.5 gives 16 units each way, 32
    // across.
    const Vector3 across = right * (static_cast<float>(width) * scale / 2.0f);
    const Vector3 along = up * (static_cast<float>(height) * scale / 2.0f);
    const Vector3 quad[4] = {centre - across + along, centre + across + along, centre - across - along,
                             centre + across - along};
    // The corners are already in world coordinates, so a transform left by an earlier draw would
    // displace them.
    graphics->SetWorldTransform(nullptr);
    // The normal is fixed and does not turn with the camera as the quad does.
    DrawQuad(quad, Vector3(0.0f, 0.0f, -1.0f), withMaterial);
}
