// LevelObject: a piece of level machinery placed at a named point, and the kinds every board makes itself:
// the mouse trap, the pop-up sign and the secret.
//
// An object draws through its own world (an instance of a loaded world, attached to the level world so it
// is drawn, shadowed and late-drawn with it) and collides through a collision tree the board adds to its
// collision world, bound to the object's transform so it moves with it. The board finds the object a
// touched region belongs to through that tree's root world.
#pragma once

#include <memory>
#include <string>

#include "math/matrix.h"
#include "math/vector3.h"

class Board;
class CollisionMesh;
class Graphics;
class MeshWorld;
class Texture;

class LevelObject {
public:
    LevelObject(Board* board, const Vector3& position);
    virtual ~LevelObject();
    // One tick while polled; false when the object has come to rest (it leaves the polled list).
    virtual bool Update();
    // Drawing beyond the world instance (most kinds: nothing).
    virtual void Draw(Graphics* graphics);
    // The object's transform (its world instance and collider follow it).
    virtual void SetTransform(const Matrix& matrix);

    // Takes an instance of source as the object's world (null: the object has no world).
    void InstanceWorld(const MeshWorld* source);
    Matrix* TransformMatrix();

    Board* board;
    Vector3 position;
    std::unique_ptr<MeshWorld> world;
    CollisionMesh* collider = nullptr;  // a child of the board's collision world; not owned
    bool wantsCollider = true;
    bool found = false;                 // a secret was reached ("N:SECRET")
};

// A trap that snaps when a ball touches its "N:MOUSETRAP" region: it jumps up, flips and lands.
class MouseTrap : public LevelObject {
public:
    MouseTrap(Board* board, const Vector3& position, float yaw);
    bool Update() override;
    void Draw(Graphics* graphics) override;
    // "sounds\\snap"; sprung; vertical speed 50.
    void Snap();
    void ApplyTransform();

    bool sprung = false;
    float height = 0.0f;
    float verticalSpeed = 0.0f;
    float flipAngle = 0.0f;
    float yaw = 0.0f;
};

// A sign that rises out of the ground when a player's ball comes near.
class PopupSign : public LevelObject {
public:
    PopupSign(Board* board, const Vector3& position, float yaw, Texture* texture);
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
