// LevelObject: one piece of level machinery placed at a named point, and MachineContext, the narrow view of
// the board that every kind works through.
//
// An object draws through its own world (an instance of a loaded world, attached to the level world so it is
// drawn, shadowed and late-drawn with it) and collides through a collision tree the board adds to its
// collision world, bound to the object's transform so it moves with it. The board finds the object a touched
// region belongs to through that tree's root world.
//
// A kind never sees the whole board: the context gives it the level world and the collision world, the balls,
// sounds, the simulation's random generator, the effects, the skill, the shared resources and a way back into
// the polled list. Kinds live one family to a file beside this one (traps.h, signs.h, ...); the boards make
// them through the rows of registry.h.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "board/machinery/detachable_collider.h"
#include "math/matrix.h"
#include "math/vector3.h"

class Ball;
class Board;
class CollisionMesh;
class EffectList;
class Graphics;
class LevelObject;
class Mesh;
class MeshWorld;
class Random;
class Texture;

class MachineContext {
public:
    explicit MachineContext(Board& board) : board_(board) {}
    MachineContext(const MachineContext&) = delete;
    MachineContext& operator=(const MachineContext&) = delete;

    // The level world (null before the level is loaded) and the board's collision world.
    MeshWorld* Level() const;
    CollisionMesh* Collision() const;
    // Every ball of the race: the players' first (their playerIndex is 0 - 3), then the level's own.
    const std::vector<Ball*>& Balls() const;
    // A sound of the resource table by its full name ("sounds\\snap"); plain when at is null.
    void PlaySound(std::string_view name, const Vector3* at, float volume) const;
    // The simulation's random generator: what a kind draws here decides the race.
    Random& Rand() const;
    EffectList& Effects() const;
    // 0 easy, 1 normal, 2 hard; rumble boards play on normal.
    int Skill() const;
    bool Rumble() const;
    Graphics* Device() const;
    // Shared resources by name (null when missing).
    Mesh* Model(std::string_view name) const;
    const MeshWorld* SharedWorld(std::string_view name) const;
    Texture* Picture(std::string_view name) const;
    // Puts the object back into the board's polled list unless it is there already.
    void Poll(LevelObject& object) const;
    // A signal to the board (its OnSignal: "BONKPOPUP", "BONKBASH", ...).
    void Signal(std::string_view text) const;
    // Shakes the camera of every player whose ball is near the point.
    void ShakeNearby(const Vector3& point) const;
    // A looping voice of the sound, started in silence (-1 when none is free); its volume, heard at a place
    // when at is given; stopping frees it.
    int StartLoop(std::string_view sound) const;
    void SetLoopVolume(int loop, float volume, const Vector3* at) const;
    void StopLoop(int loop) const;
    // The board's catalogue race number (0 for a board built in code).
    int Race() const;

private:
    Board& board_;
};

class LevelObject {
public:
    LevelObject(MachineContext* context, const Vector3& position);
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
    // Puts the object's collider into the board's collision world or takes it out (balls then roll through).
    void SetSolid(bool solid);
    bool Solid() const { return colliderSlot.Attached(); }

    MachineContext* context;  // null for an object made without a board (tests)
    Vector3 position;
    std::unique_ptr<MeshWorld> world;
    CollisionMesh* collider = nullptr;  // the object's tree (in or out of the board's collision world)
    DetachableCollider colliderSlot;    // how collider comes and goes (SetSolid)
    DetachableCollider secondCollider;  // a kind's second tree, when it has one (attach it with SetSolid's rule)
    bool wantsCollider = true;
    bool found = false;                 // a secret was reached ("N:SECRET")
};
