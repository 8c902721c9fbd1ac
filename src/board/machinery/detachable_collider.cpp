// Collision trees that come and go.
#include "board/machinery/detachable_collider.h"

#include <utility>

#include "world/collision_mesh.h"

// Passes a collision tree back and forth between this holder and a world. held_ owns it while it
// is out and is empty while it is in; tree_ keeps its address throughout, and a non-null world_
// marks it as attached.
DetachableCollider::DetachableCollider(std::unique_ptr<CollisionMesh> tree)
    : held_(std::move(tree)), tree_(held_.get()) {}

DetachableCollider::DetachableCollider(CollisionMesh& world, CollisionMesh* child) : tree_(child) {
    // A child that world does not hold leaves world_ null, so Attach and Detach both do nothing.
    if (child != nullptr && world.HasChild(child)) {
        world_ = &world;
    }
}

DetachableCollider::DetachableCollider(DetachableCollider&& other) noexcept
    : held_(std::move(other.held_)),
      tree_(std::exchange(other.tree_, nullptr)),
      world_(std::exchange(other.world_, nullptr)) {}

DetachableCollider& DetachableCollider::operator=(DetachableCollider&& other) noexcept {
    if (this != &other) {
        // Takes the old tree back first, so that replacing held_ destroys it.
        Detach();
        held_ = std::move(other.held_);
        tree_ = std::exchange(other.tree_, nullptr);
        world_ = std::exchange(other.world_, nullptr);
    }
    return *this;
}

DetachableCollider::~DetachableCollider() { Detach(); }

void DetachableCollider::Attach(CollisionMesh& world) {
    if (world_ != nullptr || !held_) {
        return;
    }
    world.AttachChild(std::move(held_));
    world_ = &world;
}

void DetachableCollider::Detach() {
    if (world_ == nullptr) {
        return;
    }
    held_ = world_->DetachChild(tree_);
    world_ = nullptr;
}
