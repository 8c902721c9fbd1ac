// Sound synthesis kit of the content tool: oscillators, noise, envelopes,
// filters, modal resonators, plucked strings, mixing, seamless loops and
// loudness matching, all on mono float signals at one fixed rate.
//
// Everything is deterministic: noise comes from a seeded generator owned by
// the caller, and no operation reads time or global state, so a recipe gives
// the same samples on every run.
#pragma once

#include "platform/audio/pcm_data.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

namespace forge::synth {

inline constexpr int kRate = 44100;

using Signal = std::vector<float>;
// A value over time (seconds from the signal's start): a frequency in hertz,
// an amplitude factor, a filter cutoff.
using Curve = std::function<double(double)>;

std::size_t Frames(double seconds);
double Seconds(const Signal& signal);

// xorshift generator; the same seed gives the same sequence everywhere.
class Rng {
public:
    explicit Rng(std::uint64_t seed);
    std::uint64_t Next();
    double Uniform();                      // [0, 1)
    double Bipolar() { return 2.0 * Uniform() - 1.0; }  // [-1, 1)
    double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
    int Below(int n);  // 0 .. n - 1

private:
    std::uint64_t state_;
};

// --- curves ---
Curve Constant(double value);
// Linear from a to b over duration seconds, then b.
Curve Linear(double a, double b, double duration);
// Exponential glide from a to b (both > 0) over duration seconds, then b.
Curve Glide(double a, double b, double duration);
// Attack to 1 over attack seconds, then exponential decay with time constant decay.
Curve Percussive(double attack, double decay);
// Attack, decay to sustain, hold sustain until release starts, linear release to 0.
Curve Adsr(double attack, double decay, double sustain, double releaseStart, double release);
// 1 + depth * sin(2 pi rate t).
Curve Wobble(double rate, double depth, double phase = 0.0);
Curve Product(Curve a, Curve b);

// --- sources ---
enum class Wave { Sine, Triangle, Saw, Square, Pulse };
// An oscillator following a frequency curve; band-limited saw, square and pulse.
Signal Tone(Wave wave, double seconds, const Curve& frequency, double pulseWidth = 0.25);
Signal WhiteNoise(double seconds, Rng& rng);
// Integrated (red) noise, normalised to about the white noise's level.
Signal BrownNoise(double seconds, Rng& rng);
// Short random impulses: count per second on average, each of random height.
Signal Crackle(double seconds, double perSecond, Rng& rng);

struct Mode {
    double frequency;
    double amplitude;
    double decay;  // time constant in seconds
};
// A struck resonator: a sum of exponentially decaying sines.
Signal Modal(double seconds, std::initializer_list<Mode> modes, double pitchScale = 1.0);
// Plucked string (delay line with averaging feedback); damping 0..1 shortens it.
Signal Pluck(double frequency, double seconds, double damping, Rng& rng);

// --- shaping ---
void Envelope(Signal& signal, const Curve& amplitude);
void Gain(Signal& signal, double factor);
// tanh saturation with the given drive, level-compensated at small amplitudes.
void Saturate(Signal& signal, double drive);
// Filters: a state-variable filter with a cutoff curve and resonance q (0.5 .. 20).
void LowPass(Signal& signal, const Curve& cutoff, double q = 0.707);
void HighPass(Signal& signal, const Curve& cutoff, double q = 0.707);
void BandPass(Signal& signal, const Curve& cutoff, double q = 2.0);
// Fades the first and last seconds linearly (removes clicks at the edges).
void FadeEdges(Signal& signal, double in, double out);

// --- combining ---
// Adds source * gain into target starting at offset seconds, growing target.
void MixInto(Signal& target, const Signal& source, double gain = 1.0, double offset = 0.0);
Signal Silence(double seconds);

// --- loops ---
// How a loop's tail is faded over its start. Equal power keeps the level of
// unrelated content (noise) through the join; content that repeats with the
// loop (tones of whole cycles per loop, tiled noise) is the same on both
// sides of the join, so equal power would swell it by up to 3 dB once per
// loop: it takes equal gain, which leaves it untouched.
enum class Join { EqualPower, EqualGain };
// A loop of loopSeconds from a signal at least loopSeconds + crossfade long:
// the tail after the loop length is faded over the start, so the last sample
// runs on into the first without a step. The result is loopSeconds long.
Signal SeamlessLoop(const Signal& longer, double loopSeconds, double crossfade, Join join = Join::EqualPower);
// Repeats period end to end until the result is seconds long: noise that
// repeats with a loop.
Signal Tiled(const Signal& period, double seconds);
// The signal without its first seconds (where filters are still settling).
Signal Skip(const Signal& signal, double seconds);

// --- space ---
// A small room: a few early reflections and a short, damped diffuse tail
// (about decay seconds to fall by 60 dB) mixed in at wet, the tail appended.
void Room(Signal& signal, double wet, double decay = 0.5);

// --- loudness ---
// Loudness in dBFS: the highest RMS over 50 ms windows (hop 10 ms) after a
// hearing weighting (high-pass at 60 Hz, about +4 dB above 1.5 kHz).
double Loudness(const Signal& signal);
double Peak(const Signal& signal);
// Scales to the target loudness; where that would push peaks above ceiling,
// soft-limits them (a few passes until within 0.5 dB of the target or the
// limiter gives up).
void MatchLoudness(Signal& signal, double targetDb, double ceiling);

// 16-bit mono PCM at kRate (rounded, clamped).
platform::PcmData ToPcm(const Signal& signal);
Signal FromPcm(const platform::PcmData& pcm);  // first channel

// Note frequency: MIDI-style number, 69 = 440 Hz.
double NoteFrequency(double midiNote);

}  // namespace forge::synth
