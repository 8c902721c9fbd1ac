// What the process holds in memory, as the kernel accounts it.
#pragma once

#include <cstdint>

namespace platform {

struct ResidentMemory {
    std::int64_t currentBytes = 0;  // resident now
    std::int64_t peakBytes = 0;     // the most that was ever resident
};

// Zeroes when the kernel's accounting cannot be read.
ResidentMemory ReadResidentMemory();

}  // namespace platform
