// The sound effects: one synthesis recipe per effect the game loads, written
// below "sounds". The recipes are built from a few physical ideas: struck
// bodies are sums of decaying modes (wood low and short, metal and glass high
// and inharmonic), impacts are pitch-dropping sines with a noise click,
// motors and saws are band-limited saws, air is filtered noise, and cartoon
// effects are swept oscillators. Each recipe has its own fixed noise seed.
#include "audio/ogg_writer.h"
#include "audio/wav_file.h"
#include "forge.h"
#include "sound_bank.h"

#include <cmath>
#include <numbers>

namespace forge {
namespace {

using namespace synth;

// Synthesises the game's sound effects and encodes them as files. A table pairs each sound name
// with a recipe function; the generator registered at start-up walks that table, passing each
// entry through RenderSound, which makes and levels the signal, and then EncodeSound, which packs
// loops as WAV and one-shots as OGG. Recipes share no state: one that needs noise seeds its own
// Rng and passes it by reference to the helpers, so an added, removed or reordered draw changes
// the later noise in that recipe. Layering order matters as well, because filters, envelopes and
// saturation affect only what has been mixed in so far.
constexpr double kPi = std::numbers::pi;

// A sine (or other wave) gliding from f0 to f1 with a percussive envelope.
Signal Sweep(Wave wave, double seconds, double f0, double f1, double attack, double decay)
{
    // The glide lasts as long as the tone, so the pitch reaches f1 only at the very end. With a
    // short decay most of that travel happens while the sound is already fading.
    Signal s = Tone(wave, seconds, Glide(f0, f1, seconds));
    Envelope(s, Percussive(attack, decay));
    return s;
}

// A noise burst through a filter: kind 0 low-pass, 1 high-pass, 2 band-pass.
Signal NoiseHit(double seconds, Rng& rng, int kind, const Curve& cutoff, double q, double attack, double decay)
{
    Signal s = WhiteNoise(seconds, rng);
    if (kind == 0) {
        LowPass(s, cutoff, q);
    } else if (kind == 1) {
        HighPass(s, cutoff, q);
    } else {
        BandPass(s, cutoff, q);
    }
    // The envelope comes after the filter, so the filter's own ringing is shaped by the decay too.
    Envelope(s, Percussive(attack, decay));
    return s;
}

// A bell-shaped swell over the whole duration.
Curve Swell(double seconds)
{
    return [seconds](double t) {
        // The clamp holds the curve at zero past the end instead of letting the sine start again.
        // For seconds = 0.5 the value is 0 at t = 0, 0.5 at t = 0.125, 1 at t = 0.25 and back to 0
        // at t = 0.5.
        const double x = std::sin(kPi * std::clamp(t / seconds, 0.0, 1.0));
        return x * x;
    };
}

// Shattering shell: a noise crash and many small bright fragments.
Signal Shatter(std::uint64_t seed, double seconds, int fragments, double pitch, double body)
{
    Rng rng(seed);
    // Pitch scales the crash filter, the thump and the fragments alike, so one number moves the
    // whole break: at 1.35 this cutoff becomes 2430 Hz.
    Signal out = NoiseHit(seconds, rng, 1, Constant(1800.0 * pitch), 0.7, 0.0005, 0.06);
    MixInto(out, Sweep(Wave::Sine, 0.25, 180.0 * pitch, 70.0 * pitch, 0.001, 0.05), body);
    for (int k = 0; k < fragments; ++k) {
        const double u = rng.Uniform();
        // Squaring u crowds the fragments towards the start. With seconds = 1.2, u = 0.5 lands at
        // 0.25 s, so about half the fragments fall in the first quarter second. The 0.2 s margin
        // leaves room for a 0.18 s grain to finish inside the sound, so seconds must be greater
        // than 0.2.
        const double at = (seconds - 0.2) * u * u;
        const double f = rng.Range(2200.0, 6500.0) * pitch;
        const Signal grain = Modal(0.18, {{f, 1.0, 0.03}, {f * 2.71, 0.45, 0.018}, {f * 0.61, 0.3, 0.04}});
        // The same u that sets the time also lowers the level, so later fragments are quieter: at
        // u = 1 the random gain is cut to 0.3 of its value.
        MixInto(out, grain, rng.Range(0.15, 0.5) * (1.0 - 0.7 * u), at);
    }
    return out;
}

// Stick-slip creak: a saw-like friction buzz through two wooden formants.
Signal Creak(Rng& rng, double seconds, double rate0, double rate1, double formant)
{
    // Drawn once per creak, so successive creaks from one Rng tremble at different speeds.
    const double jitter = rng.Range(5.0, 9.0);
    Signal s = Tone(Wave::Saw, seconds, Product(Linear(rate0, rate1, seconds), Wobble(jitter, 0.12)));
    // The filters work in place, so each formant needs its own copy of the unfiltered buzz. With
    // formant = 850 the second band sits at 2040 Hz.
    Signal a = s;
    BandPass(a, Constant(formant), 5.0);
    Signal b = s;
    BandPass(b, Constant(formant * 2.4), 6.0);
    MixInto(a, b, 0.6);
    // Every time here is a fraction of the duration, and the release start and length add up to
    // all of it (0.7 + 0.3), so a creak of any length ends at silence.
    Envelope(a, Adsr(seconds * 0.25, seconds * 0.3, 0.7, seconds * 0.7, seconds * 0.3));
    return a;
}

// A hollow metal pipe struck once.
Signal PipeBump(double f, std::uint64_t seed)
{
    Rng rng(seed);
    // The partials lie slightly above whole multiples of f and the higher ones die sooner, so the
    // ring starts bright and ends near its fundamental. For f = 180 they are 180, 363.6, 549 and
    // 738 Hz, and the thump below falls from 108 to 72 Hz.
    Signal out = Modal(0.7, {{f, 1.0, 0.25}, {f * 2.02, 0.55, 0.16}, {f * 3.05, 0.3, 0.1}, {f * 4.1, 0.15, 0.06}});
    MixInto(out, NoiseHit(0.05, rng, 0, Constant(2500.0), 0.7, 0.0005, 0.006), 0.6);
    MixInto(out, Sweep(Wave::Sine, 0.2, f * 0.6, f * 0.4, 0.001, 0.04), 0.5);
    return out;
}

// A heavy metal block stamping down; with rattle, its loose plates shake after.
Signal HeavyStep(double pitch, bool rattle, std::uint64_t seed)
{
    Rng rng(seed);
    Signal out = Sweep(Wave::Sine, 0.45, 95.0 * pitch, 45.0 * pitch, 0.002, 0.09);
    MixInto(out, Modal(0.3, {{330.0 * pitch, 0.5, 0.06}, {835.0 * pitch, 0.4, 0.04}, {1930.0 * pitch, 0.25, 0.02}}), 0.7);
    if (rattle) {
        for (int k = 0; k < 4; ++k) {
            // The four rattles start at 0.05, 0.095, 0.14 and 0.185 s with gains from 0.6 down to
            // 0.3. Their two modes close in on each other, from 2650 and 4120 Hz to 3580 and 3610
            // Hz. Pitch does not scale them, so a deeper step keeps the same rattle.
            MixInto(out, Modal(0.12, {{2650.0 + 310.0 * k, 0.3, 0.015}, {4120.0 - 170.0 * k, 0.2, 0.01}}), 0.6 - 0.1 * k, 0.05 + 0.045 * k);
        }
    }
    MixInto(out, NoiseHit(0.2, rng, 0, Constant(700.0), 0.7, 0.001, 0.03), 0.8);
    // Saturating after all the layers are in lets the thump, plates and noise distort together as
    // one impact.
    Saturate(out, 1.5);
    return out;
}

// Three layers start together: a thump falling from 150 to 60 Hz for weight, a very short noise
// click for the contact, and two quickly damped modes for the struck body.
Signal Collide()
{
    Rng rng(101);
    Signal out = Sweep(Wave::Sine, 0.35, 150.0, 60.0, 0.002, 0.06);
    MixInto(out, NoiseHit(0.1, rng, 0, Constant(2500.0), 0.7, 0.0005, 0.012), 0.5);
    MixInto(out, Modal(0.2, {{430.0, 0.45, 0.04}, {1130.0, 0.25, 0.02}}), 0.8);
    return out;
}

// Looping content that repeats with its loop: every noise is tiled from one
// loop's length and every tone and pulse completes whole cycles in it, so
// after a loop's warm-up the signal is periodic and joins with equal gain,
// at one level all the way round.
constexpr double kWarmUp = 1.0;

Signal TiledNoise(double loop, double seconds, Rng& rng)
{
    // Only one loop's worth of noise is drawn and then repeated, so samples one loop apart are
    // equal. Noise drawn for the full length would differ at the two sides of the join.
    return Tiled(WhiteNoise(loop, rng), seconds);
}

// The ball rolling: the plastic shell's grainy contact with the floor in the
// middle of the range (where small speakers still carry it), its two shell
// resonances ringing under the grit, a little low body, and the sway of each
// turn (4 and 8 per second, so a quarter second always holds whole sways).
Signal Roll()
{
    Rng rng(102);
    // The length is the warm-up, the loop and the 0.3 s used by the join: 3.3 s in all. Skipping
    // the first second leaves exactly loop plus join.
    const double loop = 2.0, seconds = kWarmUp + loop + 0.3;
    // All three bands come from repeating material, but each filter starts from rest, so its
    // output repeats only once that start has died away. That is why the warm-up is cut after
    // filtering, not before.
    const Signal noise = TiledNoise(loop, seconds, rng);
    Signal body = noise;
    BandPass(body, Constant(170.0), 0.8);
    Signal mid = noise;
    BandPass(mid, Constant(620.0), 1.1);
    MixInto(body, mid, 0.7);
    const Signal grains = Tiled(Crackle(loop, 1800.0, rng), seconds);
    Signal shell = grains;
    BandPass(shell, Constant(1250.0), 2.5);
    Signal ring = grains;
    BandPass(ring, Constant(2750.0), 4.0);
    MixInto(shell, ring, 0.6);
    MixInto(body, shell, 2.2);
    Envelope(body, Product(Wobble(4.0, 0.12), Wobble(8.0, 0.05, 0.3)));
    // The material under the join is the same on both sides, so gains that add up to one leave it
    // unchanged. An equal-power join would make matching signals swell there.
    return SeamlessLoop(Skip(body, kWarmUp), loop, 0.3, Join::EqualGain);
}

// The pitch and the loudness waver at the same 28 times a second, which gives the trill. Breath
// noise around the tone's pitch is added before the final envelope, so both start and stop
// together.
Signal Whistle()
{
    Rng rng(103);
    const double seconds = 0.75;
    Signal out = Tone(Wave::Sine, seconds, Product(Constant(2900.0), Wobble(28.0, 0.035)));
    Envelope(out, Wobble(28.0, 0.35, 0.25));
    Signal breath = WhiteNoise(seconds, rng);
    BandPass(breath, Constant(3000.0), 4.0);
    MixInto(out, breath, 0.35);
    Envelope(out, Adsr(0.02, 0.1, 0.9, 0.58, 0.15));
    return out;
}

// The pitch drops by more than an octave in the first 0.08 s, with a filtered square exactly one
// octave above the sine. The noise click is mixed in after the envelope, so it keeps its own much
// shorter decay.
Signal Bumper()
{
    Rng rng(104);
    Signal out = Tone(Wave::Sine, 0.45, Glide(950.0, 420.0, 0.08));
    Signal edge = Tone(Wave::Square, 0.45, Glide(1900.0, 840.0, 0.08));
    LowPass(edge, Constant(3000.0));
    MixInto(out, edge, 0.25);
    Envelope(out, Percussive(0.001, 0.12));
    MixInto(out, NoiseHit(0.05, rng, 1, Constant(3000.0), 0.7, 0.0003, 0.005), 0.6);
    return out;
}

// Both breaks use the same recipe; the small one is shorter, has fewer fragments, sits 1.35 times
// higher and carries half the thump.
Signal BallBreak() { return Shatter(105, 1.2, 36, 1.0, 0.8); }
Signal BallBreakSmall() { return Shatter(106, 0.6, 14, 1.35, 0.4); }

// The weight is a sine falling from 80 to 36 Hz under low-passed brown noise. The saturation gives
// that sine overtones, which stay audible on speakers that cannot reproduce such low notes.
Signal Thwomp()
{
    Rng rng(107);
    Signal out = Sweep(Wave::Sine, 0.9, 80.0, 36.0, 0.003, 0.25);
    Signal dust = BrownNoise(0.9, rng);
    LowPass(dust, Constant(320.0), 0.7);
    Envelope(dust, Percussive(0.002, 0.12));
    MixInto(out, dust, 0.8);
    Saturate(out, 2.0);
    return out;
}

// Band-passed noise and two modes that die within hundredths of a second; with nothing left
// ringing, it is heard as a dry snap.
Signal Snap()
{
    Rng rng(108);
    Signal out = NoiseHit(0.12, rng, 2, Constant(3200.0), 1.5, 0.0005, 0.012);
    MixInto(out, Modal(0.1, {{1800.0, 0.5, 0.01}, {4200.0, 0.3, 0.006}}));
    return out;
}

// The triangle runs one octave above the sine and decays faster, so the rise starts bright and
// ends round.
Signal Popup()
{
    Signal out = Sweep(Wave::Sine, 0.25, 300.0, 1000.0, 0.003, 0.08);
    MixInto(out, Sweep(Wave::Triangle, 0.25, 600.0, 2000.0, 0.003, 0.05), 0.25);
    return out;
}

// The whistle falls from f0 to 240 Hz over fall seconds, and the landing is mixed in exactly where
// it ends. The thump lasts 0.3 s, so fall = 0.6 gives 0.9 s in all; this relies on MixInto
// lengthening its target.
Signal DropIn(double fall, double f0, std::uint64_t seed)
{
    Rng rng(seed);
    Signal out = Tone(Wave::Sine, fall, Product(Glide(f0, 240.0, fall), Wobble(9.0, 0.02)));
    Signal air = Tone(Wave::Triangle, fall, Glide(f0 * 2.0, 480.0, fall));
    MixInto(out, air, 0.2);
    // The release is tied to fall so that the whistle is gone at the landing. A fall shorter than
    // about 0.27 s would start the release before the 0.22 s of attack and decay are over.
    Envelope(out, Adsr(0.02, 0.2, 0.8, fall - 0.05, 0.05));
    MixInto(out, Sweep(Wave::Sine, 0.3, 130.0, 55.0, 0.002, 0.07), 1.0, fall);
    MixInto(out, NoiseHit(0.1, rng, 0, Constant(900.0), 0.7, 0.001, 0.02), 0.6, fall);
    return out;
}

Signal PopOut()
{
    Rng rng(111);
    Signal out = NoiseHit(0.2, rng, 2, Constant(1200.0), 3.0, 0.0005, 0.01);
    MixInto(out, Sweep(Wave::Sine, 0.2, 400.0, 1200.0, 0.001, 0.05), 0.9);
    return out;
}

// Two strikes 35 ms apart are heard as teeth meeting and settling. The second is 7 percent higher
// and quieter, so 610 Hz becomes about 653 Hz, and it draws fresh noise from the same Rng.
Signal GearClank()
{
    Rng rng(115);
    Signal out;
    for (int hit = 0; hit < 2; ++hit) {
        const double p = hit == 0 ? 1.0 : 1.07;
        Signal one = Modal(0.3, {{610.0 * p, 1.0, 0.05}, {1480.0 * p, 0.7, 0.04}, {2230.0 * p, 0.6, 0.03}, {3370.0 * p, 0.4, 0.02}});
        MixInto(one, NoiseHit(0.05, rng, 1, Constant(2000.0), 0.7, 0.0005, 0.008), 0.8);
        MixInto(out, one, hit == 0 ? 1.0 : 0.7, hit * 0.035);
    }
    return out;
}

// Wooden modes and a low sweep make the slam, brown noise gives the knock, and a sparse crackle
// begins 0.05 s later so the loose parts are heard after the blow.
Signal BridgeSlam()
{
    Rng rng(116);
    Signal out = Modal(0.8, {{160.0, 1.0, 0.15}, {410.0, 0.6, 0.08}, {890.0, 0.3, 0.04}});
    MixInto(out, Sweep(Wave::Sine, 0.5, 90.0, 48.0, 0.002, 0.12), 0.9);
    Signal knock = BrownNoise(0.3, rng);
    LowPass(knock, Constant(800.0));
    Envelope(knock, Percussive(0.001, 0.05));
    MixInto(out, knock, 0.9);
    Signal rattle = Crackle(0.5, 60.0, rng);
    LowPass(rattle, Constant(1500.0));
    Envelope(rattle, Percussive(0.01, 0.12));
    MixInto(out, rattle, 0.5, 0.05);
    return out;
}

// The modes decay in 8 and 5 ms, so the 0.06 s length holds the whole tick.
Signal PlatformTick()
{
    Rng rng(117);
    Signal out = Modal(0.06, {{2600.0, 1.0, 0.008}, {5300.0, 0.4, 0.005}});
    MixInto(out, NoiseHit(0.02, rng, 1, Constant(3000.0), 0.7, 0.0002, 0.002), 0.5);
    return out;
}

Signal GlueStuck()
{
    Rng rng(118);
    const double seconds = 0.45;
    Signal out = BrownNoise(seconds, rng);
    // The resonant cutoff opens from 300 to 1600 Hz at 0.15 s and closes again by 0.3 s. The min
    // holds it there: without it the sine would turn negative and give -1000 Hz at 0.45 s.
    LowPass(out, [](double t) { return 300.0 + 1300.0 * std::sin(kPi * std::min(t / 0.3, 1.0)); }, 6.0);
    MixInto(out, Sweep(Wave::Sine, seconds, 110.0, 70.0, 0.01, 0.1), 0.4);
    Envelope(out, Adsr(0.02, 0.1, 0.7, 0.3, 0.15));
    return out;
}

// The upward glide is over in the first 0.05 s while the tone is still loud, which makes it read
// as a bubble. The caller sets the size: higher pitches and a shorter decay sound smaller.
Signal Bubble(double f0, double f1, double decay)
{
    Signal out = Tone(Wave::Sine, 0.14, Glide(f0, f1, 0.05));
    Envelope(out, Percussive(0.002, decay));
    return out;
}

// Three creaks of different length and pitch are placed unevenly over a faint wash of water. The
// last one ends at 2.9 s, so the tail after 3.0 s that goes into the join holds water alone. A
// creak moved or lengthened past 3.0 s would be blended into the loop's start.
Signal WheelCreak()
{
    Rng rng(122);
    Signal out = Silence(3.4);
    MixInto(out, Creak(rng, 0.7, 45.0, 75.0, 850.0), 1.0, 0.1);
    MixInto(out, Creak(rng, 0.55, 60.0, 40.0, 950.0), 0.8, 1.6);
    MixInto(out, Creak(rng, 0.3, 50.0, 65.0, 800.0), 0.5, 2.6);
    Signal water = WhiteNoise(3.4, rng);
    BandPass(water, Constant(1200.0), 0.8);
    Envelope(water, Wobble(0.7, 0.5));
    MixInto(out, water, 0.006);
    return SeamlessLoop(out, 3.0, 0.3);
}

// The string is low-passed before the other layers are added, so only the pluck is dulled. A
// rising band of air follows 0.05 s later, and two damped modes give the knock of the arm.
Signal Catapult()
{
    Rng rng(123);
    Signal out = Pluck(110.0, 0.9, 0.3, rng);
    LowPass(out, Constant(2000.0));
    Signal air = WhiteNoise(0.5, rng);
    BandPass(air, Glide(400.0, 2500.0, 0.35), 1.5);
    Envelope(air, Swell(0.5));
    MixInto(out, air, 0.5, 0.05);
    MixInto(out, Modal(0.2, {{190.0, 0.8, 0.05}, {520.0, 0.4, 0.03}}), 0.8);
    return out;
}

Signal Trapdoor()
{
    Rng rng(124);
    Signal squeak = Tone(Wave::Saw, 0.22, Glide(600.0, 900.0, 0.22));
    BandPass(squeak, Constant(1500.0), 5.0);
    Envelope(squeak, Swell(0.22));
    Signal out = squeak;
    Gain(out, 0.7);
    // The thud starts at 0.2 s, just before the 0.22 s squeak ends. The swell is then below a
    // tenth of its peak, so the two overlap without a gap and without masking each other.
    MixInto(out, Sweep(Wave::Sine, 0.45, 110.0, 55.0, 0.002, 0.1), 1.0, 0.2);
    MixInto(out, NoiseHit(0.2, rng, 0, Constant(900.0), 0.7, 0.001, 0.03), 0.7, 0.2);
    return out;
}

Signal Fwing()
{
    Signal out = Tone(Wave::Saw, 0.45, Glide(200.0, 1600.0, 0.35));
    // The filter's centre glides at twice the tone's pitch over the same time, so it stays on the
    // second harmonic all the way up.
    BandPass(out, Glide(400.0, 3200.0, 0.35), 3.0);
    Envelope(out, Percussive(0.005, 0.15));
    MixInto(out, Modal(0.45, {{1800.0, 0.3, 0.12}, {4100.0, 0.15, 0.06}}), 1.0, 0.08);
    return out;
}

// The partials are not whole multiples of 2400 Hz (about 2.45 and 3.71 times), which makes the
// ring sound like metal or glass rather than a note.
Signal Clink()
{
    Rng rng(126);
    Signal out = Modal(0.35, {{2400.0, 1.0, 0.12}, {5870.0, 0.6, 0.07}, {8900.0, 0.3, 0.04}});
    MixInto(out, NoiseHit(0.02, rng, 1, Constant(5000.0), 0.7, 0.0002, 0.002), 0.4);
    return out;
}

Signal Whoosh()
{
    Rng rng(127);
    const double seconds = 0.6;
    Signal out = WhiteNoise(seconds, rng);
    // The band rises from 300 to 2200 Hz at 0.3 s and falls back by 0.6 s. The swell peaks at the
    // same moment, so brightness and loudness pass together.
    BandPass(out, [](double t) { return 300.0 + 1900.0 * std::sin(kPi * std::min(t / 0.6, 1.0)); }, 1.5);
    Envelope(out, Swell(seconds));
    return out;
}

Signal Chomp()
{
    Rng rng(128);
    Signal out;
    // Both bites draw from the same Rng in turn, so they share a shape but not their noise. They
    // start 0.14 s apart and last 0.15 s, so the second begins as the first dies out.
    for (int bite = 0; bite < 2; ++bite) {
        Signal one = NoiseHit(0.15, rng, 2, Constant(900.0), 1.2, 0.002, 0.03);
        MixInto(one, Sweep(Wave::Sine, 0.15, 180.0, 80.0, 0.002, 0.04), 0.9);
        Signal crunch = Crackle(0.1, 400.0, rng);
        LowPass(crunch, Constant(3000.0));
        Envelope(crunch, Percussive(0.001, 0.03));
        MixInto(one, crunch, 0.5);
        MixInto(out, one, 1.0, bite * 0.14);
    }
    return out;
}

// The fan's air: band-limited noise pulsed by the blades, with the motor's hum.
Signal FanAir(double seconds, const Curve& bladeRate, const Curve& level, Rng& rng)
{
    Signal air = WhiteNoise(seconds, rng);
    BandPass(air, Constant(750.0), 0.8);
    Signal low = WhiteNoise(seconds, rng);
    LowPass(low, Constant(300.0));
    MixInto(air, low, 0.8);
    const Signal blades = Tone(Wave::Sine, seconds, bladeRate);
    for (std::size_t i = 0; i < air.size(); ++i) {
        // The blade tone runs from -1 to 1, so the pulse factor moves between 0.4 and 1.0 and the
        // air never stops completely. Level is evaluated at each sample's time in seconds, hence
        // the division by the sample rate.
        air[i] = static_cast<float>(air[i] * (0.7 + 0.3 * blades[i]) * level(static_cast<double>(i) / kRate));
    }
    return air;
}

// Blade rate, loudness and motor pitch all rise over the same 1.4 s and leave 0.2 s at the end.
// The motor finishes at 330 Hz and the blades at 22 a second, close to FanBlow's 330 Hz and 24, so
// the steady loop can follow.
Signal FanStart()
{
    Rng rng(129);
    const double seconds = 1.6;
    Signal out = FanAir(seconds, Glide(2.0, 22.0, 1.4), Linear(0.05, 1.0, 1.4), rng);
    Signal motor = Tone(Wave::Triangle, seconds, Glide(60.0, 330.0, 1.4));
    Envelope(motor, Linear(0.2, 0.3, 1.4));
    MixInto(out, motor, 0.5);
    return out;
}

Signal FanBlow()
{
    // Blades passing 24 times a second: a quarter second holds whole pulses (see Roll).
    Rng rng(130);
    // In the 2 s loop the blades make 48 whole pulses and the two motor tones 660 and 1320 whole
    // cycles. A rate that does not complete whole cycles in the loop would be out of step at the
    // join.
    const double loop = 2.0, seconds = kWarmUp + loop + 0.3;
    Signal air = TiledNoise(loop, seconds, rng);
    BandPass(air, Constant(750.0), 0.8);
    Signal low = TiledNoise(loop, seconds, rng);
    LowPass(low, Constant(300.0));
    MixInto(air, low, 0.8);
    Envelope(air, Wobble(24.0, 0.3));
    MixInto(air, Tone(Wave::Triangle, seconds, Constant(330.0)), 0.15);
    MixInto(air, Tone(Wave::Sine, seconds, Constant(660.0)), 0.05);
    return SeamlessLoop(Skip(air, kWarmUp), loop, 0.3, Join::EqualGain);
}

// The five snaps are spaced ever wider, with gaps of 0.05, 0.06, 0.09 and 0.11 s, and each has
// three quarters of the previous level, so the last plays at about 0.32. Each draws its own decay
// and pitch, so no two are alike. BreakBridge starts from this sound too.
Signal Crack()
{
    Rng rng(131);
    Signal out;
    const double times[] = {0.0, 0.05, 0.11, 0.2, 0.31};
    double level = 1.0;
    for (double at : times) {
        Signal one = NoiseHit(0.1, rng, 1, Constant(1200.0), 0.7, 0.0003, rng.Range(0.006, 0.02));
        MixInto(one, Modal(0.1, {{rng.Range(600.0, 900.0), 0.5, 0.02}}));
        MixInto(out, one, level, at);
        level *= 0.75;
    }
    return out;
}

Signal Crumble()
{
    Rng rng(132);
    const double seconds = 1.3;
    Signal out = BrownNoise(seconds, rng);
    LowPass(out, Constant(150.0));
    Envelope(out, Percussive(0.02, 0.4));
    for (int k = 0; k < 70; ++k) {
        const double u = rng.Uniform();
        // As in Shatter, the square gathers grains near the start: u = 0.5 gives about 0.29 s. The
        // latest possible grain starts at 1.15 s and lasts 0.12 s, so the rubble stays within the
        // 1.3 s rumble.
        const double at = (seconds - 0.15) * u * u;
        Signal grain = BrownNoise(0.12, rng);
        LowPass(grain, Constant(rng.Range(500.0, 1800.0)), 1.5);
        Envelope(grain, Percussive(0.001, rng.Range(0.01, 0.04)));
        MixInto(out, grain, rng.Range(0.3, 1.0) * (1.0 - 0.6 * u), at);
    }
    return out;
}

// The motor climbs to 190 Hz, the pitch at which the "saw" loop runs, so the loop can take over
// from it. Changing that end pitch means changing the loop's pitch as well. The second saw is an
// octave higher, and the grit grows with the speed.
Signal SawStartup()
{
    Rng rng(133);
    const double seconds = 1.2;
    Signal out = Tone(Wave::Saw, seconds, Glide(40.0, 190.0, 1.0));
    MixInto(out, Tone(Wave::Saw, seconds, Glide(80.0, 380.0, 1.0)), 0.4);
    LowPass(out, Constant(3000.0));
    Signal whine = Tone(Wave::Square, seconds, Glide(400.0, 1900.0, 1.0));
    LowPass(whine, Constant(2500.0));
    MixInto(out, whine, 0.15);
    Signal grit = WhiteNoise(seconds, rng);
    HighPass(grit, Constant(2500.0));
    Envelope(grit, Linear(0.0, 0.2, 1.0));
    MixInto(out, grit);
    Envelope(out, Adsr(0.05, 0.3, 1.0, 1.1, 0.1));
    return out;
}

// The running blade: the motor's buzz at its pitch, the steel disc's high
// inharmonic ring, and the teeth rasping the air at half the motor pitch.
// Built to repeat with its one-second loop (see Roll).
Signal SawRun(int pitch, double noise, std::uint64_t seed)
{
    Rng rng(seed);
    const double loop = 1.0, seconds = kWarmUp + loop + 0.2;
    // Pitch must be an even whole number. The tones at f * 1.5 and the teeth at f / 2 complete
    // whole cycles in the one-second loop only then: 190 gives 285 and 95, whereas 191 would give
    // 286.5 and 95.5 and break the join.
    const double f = pitch;
    Signal out = Tone(Wave::Saw, seconds, Product(Constant(f), Wobble(10.0, 0.004)));
    MixInto(out, Tone(Wave::Square, seconds, Constant(f * 1.5)), 0.18);
    LowPass(out, Constant(4200.0));
    for (const auto& [ring, level] : {std::pair{2631.0, 0.16}, {3917.0, 0.11}, {5273.0, 0.07}}) {
        // The ring frequencies are set for a pitch of 190 and scale with the motor. Rounding to
        // whole hertz makes them fit the one-second loop: at 320 the first would be 4431.16 Hz and
        // becomes 4431.
        Signal tone = Tone(Wave::Sine, seconds, Constant(std::round(ring * f / 190.0)));
        Envelope(tone, Wobble(20.0, 0.25));
        MixInto(out, tone, level);
    }
    Signal teeth = TiledNoise(loop, seconds, rng);
    BandPass(teeth, Constant(3400.0), 1.6);
    Envelope(teeth, Wobble(f / 2, 0.6));
    MixInto(out, teeth, noise);
    return SeamlessLoop(Skip(out, kWarmUp), loop, 0.2, Join::EqualGain);
}

// The motor sits at 170 Hz, below the running blade's 190, as if under load, and it shares its
// 13-a-second waver with the scream so they labour together. Saturation comes before the envelope,
// so the distortion stays constant and the fade-out is not flattened.
Signal SawCut()
{
    Rng rng(134);
    const double seconds = 0.8;
    Signal out = Tone(Wave::Saw, seconds, Product(Constant(170.0), Wobble(13.0, 0.05)));
    Signal scream = Tone(Wave::Saw, seconds, Product(Constant(1750.0), Wobble(13.0, 0.05)));
    BandPass(scream, Constant(3500.0), 3.0);
    MixInto(out, scream, 0.8);
    Signal grind = WhiteNoise(seconds, rng);
    HighPass(grind, Constant(2500.0));
    Envelope(grind, Wobble(23.0, 0.6));
    MixInto(out, grind, 0.5);
    Saturate(out, 1.8);
    Envelope(out, Adsr(0.01, 0.1, 0.9, 0.65, 0.15));
    return out;
}

Signal MiniPop()
{
    Rng rng(135);
    Signal out = Sweep(Wave::Sine, 0.08, 900.0, 1800.0, 0.0005, 0.015);
    MixInto(out, NoiseHit(0.02, rng, 2, Constant(2000.0), 2.0, 0.0002, 0.003), 0.4);
    return out;
}

Signal Bell()
{
    const double f = 880.0;
    // These are the uneven partials of a church bell: a hum an octave below the strike note that
    // rings longest, and one near a minor third above it (about 1041 Hz). The higher the partial,
    // the sooner it fades.
    Signal out = Modal(2.2, {{f * 0.5, 0.5, 0.9},
                             {f, 1.0, 0.7},
                             {f * 1.183, 0.6, 0.5},
                             {f * 1.506, 0.45, 0.4},
                             {f * 2.0, 0.35, 0.3},
                             {f * 2.514, 0.25, 0.2},
                             {f * 2.662, 0.2, 0.18},
                             {f * 3.011, 0.15, 0.12}});
    return out;
}

Signal Zip()
{
    Rng rng(137);
    Signal out = Tone(Wave::Saw, 0.25, Glide(300.0, 2400.0, 0.2));
    BandPass(out, Glide(600.0, 4000.0, 0.2), 2.0);
    MixInto(out, NoiseHit(0.25, rng, 2, Glide(1000.0, 6000.0, 0.2), 2.0, 0.005, 0.1), 0.4);
    // This second envelope covers the noise as well, which already has its own, so the noise dies
    // away faster than the buzz.
    Envelope(out, Percussive(0.005, 0.1));
    return out;
}

Signal Ting()
{
    return Modal(0.5, {{2637.0, 1.0, 0.25}, {5290.0, 0.3, 0.12}, {7100.0, 0.15, 0.06}});
}

// The direction comes only from the order of the arguments: 1200 to 200 Hz for shrinking, 200 to
// 1200 Hz for growing.
Signal Warp(double f0, double f1)
{
    Signal out = Tone(Wave::Square, 0.6, Product(Glide(f0, f1, 0.6), Wobble(12.0, 0.06)));
    LowPass(out, Constant(3000.0));
    Envelope(out, Adsr(0.01, 0.1, 0.8, 0.5, 0.1));
    return out;
}

Signal Tweet()
{
    Signal out;
    for (int chirp = 0; chirp < 3; ++chirp) {
        const double top = 4500.0 + 300.0 * chirp;
        Signal one = Tone(Wave::Sine, 0.08, [top](double t) {
            // Each chirp rises from 3000 Hz to its top in 25 ms and drops to 3200 Hz over the
            // other 55 ms, which together fill the 0.08 s tone. Both halves give top at t = 0.025,
            // so the pitch does not jump there. The tops are 4500, 4800 and 5100 Hz.
            return t < 0.025 ? 3000.0 + (top - 3000.0) * t / 0.025 : top - (top - 3200.0) * (t - 0.025) / 0.055;
        });
        Envelope(one, Percussive(0.004, 0.03));
        MixInto(out, one, 1.0 - 0.15 * chirp, chirp * 0.11);
    }
    return out;
}

// The second creak ends at 2.1 s, so the stretch from 2.5 to 2.8 s that the join uses is silent
// and nothing is cut off mid-creak.
Signal CreakyPlatform()
{
    Rng rng(142);
    Signal out = Silence(2.8);
    MixInto(out, Creak(rng, 0.9, 25.0, 42.0, 520.0), 1.0, 0.2);
    MixInto(out, Creak(rng, 0.6, 38.0, 28.0, 600.0), 0.7, 1.5);
    return SeamlessLoop(out, 2.5, 0.3);
}

Signal Wubba()
{
    const double seconds = 0.8;
    Signal out = Tone(Wave::Saw, seconds, Constant(90.0));
    // The 0.7 Hz offset makes the two saws drift out of phase, reaching opposite phase after about
    // 0.71 s, so the tone thins and moves within its 0.8 s.
    MixInto(out, Tone(Wave::Saw, seconds, Constant(90.7)));
    // The resonant cutoff swings between 300 and 2100 Hz six times a second, starting closed and
    // first fully open at 1/12 s. This swing is the wobble that gives the sound its character.
    LowPass(out, [](double t) { return 300.0 + 1800.0 * (0.5 - 0.5 * std::cos(2.0 * kPi * 6.0 * t)); }, 5.0);
    Envelope(out, Adsr(0.01, 0.1, 0.9, 0.65, 0.15));
    return out;
}

Signal Sizzle()
{
    // Hiss and a dense spatter of pops, swaying four times a second (see Roll).
    Rng rng(149);
    const double loop = 2.0, seconds = kWarmUp + loop + 0.3;
    Signal out = TiledNoise(loop, seconds, rng);
    HighPass(out, Constant(3500.0));
    // Only the hiss is turned down, since the pops are not mixed in yet; that keeps the spatter in
    // front.
    Gain(out, 0.3);
    Signal pops = Tiled(Crackle(loop, 600.0, rng), seconds);
    BandPass(pops, Constant(2500.0), 1.0);
    MixInto(out, pops, 1.6);
    Envelope(out, Wobble(4.0, 0.12));
    return SeamlessLoop(Skip(out, kWarmUp), loop, 0.3, Join::EqualGain);
}

// The layers peak one after another: the blast at once, the rumble after about 0.05 s and the
// debris after 0.1 s. The blast's low-pass closes from 6000 to 150 Hz, so it darkens as it fades,
// and the final saturation binds the layers together.
Signal Explode()
{
    Rng rng(150);
    const double seconds = 1.8;
    Signal out = WhiteNoise(seconds, rng);
    LowPass(out, Glide(6000.0, 150.0, 1.2), 0.8);
    Envelope(out, Percussive(0.002, 0.35));
    MixInto(out, Sweep(Wave::Sine, seconds, 60.0, 25.0, 0.003, 0.4), 1.2);
    Signal rumble = BrownNoise(seconds, rng);
    LowPass(rumble, Constant(200.0));
    Envelope(rumble, Percussive(0.05, 0.6));
    MixInto(out, rumble, 0.8);
    Signal debris = Crackle(seconds, 80.0, rng);
    LowPass(debris, Constant(3000.0));
    Envelope(debris, Percussive(0.1, 0.4));
    MixInto(out, debris, 0.4);
    Saturate(out, 2.0);
    return out;
}

Signal VacOSux()
{
    Rng rng(151);
    const double seconds = 1.0;
    Signal out = WhiteNoise(seconds, rng);
    BandPass(out, Glide(300.0, 2500.0, 0.8), 2.0);
    Envelope(out, Adsr(0.5, 0.2, 0.9, 0.8, 0.05));
    Signal motor = Tone(Wave::Saw, seconds, Constant(110.0));
    LowPass(motor, Constant(800.0));
    Envelope(motor, Adsr(0.05, 0.2, 1.0, 0.85, 0.1));
    MixInto(out, motor, 0.3);
    // The pop comes at 0.84 s, just as the suction runs out at 0.85 s, as if something had been
    // swallowed.
    MixInto(out, Sweep(Wave::Sine, 0.15, 200.0, 900.0, 0.002, 0.04), 0.8, 0.84);
    return out;
}

// The pitch climbs three octaves in 0.45 s, and the release begins as it arrives. The upper square
// does not share the saw's waver, so the two rub slightly against each other.
Signal SpeedCylinder()
{
    const double seconds = 0.55;
    Signal out = Tone(Wave::Saw, seconds, Product(Glide(150.0, 1200.0, 0.45), Wobble(30.0, 0.03)));
    Signal top = Tone(Wave::Square, seconds, Glide(300.0, 2400.0, 0.45));
    MixInto(out, top, 0.4);
    LowPass(out, Constant(4000.0));
    Envelope(out, Adsr(0.005, 0.1, 0.8, 0.45, 0.1));
    return out;
}

// A run of short chiptune notes.
Signal Arpeggio(std::initializer_list<int> notes, double step, Wave wave, double vibrato)
{
    Signal out;
    int k = 0;
    for (int note : notes) {
        // Each note lasts two and a half steps, so its tail rings under the next ones instead of
        // being cut off. With step = 0.06 a note starts every 60 ms and lasts 150 ms.
        Signal one = Tone(wave, step * 2.5, Product(Constant(NoteFrequency(note)), Wobble(14.0, vibrato)));
        Envelope(one, Percussive(0.002, step * 0.9));
        MixInto(out, one, 1.0, step * k++);
    }
    LowPass(out, Constant(6000.0));
    return out;
}

Signal BonusPop()
{
    Rng rng(153);
    Signal out = Sweep(Wave::Sine, 0.1, 500.0, 1400.0, 0.0005, 0.02);
    // The notes start 0.04 s after the pop, so its attack is heard first. Zero vibrato keeps their
    // pitch steady.
    MixInto(out, Arpeggio({84, 88, 91, 96}, 0.06, Wave::Triangle, 0.0), 0.8, 0.04);
    return out;
}

Signal BuzzBonus()
{
    Signal out = Arpeggio({72, 76, 79, 84, 88}, 0.07, Wave::Pulse, 0.02);
    Saturate(out, 1.5);
    return out;
}

Signal BreakBridge()
{
    Rng rng(155);
    // Crack seeds its own Rng, so this recipe's draws leave it unchanged, while any change to
    // Crack is heard here as well.
    Signal out = Crack();
    MixInto(out, Creak(rng, 0.5, 60.0, 35.0, 700.0), 0.8, 0.05);
    for (int k = 0; k < 30; ++k) {
        Signal grain = BrownNoise(0.1, rng);
        LowPass(grain, Constant(rng.Range(600.0, 1600.0)), 1.5);
        Envelope(grain, Percussive(0.001, rng.Range(0.01, 0.03)));
        MixInto(out, grain, rng.Range(0.2, 0.6), rng.Range(0.3, 1.1));
    }
    // The heavy fall comes at 0.7 s, in the middle of the debris that starts between 0.3 and 1.1
    // s. It ends at 1.2 s, as does the latest possible grain.
    MixInto(out, Sweep(Wave::Sine, 0.5, 100.0, 50.0, 0.002, 0.12), 0.9, 0.7);
    return out;
}

// Two clicks 60 ms apart make the turning lock, then two chimes follow at 0.12 and 0.24 s. The
// second chime is about a fourth higher, and each carries a weaker partial one octave up.
Signal Unlock()
{
    Rng rng(156);
    Signal out = NoiseHit(0.03, rng, 1, Constant(2500.0), 0.7, 0.0002, 0.003);
    MixInto(out, Modal(0.05, {{3100.0, 0.4, 0.006}}), 1.0);
    MixInto(out, NoiseHit(0.03, rng, 1, Constant(2000.0), 0.7, 0.0002, 0.004), 0.8, 0.06);
    MixInto(out, Modal(0.7, {{1318.5, 1.0, 0.3}, {2637.0, 0.3, 0.15}}), 0.6, 0.12);
    MixInto(out, Modal(0.7, {{1760.0, 1.0, 0.35}, {3520.0, 0.3, 0.15}}), 0.6, 0.24);
    return out;
}

Signal NeonRide()
{
    const double seconds = 1.2;
    Signal out = Tone(Wave::Saw, seconds, Constant(120.0));
    // The extra half hertz above the octave makes this tone beat slowly against the saw's second
    // harmonic at 240 Hz.
    MixInto(out, Tone(Wave::Square, seconds, Constant(240.5)), 0.3);
    Saturate(out, 2.0);
    // The low-pass follows the saturation so that it also trims the harmonics the distortion adds.
    LowPass(out, Constant(2500.0));
    Envelope(out, Wobble(17.0, 0.3));
    Signal zing = Tone(Wave::Sine, seconds, Glide(400.0, 1200.0, 1.0));
    MixInto(out, zing, 0.5);
    Envelope(out, Adsr(0.03, 0.2, 0.8, 1.0, 0.2));
    return out;
}

Signal NeonFlicker()
{
    Rng rng(158);
    const double seconds = 0.35;
    Signal hum = Tone(Wave::Saw, seconds, Constant(120.0));
    MixInto(hum, Tone(Wave::Saw, seconds, Constant(240.0)), 0.5);
    Saturate(hum, 2.5);
    std::size_t at = 0;
    bool on = true;
    while (at < hum.size()) {
        // The hum is gated in random pieces of 20 to 50 ms, alternately on and off and starting
        // on, so 0.35 s holds 7 to 18 of them. A piece must be at least one frame long, or the
        // loop would not advance; the min below stops the last one at the end of the signal.
        const std::size_t length = Frames(rng.Range(0.02, 0.05));
        for (std::size_t i = at; i < std::min(hum.size(), at + length); ++i) {
            hum[i] = on ? hum[i] : 0.0f;
        }
        at += length;
        on = !on;
    }
    Signal sparks = Crackle(seconds, 200.0, rng);
    HighPass(sparks, Constant(2000.0));
    // The sparks are added after the gating, so they also crackle through the gaps. The low-pass
    // that follows softens the hard edges the gate leaves in the hum.
    MixInto(hum, sparks, 0.8);
    LowPass(hum, Constant(6000.0));
    return hum;
}

// The sine stays exactly one octave below the triangle on the way down, which gives the falling
// tone some body.
Signal ZoopDown()
{
    Signal out = Tone(Wave::Triangle, 0.5, Product(Glide(1400.0, 180.0, 0.4), Wobble(18.0, 0.05)));
    MixInto(out, Tone(Wave::Sine, 0.5, Glide(700.0, 90.0, 0.4)), 0.6);
    Envelope(out, Percussive(0.005, 0.25));
    return out;
}

// The hum drops two octaves while its filter closes and its level runs to zero at the very end.
// The switch click and its two modes are mixed in afterwards, so that fade does not weaken them.
Signal LightsOff()
{
    Rng rng(160);
    const double seconds = 1.1;
    Signal out = Tone(Wave::Saw, seconds, Glide(120.0, 30.0, 0.9));
    MixInto(out, Tone(Wave::Saw, seconds, Glide(240.0, 60.0, 0.9)), 0.5);
    LowPass(out, Glide(3000.0, 200.0, 0.9));
    Envelope(out, Linear(1.0, 0.0, seconds));
    MixInto(out, NoiseHit(0.05, rng, 1, Constant(1500.0), 0.7, 0.0002, 0.006), 0.8);
    MixInto(out, Modal(0.2, {{300.0, 0.7, 0.04}, {720.0, 0.4, 0.03}}), 0.8);
    return out;
}

// A glass bonus: a struck glass bowl ringing (few, pure, long partials at
// the ratios of a thin glass), a rising sparkle of small glass tinkles, and
// the room around it; nothing of the shell breaking.
Signal GlassBonus()
{
    Rng rng(161);
    Signal out = Modal(1.4, {{1318.5, 1.0, 0.55}, {3059.0, 0.45, 0.32}, {5603.0, 0.22, 0.18}, {8410.0, 0.08, 0.1}});
    MixInto(out, Modal(1.2, {{1975.5, 0.7, 0.45}, {4583.0, 0.3, 0.26}, {8395.0, 0.12, 0.12}}), 0.8, 0.09);
    MixInto(out, NoiseHit(0.03, rng, 1, Constant(6000.0), 0.7, 0.0003, 0.004), 0.4);
    for (int k = 0; k < 9; ++k) {
        // Each tinkle is a sixth of an octave above the last, so the seventh (k = 6) is at twice
        // the first, about 5274 Hz. The random 2 percent keeps them from sounding like a tuned
        // scale. They start from 0.16 to 0.6 s and grow steadily quieter.
        const double f = 2637.0 * std::pow(2.0, static_cast<double>(k) / 6.0) * rng.Range(0.98, 1.02);
        MixInto(out, Modal(0.35, {{f, 1.0, 0.08}, {f * 2.32, 0.4, 0.05}}), 0.22 - 0.012 * k, 0.16 + 0.055 * k);
    }
    // The room is added here with its own settings, so the table lists this recipe without InRoom;
    // wrapping it would apply the room twice.
    Room(out, 0.35, 0.9);
    return out;
}

// A one-shot heard in the space around the course: a touch of room.
Signal InRoom(Signal dry, double wet, double decay = 0.5)
{
    // Dry was taken by value, so the room is written into this function's own signal and that is
    // returned. Only one-shots go through here: a tail added to a finished loop would not carry
    // over into its start.
    Room(dry, wet, decay);
    return dry;
}

// Each entry holds the sound's name, whether it loops, and a function without arguments that makes
// it; lambdas fix the parameters of shared recipes. The name becomes the file name and, for
// one-shots, the source of the stream serial, so it must be unique. The loop flag must match the
// recipe, because it decides both the finishing steps and the file format.
constexpr SoundRecipe kRecipes[] = {
    {"collide", false, [] { return InRoom(Collide(), 0.12, 0.35); }},
    {"roll", true, Roll},
    {"whistle", false, [] { return InRoom(Whistle(), 0.2, 0.6); }},
    {"bumper", false, [] { return InRoom(Bumper(), 0.18, 0.5); }},
    {"ballbreak", false, BallBreak},
    {"ballbreaksmall", false, BallBreakSmall},
    {"thwomp", false, [] { return InRoom(Thwomp(), 0.15, 0.6); }},
    {"snap", false, Snap},
    {"popup", false, [] { return InRoom(Popup(), 0.15, 0.5); }},
    {"dropin", false, [] { return DropIn(0.6, 1500.0, 109); }},
    {"dropinshort", false, [] { return DropIn(0.3, 1200.0, 110); }},
    {"popout", false, PopOut},
    {"pipebump1", false, [] { return InRoom(PipeBump(180.0, 112), 0.2, 0.6); }},
    {"pipebump2", false, [] { return InRoom(PipeBump(240.0, 113), 0.2, 0.6); }},
    {"pipebump3", false, [] { return InRoom(PipeBump(320.0, 114), 0.2, 0.6); }},
    {"gearclank", false, [] { return InRoom(GearClank(), 0.18, 0.5); }},
    {"bridgeslam", false, [] { return InRoom(BridgeSlam(), 0.2, 0.7); }},
    {"platformtick", false, PlatformTick},
    {"gluestuck", false, GlueStuck},
    {"bubble1", false, [] { return Bubble(500.0, 1300.0, 0.035); }},
    {"bubble2", false, [] { return Bubble(700.0, 1800.0, 0.028); }},
    {"wheelcreak", true, WheelCreak},
    {"catapult", false, [] { return InRoom(Catapult(), 0.15, 0.5); }},
    {"trapdoor", false, [] { return InRoom(Trapdoor(), 0.18, 0.6); }},
    {"fwing", false, Fwing},
    {"clink", false, [] { return InRoom(Clink(), 0.2, 0.6); }},
    {"whoosh", false, Whoosh},
    {"chomp", false, Chomp},
    {"fan-start", false, FanStart},
    {"fan-blow", true, FanBlow},
    {"crack", false, Crack},
    {"crumble", false, Crumble},
    {"sawstartup", false, SawStartup},
    {"sawcut", false, SawCut},
    {"minipop", false, [] { return InRoom(MiniPop(), 0.15, 0.4); }},
    {"bell", false, [] { return InRoom(Bell(), 0.3, 1.0); }},
    {"zip", false, Zip},
    {"ting", false, [] { return InRoom(Ting(), 0.25, 0.8); }},
    {"shrink", false, [] { return Warp(1200.0, 200.0); }},
    {"grow", false, [] { return Warp(200.0, 1200.0); }},
    {"tweet", false, Tweet},
    {"creakyplatform", true, CreakyPlatform},
    {"wubba", false, Wubba},
    {"saw", true, [] { return SawRun(190, 0.35, 144); }},
    {"sawspeedy", true, [] { return SawRun(320, 0.5, 145); }},
    {"dawgstep1", false, [] { return HeavyStep(1.0, false, 146); }},
    {"dawgstep2", false, [] { return HeavyStep(0.8, true, 147); }},
    {"dawgsmash", false, [] {
         Signal out = HeavyStep(0.7, false, 148);
         // The explosion enters 10 ms after the step, so the metal impact is heard first and the
         // blast then carries the sound on.
         MixInto(out, Explode(), 0.6, 0.01);
         return out;
     }},
    {"sizzle", true, Sizzle},
    {"explode", false, Explode},
    {"vac-o-sux", false, VacOSux},
    {"speedcylinder", false, SpeedCylinder},
    {"bonuspop", false, [] { return InRoom(BonusPop(), 0.2, 0.6); }},
    {"buzzbonus", false, [] { return InRoom(BuzzBonus(), 0.15, 0.5); }},
    {"breakbridge", false, BreakBridge},
    {"unlock", false, [] { return InRoom(Unlock(), 0.25, 0.8); }},
    {"NeonRide", false, NeonRide},
    {"NeonFlicker", false, NeonFlicker},
    {"ZoopDown", false, ZoopDown},
    {"LightsOff", false, LightsOff},
    {"GlassBonus", false, GlassBonus},
};

// The initialiser runs at program start and only registers the lambda; sounds are made when the
// generator is called. An empty encoding counts as failure: it is reported by name and ends the
// run, although the sounds before it have already gone to the sink.
const bool kRegistered = RegisterGenerator("sounds", [](ContentSink& sink) {
    for (const SoundRecipe& recipe : SoundRecipes()) {
        const SoundFile file = EncodeSound(recipe, RenderSound(recipe));
        if (file.bytes.empty()) {
            sink.Fail("sound " + std::string(recipe.name) + " could not be encoded");
            return;
        }
        sink.WriteFile(file.gamePath, file.bytes);
    }
});

}  // namespace

// The span points into the constant table, so it stays valid for the whole run.
std::span<const SoundRecipe> SoundRecipes()
{
    return kRecipes;
}

// Finishing runs in a fixed order: high-pass, edge fades, then loudness. The fades follow the
// filter because filtering could lift the edges off zero again, and the level is set last so that
// it is measured on the final shape.
Signal RenderSound(const SoundRecipe& recipe)
{
    Signal signal = recipe.make();
    // Loops skip both steps. A fade would leave a dip at each repeat, and a filter starting from
    // rest would treat the loop's start differently from its end.
    if (!recipe.looping) {
        HighPass(signal, Constant(25.0), 0.6);  // no offset left by integrated noise
        FadeEdges(signal, 0.001, 0.02);
    }
    // The limiter inside is memoryless, so a loop stays seamless.
    MatchLoudness(signal, kSoundLoudness, kSoundCeiling);
    return signal;
}

// The format follows the loop flag: WAV stores a loop's samples exactly, so its join survives,
// while one-shots are compressed. Empty bytes in the result are what the generator treats as a
// failed encoding.
SoundFile EncodeSound(const SoundRecipe& recipe, const Signal& rendered)
{
    const platform::PcmData pcm = ToPcm(rendered);
    SoundFile file;
    const std::string base = std::string("sounds\\") + recipe.name;
    if (recipe.looping) {
        file.gamePath = base + ".wav";
        file.bytes = EncodeWav(pcm);
    } else {
        file.gamePath = base + ".ogg";
        const std::string_view name(recipe.name);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(name.data());
        // The serial comes from the name, so the same sound gets the same number on every run and
        // the output can be reproduced. The mask clears the top bit to keep the value from being
        // negative as an int: 0x80000001 becomes 1.
        const int serial = static_cast<int>(Crc32({bytes, name.size()}) & 0x7FFFFFFF);
        file.bytes = EncodeOgg(pcm, 0.4f, serial);
    }
    return file;
}

}  // namespace forge
