// The 55-word additive generator.
#include "math/random.h"

#include <chrono>

namespace {
constexpr std::uint32_t kMask30 = 0x3FFFFFFF;

// The millisecond tick count of the system (time since boot, as the monotonic clock counts it).
std::uint32_t StartupTicks() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}
}  // namespace

Random gRandom(StartupTicks());
Random gPresentationRandom(StartupTicks() ^ 0x2545F491u);

void Random::Seed(std::uint32_t seed) {
    words[0] = seed & kMask30;
    words[1] = 1;
    for (int i = 0; i <= 52; ++i) {
        words[i + 2] = (words[i] + words[i + 1]) & kMask30;
    }
    j = 0;
    k = 31;
}

int Random::Next(int n, bool allowNegative) {
    if (n == 0) {
        return 0;
    }
    // |n| computed without overflow for the most negative int.
    const std::uint32_t range = n < 0 ? 0u - static_cast<std::uint32_t>(n) : static_cast<std::uint32_t>(n);
    std::uint64_t bits = 2;
    while (bits < range) {
        bits *= 2;
    }
    const std::uint32_t r = (words[k] + words[j]) & kMask30;
    words[j] = r;
    j = (j + 1) % kWords;
    k = (k + 1) % kWords;
    const std::uint32_t v = static_cast<std::uint32_t>((r >> 6) & (bits - 1)) % range;
    if (allowNegative && Next(2, false) == 1) {
        return -static_cast<int>(v);
    }
    return static_cast<int>(v);
}
