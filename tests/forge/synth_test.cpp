// The synthesis kit: oscillator pitch, filter responses, seamless loops and
// loudness matching, on small signals built here.
#include "synth.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace forge::synth;

// Counts steps from below zero to zero or above, so a steady tone scores one per cycle. A first
// sample at zero has no predecessor and is not counted, which can leave the total one short.
int ZeroCrossingsUp(const Signal& s)
{
    int count = 0;
    for (std::size_t i = 1; i < s.size(); ++i) {
        if (s[i - 1] < 0.0f && s[i] >= 0.0f) {
            ++count;
        }
    }
    return count;
}

double Rms(const Signal& s, std::size_t from = 0, std::size_t to = 0)
{
    // Zero stands for "to the end", so the default arguments cover the whole signal. The range is
    // half-open and must hold at least one sample, since its length is the divisor below.
    if (to == 0) {
        to = s.size();
    }
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i) {
        sum += static_cast<double>(s[i]) * s[i];
    }
    return std::sqrt(sum / static_cast<double>(to - from));
}

TEST(SynthTone, EveryWaveSoundsAtItsFrequency)
{
    struct Case {
        Wave wave;
        double frequency;
    };
    const Case cases[] = {{Wave::Sine, 440.0}, {Wave::Triangle, 220.0}, {Wave::Saw, 330.0}, {Wave::Square, 523.25}, {Wave::Pulse, 110.0}};
    for (const Case& c : cases) {
        Signal s = Tone(c.wave, 1.0, Constant(c.frequency));
        EXPECT_LE(Peak(s), 1.1) << static_cast<int>(c.wave);
        double mean = 0.0;
        for (float v : s) {
            mean += v;
        }
        // A constant offset would shift or even remove the zero crossings counted below, so the
        // mean is checked first.
        EXPECT_NEAR(mean / static_cast<double>(s.size()), 0.0, 0.01) << static_cast<int>(c.wave);
        if (c.wave == Wave::Saw || c.wave == Wave::Pulse) {
            // Their edges cross zero once per cycle only after removing the harmonics.
            LowPass(s, Constant(c.frequency * 1.5), 0.7);
        }
        // One percent plus one crossing: at 110 Hz the slack is 2.1, so counts from 108 to 112
        // pass.
        EXPECT_NEAR(ZeroCrossingsUp(s), c.frequency, c.frequency * 0.01 + 1.0) << static_cast<int>(c.wave);
    }
}

TEST(SynthTone, GlideReachesItsEndFrequency)
{
    const Signal s = Tone(Wave::Sine, 1.0, Glide(200.0, 800.0, 0.5));
    const Signal tail(s.begin() + static_cast<std::ptrdiff_t>(Frames(0.5)), s.end());
    EXPECT_NEAR(ZeroCrossingsUp(tail), 400.0, 5.0);  // half a second at 800 Hz
    const Signal head(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(Frames(0.1)));
    // A steady 200 Hz would rise about 20 times in this tenth of a second and 800 Hz about 80
    // times, so 30 leaves room for the glide's early climb.
    EXPECT_LT(ZeroCrossingsUp(head), 30);  // starts near 200 Hz
}

TEST(SynthFilter, PassesAndStopsWhereItShould)
{
    struct Case {
        const char* name;
        // The three filters share this signature, so one loop can drive them all. A function
        // pointer carries no default arguments, which is why the call passes the third one itself.
        void (*filter)(Signal&, const Curve&, double);
        double cutoff;
        double frequency;
        bool passes;
    };
    const Case cases[] = {
        {"low-pass keeps the low", LowPass, 1000.0, 100.0, true},
        {"low-pass stops the high", LowPass, 500.0, 8000.0, false},
        {"high-pass keeps the high", HighPass, 500.0, 8000.0, true},
        {"high-pass stops the low", HighPass, 2000.0, 60.0, false},
        {"band-pass keeps its centre", BandPass, 1500.0, 1500.0, true},
        {"band-pass stops far below", BandPass, 3000.0, 100.0, false},
    };
    for (const Case& c : cases) {
        Signal s = Tone(Wave::Sine, 0.5, Constant(c.frequency));
        // Both levels skip the first tenth of a second, so the filter's settling at the start does
        // not count as passing or stopping.
        const double before = Rms(s, Frames(0.1), s.size());
        c.filter(s, Constant(c.cutoff), c.filter == BandPass ? 2.0 : 0.707);
        const double after = Rms(s, Frames(0.1), s.size());
        // A ratio of amplitudes in decibels: -20 dB is a tenth of the level, and 1.5 dB either way
        // is roughly 0.84 to 1.19 times.
        const double db = 20.0 * std::log10(after / before);
        if (c.passes) {
            EXPECT_GT(db, -1.5) << c.name;
            EXPECT_LT(db, 1.5) << c.name;
        } else {
            EXPECT_LT(db, -20.0) << c.name;
        }
    }
}

TEST(SynthLoop, SeamlessLoopJoinsWithoutAStep)
{
    // A tone whose length is no whole number of cycles: cut plainly, its end
    // jumps back to its start.
    Signal tone = Tone(Wave::Sine, 1.3, Constant(301.7));
    Rng rng(5);
    Signal noise = BrownNoise(1.3, rng);
    LowPass(noise, Constant(400.0));
    MixInto(tone, noise, 0.3);
    const std::size_t length = Frames(1.0);
    // One second holds 301.7 cycles, so a plain cut ends 0.7 of the way through a cycle and jumps
    // when it repeats.
    const double plainStep = std::fabs(tone[length - 1] - tone[0]);

    const Signal loop = SeamlessLoop(tone, 1.0, 0.2);
    ASSERT_EQ(loop.size(), length);
    double largestInside = 0.0;
    for (std::size_t i = 1; i < loop.size(); ++i) {
        // The steepest step within the loop is the yardstick for the seam, so the limits below
        // follow the signal's own movement and not a fixed number.
        largestInside = std::max(largestInside, static_cast<double>(std::fabs(loop[i] - loop[i - 1])));
    }
    const double seamStep = std::fabs(loop.back() - loop.front());
    EXPECT_GT(plainStep, 4.0 * largestInside);  // the fixture does show the fault
    EXPECT_LE(seamStep, 1.5 * largestInside);
    // And the level does not dip at the seam.
    const std::size_t w = Frames(0.02);
    // Compares the level in the first and last 20 ms, about six cycles of the tone, allowing a gap
    // of 35 percent of the whole loop's level.
    EXPECT_NEAR(Rms(loop, 0, w), Rms(loop, length - w, length), 0.35 * Rms(loop));
}

TEST(SynthLoudness, MatchesTheTargetAndKeepsPeaksUnderTheCeiling)
{
    Rng rng(9);
    struct Case {
        const char* name;
        Signal signal;
    };
    Signal click = Silence(0.3);
    // Two tall samples over a very faint tone: the first spike already exceeds the 0.944 ceiling,
    // while the rest adds hardly any loudness.
    click[100] = 1.0f;
    click[101] = -0.8f;
    MixInto(click, Tone(Wave::Sine, 0.05, Constant(1000.0)), 0.001, 0.1);
    Signal quiet = Tone(Wave::Sine, 0.5, Constant(440.0));
    Gain(quiet, 0.001);
    Signal loud = WhiteNoise(0.5, rng);
    Signal bass = Tone(Wave::Sine, 0.5, Constant(80.0));
    Case cases[] = {{"quiet tone", quiet}, {"loud noise", loud}, {"bass tone", bass}, {"a click that needs limiting", click}};
    for (Case& c : cases) {
        // Works on the signal in place, so the loudness and the peak below are both measured on
        // the same final result.
        MatchLoudness(c.signal, -15.0, 0.944);
        EXPECT_NEAR(Loudness(c.signal), -15.0, 1.0) << c.name;
        EXPECT_LE(Peak(c.signal), 0.944 + 1e-6) << c.name;
    }
}

TEST(SynthLoudness, WeightsBassBelowTreble)
{
    const Signal bass = Tone(Wave::Sine, 0.5, Constant(40.0));
    const Signal mid = Tone(Wave::Sine, 0.5, Constant(1000.0));
    const Signal treble = Tone(Wave::Sine, 0.5, Constant(4000.0));
    // The tones differ in frequency alone, so any gap between their readings comes from how the
    // measure weighs frequencies.
    EXPECT_LT(Loudness(bass), Loudness(mid) - 3.0);
    EXPECT_GT(Loudness(treble), Loudness(mid) + 2.0);
}

TEST(SynthRng, SameSeedSameSequenceOtherSeedOther)
{
    Rng a(42);
    Rng b(42);
    Rng c(43);
    int differ = 0;
    for (int i = 0; i < 100; ++i) {
        const std::uint64_t x = a.Next();
        EXPECT_EQ(x, b.Next());
        // Adds one for each mismatch. The check below needs at least 96 of 100, so a few chance
        // matches would not fail it.
        differ += x != c.Next();
    }
    EXPECT_GT(differ, 95);
}

}  // namespace
