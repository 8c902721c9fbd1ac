// The machinery context and the common base of level objects.
#include "board/machinery/machine.h"

#include <algorithm>

#include "board/board.h"
#include "math/random.h"
#include "world/collision_mesh.h"
#include "world/mesh_world.h"

// Gives machinery its access to the board and the game, and holds what level objects have in
// common. The MachineContext methods keep no state of their own here and pass each request on to
// the board, to its game or to the global random generator. LevelObject supplies do-nothing
// defaults, an own instance of a mesh world whose matrix SetTransform writes, and a collider slot
// that SetSolid moves in and out of the board's collision world.
MeshWorld* MachineContext::Level() const { return board_.world.get(); }
CollisionMesh* MachineContext::Collision() const { return board_.collision.get(); }
const std::vector<Ball*>& MachineContext::Balls() const { return board_.balls; }

void MachineContext::PlaySound(std::string_view name, const Vector3* at, float volume) const {
    board_.game->PlaySound(name, at, volume);
}

Random& MachineContext::Rand() const { return gRandom; }
EffectList& MachineContext::Effects() const { return board_.effects; }
// Rumble mode counts as skill 1, whatever skill the game is set to.
int MachineContext::Skill() const { return board_.RumbleMode() ? 1 : board_.game->Skill(); }
bool MachineContext::Rumble() const { return board_.RumbleMode(); }
Graphics* MachineContext::Device() const { return board_.game->GetGraphics(); }
Mesh* MachineContext::Model(std::string_view name) const { return board_.game->FindMesh(name); }

const MeshWorld* MachineContext::SharedWorld(std::string_view name) const {
    return board_.game->FindWorld(name);
}

Texture* MachineContext::Picture(std::string_view name) const { return board_.game->FindTexture(name); }

void MachineContext::Poll(LevelObject& object) const {
    // An object is listed once however often it asks, so a judge may be alerted repeatedly.
    if (std::find(board_.polled.begin(), board_.polled.end(), &object) == board_.polled.end()) {
        board_.polled.push_back(&object);
    }
}

void MachineContext::Signal(std::string_view text) const { board_.OnSignal(text); }
void MachineContext::ShakeNearby(const Vector3& point) const { board_.ShakeNearby(point); }
int MachineContext::StartLoop(std::string_view sound) const { return board_.game->StartLoop(sound); }
void MachineContext::SetLoopVolume(int loop, float volume, const Vector3* at) const {
    board_.game->SetLoopVolume(loop, volume, at);
}
void MachineContext::StopLoop(int loop) const { board_.game->StopLoop(loop); }
int MachineContext::Race() const { return board_.raceNumber; }

LevelObject::LevelObject(MachineContext* owner, const Vector3& at) : context(owner), position(at) {}

LevelObject::~LevelObject() = default;

// Every moving kind here overrides this and returns true.
bool LevelObject::Update() { return false; }

void LevelObject::Draw(Graphics*) {}

void LevelObject::InstanceWorld(const MeshWorld* source) {
    // Without a source the object has no world, so TransformMatrix gives null and SetTransform
    // does nothing.
    if (source != nullptr) {
        world = MeshWorld::MakeInstance(*source);
    }
}

// May be called again with the same value, as the slot ignores an Attach while in and a Detach
// while out. With no collision world a solid request leaves the tree out.
void LevelObject::SetSolid(bool solid) {
    if (!solid) {
        colliderSlot.Detach();
    } else if (context != nullptr && context->Collision() != nullptr) {
        colliderSlot.Attach(*context->Collision());
    }
}

Matrix* LevelObject::TransformMatrix() { return world ? world->Transform() : nullptr; }

void LevelObject::SetTransform(const Matrix& matrix) {
    if (Matrix* target = TransformMatrix()) {
        target->SetFrom(matrix);
    }
}
