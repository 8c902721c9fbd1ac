// Bumpers: the glowing posts that kick a touching ball away, and their glow.
//
// A level names its bumpers "N:BUMPER1", "N:BUMPER2", ...; the objects of one number light up together when
// any of them kicks a ball and fade out over twenty ticks. The kick itself is a region rule's action: it
// flattens the ball's velocity into the ground plane, multiplies it and holds its speed between two limits.
#pragma once

#include <string_view>
#include <vector>

#include "math/vector3.h"

class Ball;
class Graphics;
class MeshWorld;
struct GeomObject;

// The numbers of one level's kick.
struct BumperKickRule {
    float factor;      // k: the horizontal velocity is multiplied by this
    float lowest;      // the kicked speed is raised to at least this (a ball at rest stays at rest)
    float highest;     // and lowered to at most this
};

// The ball's new velocity after a bumper kick: (k vx, 0, k vz), its length held within [lowest, highest].
Vector3 BumperKickVelocity(const Vector3& velocity, const BumperKickRule& rule);

// The bumper number a region names: the integer after its eighth character ("N:BUMPER3" gives 3); 0 when
// there is none.
int BumperNumber(std::string_view regionName);

class BumperSet {
public:
    static constexpr float kGlowFallPerTick = 0.05f;

    // Gathers bumpers 1 - count: bumper i is every object of the world named "N:BUMPER" followed by i.
    void Gather(MeshWorld& world, int count);
    // The bumper of that number lights up fully (numbers outside the gathered range do nothing).
    void Light(int number);
    // One tick of fading.
    void Decay();
    // Redraws the objects of each glowing bumper that were drawn this frame, white and emissive with the
    // glow as alpha, just in front of themselves.
    void Draw(Graphics& graphics, MeshWorld& world) const;

    int Count() const { return static_cast<int>(bumpers.size()); }
    float Glow(int number) const;
    std::size_t ObjectCount(int number) const;

private:
    struct Bumper {
        std::vector<GeomObject*> objects;
        float glow = 0.0f;
    };
    std::vector<Bumper> bumpers;
};
