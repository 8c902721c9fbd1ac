// Sound synthesis kit; see synth.h.
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace forge::synth {
namespace {

// Makes and shapes mono sound held as float samples at kRate. Generators such as Tone, Modal and
// Pluck return new signals, while filters, envelopes and effects rewrite a signal in place. Curves
// are functions of the time in seconds since the signal's start, and steer pitch, cutoff and
// level. Random generators draw from the caller's Rng, so the order of calls on one Rng shapes the
// result. MatchLoudness measures with Loudness, which itself uses the filters here, and ToPcm
// turns the result into 16-bit samples.
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Correction of a unit step at phase t (0..1) for an oscillator advancing dt
// per sample: removes most of the aliasing of the naive edge.
double PolyBlep(double t, double dt)
{
    // The correction is -1 right after the edge and fades to 0 one sample later; before the edge
    // it rises from 0 towards 1. Callers add it for a rising edge and subtract it for a falling
    // one. With dt = 0 neither branch is taken, so there is no division by zero.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

enum class FilterOutput { Low, High, Band };

// Filters in place, starting from silence. The cutoff curve is read for each sample, so it can
// sweep, but the coefficients are worked out anew just when its value changes; a constant cutoff
// costs one tangent.
void StateVariable(Signal& signal, const Curve& cutoff, double q, FilterOutput output)
{
    const double k = 1.0 / std::clamp(q, 0.3, 40.0);
    double ic1 = 0.0;
    double ic2 = 0.0;
    // Lies below the lowest clamped cutoff, so the first sample is sure to compute the
    // coefficients.
    double lastCutoff = -1.0;
    double a1 = 0.0;
    double a2 = 0.0;
    double a3 = 0.0;
    for (std::size_t i = 0; i < signal.size(); ++i) {
        // The tangent below grows without bound at half the sample rate; stopping at 0.45 keeps it
        // finite.
        const double fc = std::clamp(cutoff(static_cast<double>(i) / kRate), 10.0, 0.45 * kRate);
        if (fc != lastCutoff) {
            const double g = std::tan(std::numbers::pi * fc / kRate);
            a1 = 1.0 / (1.0 + g * (g + k));
            a2 = g * a1;
            a3 = g * a2;
            lastCutoff = fc;
        }
        const double v0 = signal[i];
        const double v3 = v0 - ic2;
        const double v1 = a1 * ic1 + a2 * v3;
        const double v2 = ic2 + a2 * ic1 + a3 * v3;
        // The two stored states advance after v1 and v2 are both known, since each output depends
        // on the old values of both.
        ic1 = 2.0 * v1 - ic1;
        ic2 = 2.0 * v2 - ic2;
        double out = v2;
        if (output == FilterOutput::High) {
            // High, k times band, and low add up to the input, so the high part is what the other
            // two leave over.
            out = v0 - k * v1 - v2;
        } else if (output == FilterOutput::Band) {
            // Scaling by k holds the gain at the centre frequency at 1, whatever q is; a higher q
            // narrows the band without making it louder.
            out = k * v1;
        }
        signal[i] = static_cast<float>(out);
    }
}

}  // namespace

std::size_t Frames(double seconds)
{
    // Rounds to the nearest sample; zero and negative times give no samples, which avoids a huge
    // count from the unsigned conversion.
    return seconds <= 0.0 ? 0 : static_cast<std::size_t>(std::llround(seconds * kRate));
}

double Seconds(const Signal& signal)
{
    return static_cast<double>(signal.size()) / kRate;
}

Rng::Rng(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull)
{
    // The shifts and exclusive-ors in Next map zero to zero, so a zero state would give zeros
    // forever.
    if (state_ == 0) {
        state_ = 0x2545F4914F6CDD1Dull;
    }
    Next();
}

std::uint64_t Rng::Next()
{
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    // The multiplication shapes the returned number alone and is not written back to the state.
    return state_ * 0x2545F4914F6CDD1Dull;
}

double Rng::Uniform()
{
    // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2 to the 53rd. The
    // result can be 0 but stays below 1.
    return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0);
}

int Rng::Below(int n)
{
    // For n of 1 or less the answer is 0 and no number is drawn, so the sequence does not move on.
    return n <= 1 ? 0 : static_cast<int>(Next() % static_cast<std::uint64_t>(n));
}

Curve Constant(double value)
{
    return [value](double) { return value; };
}

Curve Linear(double a, double b, double duration)
{
    // The end value holds after duration. A duration of 0 gives b at once, without the division.
    return [=](double t) { return t >= duration ? b : a + (b - a) * (t / duration); };
}

// Moves by equal ratios, which sounds like an even slide in pitch: from 200 to 800 the halfway
// value is 400, not 500. Both ends must be nonzero and of the same sign for the logarithm.
Curve Glide(double a, double b, double duration)
{
    const double ratio = std::log(b / a);
    return [=](double t) { return t >= duration ? b : a * std::exp(ratio * t / duration); };
}

// decay is a time constant: that long after the attack the level is about 0.37. The curve
// approaches zero without reaching it, so a cut end may still need FadeEdges. An attack of 0
// starts at full level.
Curve Percussive(double attack, double decay)
{
    return [=](double t) {
        if (t < attack) {
            return t / attack;
        }
        return std::exp(-(t - attack) / decay);
    };
}

Curve Adsr(double attack, double decay, double sustain, double releaseStart, double release)
{
    return [=](double t) {
        double level;
        // Time is frozen at releaseStart for the first part, so the release falls from whatever
        // level was reached. With an attack of 0.1 and a release at 0.05, it falls from 0.5.
        const double at = std::min(t, releaseStart);
        if (at < attack) {
            level = at / attack;
        } else {
            level = sustain + (1.0 - sustain) * std::exp(-(at - attack) / std::max(decay, 1e-4));
        }
        if (t > releaseStart) {
            level *= std::max(0.0, 1.0 - (t - releaseStart) / std::max(release, 1e-4));
        }
        return level;
    };
}

// Swings about 1 and is meant as a factor: depth 0.1 runs from 0.9 to 1.1. phase counts in whole
// turns, so 0.25 starts at the top.
Curve Wobble(double rate, double depth, double phase)
{
    return [=](double t) { return 1.0 + depth * std::sin(kTwoPi * (rate * t + phase)); };
}

Curve Product(Curve a, Curve b)
{
    // Both curves are moved into the result, which therefore does not depend on the caller's
    // objects.
    return [a = std::move(a), b = std::move(b)](double t) { return a(t) * b(t); };
}

Signal Tone(Wave wave, double seconds, const Curve& frequency, double pulseWidth)
{
    Signal out(Frames(seconds));
    double phase = 0.0;
    double triangle = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        // At 0.45 of the sample rate dt is at most 0.45, so the corrected stretches before and
        // after an edge cannot overlap within one cycle.
        const double f = std::clamp(frequency(static_cast<double>(i) / kRate), 0.0, 0.45 * kRate);
        const double dt = f / kRate;
        double v = 0.0;
        switch (wave) {
        case Wave::Sine:
            v = std::sin(kTwoPi * phase);
            break;
        case Wave::Triangle:
            triangle = phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
            v = triangle;
            break;
        case Wave::Saw:
            // The saw falls from 1 to -1 where the phase wraps, so the correction is subtracted.
            v = 2.0 * phase - 1.0 - PolyBlep(phase, dt);
            break;
        case Wave::Square:
        case Wave::Pulse: {
            const double width = wave == Wave::Square ? 0.5 : std::clamp(pulseWidth, 0.05, 0.95);
            v = phase < width ? 1.0 : -1.0;
            // A pulse rises at phase 0 and falls at width. The second edge is corrected with a
            // phase counted from width and wrapped into 0..1.
            v += PolyBlep(phase, dt);
            double shifted = phase - width;
            if (shifted < 0.0) {
                shifted += 1.0;
            }
            v -= PolyBlep(shifted, dt);
            // The mean of a pulse is 2 * width - 1. At width 0.25 that is -0.5, and the levels 1
            // and -1 become 1 and about -0.33. A square has a mean of 0 and skips this.
            if (wave == Wave::Pulse) {
                // Remove the offset of an uneven pulse and keep the peak at 1.
                v = (v - (2.0 * width - 1.0)) / (1.0 + std::fabs(2.0 * width - 1.0));
            }
            break;
        }
        }
        out[i] = static_cast<float>(v);
        // Adding up steps, instead of multiplying time by frequency, keeps the wave unbroken while
        // the pitch changes. The wrap after it keeps the phase in the 0..1 range that the wave
        // formulas expect.
        phase += dt;
        phase -= std::floor(phase);
    }
    return out;
}

Signal WhiteNoise(double seconds, Rng& rng)
{
    Signal out(Frames(seconds));
    for (float& s : out) {
        s = static_cast<float>(rng.Bipolar());
    }
    return out;
}

Signal BrownNoise(double seconds, Rng& rng)
{
    Signal out(Frames(seconds));
    double v = 0.0;
    for (float& s : out) {
        // The factor 0.995 pulls the running sum back towards zero, so it cannot drift off while
        // it still favours low frequencies.
        v = 0.995 * v + 0.1 * rng.Bipolar();
        s = static_cast<float>(v * 1.6);
    }
    return out;
}

Signal Crackle(double seconds, double perSecond, Rng& rng)
{
    Signal out(Frames(seconds));
    const double chance = perSecond / kRate;
    for (float& s : out) {
        // Each sample has the same small chance of a click, so perSecond is an average and the
        // spacing is irregular. Samples without a click stay 0.
        if (rng.Uniform() < chance) {
            s = static_cast<float>(rng.Range(0.3, 1.0) * (rng.Below(2) ? 1.0 : -1.0));
        }
    }
    return out;
}

Signal Modal(double seconds, std::initializer_list<Mode> modes, double pitchScale)
{
    Signal out(Frames(seconds));
    for (const Mode& mode : modes) {
        const double f = mode.frequency * pitchScale;
        // Partials this close to half the sample rate are dropped, since higher ones would fold
        // back as false tones. A large pitchScale can thus thin out the sound.
        if (f >= 0.45 * kRate) {
            continue;
        }
        const double w = kTwoPi * f / kRate;
        // The per-sample factor that brings the level to about 0.37 after decay seconds;
        // multiplying by it saves an exponential per sample. Partials simply add up, so the sum
        // may pass 1.
        const double fall = std::exp(-1.0 / (mode.decay * kRate));
        double level = mode.amplitude;
        for (std::size_t i = 0; i < out.size(); ++i) {
            out[i] += static_cast<float>(level * std::sin(w * static_cast<double>(i)));
            level *= fall;
        }
    }
    return out;
}

// A ring of noise one period long is read round and round, and each pass averages neighbouring
// values. High frequencies die first, as on a plucked string.
Signal Pluck(double frequency, double seconds, double damping, Rng& rng)
{
    Signal out(Frames(seconds));
    // The period is a whole number of samples, so the pitch is rounded, more noticeably for high
    // notes. At least 2 are needed for a value to have a neighbour.
    const std::size_t period = std::max<std::size_t>(2, static_cast<std::size_t>(std::lround(kRate / frequency)));
    std::vector<double> line(period);
    for (double& v : line) {
        v = rng.Bipolar();
    }
    // The factor runs from 0.5, a plain average, to 0.49 at full damping, an extra loss of 2% per
    // pass.
    const double keep = 0.5 * (1.0 - 0.02 * std::clamp(damping, 0.0, 1.0));
    std::size_t at = 0;
    for (float& s : out) {
        const std::size_t next = (at + 1) % period;
        const double v = line[at];
        line[at] = keep * (line[at] + line[next]);
        s = static_cast<float>(v);
        at = next;
    }
    return out;
}

void Envelope(Signal& signal, const Curve& amplitude)
{
    for (std::size_t i = 0; i < signal.size(); ++i) {
        signal[i] = static_cast<float>(signal[i] * amplitude(static_cast<double>(i) / kRate));
    }
}

void Gain(Signal& signal, double factor)
{
    for (float& s : signal) {
        s = static_cast<float>(s * factor);
    }
}

void Saturate(Signal& signal, double drive)
{
    const double d = std::max(drive, 1e-3);
    for (float& s : signal) {
        // Dividing by the drive leaves quiet samples nearly unchanged and bends loud ones towards
        // 1 / drive: with drive 2 the peak stays within 0.5.
        s = static_cast<float>(std::tanh(s * d) / d);
    }
}

void LowPass(Signal& signal, const Curve& cutoff, double q)
{
    StateVariable(signal, cutoff, q, FilterOutput::Low);
}

void HighPass(Signal& signal, const Curve& cutoff, double q)
{
    StateVariable(signal, cutoff, q, FilterOutput::High);
}

void BandPass(Signal& signal, const Curve& cutoff, double q)
{
    StateVariable(signal, cutoff, q, FilterOutput::Band);
}

void FadeEdges(Signal& signal, double in, double out)
{
    const std::size_t n = signal.size();
    // A fade cannot be longer than the signal; on a short signal the two overlap and multiply. The
    // first and last samples become exactly 0, and a fade of 0 seconds does nothing.
    const std::size_t fin = std::min(n, Frames(in));
    const std::size_t fout = std::min(n, Frames(out));
    for (std::size_t i = 0; i < fin; ++i) {
        signal[i] = static_cast<float>(signal[i] * static_cast<double>(i) / static_cast<double>(fin));
    }
    for (std::size_t i = 0; i < fout; ++i) {
        signal[n - 1 - i] = static_cast<float>(signal[n - 1 - i] * static_cast<double>(i) / static_cast<double>(fout));
    }
}

void MixInto(Signal& target, const Signal& source, double gain, double offset)
{
    const std::size_t start = Frames(offset);
    // The target grows to hold the end of the source and is filled with silence, but it is not
    // shortened.
    if (target.size() < start + source.size()) {
        target.resize(start + source.size(), 0.0f);
    }
    for (std::size_t i = 0; i < source.size(); ++i) {
        target[start + i] += static_cast<float>(source[i] * gain);
    }
}

Signal Silence(double seconds)
{
    return Signal(Frames(seconds), 0.0f);
}

Signal SeamlessLoop(const Signal& longer, double loopSeconds, double crossfade, Join join)
{
    const std::size_t length = Frames(loopSeconds);
    const std::size_t fade = std::min(Frames(crossfade), length);
    Signal out(longer.begin(), longer.begin() + static_cast<std::ptrdiff_t>(std::min(length, longer.size())));
    out.resize(length, 0.0f);
    // The sample at length naturally follows the last one of the loop, so blending from there into
    // the start hides the jump. This needs loopSeconds plus crossfade of input; with less, the
    // blend stops early, and a missing part of the loop is silent.
    for (std::size_t i = 0; i < fade && length + i < longer.size(); ++i) {
        // The tail past the loop end fades out over the start.
        const double x = (static_cast<double>(i) + 0.5) / static_cast<double>(fade);
        // Halfway, equal power gives both sides 0.707, which keeps the energy of unrelated sounds
        // such as noise steady. The linear blend gives 0.5 each, which suits material that matches
        // on both sides.
        const double in = join == Join::EqualPower ? std::sin(0.5 * std::numbers::pi * x) : x;
        const double outGain = join == Join::EqualPower ? std::cos(0.5 * std::numbers::pi * x) : 1.0 - x;
        out[i] = static_cast<float>(longer[i] * in + longer[length + i] * outGain);
    }
    return out;
}

Signal Tiled(const Signal& period, double seconds)
{
    Signal out(Frames(seconds), 0.0f);
    if (period.empty()) {
        return out;
    }
    for (std::size_t i = 0; i < out.size(); ++i) {
        // A period of 3 samples stretched to 7 reads 0 1 2 0 1 2 0. The joins are smooth when the
        // period holds whole cycles.
        out[i] = period[i % period.size()];
    }
    return out;
}

Signal Skip(const Signal& signal, double seconds)
{
    // Skipping past the end gives an empty signal.
    const std::size_t from = std::min(Frames(seconds), signal.size());
    return Signal(signal.begin() + static_cast<std::ptrdiff_t>(from), signal.end());
}

void Room(Signal& signal, double wet, double decay)
{
    if (signal.empty() || wet <= 0.0) {
        return;
    }
    // The result is longer than the input by this tail. dry keeps the untouched input, so
    // reflections are made from it and not from each other.
    const std::size_t tail = Frames(decay * 0.8);
    Signal dry = signal;
    dry.resize(signal.size() + tail, 0.0f);
    Signal out = dry;
    // Early reflections: a few walls close by.
    constexpr double kEarly[][2] = {{0.011, 0.5}, {0.017, 0.4}, {0.023, 0.33}, {0.031, 0.26}};
    for (const auto& e : kEarly) {
        const std::size_t d = Frames(e[0]);
        for (std::size_t i = d; i < out.size(); ++i) {
            out[i] += static_cast<float>(wet * e[1] * dry[i - d]);
        }
    }
    // The diffuse tail: four damped feedback combs in parallel, then two all-passes.
    constexpr double kCombs[] = {0.0297, 0.0371, 0.0411, 0.0437};
    Signal diffuse(out.size(), 0.0f);
    for (double delaySeconds : kCombs) {
        const std::size_t d = Frames(delaySeconds);
        // Chosen so that the echoes lose 60 dB in decay seconds: with a decay of 1, the 0.0297
        // comb keeps about 0.81 per round. decay must be above 0.
        const double feedback = std::pow(10.0, -3.0 * delaySeconds / decay);
        std::vector<double> line(out.size(), 0.0);
        double low = 0.0;
        for (std::size_t i = 0; i < out.size(); ++i) {
            const double back = i >= d ? line[i - d] : 0.0;
            low = 0.6 * back + 0.4 * low;  // walls soak up the highs
            line[i] = dry[i] + feedback * low;
            // Takes the delayed value, so the direct sound is not added again; 0.25 averages the
            // four combs.
            diffuse[i] += static_cast<float>(back * 0.25);
        }
    }
    for (double delaySeconds : {0.005, 0.0017}) {
        const std::size_t d = Frames(delaySeconds);
        Signal passed(diffuse.size(), 0.0f);
        for (std::size_t i = 0; i < diffuse.size(); ++i) {
            const double delayed = i >= d ? passed[i - d] : 0.0;
            // Each all-pass spreads the echoes in time and leaves the balance of frequencies
            // alone. The input at i is read before it is overwritten.
            const double x = diffuse[i] + 0.5 * delayed;
            passed[i] = static_cast<float>(x);
            diffuse[i] = static_cast<float>(delayed - 0.5 * x);
        }
    }
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] += static_cast<float>(wet * diffuse[i]);
    }
    // The appended tail ends in silence.
    const std::size_t fade = std::min(tail, Frames(0.1));
    // The fade is no longer than the tail, so the part that was in the input keeps its level.
    for (std::size_t i = 0; i < fade; ++i) {
        out[out.size() - 1 - i] *= static_cast<float>(static_cast<double>(i) / static_cast<double>(fade));
    }
    signal = std::move(out);
}

double Loudness(const Signal& signal)
{
    if (signal.empty()) {
        return -120.0;
    }
    // Hearing weights: little below 60 Hz counts, and about 4 dB more above 1.5 kHz.
    Signal weighted = signal;
    HighPass(weighted, Constant(60.0), 0.5);
    Signal presence = weighted;
    HighPass(presence, Constant(1500.0), 0.707);
    // Adding 0.58 of the high part to the whole gives roughly 1.58 there, which is the 4 dB named
    // above.
    MixInto(weighted, presence, 0.58);
    const std::size_t window = Frames(0.05);
    const std::size_t hop = Frames(0.01);
    // Running sums of the squares give the energy of a window by one subtraction, whatever its
    // length.
    std::vector<double> prefix(weighted.size() + 1, 0.0);
    for (std::size_t i = 0; i < weighted.size(); ++i) {
        prefix[i + 1] = prefix[i] + static_cast<double>(weighted[i]) * weighted[i];
    }
    double best = 0.0;
    // The loudest 50 ms decide, so a long quiet tail does not lower the result. A shorter signal
    // is measured as one window.
    const std::size_t span = std::min(window, weighted.size());
    for (std::size_t start = 0; start + span <= weighted.size(); start += hop) {
        best = std::max(best, (prefix[start + span] - prefix[start]) / static_cast<double>(span));
    }
    // Near silence returns a floor instead of taking the logarithm of zero; MatchLoudness
    // recognises it and leaves the signal alone.
    return best <= 1e-12 ? -120.0 : 10.0 * std::log10(best);
}

double Peak(const Signal& signal)
{
    double peak = 0.0;
    for (float s : signal) {
        peak = std::max(peak, static_cast<double>(std::fabs(s)));
    }
    return peak;
}

void MatchLoudness(Signal& signal, double targetDb, double ceiling)
{
    // Limiting peaks lowers the loudness again, so gain and limiter repeat until the result is
    // within 0.25 dB. After six passes the signal stays as it is, possibly off the target.
    for (int pass = 0; pass < 6; ++pass) {
        const double now = Loudness(signal);
        if (now <= -119.0) {
            return;
        }
        Gain(signal, std::pow(10.0, (targetDb - now) / 20.0));
        const double peak = Peak(signal);
        if (peak > ceiling) {
            // Soft knee limiter: transparent below 70% of the ceiling.
            const double knee = 0.7 * ceiling;
            for (float& s : signal) {
                const double a = std::fabs(s);
                if (a > knee) {
                    const double over = (a - knee) / (ceiling - knee);
                    // The curve starts at the knee with slope 1 and flattens towards the ceiling.
                    // With a ceiling of 1, a sample of 1.3 lies 2 units over the knee of 0.7 and
                    // comes out near 0.99.
                    const double limited = knee + (ceiling - knee) * std::tanh(over);
                    s = static_cast<float>(s < 0 ? -limited : limited);
                }
            }
        }
        if (std::fabs(Loudness(signal) - targetDb) < 0.25) {
            return;
        }
    }
}

platform::PcmData ToPcm(const Signal& signal)
{
    platform::PcmData pcm;
    pcm.channels = 1;
    pcm.sampleRate = kRate;
    pcm.samples.resize(signal.size());
    for (std::size_t i = 0; i < signal.size(); ++i) {
        // Clamping comes before the narrowing to 16 bits, where a value out of range would wrap
        // round to the wrong sign.
        const double v = std::clamp(static_cast<double>(signal[i]) * 32767.0, -32768.0, 32767.0);
        pcm.samples[i] = static_cast<std::int16_t>(std::lround(v));
    }
    return pcm;
}

Signal FromPcm(const platform::PcmData& pcm)
{
    Signal out;
    // At least 1, so that the loop below moves forward. From interleaved samples it keeps the
    // first channel and drops the others.
    const std::size_t channels = static_cast<std::size_t>(std::max(pcm.channels, 1));
    out.reserve(pcm.samples.size() / channels);
    for (std::size_t i = 0; i < pcm.samples.size(); i += channels) {
        out.push_back(static_cast<float>(pcm.samples[i] / 32768.0));
    }
    return out;
}

double NoteFrequency(double midiNote)
{
    // Twelve steps double the frequency: 69 gives 440, 81 gives 880. Fractions are allowed and
    // fall between the keys.
    return 440.0 * std::pow(2.0, (midiNote - 69.0) / 12.0);
}

}  // namespace forge::synth
