// Signs: the pop-up sign every board raises at its "SIGN..." points.
#pragma once

#include <memory>

#include "board/machinery/machine.h"

struct NamedPoint;

// A sign that rises out of the ground when a player's ball comes near. Its world is an instance of
// "Levels\\PopupSign"; "SIGN-TARPIT" shows "sign-bewarethetar.png" on its first material.
class PopupSign : public LevelObject {
public:
    PopupSign(MachineContext* context, const Vector3& position, float yaw, Texture* texture);
    bool Update() override;
    // Nothing before it has risen; then its world, its first material showing the texture when set. (The
    // sign's world is drawn here, not with the level's attached objects.)
    void Draw(Graphics* graphics) override;
    void ApplyTransform();

    float depth = 300.0f;
    bool risen = false;
    float yaw = 0.0f;
    Texture* texture = nullptr;  // shown on the sign's first material, when set
};

// A sign at the point, turned by 360 minus the point's second angle, with its world instanced and placed.
std::unique_ptr<PopupSign> MakePopupSign(MachineContext& context, const NamedPoint& point);
