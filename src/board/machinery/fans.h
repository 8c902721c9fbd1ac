// Fans: a fan rises out of the floor and blows the balls in front of it sideways off their line.
#pragma once

#include <memory>

#include "board/machinery/machine.h"

struct NamedPoint;

class Fan : public LevelObject {
public:
    // yaw: 360 minus the point's second angle; the fan blows toward its local -x.
    Fan(MachineContext* context, const Vector3& position, float yaw);
    ~Fan() override;

    // Starts it (a random blade speed when asked): it rises and, after its wind-up, blows.
    void Activate(bool randomSpeed);
    // It slows down and sinks back into the floor.
    void Stop();
    bool Update() override;
    // fanbody and fanblades at the fan's place and depth.
    void Draw(Graphics* graphics) override;
    // Whether (x, z) lies in the blow triangle.
    bool InBlow(float x, float z) const;

    float yaw;
    float bladeAngle = 0.0f;
    float bladeSpeed = 0.5f;
    bool off = true;
    bool sinking = false;
    float depth = 500.0f;
    bool slow = false;
    bool super = false;
    int startTimer = 0;
    int blowLoop = -1;
    Vector3 blow[3];
    Vector3 direction;
    Vector3 segmentFrom;
    Vector3 segmentTo;

private:
    void Blow();
    float Attenuation() const;
};

// A fan at a "FAN" point: "SLOW" and "SUPER" in the name set its switches, "UP" starts it at once.
std::unique_ptr<Fan> MakeFan(MachineContext& context, const NamedPoint& point);
