// Level objects: the common base, the mouse trap and the pop-up sign.
#include "board/level_object.h"

#include <cmath>

#include "board/board.h"
#include "graphics/graphics.h"
#include "world/mesh.h"
#include "world/collision_mesh.h"
#include "world/mesh_world.h"

// Gives level objects a place and an optional mesh world of their own, and moves two kinds of
// them: a trap that leaps and flips when sprung, and a sign that rises when a ball comes near.
// Their Update methods change a few numbers (height, angle, depth), and ApplyTransform turns these
// into a matrix for the world instance.
LevelObject::LevelObject(Board* owner, const Vector3& at) : board(owner), position(at) {}

LevelObject::~LevelObject() = default;

bool LevelObject::Update() { return false; }

void LevelObject::Draw(Graphics*) {}

void LevelObject::InstanceWorld(const MeshWorld* source) {
    if (source != nullptr) {
        world = MeshWorld::MakeInstance(*source);
    }
}

Matrix* LevelObject::TransformMatrix() { return world ? world->Transform() : nullptr; }

// Without a world the matrix is dropped, not kept for later, so it must be applied again once
// InstanceWorld has made one.
void LevelObject::SetTransform(const Matrix& matrix) {
    if (Matrix* target = TransformMatrix()) {
        target->SetFrom(matrix);
    }
}

MouseTrap::MouseTrap(Board* owner, const Vector3& at, float turn) : LevelObject(owner, at), yaw(turn) {}

void MouseTrap::Snap() {
    if (board != nullptr) {
        board->game->PlaySound("sounds\\snap", nullptr, 1.0f);
    }
    sprung = true;
    // From the floor the trap climbs 50, 48, 46 and so on, peaks at 650 after 25 ticks and lands
    // on the 52nd.
    verticalSpeed = 50.0f;
}

bool MouseTrap::Update() {
    // A trap at rest also answers true; only the tick on which it lands answers false.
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
    // Comes after the landing reset, so the trap is shown exactly at rest and not below the floor.
    ApplyTransform();
    return active;
}

void MouseTrap::ApplyTransform() {
    Matrix m;
    // Flip, then yaw, then move: these steps do not commute, so their order must stay.
    m.RotateX(flipAngle);
    m.RotateY(yaw);
    m.Translate(position.x, position.y + height, position.z);
    SetTransform(m);
}

void MouseTrap::Draw(Graphics* graphics) {
    // The trap's world is drawn with the level (it is attached to it); its shadow is a mesh of its own, drawn
    // with the planes nudged so it does not fight the floor.
    if (graphics == nullptr || board == nullptr) {
        return;
    }
    Mesh* shadow = board->game->FindMesh("Meshes\\mousetrapshadow");
    if (shadow == nullptr) {
        return;
    }
    Matrix m;
    m.RotateY(yaw);
    // Leaves out height, so the shadow stays on the floor while the trap is in the air.
    m.Translate(position.x - 10.0f, position.y, position.z - 10.0f);
    graphics->NearFarUp();
    shadow->DrawAt(m, nullptr);
    graphics->NearFarDown();
}

PopupSign::PopupSign(Board* owner, const Vector3& at, float turn, Texture* image)
    : LevelObject(owner, at), yaw(turn), texture(image) {
    ApplyTransform();
}

bool PopupSign::Update() {
    if (!risen) {
        if (board != nullptr) {
            for (PlayerSlot* player : board->players) {
                const Ball* ball = player->ball;
                if (ball == nullptr) {
                    continue;
                }
                // Both tests are needed: a ball 300 away across the floor but 250 above is only
                // about 390 off, yet does not raise the sign.
                if ((ball->position - position).Length() < 600.0f &&
                    std::fabs(ball->position.y - position.y) <= 200.0f) {
                    board->game->PlaySound("sounds\\popup", nullptr, 1.0f);
                    risen = true;
                    break;
                }
            }
        }
        // The tick that triggers the sign does not move it; the rise begins on the next.
        return true;
    }
    // Each tick takes away 15 percent, so the sign slows as it nears its place: 100, 85, 72.25.
    // That alone would never reach zero, hence the snap below 1.
    depth *= 0.85f;
    if (depth < 1.0f) {
        depth = 0.0f;
        ApplyTransform();
        return false;
    }
    ApplyTransform();
    return true;
}

void PopupSign::Draw(Graphics*) {
    if (!risen || world == nullptr) {
        return;
    }
    std::vector<MeshMaterial>& materials = world->Data().materials;
    if (texture == nullptr || materials.empty()) {
        world->Draw(true, 1);
        return;
    }
    // The instance shares its materials with the sign resource: show the texture for this draw only.
    Texture* own = materials[0].texture;
    materials[0].texture = texture;
    world->Draw(true, 1);
    // Without this, other users of the shared material would show this sign's picture.
    materials[0].texture = own;
}

void PopupSign::ApplyTransform() {
    Matrix m;
    m.RotateY(yaw);
    m.Translate(position.x, position.y - depth, position.z);
    SetTransform(m);
}
