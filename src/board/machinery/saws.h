// Saws and the bridges they cut: a saw blade wakes under the floor, rises spinning and, once set off, runs
// along its line through a bridge group, cracking one bridge of the group as it passes its break point.
#pragma once

#include <functional>
#include <memory>

#include "board/machinery/machine.h"

struct EffectArt;
struct NamedPoint;

// A bridge span that cracks, hangs a moment, then tips and falls away.
class BreakBridge : public LevelObject {
public:
    BreakBridge(MachineContext* context, const Vector3& position, float yaw, const MeshWorld* source);
    // Cracked by a saw: it drops a little and tilts, and is polled again until it has fallen away.
    void Crack();
    bool Update() override;

    float yaw;
    float tilt = 0.0f;
    float fallSpeed = 0.0f;
    float sign = 1.0f;  // -1 tips it the other way ("NEG")
    int timer = 100;

private:
    void ApplyTransform();
};

// Saw 1 runs along -z, saw 2 along +x.
class SawBlade : public LevelObject {
public:
    SawBlade(MachineContext* context, const Vector3& position, const EffectArt* art);
    // Takes the saw's number and its break point ("SAW1-BREAK" / "SAW2-BREAK" of the level).
    void SetNumber(int n);
    // Once: it wakes and rises ("sounds\\sawstartup").
    void Alert();
    // It sets off along its line ("sounds\\sawcut").
    void Activate();
    bool Update() override;
    void Draw(Graphics* graphics) override;

    int number = 1;
    Vector3 start;
    float yaw = 0.0f;
    float bladeAngle = 0.0f;
    float spin = 0.0f;
    float depth = 500.0f;
    bool asleep = true;
    bool activated = false;
    float speed = 0.0f;
    int sparkTimer = 0;
    bool crossed = false;
    Vector3 breakPoint;
    // Cracks one bridge of the saw's group (the board's bridge lists); set by the board.
    std::function<void(int group)> crackBridge;

private:
    const EffectArt* art;
};

std::unique_ptr<BreakBridge> MakeBreakBridge(MachineContext& context, const NamedPoint& point, const MeshWorld* source);
std::unique_ptr<SawBlade> MakeSawBlade(MachineContext& context, const NamedPoint& point, const EffectArt* art);
