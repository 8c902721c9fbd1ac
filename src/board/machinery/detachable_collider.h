// DetachableCollider: a collision tree that machinery takes out of the board's collision world and puts back
// while the race runs (a tipper that is solid only while it tips, a ring that flickers away, a trapdoor).
//
// While the tree is in the world the world owns it; while it is out, this holder does. Either way Tree()
// points at the same tree, so a kind may keep that pointer (its bound transform keeps moving it in or out).
// The world a tree was attached to must outlive the attachment: a board destroys its machinery before its
// collision world.
#pragma once

#include <memory>

class CollisionMesh;

class DetachableCollider {
public:
    DetachableCollider() = default;
    // Holds a tree outside any world.
    explicit DetachableCollider(std::unique_ptr<CollisionMesh> tree);
    // A tree already in world (a child of it): the holder can take it out later.
    DetachableCollider(CollisionMesh& world, CollisionMesh* child);
    DetachableCollider(const DetachableCollider&) = delete;
    DetachableCollider& operator=(const DetachableCollider&) = delete;
    DetachableCollider(DetachableCollider&& other) noexcept;
    DetachableCollider& operator=(DetachableCollider&& other) noexcept;
    // Takes the tree out of its world first, so the world never holds a tree whose holder is gone.
    ~DetachableCollider();

    // Puts the tree into world as its last child (nothing when it is in already, or there is no tree).
    void Attach(CollisionMesh& world);
    // Takes it back out (nothing when it is out).
    void Detach();
    bool Attached() const { return world_ != nullptr; }
    CollisionMesh* Tree() const { return tree_; }

private:
    std::unique_ptr<CollisionMesh> held_;  // the tree while it is out
    CollisionMesh* tree_ = nullptr;
    CollisionMesh* world_ = nullptr;       // the world it is in, or null
};
