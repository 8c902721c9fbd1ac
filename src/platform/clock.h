// The frame's time source: a 32-bit millisecond tick and a 0 ms yield.
//
// The tick wraps after about 49.7 days; callers compare ticks by subtracting
// them as 32-bit values, never by ordering absolute values across a wrap.
#pragma once

#include <cstdint>

namespace platform {

// Milliseconds of a monotonic clock, reduced to 32 bits.
std::uint32_t TickCount();

// Gives up the rest of the time slice (a 0 ms sleep); never blocks longer.
void YieldProcessor();

}  // namespace platform
