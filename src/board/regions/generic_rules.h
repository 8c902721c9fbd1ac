// The generic region rules every board shares, in their order (see region_rules.h).
#pragma once

#include <span>

#include "board/regions/region_rules.h"

class Ball;
class Board;

std::span<const RegionRule<Board>> GenericRegionRules();

// The jump of an "E:JUMP" region (whatever its cool-down): the "fwing" sound at the ball, a one-tick gravity
// boost of 0.002, ten ticks without control or another jump, and falls held for 200 ticks.
void JumpBall(Board& board, Ball& ball);
