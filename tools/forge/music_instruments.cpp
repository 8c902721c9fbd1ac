// Instrument samples of the music: sustained timbres are additive waveforms
// that loop a whole number of cycles (with a detuned copy completing one cycle
// more per loop, for a slow chorus that still joins exactly), preceded by a
// few cycles carrying the attack transient; struck timbres and drums are
// one-shot samples from the synthesis kit. See music_bank.h.
#include "music_bank.h"
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace forge {
namespace {

using namespace synth;

// Builds the sampled instruments that the music module plays, either as a waveform with a seamless
// loop or as a one-shot that decays by itself. MakeInstrument picks a recipe per timbre, sends it
// through LoopedInstrument or OneShot, then adds the volume envelope and fadeout. MakeDrum mixes
// tone and noise from a table of kits. Both routes end in ToSamples, which sets the loudness, and
// ModuleNote, which sets the base note. Random noise comes from fixed seeds, so repeated calls
// give the same samples.
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Cuts a one-shot's tail where it has decayed below -54 dB of its peak.
void TrimTail(Signal& signal)
{
    // The threshold follows the signal's own peak, so the cut is the same however loud the source
    // is. A silent signal gives a threshold of 0, and as no sample lies below that, nothing is
    // cut.
    const double floor = 0.002 * Peak(signal);
    std::size_t end = signal.size();
    while (end > 1 && std::fabs(signal[end - 1]) < floor) {
        --end;
    }
    signal.resize(end);
    // Only the end is faded, since a fade-in would blunt the attack. The fade takes a tenth of
    // what is left, at most 20 ms: 0.1 s gets 10 ms, 1 s gets 20 ms.
    FadeEdges(signal, 0.0, std::min(0.02, Seconds(signal) * 0.1));
}

// Scales to a target RMS so that different timbres sound about equally loud, then lets the peak
// limit win. With RMS 0.1, peak 0.5 and target 0.4 the gain would be 4 and the peak 2.0, so the
// gain drops to 0.95 / 0.5 = 1.9 and the RMS ends at 0.19.
std::vector<std::int16_t> ToSamples(Signal signal, double rmsTarget)
{
    double sum = 0.0;
    for (float s : signal) {
        sum += static_cast<double>(s) * s;
    }
    const double rms = signal.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(signal.size()));
    // A silent or empty signal keeps gain 1 instead of dividing by zero; its peak of 0 also skips
    // the limit below.
    double gain = rms > 1e-9 ? rmsTarget / rms : 1.0;
    const double peak = Peak(signal);
    if (peak * gain > 0.95) {
        gain = 0.95 / peak;
    }
    Gain(signal, gain);
    return ToPcm(signal).samples;
}

// Points are pairs of tick and volume, with 64 as full volume. sustain is the zero-based index of
// the point held until the note is released, not a tick; -1 means no point is held.
platform::ModuleEnvelope MakeEnvelope(std::initializer_list<platform::ModuleEnvelopePoint> points, int sustain)
{
    platform::ModuleEnvelope envelope;
    envelope.points = points;
    envelope.sustainPoint = sustain;
    return envelope;
}

// Recipe for LoopedInstrument. MakeInstrument fills it by position, so changing the order of the
// fields silently changes every looped timbre.
struct Sustained {
    int baseMidi;
    std::function<double(int)> harmonic;  // amplitude of harmonic h (1-based)
    double detune;                        // level of the copy one cycle sharper per loop
    double maxFrequency;                  // harmonics above this (at the base note) are left out
    double attackNoise;                   // level of a noise transient over the first cycles
    // Low-pass cutoff of that noise in Hz, read only when attackNoise is above zero.
    double noiseCutoff;
};

// Renders prefix and loop as one continuous run of the same waves, so the prefix flows into the
// loop, and the loop's end into its start, without a step. That holds only while each wave
// completes whole cycles in loopLength samples.
platform::ModuleInstrument LoopedInstrument(const std::string& name, Sustained recipe, double variant)
{
    // The variant makes one timbre differ from tune to tune: brighter or
    // duller, with more or less chorus.
    recipe.maxFrequency *= 0.6 + 0.8 * variant;
    // Variant 0.5 leaves the recipe as written, with both factors at 1. Over 0 to 1 the frequency
    // limit runs from 0.6 to 1.4 times its value and the detune from 0.5 to 1.5 times. The recipe
    // is a copy, so the caller's values stay untouched.
    recipe.detune *= 0.5 + variant;
    const double f = NoteFrequency(recipe.baseMidi);
    // A cycle must be a whole number of samples for the loop to join. This shifts the pitch a
    // little: at a rate of 44100 a 261.63 Hz note needs 168.56 samples, gets 169 and sounds at
    // 260.95 Hz. The instrument's sampleRate makes up for it below.
    const int period = static_cast<int>(std::lround(kRate / f));
    const double actual = static_cast<double>(kRate) / period;
    // About a quarter of a second, but at least four cycles. At 260.95 Hz that is 65 cycles, with
    // 10 more in the prefix of about 40 ms. The loop's length also sets how sharp the detuned copy
    // is, here 66/65 of the pitch.
    const int loopCycles = std::max(4, static_cast<int>(std::lround(0.25 * actual)));
    const int prefixCycles = std::max(2, static_cast<int>(std::lround(0.04 * actual)));
    const std::size_t loopLength = static_cast<std::size_t>(period) * loopCycles;
    const std::size_t total = static_cast<std::size_t>(period) * (prefixCycles + loopCycles);

    Signal wave(total, 0.0f);
    // The fundamental is kept even when the frequency limit lies below the note itself.
    const int harmonics = std::max(1, static_cast<int>(recipe.maxFrequency / actual));
    for (int h = 1; h <= harmonics; ++h) {
        const double a = recipe.harmonic(h);
        if (a == 0.0) {
            continue;
        }
        const double phase = 0.37 * h * h;  // spread phases: a smoother, less peaky wave
        const double w = kTwoPi * h / period;
        // One more cycle of this harmonic over the loop: h * (loopCycles + 1) per loopLength.
        const double wDetuned = kTwoPi * h * (loopCycles + 1) / static_cast<double>(loopLength);
        // Both sines by rotation: one complex multiply per sample instead of a sine.
        double re = std::cos(phase), im = std::sin(phase);
        const double stepRe = std::cos(w), stepIm = std::sin(w);
        double reD = std::cos(1.3 * phase), imD = std::sin(1.3 * phase);
        const double stepReD = std::cos(wDetuned), stepImD = std::sin(wDetuned);
        const double detune = recipe.detune * a;
        for (std::size_t i = 0; i < total; ++i) {
            wave[i] += static_cast<float>(a * im + detune * imD);
            // Multiplies the complex number re + i*im by the step, which turns it by w. The new
            // real part waits in nextRe because the next line still needs the old re.
            const double nextRe = re * stepRe - im * stepIm;
            im = re * stepIm + im * stepRe;
            re = nextRe;
            const double nextReD = reD * stepReD - imD * stepImD;
            imD = reD * stepImD + imD * stepReD;
            reD = nextReD;
        }
    }
    if (recipe.attackNoise > 0.0) {
        // The seed depends on the base note and the name's length, so the noise is repeatable, and
        // renaming an instrument can change it.
        Rng rng(static_cast<std::uint64_t>(recipe.baseMidi) * 977 + name.size());
        const std::size_t prefix = static_cast<std::size_t>(period) * prefixCycles;
        Signal noise(prefix);
        for (float& v : noise) {
            v = static_cast<float>(rng.Bipolar());
        }
        LowPass(noise, Constant(recipe.noiseCutoff));
        Envelope(noise, Percussive(0.001, 0.012));
        // The noise must have died out by the end of the prefix. Any left at the loop's start
        // would break off there with a click.
        FadeEdges(noise, 0.0, 0.004);
        // Scaling by the wave's peak makes attackNoise a share of the tone's level, whatever the
        // harmonics add up to.
        MixInto(wave, noise, recipe.attackNoise * Peak(wave));
    }

    platform::ModuleInstrument instrument;
    instrument.name = name;
    instrument.samples = ToSamples(std::move(wave), 0.4);
    // Playing slightly faster or slower undoes the rounding of the period. In the 169-sample
    // example the rate becomes 44215 instead of 44100, which brings 260.95 Hz back to 261.63 Hz.
    instrument.sampleRate = static_cast<int>(std::lround(kRate * f / actual));
    instrument.baseNote = ModuleNote(recipe.baseMidi);
    instrument.loopStart = static_cast<std::uint32_t>(period * prefixCycles);
    instrument.loopLength = static_cast<std::uint32_t>(loopLength);
    return instrument;
}

// Wraps a decaying signal as an instrument with no loop set. actualFrequency is the pitch the
// signal was rendered at; its ratio to the base note's frequency corrects the sample rate, so a
// wrong value puts the instrument out of tune.
platform::ModuleInstrument OneShot(const std::string& name, int baseMidi, Signal signal, double actualFrequency,
                                   double rms)
{
    platform::ModuleInstrument instrument;
    instrument.name = name;
    // Trimming comes before levelling, as a long quiet tail would lower the measured RMS and so
    // raise the gain.
    TrimTail(signal);
    instrument.samples = ToSamples(std::move(signal), rms);
    instrument.sampleRate = static_cast<int>(std::lround(kRate * NoteFrequency(baseMidi) / actualFrequency));
    instrument.baseNote = ModuleNote(baseMidi);
    return instrument;
}

// Odd harmonics at 1/h, the series of a square wave: 1, 0, 1/3, 0, 1/5.
double Odd(int h) { return (h % 2) ? 1.0 / h : 0.0; }

}  // namespace

std::uint8_t ModuleNote(int midiNote)
{
    // Note 60 becomes 49, and 12 to 107 map onto 1 to 96. Notes outside are held at the nearest
    // end, which keeps clear of 0 (empty cell) and 97 (key off) in the module format.
    return static_cast<std::uint8_t>(std::clamp(midiNote - 11, 1, 96));
}

// Looped timbres get their swell and decay from the volume envelope, while most struck ones carry
// the decay in the sample and hold a flat envelope. A larger fadeout silences a released note
// sooner. Timbres built through OneShot ignore variant.
platform::ModuleInstrument MakeInstrument(Timbre timbre, const std::string& name, double variant)
{
    platform::ModuleInstrument instrument;
    switch (timbre) {
    case Timbre::SquareLead:
        instrument = LoopedInstrument(name, {72, Odd, 0.35, 9000.0, 0.0, 0.0}, variant);
        // Rises to full volume in 2 ticks, sinks to 50 by tick 14 and stays there, at point 2,
        // until the note is released.
        instrument.volumeEnvelope = MakeEnvelope({{0, 0}, {2, 64}, {14, 50}}, 2);
        instrument.fadeout = 1600;
        break;
    case Timbre::SawLead:
        instrument = LoopedInstrument(name, {72, [](int h) { return 1.0 / h * std::exp(-h / 14.0); }, 0.5, 9000.0, 0.0, 0.0}, variant);
        instrument.volumeEnvelope = MakeEnvelope({{0, 0}, {2, 64}, {20, 46}}, 2);
        instrument.fadeout = 1400;
        break;
    case Timbre::PulseLead:
        // The harmonics of a pulse that is high for a quarter of its cycle: every fourth one
        // vanishes.
        instrument = LoopedInstrument(name, {72, [](int h) { return std::fabs(std::sin(std::numbers::pi * h * 0.25)) / h; }, 0.25, 9000.0, 0.0, 0.0}, variant);
        instrument.volumeEnvelope = MakeEnvelope({{0, 0}, {1, 64}, {10, 44}}, 2);
        instrument.fadeout = 1800;
        break;
    case Timbre::Flute:
        instrument = LoopedInstrument(name, {72, [](int h) { return h == 1 ? 1.0 : h == 2 ? 0.22 : h == 3 ? 0.1 : h == 4 ? 0.04 : 0.0; },
                                             0.15, 6000.0, 0.6, 3000.0}, variant);
        instrument.volumeEnvelope = MakeEnvelope({{0, 0}, {5, 64}, {20, 56}}, 2);
        instrument.fadeout = 1200;
        break;
    case Timbre::Organ:
        instrument = LoopedInstrument(name, {60, [](int h) { return h == 1 ? 1.0 : h == 2 ? 0.7 : h == 3 ? 0.5 : h == 4 ? 0.35 : h == 6 ? 0.25 : h == 8 ? 0.2 : 0.0; },
                                             0.2, 6000.0, 0.3, 5000.0}, variant);
        instrument.volumeEnvelope = MakeEnvelope({{0, 0}, {2, 64}}, 1);
        instrument.fadeout = 2400;
        break;
    case Timbre::Brass:
        instrument = LoopedInstrument(name, {60, [](int h) { return std::pow(h, -0.9) * std::exp(-h / 10.0); }, 0.3, 8000.0, 0.2, 1500.0}, variant);
        instrument.volumeEnvelope = MakeEnvelope({{0, 0}, {4, 64}, {14, 52}}, 2);
        instrument.fadeout = 1400;
        break;
    case Timbre::Strings:
        instrument = LoopedInstrument(name, {60, [](int h) { return 1.0 / h * std::exp(-h / 9.0); }, 0.8, 7000.0, 0.0, 0.0}, variant);
        instrument.volumeEnvelope = MakeEnvelope({{0, 0}, {18, 64}}, 1);
        instrument.fadeout = 700;
        break;
    case Timbre::SawPad:
        instrument = LoopedInstrument(name, {60, [](int h) { return 1.0 / h * std::exp(-h / 6.0); }, 0.9, 5000.0, 0.0, 0.0}, variant);
        instrument.volumeEnvelope = MakeEnvelope({{0, 0}, {8, 64}, {40, 48}}, 2);
        instrument.fadeout = 900;
        break;
    case Timbre::SoftPad:
        instrument = LoopedInstrument(name, {60, [](int h) { return 1.0 / (h * h); }, 0.7, 3000.0, 0.0, 0.0}, variant);
        instrument.volumeEnvelope = MakeEnvelope({{0, 0}, {24, 64}}, 1);
        instrument.fadeout = 600;
        break;
    case Timbre::SineBass:
        // With a detune of 0 there is no chorus at any variant, which then changes only the
        // frequency limit.
        instrument = LoopedInstrument(name, {36, [](int h) { return h == 1 ? 1.0 : h == 2 ? 0.35 : h == 3 ? 0.12 : 0.0; }, 0.0, 2000.0, 0.4, 1200.0}, variant);
        instrument.volumeEnvelope = MakeEnvelope({{0, 0}, {1, 64}, {24, 48}}, 2);
        instrument.fadeout = 2400;
        break;
    case Timbre::SawBass:
        instrument = LoopedInstrument(name, {36, [](int h) { return 1.0 / h * std::exp(-h / 7.0); }, 0.15, 3000.0, 0.3, 2000.0}, variant);
        instrument.volumeEnvelope = MakeEnvelope({{0, 0}, {1, 64}, {16, 40}}, 2);
        instrument.fadeout = 2400;
        break;
    case Timbre::PluckBass: {
        Rng rng(4101);
        // The string is rendered at a whole-sample period, and OneShot is given that same rounded
        // frequency to bring the pitch back to note 36.
        const int period = static_cast<int>(std::lround(kRate / NoteFrequency(36)));
        Signal s = Pluck(static_cast<double>(kRate) / period, 1.2, 0.6, rng);
        LowPass(s, Constant(1200.0));
        instrument = OneShot(name, 36, std::move(s), static_cast<double>(kRate) / period, 0.3);
        instrument.volumeEnvelope = MakeEnvelope({{0, 64}, {1, 64}}, 1);
        instrument.fadeout = 3000;
        break;
    }
    case Timbre::Pluck:
    case Timbre::Koto: {
        Rng rng(timbre == Timbre::Pluck ? 4102 : 4103);
        const int period = static_cast<int>(std::lround(kRate / NoteFrequency(60)));
        Signal s = Pluck(static_cast<double>(kRate) / period, 1.4, timbre == Timbre::Pluck ? 0.4 : 0.0, rng);
        // Koto adds a band-passed copy of itself for a nasal twang, and the copy has to be taken
        // before the mix. Pluck is darkened by a low-pass instead.
        if (timbre == Timbre::Koto) {
            Signal twang = s;
            BandPass(twang, Constant(2200.0), 2.0);
            MixInto(s, twang, 0.8);
        } else {
            LowPass(s, Constant(4000.0));
        }
        instrument = OneShot(name, 60, std::move(s), static_cast<double>(kRate) / period, 0.25);
        instrument.volumeEnvelope = MakeEnvelope({{0, 64}, {1, 64}}, 1);
        instrument.fadeout = 2000;
        break;
    }
    case Timbre::Bell: {
        const double f = NoteFrequency(72);
        // Each partial is a frequency, a level and a decay. The higher ones are quieter and die
        // sooner, so the bell starts bright and settles on f; their uneven ratios give the
        // metallic colour.
        Signal s = Modal(1.5, {{f, 1.0, 0.6}, {f * 2.76, 0.5, 0.35}, {f * 5.4, 0.25, 0.15}, {f * 8.93, 0.12, 0.08}});
        instrument = OneShot(name, 72, std::move(s), f, 0.22);
        instrument.volumeEnvelope = MakeEnvelope({{0, 64}, {1, 64}}, 1);
        instrument.fadeout = 900;
        break;
    }
    case Timbre::Vibes: {
        const double f = NoteFrequency(72);
        Signal s = Modal(1.2, {{f, 1.0, 0.45}, {f * 4.0, 0.35, 0.2}, {f * 10.0, 0.12, 0.05}});
        Envelope(s, Wobble(5.5, 0.18));
        instrument = OneShot(name, 72, std::move(s), f, 0.22);
        instrument.volumeEnvelope = MakeEnvelope({{0, 64}, {1, 64}}, 1);
        instrument.fadeout = 1000;
        break;
    }
    case Timbre::ElectricPiano: {
        const double f = NoteFrequency(60);
        // The seventh partial decays in 0.02, far faster than the rest, and so is heard only as
        // the strike.
        Signal s = Modal(1.2, {{f, 1.0, 0.5}, {f * 2.0, 0.4, 0.3}, {f * 3.0, 0.15, 0.12}, {f * 7.0, 0.25, 0.02}});
        Saturate(s, 1.3);
        instrument = OneShot(name, 60, std::move(s), f, 0.25);
        instrument.volumeEnvelope = MakeEnvelope({{0, 64}, {1, 64}}, 1);
        instrument.fadeout = 1400;
        break;
    }
    case Timbre::Clav: {
        instrument = LoopedInstrument(name, {60, [](int h) { return std::fabs(std::sin(std::numbers::pi * h * 0.15)) / std::sqrt(h); }, 0.0, 8000.0, 0.5, 6000.0}, variant);
        // The waveform loops, so the envelope alone ends the note: it reaches 0 at tick 30, and
        // with no sustain point even a held key falls silent.
        instrument.volumeEnvelope = MakeEnvelope({{0, 64}, {6, 30}, {30, 0}}, -1);
        instrument.fadeout = 3000;
        break;
    }
    }
    return instrument;
}

platform::ModuleInstrument MakeDrum(DrumKit kit, DrumPiece piece)
{
    struct KitSound {
        double kickStart, kickEnd, kickDecay, kickClick;
        double snareTone, snareNoise, snareDecay, snareQ;
        double hatCutoff, hatDecay;
        double crashDecay;
    };
    // Rows are picked by the numeric value of DrumKit, so they must stay in the enum's order, as
    // must the name tables below.
    static constexpr KitSound kKits[] = {
        {160.0, 50.0, 0.16, 0.5, 190.0, 3500.0, 0.10, 0.8, 7000.0, 0.035, 0.6},   // pop
        {120.0, 42.0, 0.22, 0.7, 170.0, 2500.0, 0.16, 0.7, 6000.0, 0.05, 0.8},    // rock
        {110.0, 38.0, 0.45, 0.2, 230.0, 4500.0, 0.14, 1.5, 9000.0, 0.025, 0.5},   // electro
        {130.0, 60.0, 0.10, 0.2, 400.0, 5000.0, 0.05, 3.0, 8000.0, 0.02, 0.5},    // soft
        {90.0, 55.0, 0.50, 0.1, 210.0, 3000.0, 0.12, 0.6, 6500.0, 0.04, 0.9},     // orchestral
        {220.0, 55.0, 0.07, 0.0, 300.0, 6000.0, 0.06, 0.7, 10000.0, 0.015, 0.3},  // chip
    };
    const KitSound& k = kKits[static_cast<int>(kit)];
    // Each pair of kit and piece has a seed of its own, for example 5011 for the rock snare. The
    // step of 10 keeps kits apart while there are at most ten pieces.
    Rng rng(5000 + static_cast<std::uint64_t>(kit) * 10 + static_cast<std::uint64_t>(piece));
    Signal s;
    double rms = 0.3;
    switch (piece) {
    case DrumPiece::Kick: {
        // Four decay times, capped at 0.8 s: pop lasts 0.64 s, while electro would need 1.8 s and
        // is cut to 0.8 s.
        const double seconds = std::min(0.8, k.kickDecay * 4.0);
        s = Tone(Wave::Sine, seconds, Glide(k.kickStart, k.kickEnd, 0.07));
        Envelope(s, Percussive(0.001, k.kickDecay));
        Signal click = WhiteNoise(0.02, rng);
        LowPass(click, Constant(3000.0));
        Envelope(click, Percussive(0.0003, 0.003));
        MixInto(s, click, k.kickClick);
        Saturate(s, 1.5);
        rms = 0.4;
        break;
    }
    case DrumPiece::Snare: {
        const double seconds = k.snareDecay * 4.0;
        // The two drumhead tones decay faster than the noise mixed in below, so the noise forms
        // the snare's tail.
        s = Modal(seconds, {{k.snareTone, 0.6, k.snareDecay * 0.5}, {k.snareTone * 1.6, 0.3, k.snareDecay * 0.3}});
        Signal noise = WhiteNoise(seconds, rng);
        BandPass(noise, Constant(k.snareNoise), k.snareQ);
        Envelope(noise, Percussive(0.001, k.snareDecay));
        MixInto(s, noise, 1.2);
        break;
    }
    case DrumPiece::ClosedHat:
    case DrumPiece::Crash: {
        // Hat and crash are the same sound, apart from decay, high-pass cutoff and level.
        const double decay = piece == DrumPiece::ClosedHat ? k.hatDecay : k.crashDecay;
        const double seconds = decay * 3.0;
        s = WhiteNoise(seconds, rng);
        // A metallic cluster: square waves at inharmonic ratios.
        for (double ratio : {1.0, 1.342, 1.2312, 1.6532, 1.9523, 2.1523}) {
            MixInto(s, Tone(Wave::Square, seconds, Constant(410.0 * ratio)), 0.25);
        }
        // Removes most of the squares' low fundamentals, which start at 410 Hz, and leaves their
        // upper harmonics as a metallic hiss.
        HighPass(s, Constant(piece == DrumPiece::ClosedHat ? k.hatCutoff : 4000.0), 0.9);
        Envelope(s, Percussive(0.0005, decay));
        rms = piece == DrumPiece::ClosedHat ? 0.22 : 0.18;
        break;
    }
    }
    static const char* const kPieceNames[] = {"kick", "snare", "hat", "crash"};
    static const char* const kKitNames[] = {"pop", "rock", "electro", "soft", "orchestral", "chip"};
    platform::ModuleInstrument instrument;
    instrument.name = std::string(kKitNames[static_cast<int>(kit)]) + " " + kPieceNames[static_cast<int>(piece)];
    TrimTail(s);
    instrument.samples = ToSamples(std::move(s), rms);
    // Drums have no pitch to correct, so all of them share note 60 as their reference.
    instrument.baseNote = ModuleNote(60);
    return instrument;
}

}  // namespace forge
