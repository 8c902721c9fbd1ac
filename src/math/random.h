// Random: the additive lagged generator (55 words of 30 bits) behind every random choice of the game.
//
// The sequence depends only on the seed, so a run seeded the same way repeats exactly (tests, replays, --seed).
// gRandom decides the race: every choice the simulation makes (updates, rules, machinery, respawns) draws from
// it. gPresentationRandom serves what is only shown (jitter of drawn balls and texts, the drawn camera's
// shake), so that drawing, however often it runs, never changes what the simulation does. Both are seeded at
// program start from the millisecond tick count; callers may reseed them.
#pragma once

#include <cstdint>

class Random {
public:
    static constexpr int kWords = 55;

    explicit Random(std::uint32_t seed = 0) { Seed(seed); }

    // word[0] = seed & 0x3FFFFFFF, word[1] = 1, each further word the 30-bit sum of the two before it.
    void Seed(std::uint32_t seed);

    // A value in [0, |n| - 1]; with allowNegative a second draw picks the sign, giving [-(|n|-1), |n|-1].
    // Next(0) is 0 and does not advance the state; Next(1) is always 0 but does advance it.
    int Next(int n, bool allowNegative = false);

private:
    std::uint32_t words[kWords] = {};
    int j = 0;
    int k = 31;
};

extern Random gRandom;
extern Random gPresentationRandom;
