// The millisecond tick and the yield; see clock.h.
#include "platform/clock.h"

#include <chrono>
#include <thread>

namespace platform {

std::uint32_t TickCount()
{
    auto since = std::chrono::steady_clock::now().time_since_epoch();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms));
}

void YieldProcessor()
{
    std::this_thread::yield();
}

}  // namespace platform
