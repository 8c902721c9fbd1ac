// The judges and the bell: hamster judges rise out of the floor beside a jump and hold up a score for it;
// the bell at the end of the course swings when a ball rings it.
#pragma once

#include <memory>
#include <string>

#include "board/machinery/machine.h"

class Font;
struct NamedPoint;

class Judge : public LevelObject {
public:
    // mesh: the judge's model (the board's); font: the score's.
    Judge(MachineContext* context, const Vector3& position, Mesh* mesh, Font* font);
    // It wakes and, after its own short wait, rises ("sounds\\minipop" as it starts).
    void Alert();
    // The score it holds up: n, give or take a point or a half, shown between 0 and 10.
    void SetScore(int n);
    bool Update() override;
    void Draw(Graphics* graphics) override;

    float yawJitter = 0.0f;
    float bobPhase = 0.0f;
    bool asleep = true;
    int cardOffset = 400;
    int timer = 100;
    std::string score;
    float halfWidth = 0.0f;

private:
    Mesh* mesh;
    Font* font;
};

class Bell : public LevelObject {
public:
    Bell(MachineContext* context, const Vector3& position);
    void Ring();
    bool Update() override;
    void Draw(Graphics* graphics) override;

    float swing = 0.0f;
    float phase = 0.0f;
};

std::unique_ptr<Judge> MakeJudge(MachineContext& context, const NamedPoint& point, Mesh* mesh, Font* font);
std::unique_ptr<Bell> MakeBell(MachineContext& context, const NamedPoint& point);
