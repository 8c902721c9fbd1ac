// The flag cloth's shape and drawing.
#include "graphics/flag_cloth.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "math/angle_math.h"
#include "math/frustum.h"
#include "math/random.h"
#include "math/vector3.h"

// Builds the vertices from the default sizes, then picks a random phase so that several cloths do
// not wave in step.
FlagCloth::FlagCloth(Graphics* owner) : graphics(owner) {
    material.SetColour(Colour(1.0f, 1.0f, 1.0f, 1.0f));
    material.texture = nullptr;
    material.translucent = false;
    Rebuild();
    phase = static_cast<float>(gRandom.Next(360, false));
}

FlagCloth::~FlagCloth() = default;

// Must run again after segments or length changes, since BuildShape indexes the vertices by
// segments. Four segments give 10 vertices, a top and bottom pair at each of five positions.
// Without a device there is no buffer, and Draw uses the vertices from memory.
void FlagCloth::Rebuild() {
    vertexBuffer.reset();
    vertices.clear();
    segments = std::max(segments, 1);
    vertexCount = 2 * segments + 2;
    segmentLength = length / static_cast<float>(segments);
    vertices.resize(static_cast<std::size_t>(segments + 1) * 2);
    if (graphics != nullptr && graphics->Device() != nullptr) {
        vertexBuffer = graphics->Device()->CreateVertexBuffer(
            static_cast<std::size_t>(vertexCount) * sizeof(platform::VertexPositionNormalTex),
            platform::VertexFormat::PositionNormalTex, platform::BufferUsage::Dynamic);
    }
}

void FlagCloth::BuildShape() {
    if (vertices.empty()) {
        return;
    }
    float t = 0.0f;
    for (int k = 0; k <= segments; ++k) {
        platform::VertexPositionNormalTex& top = vertices[static_cast<std::size_t>(2 * k)];
        platform::VertexPositionNormalTex& bottom = vertices[static_cast<std::size_t>(2 * k + 1)];
        const float u = t / length;
        // One frequency unit puts one full wave along the cloth, and phase shifts it. The swing
        // grows with u, so the edge at t = 0 stays fixed and the far end moves most.
        const float theta = frequency * (u * 360.0f - phase);
        const float d = amplitude * u;
        top = {gAngleMath.Sin(theta) * d, 0.0f, t, 0.0f, 0.0f, 0.0f, u, 0.0f};
        bottom = {gAngleMath.Cos(theta) * d, -height, t, 0.0f, 0.0f, 0.0f, u, 1.0f};
        if (k > 0) {
            for (int edge = 0; edge < 2; ++edge) {
                platform::VertexPositionNormalTex& current = vertices[static_cast<std::size_t>(2 * k + edge)];
                const platform::VertexPositionNormalTex& previous = vertices[static_cast<std::size_t>(2 * (k - 1) + edge)];
                Vector3 delta(current.x - previous.x, current.y - previous.y, current.z - previous.z);
                // Pulls each point to one segment length from its already corrected neighbour, so
                // the cloth bends rather than stretches. This needs the positions worked from the
                // fixed edge outwards; only x and z are taken over.
                delta.SetLength(segmentLength);
                current.x = previous.x + delta.x;
                current.z = previous.z + delta.z;
            }
        }
        // Narrows the cloth to a point at half height: with a height of 2, top and bottom are 0
        // and -2 at the fixed edge and both -1 at the end.
        if (pennant) {
            const float e = height * 0.5f;
            const float f = e * (1.0f - u);
            top.y = e + f - height;
            bottom.y = e - f - height;
        }
        t += segmentLength;
    }
    // Face normals from the top edge, then per position, halved.
    std::vector<Vector3> normals(static_cast<std::size_t>(segments));
    for (int j = 0; j < segments; ++j) {
        const auto& a = vertices[static_cast<std::size_t>(2 * j)];
        const auto& b = vertices[static_cast<std::size_t>(2 * (j + 1))];
        const float dx = a.x - b.x;
        const float dz = a.z - b.z;
        // The added 8 outweighs the slopes of short segments, so the normals lean mostly upwards
        // and the shading changes gently.
        Vector3 n(-dz, (dx - dz) * 0.5f + 8.0f, dx);
        if (n.LengthSquared() > 0.0f) {
            n = n * (1.0f / n.Length());
        }
        normals[static_cast<std::size_t>(j)] = n;
    }
    for (int k = 0; k <= segments; ++k) {
        // Position 0 has no segment before it and shares the first normal with position 1; the
        // others use the segment that ends at them.
        const Vector3 n = normals[static_cast<std::size_t>(k == 0 ? 0 : k - 1)] * 0.5f;
        for (int edge = 0; edge < 2; ++edge) {
            auto& v = vertices[static_cast<std::size_t>(2 * k + edge)];
            v.nx = n.x;
            v.ny = n.y;
            v.nz = n.z;
        }
    }
    if (vertexBuffer) {
        vertexBuffer->Write(0, vertices.data(), static_cast<std::size_t>(vertexCount) * sizeof(vertices[0]));
    }
}

void FlagCloth::Build() {
    // The shape is built at most once per presented frame, however many times the cloth is drawn
    // in it.
    if (vertices.empty() || graphics == nullptr || graphics->presentedFrames == builtFrame) {
        return;
    }
    builtFrame = graphics->presentedFrames;
    BuildShape();
}

void FlagCloth::Draw(const Matrix4& world, const Material* withMaterial) {
    if (graphics == nullptr) {
        return;
    }
    Build();
    graphics->SetWorldTransform(&world);
    if (graphics->frustum && !graphics->frustum->ContainsSphere(0.0f, 0.0f, 0.0f, std::max(length, height))) {
        return;
    }
    platform::GpuDevice* device = graphics->Device();
    if (device == nullptr) {
        return;
    }
    // The cloth is seen from both sides, so the caller's cull mode is remembered, changed for the
    // strip and restored at the end.
    const int remembered = graphics->cullMode;
    graphics->SetCull(1);
    graphics->Set3D();
    graphics->SetMaterial(withMaterial != nullptr ? *withMaterial : material);
    if (vertexBuffer) {
        device->SetStreamSource(vertexBuffer.get(), sizeof(platform::VertexPositionNormalTex));
        // A strip of n vertices makes n - 2 triangles, here 2 * segments, the same count as the
        // path from memory below.
        device->DrawPrimitive(platform::PrimitiveType::TriangleStrip, 0, static_cast<std::size_t>(vertexCount - 2));
    } else {
        device->DrawPrimitiveFromMemory(platform::PrimitiveType::TriangleStrip, static_cast<std::size_t>(segments * 2),
                                        vertices.data(), sizeof(platform::VertexPositionNormalTex));
    }
    graphics->SetCull(remembered, true);
}
