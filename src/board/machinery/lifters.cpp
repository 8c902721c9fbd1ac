// The step lifter.
#include "board/machinery/lifters.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "ball/ball.h"
#include "world/mesh_world.h"

// Moves a platform through an endless cycle of waiting, rising, waiting and dropping. timer counts
// ticks in the two waits and single units of travel in the two moves, so each move covers exactly
// height units.
StepLifter::StepLifter(MachineContext* owner, const Vector3& at, int rise) : LevelObject(owner, at), height(rise) {}

int StepLifter::HeightOf(std::string_view pointName) {
    // Skips the six letters of "LIFTER". The copy gives atoi the terminating null that a
    // string_view may lack; no number, 0 or a negative one gives the default.
    const std::string rest(pointName.size() > 6 ? pointName.substr(6) : std::string_view());
    const int value = std::atoi(rest.c_str());
    return value > 0 ? value : kDefaultHeight;
}

std::unique_ptr<StepLifter> MakeStepLifter(MachineContext& context, const NamedPoint& point, const MeshWorld* source) {
    auto lifter = std::make_unique<StepLifter>(&context, point.position, StepLifter::HeightOf(point.name));
    lifter->InstanceWorld(source);
    return lifter;
}

void StepLifter::Step(float dy) {
    position.y += dy;
    dirty = true;
    if (context == nullptr) return;
    for (Ball* ball : context->Balls()) {
        // Compared with the platform's height after the step, in a box 75 to each side and 50 up
        // or down.
        if (std::fabs(ball->position.y - position.y) < 50.0f && std::fabs(ball->position.x - position.x) < 75.0f &&
            std::fabs(ball->position.z - position.z) < 75.0f) {
            ball->position.y += dy;
        }
    }
}

bool StepLifter::Update() {
    switch (state) {
    case 0:
    case 2:
        if (--timer <= 0) {
            state += 1;
            timer = height;
        }
        break;
    case 1:
        // The state test ends the loop in mid-tick, so a height of 100 takes 33 full ticks and one
        // single unit.
        for (int step = 0; step < 3 && state == 1; ++step) {
            if (timer % 40 == 0 && context != nullptr) context->PlaySound("sounds\\gearclank", &position, 0.25f);
            Step(1.0f);
            if (--timer <= 0) {
                state = 2;
                timer = 50;
            }
        }
        break;
    default:
        for (int step = 0; step < 6 && state == 3; ++step) {
            Step(-1.0f);
            if (--timer <= 0) {
                state = 0;
                timer = 60;
                if (context != nullptr) context->PlaySound("sounds\\bridgeslam", &position, 0.25f);
            }
        }
        break;
    }
    // dirty starts true, so the first Update places the platform before it has moved.
    if (dirty) {
        Matrix m;
        m.Translate(position.x, position.y, position.z);
        SetTransform(m);
        dirty = false;
    }
    return true;
}
