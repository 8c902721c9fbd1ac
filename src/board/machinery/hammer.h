// The hammer: a giant mallet that rises out of the floor when called and then chases the balls in its strike
// zone, placing its foot short of where it expects a ball and bringing its head down on it.
#pragma once

#include <memory>

#include "board/machinery/machine.h"

struct NamedPoint;

class Hammer : public LevelObject {
public:
    // source: the hammer's own world (its head holds the point "IMPACT"); zone: the four corners of the
    // strike zone (two triangles 1-2-3 and 2-3-4 in x-z); safeSmack: where it strikes when its lead fails.
    Hammer(MachineContext* context, const Vector3& base, const MeshWorld* source, const Vector3 (&zone)[4],
           const Vector3& safeSmack);

    // Only while hidden: it rises to wait below its place ("sounds\\popup", signal "BONKPOPUP").
    void Call();
    // Only once: it rises fully and starts striking, the first blow where it stands.
    void Chase();
    bool Update() override;
    // Whether (x, z) lies in either triangle of the strike zone.
    bool InZone(float x, float z) const;

    Vector3 base;
    Vector3 aim;
    Vector3 impact;
    Vector3 targetBase;
    Vector3 targetAim;
    Vector3 zone[4];
    Vector3 safeSmack;
    bool hidden = true;
    bool chasing = false;
    int depth = 1000;
    int state = 0;
    float swing = 0.0f;
    int recoverTimer = 0;

private:
    void ChooseTarget();
    void Strike();
    void ApplyTransform();
};

// The level's hammer at a "BONK" point, its zone from the level's "HAMMERAREA1" - "HAMMERAREA4" and
// "HAMMERSAFESMACK" points.
std::unique_ptr<Hammer> MakeHammer(MachineContext& context, const NamedPoint& point, const MeshWorld* source);
