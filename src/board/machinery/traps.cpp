// The mouse trap.
#include "board/machinery/traps.h"

#include "graphics/graphics.h"
#include "world/mesh.h"
#include "world/mesh_world.h"

MouseTrap::MouseTrap(MachineContext* owner, const Vector3& at, float turn) : LevelObject(owner, at), yaw(turn) {}

std::unique_ptr<MouseTrap> MakeMouseTrap(MachineContext& context, const NamedPoint& point) {
    auto trap = std::make_unique<MouseTrap>(&context, point.position, 360.0f - point.extra[1]);
    trap->InstanceWorld(context.SharedWorld("Levels\\MouseTrap"));
    trap->ApplyTransform();
    return trap;
}

void MouseTrap::Snap() {
    if (context != nullptr) {
        context->PlaySound("sounds\\snap", nullptr, 1.0f);
    }
    sprung = true;
    verticalSpeed = 50.0f;
}

bool MouseTrap::Update() {
    bool active = true;
    if (sprung) {
        height += verticalSpeed;
        verticalSpeed -= 2.0f;
        flipAngle += 20.0f;
        if (height < 0.0f) {
            height = 0.0f;
            sprung = false;
            flipAngle = 0.0f;
            active = false;
        }
    }
    ApplyTransform();
    return active;
}

void MouseTrap::ApplyTransform() {
    Matrix m;
    m.RotateX(flipAngle);
    m.RotateY(yaw);
    m.Translate(position.x, position.y + height, position.z);
    SetTransform(m);
}

void MouseTrap::Draw(Graphics* graphics) {
    // The trap's world is drawn with the level (it is attached to it); its shadow is a mesh of its own, drawn
    // with the planes nudged so it does not fight the floor.
    if (graphics == nullptr || context == nullptr) {
        return;
    }
    Mesh* shadow = context->Model("Meshes\\mousetrapshadow");
    if (shadow == nullptr) {
        return;
    }
    Matrix m;
    m.RotateY(yaw);
    m.Translate(position.x - 10.0f, position.y, position.z - 10.0f);
    graphics->NearFarUp();
    shadow->DrawAt(m, nullptr);
    graphics->NearFarDown();
}
