// The board's effects.
#include "board/effects.h"

#include <algorithm>

#include "graphics/sprite.h"
#include "math/matrix.h"
#include "math/random.h"
#include "platform/gpu/gpu_device.h"
#include "world/mesh.h"

// Builds, ages and draws a board's billboards and tar bubbles. The makers pick a picture, a colour
// and a random fade and hand the caller a finished effect. After that, Update moves the effect on
// by one tick and answers whether it still lives, while Draw reads that state without changing it.
// The makers and the bubble's constructor take numbers from the caller's generator, so the order
// of those calls decides which numbers each effect gets.
BillboardEffect::BillboardEffect(Sprite* sprite, const Vector3& position, const Vector3& velocity,
                                 float fadePerTick, const Colour& colour)
    : position(position), velocity(velocity), fade(fadePerTick), colour(colour), sprite(sprite) {}

bool BillboardEffect::Update() {
    position += velocity;
    life -= fade;
    return life > 0.0f;
}

void BillboardEffect::Draw(Graphics* graphics) {
    if (!sprite || !graphics) {
        return;
    }
    platform::GpuDevice* device = graphics->Device();
    // A null device makes this false, which also keeps both SetDepthWrite calls below from running
    // on null.
    const bool depthWrites = device && device->State().depthWrite;
    if (depthWrites) {
        device->SetDepthWrite(false);
    }
    // The colour and alpha go into a copy, so one effect's fade does not stay on the sprite's own
    // material.
    Material material = sprite->material;
    const float alpha = std::min(life, 1.0f);
    material.SetColour(Colour(colour.r, colour.g, colour.b, alpha));
    material.translucent = material.translucent || alpha < 1.0f;
    sprite->DrawBillboard(position.x, position.y, position.z, 1.0f, &material);
    if (depthWrites) {
        device->SetDepthWrite(true);
    }
}

float StarPuffFade(Random& random) {
    return 0.02f + 0.01f * static_cast<float>(random.Next(3));
}

std::unique_ptr<BillboardEffect> MakeStarPuff(const EffectArt& art, Random& random, const Vector3& position,
                                              const Vector3& velocity) {
    return std::make_unique<BillboardEffect>(art.star, position, velocity, StarPuffFade(random),
                                             Colour(1.0f, 1.0f, 1.0f, 1.0f));
}

std::unique_ptr<BillboardEffect> MakeDustSpark(const EffectArt& art, Random& random, const Vector3& position,
                                               const Vector3& velocity) {
    // A pick of 0.02 becomes 0.03 here, so the spark lasts about 34 ticks instead of about 50.
    return std::make_unique<BillboardEffect>(art.dust, position, velocity, 1.5f * StarPuffFade(random),
                                             Colour(1.0f, 1.0f, 1.0f, 1.0f));
}

std::unique_ptr<BillboardEffect> MakeDarkSpark(const EffectArt& art, Random& random, const Vector3& position,
                                               const Vector3& velocity) {
    return std::make_unique<BillboardEffect>(art.dust, position, velocity, 1.5f * StarPuffFade(random),
                                             Colour(0.0f, 0.0f, 0.0f, 1.0f));
}

std::unique_ptr<BillboardEffect> MakeSmokePuff(const EffectArt& art, Random& random, const Vector3& position,
                                               const Vector3& velocity, const Colour& colour) {
    return std::make_unique<BillboardEffect>(art.smoke, position, velocity, StarPuffFade(random), colour);
}

// Members are initialised in the order the class declares them: delay takes the first random
// number and size the second, from 0.50 to 0.99.
TarBubble::TarBubble(Mesh* mesh, Random& random, const Vector3& position)
    : position(position),
      delay(random.Next(100) + 200),
      size(static_cast<float>(random.Next(50) + 50) * 0.01f),
      mesh(mesh) {}

bool TarBubble::Update() {
    --delay;
    // A delay of 200 gives 200 waiting ticks (199 down to 0); the 201st call is the first to sink.
    if (delay >= 0) {
        return true;
    }
    sink += 0.1f;
    // A bubble of size 0.5 is over once it has sunk past 5, after about 50 sinking ticks.
    return sink <= size * 10.0f;
}

void TarBubble::Draw(Graphics* graphics) {
    if (!mesh || !graphics) {
        return;
    }
    Matrix transform;
    transform.ScaleUniform(size * 0.35f);
    transform.Translate(position.x, position.y - sink, position.z);
    mesh->DrawAt(transform, nullptr);
}
