// Traps: the mouse trap every board sets at its "MOUSETRAP" points (skills above easy, and always in rumble).
#pragma once

#include <memory>

#include "board/machinery/machine.h"

struct NamedPoint;

// A trap that snaps when a ball touches its "N:MOUSETRAP" region: it jumps up, flips and lands. Its world is
// an instance of "Levels\\MouseTrap"; its shadow square ("Meshes\\mousetrapshadow") stays on the ground.
class MouseTrap : public LevelObject {
public:
    MouseTrap(MachineContext* context, const Vector3& position, float yaw);
    bool Update() override;
    void Draw(Graphics* graphics) override;
    // "sounds\\snap"; sprung; vertical speed 50 (a second snap restarts the jump from the current height).
    void Snap();
    void ApplyTransform();

    bool sprung = false;
    float height = 0.0f;
    float verticalSpeed = 0.0f;
    float flipAngle = 0.0f;
    float yaw = 0.0f;
};

// A trap at the point, turned by 360 minus the point's second angle, with its world instanced and placed.
std::unique_ptr<MouseTrap> MakeMouseTrap(MachineContext& context, const NamedPoint& point);
