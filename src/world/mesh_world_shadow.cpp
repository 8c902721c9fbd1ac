// Round ball shadows cast onto a mesh world.
//
// The triangles under the point are collected into one buffer of at most 2,048 triangles (further ones are
// dropped) and drawn in a single call per world: textured with the shadow texture mapped onto the square
// [px - r, px + r] x [pz - r, pz + r], each corner's alpha fading from full strength 65 units below the point
// to nothing at 140. The shape of the shadow is the texture's alone: without a texture the triangles are
// still collected but nothing is drawn (drawn untextured they would cover the floor in flat white).
#include <algorithm>
#include <cmath>

#include "graphics/graphics.h"
#include "graphics/texture.h"
#include "math/transform_math.h"
#include "world/mesh_world.h"

namespace {

std::vector<platform::VertexPositionNormalDiffuseTex>& Buffer() {
    static std::vector<platform::VertexPositionNormalDiffuseTex> buffer;
    return buffer;
}

constexpr std::size_t kMaxShadowVertices = MeshWorld::kShadowTriangles * 3;

}  // namespace

const std::vector<platform::VertexPositionNormalDiffuseTex>& MeshWorld::ShadowBuffer() { return Buffer(); }

void MeshWorld::ShadowNode(const Vector3& p, float r, float strength) {
    if (!IsVisible()) return;
    if (IsGroup()) {
        for (auto& child : children) {
            const BoundingBox& b = child->data->box;
            bool near = p.x >= b.min.x - r && p.x <= b.max.x + r && p.z >= b.min.z - r && p.z <= b.max.z + r &&
                        p.y > b.min.y && p.y < b.max.y + 140.0f;
            if (near) child->ShadowNode(p, r, strength);
        }
        return;
    }
    auto& buffer = Buffer();
    const float left = p.x - r, right = p.x + r, back = p.z - r, front = p.z + r;
    auto take = [&](const MeshVertex& a, const MeshVertex& b, const MeshVertex& c) {
        if (buffer.size() + 3 > kMaxShadowVertices) return;
        if (!(a.ny > 0 || b.ny > 0 || c.ny > 0)) return;
        if (a.y > p.y && b.y > p.y && c.y > p.y) return;
        const float floor = p.y - 140.0f;
        if (a.y < floor && b.y < floor && c.y < floor) return;
        if ((a.x < left && b.x < left && c.x < left) || (a.x > right && b.x > right && c.x > right)) return;
        if ((a.z < back && b.z < back && c.z < back) || (a.z > front && b.z > front && c.z > front)) return;
        for (const MeshVertex* v : {&a, &b, &c}) {
            float f = std::clamp((std::fabs(p.y - v->y) - 65.0f) * 0.013333334f, 0.0f, 1.0f);
            float alpha = std::clamp((1.0f - f) * strength * 255.0f, 0.0f, 255.0f);
            std::uint32_t colour = (static_cast<std::uint32_t>(alpha) << 24) | 0x00FFFFFFu;
            buffer.push_back({v->x, v->y, v->z, v->nx, v->ny, v->nz, colour, (v->x - left) / (2 * r),
                              (v->z - back) / (2 * r)});
        }
    };
    for (const auto& object : data->objects) {
        if (object->flags.event || object->flags.noShadow) continue;
        for (const MeshFace& face : object->faces) take(face[0], face[1], face[2]);
        for (const Strip& strip : object->strips) {
            auto v = StripVertices(strip);
            for (std::size_t i = 0; i + 2 < v.size(); ++i) {
                if (i % 2 == 0)
                    take(v[i], v[i + 1], v[i + 2]);
                else
                    take(v[i], v[i + 2], v[i + 1]);
            }
        }
    }
}

void MeshWorld::DrawShadow(float x, float y, float z, float radius, Texture* texture, float strength, bool first) {
    if (shared->noShadows) return;
    for (MeshWorld* attached : shared->attached)
        if (attached && attached != this) attached->DrawShadow(x, y, z, radius, texture, strength, true);
    if (first) Buffer().clear();
    if (graphics) graphics->SetWorldTransform(transform);
    // The point in the tree's local frame (every node shares the root's transform).
    Vector3 local(x, y, z);
    if (transform) {
        if (auto inverse = MatrixInverse(*transform)) local = Vec3TransformCoord(local, *inverse);
    }
    if (!(radius > 0)) return;
    ShadowNode(local, radius, strength);

    auto& buffer = Buffer();
    if (!first || buffer.empty() || !texture || !graphics || !graphics->Device()) return;
    platform::GpuDevice* device = graphics->Device();
    const platform::RenderState saved = device->State();
    graphics->SetClamp();
    Material material;
    material.d3d.diffuse = material.d3d.ambient = {1, 1, 1, 1};
    material.texture = texture;
    material.translucent = true;  // the blended-drawing state
    graphics->SetMaterial(material);
    // The alpha operation Graphics now believes is set for blended drawing: restored below instead of the one
    // from before SetMaterial, which may be the unblended one. Graphics only touches the operation when its
    // blend flag changes, so the next translucent material would otherwise draw opaque.
    const platform::AlphaOp blendedOp = device->State().alphaOp;
    device->SetColourVertex(true);
    device->SetMaterialSources(platform::MaterialSource::VertexColour, platform::MaterialSource::VertexColour,
                               saved.specularSource, saved.emissiveSource);
    device->SetAlphaOp(platform::AlphaOp::TextureTimesVertex);
    device->SetDepthWrite(false);
    graphics->SetWorldTransform(transform);
    device->SetVertexFormat(platform::VertexFormat::PositionNormalDiffuseTex);
    device->DrawPrimitiveFromMemory(platform::PrimitiveType::TriangleList, buffer.size() / 3, buffer.data(),
                                    sizeof(platform::VertexPositionNormalDiffuseTex));
    device->SetVertexFormat(saved.vertexFormat);
    device->SetDepthWrite(saved.depthWrite);
    device->SetAlphaOp(blendedOp);
    device->SetMaterialSources(saved.diffuseSource, saved.ambientSource, saved.specularSource, saved.emissiveSource);
    device->SetColourVertex(saved.colourVertex);
    graphics->SetWrap();
}
