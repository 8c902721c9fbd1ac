// The generic region rules every board shares, in their order (see region_rules.h).
#pragma once

#include <span>

#include "board/regions/region_rules.h"

class Board;

std::span<const RegionRule<Board>> GenericRegionRules();
