// FlagCloth: one waving strip of cloth, drawn at every flag point of a level under that point's transform.
//
// The cloth is a triangle strip of (segments + 1) top and bottom vertices along +z from the pole. A travelling
// sine wave, growing from nothing at the pole to its amplitude at the free end, swings the top edge with Sin
// and the bottom edge with Cos, so the cloth twists as it waves; each edge keeps its segment lengths. The
// pennant form narrows it to a point. One instance serves all flags of a board: the board advances the wave
// once per update, and the shape is built at most once per presented frame however often it is drawn.
#pragma once

#include <memory>
#include <vector>

#include "graphics/graphics.h"
#include "platform/gpu/gpu_device.h"

class FlagCloth {
public:
    explicit FlagCloth(Graphics* graphics);
    virtual ~FlagCloth();
    FlagCloth(const FlagCloth&) = delete;
    FlagCloth& operator=(const FlagCloth&) = delete;

    // Remakes the vertex array and buffer after segments, length, height or pennant changed.
    void Rebuild();
    // phase + 5.
    void Advance() { phase += 5.0f; }
    // Builds the shape (once per presented frame) and draws it under the matrix with the material (the own
    // white one when null); nothing is drawn when the cloth's sphere is outside the view.
    void Draw(const Matrix4& world, const Material* withMaterial);
    // The shape for the current phase, whatever frame it is (Draw builds through it).
    void BuildShape();

    Graphics* graphics;
    int segments = 10;
    std::vector<platform::VertexPositionNormalTex> vertices;
    float length = 100.0f;
    float height = 75.0f;
    float segmentLength = 10.0f;
    float amplitude = 20.0f;
    float frequency = 1.5f;
    float phase = 0.0f;
    int builtFrame = -1;
    Material material;
    bool pennant = false;
    std::unique_ptr<platform::GpuVertexBuffer> vertexBuffer;
    int vertexCount = 22;

private:
    void Build();
};
