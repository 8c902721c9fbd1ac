// The lifter family: platforms that carry balls up and down.
//
// StepLifter: waits at the bottom, climbs its height three units a tick carrying the balls standing on it,
// waits at the top and drops back six units a tick, over and over.
#pragma once

#include <memory>
#include <string_view>

#include "board/machinery/machine.h"

struct NamedPoint;

class StepLifter : public LevelObject {
public:
    static constexpr int kDefaultHeight = 150;
    StepLifter(MachineContext* context, const Vector3& position, int height);
    bool Update() override;
    // The height a point's name gives ("LIFTER300": 300); 150 when it gives none or 0.
    static int HeightOf(std::string_view pointName);

    int height = kDefaultHeight;
    int state = 0;  // 0 bottom, 1 rising, 2 top, 3 lowering
    int timer = 60;
    bool dirty = true;

private:
    // One unit up (+1) or down (-1), with the balls standing on the platform.
    void Step(float dy);
};

std::unique_ptr<StepLifter> MakeStepLifter(MachineContext& context, const NamedPoint& point, const MeshWorld* source);
