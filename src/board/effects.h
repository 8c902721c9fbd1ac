// Effects: the short-lived objects that level machinery, balls and the board put into a board's EffectList.
//
// Star puffs, dust and dark sparks and smoke puffs are billboards that drift by their velocity and fade out;
// a tar bubble is a mesh that waits, then sinks into the tar. An effect owns nothing: the pictures and the
// mesh it draws belong to the game's resource table and are handed over in an EffectArt. Every random
// choice is made when the effect is made, from the generator it is given, so drawing an effect never
// changes what the simulation does next.
#pragma once

#include <memory>

#include "board/effect_list.h"
#include "graphics/graphics.h"
#include "math/vector3.h"

class Mesh;
class Random;
class Sprite;

// What the effects draw with (any may be null: that effect then draws nothing).
struct EffectArt {
    Sprite* star = nullptr;       // "star.png"
    Sprite* dust = nullptr;       // "dust.png"
    Sprite* smoke = nullptr;      // "ballburner.png"
    Mesh* tarBubble = nullptr;    // "Meshes\\tarbubble"
};

// A billboard that moves by its velocity each tick and fades from life 1 to 0.
class BillboardEffect : public Effect {
public:
    BillboardEffect(Sprite* sprite, const Vector3& position, const Vector3& velocity, float fadePerTick,
                    const Colour& colour);
    bool Update() override;
    // Depth writes are off while it draws (and restored if they were on); alpha is min(life, 1).
    void Draw(Graphics* graphics) override;

    Vector3 position;
    Vector3 velocity;
    float life = 1.0f;
    float fade;
    Colour colour;

private:
    Sprite* sprite;
};

// The fade of a star puff: 0.02, 0.03 or 0.04 per tick, picked by the generator.
float StarPuffFade(Random& random);

// The white star of a stomp, a launch or a ball's puff ring.
std::unique_ptr<BillboardEffect> MakeStarPuff(const EffectArt& art, Random& random, const Vector3& position,
                                              const Vector3& velocity);
// A white spark struck by a saw blade (fades half as fast again as a star).
std::unique_ptr<BillboardEffect> MakeDustSpark(const EffectArt& art, Random& random, const Vector3& position,
                                               const Vector3& velocity);
// A black spark of a ball burnt by the magnifying glass.
std::unique_ptr<BillboardEffect> MakeDarkSpark(const EffectArt& art, Random& random, const Vector3& position,
                                               const Vector3& velocity);
// A puff of smoke in its own colour (grey 0.5 unless given).
std::unique_ptr<BillboardEffect> MakeSmokePuff(const EffectArt& art, Random& random, const Vector3& position,
                                               const Vector3& velocity,
                                               const Colour& colour = Colour(0.5f, 0.5f, 0.5f, 1.0f));

// A bubble of tar: it waits 200 - 299 ticks, then sinks 0.1 a tick until it has sunk ten times its size.
class TarBubble : public Effect {
public:
    TarBubble(Mesh* mesh, Random& random, const Vector3& position);
    bool Update() override;
    void Draw(Graphics* graphics) override;

    Vector3 position;
    int delay;
    float size;
    float sink = 0.0f;

private:
    Mesh* mesh;
};
