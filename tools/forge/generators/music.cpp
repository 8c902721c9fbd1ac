// The music: every tune of the game composed into "music\music.mo3" (an
// extended module) and named in "jukebox.xml".
//
// A tune is written from a short description: tempo, key and scale, two chord
// progressions, a groove, a bass line, a way of playing the chords, a counter
// line, an intro and four instruments of its own. From that the composer
// writes an intro and a loop of four-bar sections (theme, varied theme,
// contrast, breakdown) in the tune's own form, with a melody grown from a one-bar motif that follows
// the chords: chord tones on the strong beats, steps of the scale between, a
// cadence on the last bar of every section. See music_bank.h for the layout.
#include "audio/jukebox.h"
#include "forge.h"
#include "music_bank.h"
#include "synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace forge {
namespace {

using platform::ModuleCell;
using platform::ModulePattern;
namespace fx = platform::module_effect;

// Turns a table of tune descriptions into one module song plus the jukebox entries that point into
// it. ComposeMusic walks the table: for each tune it builds instruments, then a Composer, whose
// constructor draws the motifs that the section patterns later read. The pattern methods fill a
// grid of rows and channels, mostly through Put and Off, and the finished patterns join one shared
// order list. There a tune owns a run of entries, closed by a jump back to the start of its loop.
// The generator registered at the end turns that bank into two output files.
constexpr int kChannels = 10;
// The last channel carries the crash cymbal and the tempo and loop commands.
enum Channel { kKick, kSnare, kHat, kBass, kChord0, kChord1, kChord2, kLead, kCounter, kControl, kCrash = kControl };
// One row is a sixteenth note, four to the beat. The sixteen-step pattern strings, PatternSeconds
// and the song speed of 6 all rest on this.
constexpr int kRowsPerBar = 16;
constexpr int kSectionRows = 64;

// The value is used as an index into kScaleSteps, so both must keep the same order.
enum class Scale { Major, Minor, HarmonicMinor, Dorian, Mixolydian, Lydian };
// Semitones above the root for scale degrees 0 to 6. Key::Note counts seven indices to the octave,
// so a scale with fewer notes cannot simply be added as a shorter row; pentatonic tunes filter a
// full scale instead.
constexpr int kScaleSteps[][7] = {
    {0, 2, 4, 5, 7, 9, 11}, {0, 2, 3, 5, 7, 8, 10}, {0, 2, 3, 5, 7, 8, 11},
    {0, 2, 3, 5, 7, 9, 10}, {0, 2, 4, 5, 7, 9, 10}, {0, 2, 4, 6, 7, 9, 11},
};

// Chord progressions as scale degrees, one chord per bar.
constexpr std::array<int, 4> kProgressions[] = {
    {0, 4, 5, 3},  // 0: I V vi IV
    {5, 3, 0, 4},  // 1: vi IV I V
    {0, 5, 3, 4},  // 2: I vi IV V
    {0, 3, 4, 3},  // 3: I IV V IV
    {0, 5, 2, 6},  // 4: i VI III VII
    {0, 3, 4, 0},  // 5: i iv v i
    {0, 6, 5, 4},  // 6: i VII VI V
    {1, 4, 0, 5},  // 7: ii V I vi
    {0, 2, 3, 4},  // 8: I iii IV V
    {0, 5, 3, 4},  // 9: i VI iv V
    {3, 4, 2, 5},  // 10: IV V iii vi
    {0, 3, 6, 2},  // 11: i iv VII III
    {0, 3, 0, 4},  // 12: i IV i v
};

// Indexes kGrooves, so a new groove needs its row at the same place there. Sparse also has a
// meaning of its own: the intro and the sections leave out drum fills for it, and the sections
// leave out the opening crash.
enum class Groove { Pop, Rock, Funk, March, Soft, Breakbeat, HalfTime, Driving, Sparse, Disco, Shuffle, Bossa, OneDrop, Gallop };
// Each value is a case in PlayBass. Sustained doubles as the quiet bass of breakdowns, intros and
// endings, whatever line the tune itself asks for.
enum class BassLine { Pop, Eighths, Walking, Octaves, Sustained, Funk };
enum class Comping { Sustain, Offbeat, Pulse };
// Two methods share the counter channel: PlayCounterBar writes the arpeggios, while PlayMelody
// writes Harmony and Echo because those follow the melody's own notes.
enum class Counter { Arp16, Arp8, Harmony, Echo, None };
// Sad does double duty: EndingPattern also reads it to choose the falling lament over the rising
// cheer.
enum class Intro { Build, Fanfare, Solo, Sad };
// The loop's form: which four-bar sections follow each other ('A' theme, 'a'
// varied theme, 'B' contrast, 'b' varied contrast, 'C' breakdown).
enum class Form { Verse, Song, Rondo, Arch, Ternary, Ending };
// Indexed by Form, one letter per four-bar section. The empty last entry belongs to Ending, whose
// tunes have no sections and must not reach LoopPlan.
constexpr const char* kForms[] = {"AaBbCa", "AABA", "ABACAB", "AaBCBa", "ABBCA", ""};

// One row of the tune table. Composer keeps a reference to it rather than a copy, so a style has
// to outlive its composer; the constexpr table does.
struct TuneStyle {
    const char* name;
    // Adds a second jukebox entry, the name followed by " - No Intro", which starts at the loop
    // instead of the intro.
    bool noIntroName;
    // Written into a one-byte effect parameter, so it must stay below 256. In the extended module
    // format, values under 32 in that command set the ticks per row instead of the tempo, so it
    // must also be at least 32.
    int bpm;
    // Note number of scale index 0. The melody's register is measured from it: PlayMelody holds
    // the tune between root + 7 and root + 26 before the final fit into the lead's range.
    int root;
    Scale scale;
    bool pentatonic;  // the melody keeps to five notes of the scale
    // Row number in kProgressions, used by the theme, its variation, the breakdown and the shorter
    // intros.
    int progressionA;
    // Row number in kProgressions for the contrast sections, 'B' and 'b'.
    int progressionB;
    Groove groove;
    DrumKit kit;
    BassLine bass;
    Comping comping;
    Counter counter;
    Intro intro;
    Timbre lead, chords, bassTimbre, counterTimbre;
    int density;  // melody: 0 calm, 1 lively, 2 busy
    // Fixes the tune's motifs, and through a second generator the shading of its instruments.
    // Changing it gives a different melody from the same description.
    std::uint64_t seed;
    Form form;
};

// clang-format off
constexpr TuneStyle kTunes[] = {
    {"Loading", false, 100, 65, Scale::Major, false, 2, 10, Groove::Soft, DrumKit::Soft, BassLine::Sustained, Comping::Sustain, Counter::Arp8, Intro::Solo, Timbre::Flute, Timbre::SoftPad, Timbre::SineBass, Timbre::Bell, 0, 11, Form::Song},
    {"Main Theme", true, 128, 60, Scale::Major, false, 0, 7, Groove::Pop, DrumKit::Pop, BassLine::Pop, Comping::Offbeat, Counter::Arp16, Intro::Fanfare, Timbre::SquareLead, Timbre::SawPad, Timbre::SawBass, Timbre::Pluck, 1, 12, Form::Ternary},
    {"HIGH SCORES", false, 112, 58, Scale::Major, false, 7, 8, Groove::Bossa, DrumKit::Soft, BassLine::Walking, Comping::Pulse, Counter::None, Intro::Build, Timbre::Vibes, Timbre::ElectricPiano, Timbre::SineBass, Timbre::Flute, 1, 13, Form::Arch},
    {"TOURNAMENT", false, 118, 62, Scale::Mixolydian, false, 3, 0, Groove::March, DrumKit::Orchestral, BassLine::Eighths, Comping::Sustain, Counter::Harmony, Intro::Build, Timbre::Brass, Timbre::Strings, Timbre::SawBass, Timbre::Flute, 1, 14, Form::Ternary},
    {"Goal!", false, 140, 67, Scale::Major, false, 3, 2, Groove::Pop, DrumKit::Pop, BassLine::Octaves, Comping::Offbeat, Counter::Arp16, Intro::Fanfare, Timbre::Brass, Timbre::Organ, Timbre::SawBass, Timbre::Pluck, 2, 15, Form::Ending},
    {"Game Over", false, 76, 57, Scale::HarmonicMinor, false, 9, 5, Groove::Sparse, DrumKit::Soft, BassLine::Sustained, Comping::Sustain, Counter::Echo, Intro::Sad, Timbre::Flute, Timbre::Strings, Timbre::SineBass, Timbre::Bell, 0, 16, Form::Ending},
    {"Hamster Nation", true, 124, 62, Scale::Major, false, 0, 2, Groove::Pop, DrumKit::Pop, BassLine::Pop, Comping::Offbeat, Counter::Arp8, Intro::Build, Timbre::SquareLead, Timbre::Organ, Timbre::SawBass, Timbre::Bell, 1, 21, Form::Verse},
    {"Cascade Race", true, 132, 64, Scale::Major, false, 8, 1, Groove::Shuffle, DrumKit::Rock, BassLine::Walking, Comping::Pulse, Counter::Arp16, Intro::Solo, Timbre::PulseLead, Timbre::ElectricPiano, Timbre::PluckBass, Timbre::Pluck, 1, 22, Form::Song},
    {"Gerbil Groove", true, 108, 62, Scale::Dorian, false, 12, 11, Groove::Funk, DrumKit::Electro, BassLine::Funk, Comping::Offbeat, Counter::None, Intro::Build, Timbre::SawLead, Timbre::Clav, Timbre::PluckBass, Timbre::ElectricPiano, 2, 23, Form::Rondo},
    {"Dizzy!", true, 136, 63, Scale::Lydian, false, 0, 10, Groove::Disco, DrumKit::Chip, BassLine::Octaves, Comping::Pulse, Counter::Arp16, Intro::Build, Timbre::PulseLead, Timbre::Organ, Timbre::SawBass, Timbre::Vibes, 1, 24, Form::Arch},
    {"Happy Rush", true, 150, 69, Scale::Major, false, 2, 3, Groove::Driving, DrumKit::Pop, BassLine::Eighths, Comping::Offbeat, Counter::Arp16, Intro::Build, Timbre::SquareLead, Timbre::Strings, Timbre::SawBass, Timbre::Bell, 2, 25, Form::Ternary},
    {"Up Race", true, 126, 65, Scale::Mixolydian, false, 3, 8, Groove::Bossa, DrumKit::Soft, BassLine::Walking, Comping::Offbeat, Counter::Harmony, Intro::Solo, Timbre::Vibes, Timbre::ElectricPiano, Timbre::SineBass, Timbre::Flute, 1, 26, Form::Song},
    {"Neon Theme", true, 114, 54, Scale::Minor, false, 4, 11, Groove::Disco, DrumKit::Electro, BassLine::Octaves, Comping::Sustain, Counter::Arp16, Intro::Solo, Timbre::SawLead, Timbre::SawPad, Timbre::SawBass, Timbre::Pluck, 1, 27, Form::Verse},
    {"Fight!", true, 158, 64, Scale::Minor, false, 6, 5, Groove::Rock, DrumKit::Rock, BassLine::Eighths, Comping::Pulse, Counter::Harmony, Intro::Build, Timbre::SawLead, Timbre::Organ, Timbre::SawBass, Timbre::SquareLead, 2, 28, Form::Rondo},
    {"Ninja Hamster", true, 142, 62, Scale::Minor, true, 5, 4, Groove::Breakbeat, DrumKit::Chip, BassLine::Eighths, Comping::Offbeat, Counter::Echo, Intro::Solo, Timbre::Koto, Timbre::Pluck, Timbre::PluckBass, Timbre::Flute, 2, 29, Form::Arch},
    {"Rodenthood", true, 116, 67, Scale::Dorian, false, 12, 11, Groove::March, DrumKit::Orchestral, BassLine::Pop, Comping::Pulse, Counter::Harmony, Intro::Build, Timbre::Flute, Timbre::Pluck, Timbre::PluckBass, Timbre::Organ, 1, 30, Form::Song},
    {"Hamster Chase", true, 152, 60, Scale::Minor, false, 6, 11, Groove::Gallop, DrumKit::Rock, BassLine::Octaves, Comping::Offbeat, Counter::Arp16, Intro::Build, Timbre::Brass, Timbre::SawPad, Timbre::SawBass, Timbre::PulseLead, 2, 31, Form::Verse},
    {"Glass Theme", true, 96, 68, Scale::Major, false, 1, 10, Groove::HalfTime, DrumKit::Soft, BassLine::Sustained, Comping::Sustain, Counter::Arp8, Intro::Solo, Timbre::Vibes, Timbre::SoftPad, Timbre::SineBass, Timbre::Bell, 1, 32, Form::Arch},
    {"Bucky Break", true, 120, 59, Scale::Major, false, 2, 7, Groove::OneDrop, DrumKit::Pop, BassLine::Pop, Comping::Offbeat, Counter::Harmony, Intro::Build, Timbre::PulseLead, Timbre::Organ, Timbre::SineBass, Timbre::Bell, 1, 33, Form::Rondo},
    {"Master Theme", true, 134, 62, Scale::HarmonicMinor, false, 9, 6, Groove::March, DrumKit::Orchestral, BassLine::Eighths, Comping::Sustain, Counter::Harmony, Intro::Fanfare, Timbre::Brass, Timbre::Strings, Timbre::SawBass, Timbre::Brass, 1, 34, Form::Arch},
    {"Impossible Theme", true, 168, 59, Scale::HarmonicMinor, false, 6, 11, Groove::Driving, DrumKit::Electro, BassLine::Octaves, Comping::Offbeat, Counter::Arp16, Intro::Build, Timbre::SawLead, Timbre::SawPad, Timbre::SawBass, Timbre::PulseLead, 2, 35, Form::Verse},
};
// clang-format on

// Drum patterns: one bar of sixteen steps each for kick, snare and hat; 'X'
// accented, 'x' normal, 'o' ghost.
struct DrumBar {
    // PlayDrumsBar reads sixteen characters without looking for the end, so a pattern must not be
    // shorter than that.
    const char* kick;
    const char* snare;
    // The hat is what remains of the groove in a breakdown. A row of dots here, as in the march,
    // leaves the breakdown with no drums but its closing fill.
    const char* hat;
};
// Rows stand in the order of Groove, which is used directly as the index.
constexpr DrumBar kGrooves[] = {
    {"X...x...X...x...", "....X.......X...", "..x...x...x...x."},  // pop
    {"X.......X.x.....", "....X.......X...", "x.x.x.x.x.x.x.x."},  // rock
    {"X..x......x..x..", "....X..o.o..X..o", "xoxoxoxoxoxoxoxo"},  // funk
    {"X.......X.......", "X.xxX.x.x.xxX.x.", "................"},  // march
    {"X.......x.......", "............x...", "..o...o...o...o."},  // soft
    {"X.x.......X..x..", "....X..o.o..X...", "x.x.x.x.x.x.x.x."},  // breakbeat
    {"X.........x.....", "........X.......", "x.x.x.x.x.x.x.x."},  // half time
    {"X...x...X...x...", "....X.......X...", "xxxxxxxxxxxxxxxx"},  // driving
    {"X...............", "........o.......", "................"},  // sparse
    {"X...X...X...X...", "....X.......X...", "..X...X...X...X."},  // disco
    {"X.....x.X.....x.", "....X.......X..o", "x..xx..xx..xx..x"},  // shuffle (swung eighths on a sixteenth grid)
    {"X..xX..xX..xX..x", "x..x..x...x..x..", "oxoxoxoxoxoxoxox"},  // bossa: clave on the snare's rim
    {"........X.......", "........X.......", "..x...x...x...x."},  // one drop
    {"X.xX.xX.xX.xX.x.", "....X.......X...", "x...x...x...x..."},  // gallop
};

// Melody rhythms (one bar) by density.
constexpr const char* kRhythms[3][4] = {
    {"x.......x.......", "x...........x...", "x.......x...x...", "x...x.......x..."},
    {"x...x...x.x.....", "x..x..x...x.....", "x.x.x...x.......", "x...x.x.x...x..."},
    {"x.x.x.x.x.xxx...", "x.xxx.x.x.x.x...", "xx.x.xx.x.x.x...", "x.x.x.x.xx.xx.x."},
};

// Turns scale indices into notes. Melodies and chords are worked out in indices, where a third is
// always two steps, and become semitones only here, so the same code serves major and minor tunes.
struct Key {
    int root;
    // Points at a row of kScaleSteps, which has static storage, so the key owns nothing.
    const int* steps;
    bool pentatonic;

    // A scale index (any integer) to a note number.
    int Note(int index) const
    {
        // Floor rather than integer division, which rounds toward zero and would put negative
        // indices in the wrong octave. With root 60 in major, index 9 gives octave 1, degree 2 and
        // note 60 + 4 + 12 = 76; index -1 gives octave -1, degree 6 and note 60 + 11 - 12 = 59.
        const int octave = static_cast<int>(std::floor(index / 7.0));
        const int degree = index - octave * 7;
        return root + steps[degree] + 12 * octave;
    }
    bool Allowed(int index) const
    {
        if (!pentatonic) {
            return true;
        }
        // The second modulo brings the negative remainder of a negative index back into 0 to 6.
        const int degree = ((index % 7) + 7) % 7;
        return degree != 1 && degree != 5;  // minor pentatonic: drop the 2nd and 6th
    }
};

// The scale indices of a triad on a degree, in the octave of the degree.
std::array<int, 3> Triad(int degree) { return {degree, degree + 2, degree + 4}; }

// Works on scale indices, not notes, and ignores the octave: index 9 over degree 0 leaves 2, the
// chord's third, so it counts.
bool IsChordTone(int index, int degree)
{
    const int d = ((index - degree) % 7 + 7) % 7;
    return d == 0 || d == 2 || d == 4;
}

// Searches outward and tries the lower side first, so a tie goes down. Over degree 0, index 3 lies
// between chord tones 2 and 4 and becomes 2, while index 6 becomes 7.
int NearestChordTone(int index, int degree)
{
    for (int distance = 0; distance < 4; ++distance) {
        if (IsChordTone(index - distance, degree)) {
            return index - distance;
        }
        if (IsChordTone(index + distance, degree)) {
            return index + distance;
        }
    }
    return index;
}

// Puts a note in a register: the octave of note n nearest to centre.
int IntoRange(int note, int low, int high)
{
    // Moves by whole octaves and leaves a note that already fits where it is. The range must cover
    // at least twelve notes, as 33 to 44 does; in a narrower one the second loop could drop a note
    // below low again.
    while (note < low) {
        note += 12;
    }
    while (note > high) {
        note -= 12;
    }
    return note;
}

// Instrument numbers of one tune. They count from 1, being the size of the song's instrument list
// just after each was added.
struct Instruments {
    int kick, snare, hat, crash;
    int lead, chords, bass, counter;
};

// The seed of a melody: a one-bar rhythm and the steps between its notes. It holds no pitches, so
// the same motif can be laid over whatever chord a bar has.
struct Motif {
    const char* rhythm;
    std::vector<int> moves;  // scale steps from the previous note, one per onset
};

// Draws the rhythm first and then the moves. The order and number of draws decide what later
// motifs get from the same generator, so one more draw here would change the tunes.
Motif MakeMotif(synth::Rng& rng, int density)
{
    Motif motif;
    motif.rhythm = kRhythms[density][rng.Below(4)];
    // Repeated entries act as weights: six of the twelve are single steps, so lines mostly move by
    // neighbours, with leaps of three the rarest along with a repeated note.
    static constexpr int kMoves[] = {-2, -1, -1, 1, 1, 2, 0, 3, -3, 1, -1, 2};
    // Sixteen moves, one for each possible onset in a bar, because the motif's moves are also
    // played over rhythms other than its own.
    for (int step = 0; step < 16; ++step) {
        motif.moves.push_back(kMoves[rng.Below(12)]);
    }
    return motif;
}

// Writes the patterns of one tune. The generator is used only in the constructor, so a given
// section letter yields the same pattern however often or in whatever order it is asked for.
class Composer {
public:
    Composer(const TuneStyle& style, const Instruments& instruments)
        : style_(style),
          key_{style.root, kScaleSteps[static_cast<int>(style.scale)], style.pentatonic},
          ins_(instruments),
          rng_(style.seed)
    {
        // The three draws must keep this order, since they share one generator. A serves theme and
        // breakdown, B the contrast, and Alt replaces the third bar of the varied sections.
        motifA_ = MakeMotif(rng_, style.density);
        motifB_ = MakeMotif(rng_, style.density);
        motifAlt_ = MakeMotif(rng_, style.density);
    }

    ModulePattern IntroPattern() const
    {
        const bool fanfare = style_.intro == Intro::Fanfare;
        // A fanfare takes four bars, other intros two. The two-bar intros therefore use only the
        // first two chords of the progression.
        ModulePattern p(fanfare ? kSectionRows : 2 * kRowsPerBar, kChannels);
        const auto& chords = kProgressions[style_.progressionA];
        SetTempo(p);
        const int bars = p.Rows() / kRowsPerBar;
        for (int bar = 0; bar < bars; ++bar) {
            // A fanfare ignores the progression: it stays on the tonic and ends on degree 4, the
            // dominant, which pulls toward the loop that follows.
            const int degree = fanfare ? (bar == bars - 1 ? 4 : 0) : chords[static_cast<std::size_t>(bar)];
            const int row = bar * kRowsPerBar;
            switch (style_.intro) {
            case Intro::Build:
                PlayChords(p, row, degree, Comping::Sustain, 16);
                for (int beat = 0; beat < 4; ++beat) {
                    // The kick swells on each beat. After Put's scaling the first three hits come
                    // out at 40, 50 and 61, and from the fourth on they sit at the limit of 64.
                    Put(p, row + beat * 4, kKick, 60, ins_.kick, 30 + 8 * (bar * 4 + beat));
                }
                PlayBass(p, row, degree, BassLine::Sustained);
                break;
            case Intro::Fanfare: {
                static constexpr int kRise[] = {0, 2, 4, 7};
                static constexpr int kRhythm[] = {0, 3, 6, 8};
                if (bar < bars - 1) {
                    for (int k = 0; k < 4; ++k) {
                        // Each bar climbs the tonic chord from one chord tone higher.
                        const int note = IntoRange(key_.Note(degree + kRise[k] + 2 * bar) + 12, 60, 93);
                        Put(p, row + kRhythm[k], kLead, note, ins_.lead, 48);
                        PlayChords(p, row + kRhythm[k], degree, Comping::Sustain, 26);
                        Put(p, row + kRhythm[k], kKick, 60, ins_.kick, 56);
                    }
                    Put(p, row, kCrash, 60, ins_.crash, 30);
                } else {
                    PlayChords(p, row, degree, Comping::Sustain, 28);
                    Put(p, row, kLead, IntoRange(key_.Note(degree + 4), 67, 86), ins_.lead, 48);
                    Put(p, row, kCrash, 60, ins_.crash, 32);
                }
                PlayBass(p, row, degree, BassLine::Sustained);
                break;
            }
            case Intro::Solo:
                PlayChords(p, row, degree, Comping::Sustain, 20);
                // Uses the sixteenth arpeggio whatever counter line the tune has, so this intro
                // works even for a tune whose counter is None.
                PlayCounterBar(p, row, degree, Counter::Arp16, bar);
                break;
            case Intro::Sad: {
                PlayChords(p, row, degree, Comping::Sustain, 18);
                const int top = key_.Note(4 - bar * 2);
                // A falling line: both notes of every bar in one register.
                Put(p, row, kLead, IntoRange(top, 68, 88), ins_.lead, 44);
                Put(p, row + 8, kLead, IntoRange(key_.Note(3 - bar * 2), 68, 88), ins_.lead, 40);
                PlayBass(p, row, degree, BassLine::Sustained);
                break;
            }
            }
        }
        if (style_.groove != Groove::Sparse) {
            // Comes after the bar loop so that it lands on top of what the intro style wrote, and
            // covers the last two beats.
            DrumFill(p, p.Rows() - 8);
        }
        return p;
    }

    // The whole of a tune played once: a short flourish that lands on the
    // tonic, lets the last chord ring and fades it out (a cheer that rises,
    // or a lament that falls).
    ModulePattern EndingPattern() const
    {
        const bool falling = style_.intro == Intro::Sad;
        const int bars = falling ? 2 : 3;
        ModulePattern p(bars * kRowsPerBar, kChannels);
        SetTempo(p);
        const int last = (bars - 1) * kRowsPerBar;
        if (falling) {
            // i, then the major dominant of the harmonic minor, then home: the line steps down to the tonic.
            PlayChords(p, 0, 0, Comping::Sustain, 22);
            PlayChords(p, 8, 4, Comping::Sustain, 20);
            PlayBass(p, 0, 0, BassLine::Sustained);
            // Scale degrees stepping down toward the tonic, raised an octave by the + 7 below.
            // With root 57 in harmonic minor they sound as 76, 74, 72 and 71, and the closing
            // tonic then lands on 69.
            static constexpr int kLine[] = {4, 3, 2, 1};
            for (int k = 0; k < 4; ++k) {
                Put(p, k * 4, kLead, IntoRange(key_.Note(kLine[k] + 7), 64, 86), ins_.lead, 44 - 2 * k);
                // The counter instrument repeats each melody note two rows later and much softer,
                // as an echo.
                Put(p, k * 4 + 2, kCounter, IntoRange(key_.Note(kLine[k] + 7), 64, 86), ins_.counter, 18);
            }
            Put(p, 0, kKick, 60, ins_.kick, 30);
        } else {
            // A run up the tonic chord, the subdominant and dominant struck, then the tonic with a crash.
            static constexpr int kRun[] = {0, 2, 4, 7, 9, 11, 14, 16};
            for (int k = 0; k < 8; ++k) {
                Put(p, k * 2, kLead, IntoRange(key_.Note(kRun[k]) + 12, 62, 96), ins_.lead, 40 + k);
                Put(p, k * 2, kHat, 60, ins_.hat, 24);
            }
            PlayChords(p, 0, 0, Comping::Sustain, 24);
            PlayBass(p, 0, 0, BassLine::Sustained);
            PlayCounterBar(p, 0, 0, Counter::Arp16, 0);
            for (int k = 0; k < 4; ++k) {
                Put(p, kRowsPerBar + k * 4, kKick, 60, ins_.kick, 52);
                Put(p, kRowsPerBar + k * 4 + 2, kSnare, 60, ins_.snare, 40);
            }
            PlayChords(p, kRowsPerBar, 3, Comping::Pulse, 26);
            PlayChords(p, kRowsPerBar + 8, 4, Comping::Pulse, 26);
            Put(p, kRowsPerBar, kBass, IntoRange(key_.Note(3), 33, 44), ins_.bass, 50);
            Put(p, kRowsPerBar + 8, kBass, IntoRange(key_.Note(4), 33, 44), ins_.bass, 50);
            Put(p, kRowsPerBar + 8, kLead, IntoRange(key_.Note(4) + 12, 62, 96), ins_.lead, 46);
            DrumFill(p, last - 4);
            Put(p, last, kCrash, 60, ins_.crash, 40);
            Put(p, last, kKick, 60, ins_.kick, 60);
        }
        // Home: the tonic chord, its root in the bass and the tonic on top, rung out and faded.
        PlayChords(p, last, 0, Comping::Sustain, 26);
        Put(p, last, kBass, IntoRange(key_.Note(0), 33, 44), ins_.bass, 52);
        Put(p, last, kLead, IntoRange(key_.Note(7), 64, 88), ins_.lead, 48);
        // Fades the last eight rows. In the extended module format this parameter lowers the
        // volume by 2 on every tick but a row's first, so at 6 ticks a row it loses 10 per row,
        // and even a full 64 is gone within seven rows.
        for (int row = last + 8; row < p.Rows(); ++row) {
            for (int channel : {kBass, kChord0, kChord1, kChord2, kLead, kCounter}) {
                ModuleCell& c = p.At(row, channel);
                c.effect = fx::kVolumeSlide;
                c.parameter = 0x02;
            }
        }
        return p;
    }

    // One bar that ends every note and repeats itself: what an ending plays after it has finished.
    ModulePattern SilencePattern() const
    {
        ModulePattern p(kRowsPerBar, kChannels);
        // Needed here too, because this pattern is where the tune's loop begins.
        SetTempo(p);
        // Stops short of the control channel, so a crash that is still ringing is left to die away
        // by itself.
        for (int channel = 0; channel < kControl; ++channel) {
            p.At(0, channel).note = platform::kNoteOff;
        }
        return p;
    }

    // One four-bar section of the loop: 'A' theme, 'a' varied theme, 'B'
    // contrast, 'b' varied contrast, 'C' breakdown.
    ModulePattern Section(char kind)
    {
        // The parts are laid down in layers, and a later Put replaces an earlier one in the same
        // cell. The fill has to come after the bar loop, or the groove's own snare would overwrite
        // it.
        ModulePattern p(kSectionRows, kChannels);
        SetTempo(p);
        const bool contrast = kind == 'B' || kind == 'b';
        const bool breakdown = kind == 'C';
        // Only the contrast sections change harmony; the breakdown keeps the theme's chords and
        // thins out the playing instead.
        const auto& chords = kProgressions[contrast ? style_.progressionB : style_.progressionA];
        for (int bar = 0; bar < 4; ++bar) {
            const int row = bar * kRowsPerBar;
            const int degree = chords[static_cast<std::size_t>(bar)];
            PlayDrumsBar(p, row, breakdown);
            PlayBass(p, row, degree, breakdown ? BassLine::Sustained : style_.bass);
            PlayChords(p, row, degree, breakdown ? Comping::Sustain : style_.comping, 20);
            // The breakdown gives the counter line an arpeggio of its own.
            if (style_.counter == Counter::Arp16 || style_.counter == Counter::Arp8) {
                PlayCounterBar(p, row, degree, breakdown ? Counter::Arp8 : style_.counter, bar);
            } else if (breakdown && style_.counter != Counter::Echo) {
                // Reached for Harmony and None, which would otherwise leave the counter channel
                // empty in a breakdown. Echo is excluded because PlayMelody still writes its
                // echoes there, and the two would mix on one channel.
                PlayCounterBar(p, row, degree, Counter::Arp8, bar);
            }
        }
        if (!breakdown && style_.groove != Groove::Sparse) {
            Put(p, 0, kCrash, 60, ins_.crash, 28);
        }
        PlayMelody(p, kind, chords);
        if (style_.groove != Groove::Sparse) {
            // The fill runs for one beat into the next section, but for two at the end of a
            // breakdown, to bring the full drums back.
            DrumFill(p, kSectionRows - (breakdown ? 8 : 4));
        }
        return p;
    }

private:
    // Patterns carry their own tempo because the song holds tunes of different speeds and the
    // jukebox can enter at an intro or at a loop. The command sits on the control channel, where
    // Put leaves effects alone.
    void SetTempo(ModulePattern& p) const
    {
        ModuleCell& c = p.At(0, kControl);
        c.effect = fx::kSetSpeed;
        c.parameter = static_cast<std::uint8_t>(style_.bpm);
    }

    // Writes a note into a cell, replacing any note there. Rows outside the pattern are dropped,
    // so callers may run past the end. Volumes are given on a scale where 48 already reaches the
    // full 64, and 26 becomes 34.
    static void Put(ModulePattern& p, int row, int channel, int midi, int instrument, int volume)
    {
        if (row < 0 || row >= p.Rows()) {
            return;
        }
        ModuleCell& c = p.At(row, channel);
        c.note = ModuleNote(midi);
        c.instrument = static_cast<std::uint8_t>(instrument);
        c.volume = std::clamp(volume * 4 / 3, 0, 64);  // the levels above leave room for a third more
        // A wide stage: kick, snare and bass in the middle, the hat a little right, the three chord voices
        // spread from left to right, the lead a touch left of the middle and the counter line right.
        static constexpr std::uint8_t kPan[kChannels] = {128, 120, 170, 128, 48, 128, 208, 108, 196, 128};
        // Panning takes the cell's single effect slot only when it is free. The control channel is
        // skipped so that a crash on row 0 cannot disturb the tempo command stored in the same
        // cell.
        if (c.effect == 0 && channel != kControl) {
            c.effect = fx::kPanning;
            c.parameter = kPan[channel];
        }
    }

    // Ends a note without ever replacing one: a cell that already holds a note is left as it is. A
    // later Put overwrites the note-off as well, so a new note wins whichever is written first.
    static void Off(ModulePattern& p, int row, int channel)
    {
        if (row < 0 || row >= p.Rows()) {
            return;
        }
        ModuleCell& c = p.At(row, channel);
        if (c.note == 0) {
            c.note = platform::kNoteOff;
        }
    }

    static int Volume(char mark, int normal)
    {
        // With a normal level of 44, as for the snare, the marks give 52, 44 and 14 before Put
        // scales them.
        return mark == 'X' ? normal + 8 : mark == 'o' ? normal / 3 : normal;
    }

    void PlayDrumsBar(ModulePattern& p, int row, bool breakdown) const
    {
        const DrumBar& bar = kGrooves[static_cast<int>(style_.groove)];
        for (int step = 0; step < 16; ++step) {
            if (!breakdown && bar.kick[step] != '.') {
                Put(p, row + step, kKick, 60, ins_.kick, Volume(bar.kick[step], 52));
            }
            if (!breakdown && bar.snare[step] != '.') {
                Put(p, row + step, kSnare, 60, ins_.snare, Volume(bar.snare[step], 44));
            }
            if (bar.hat[step] != '.') {
                Put(p, row + step, kHat, 60, ins_.hat, Volume(bar.hat[step], breakdown ? 20 : 28));
            }
        }
    }

    // A snare roll that gets louder to the end of the pattern. Started eight rows before the end,
    // it skips odd rows until the last four, so hits fall at offsets 0, 2, 4, 5, 6 and 7; started
    // four rows before the end, it strikes on each row.
    void DrumFill(ModulePattern& p, int from) const
    {
        for (int row = from; row < p.Rows(); ++row) {
            const int k = row - from;
            if (p.Rows() - from > 4 && k % 2 == 1 && row < p.Rows() - 4) {
                continue;
            }
            Put(p, row, kSnare, 60, ins_.snare, 26 + 4 * k);
        }
    }

    void PlayBass(ModulePattern& p, int row, int degree, BassLine line) const
    {
        // The range 33 to 44 holds exactly twelve notes, so a chord root has a single place in it.
        const int r = IntoRange(key_.Note(degree), 33, 44);
        // Measured along the scale and then added to the lowered root, so the fifth stays above it
        // and fits the key. With root 60 in major, degree 4 is note 67, lowered to 43; its fifth
        // is 43 + 7 = 50 and its third 43 + 4 = 47.
        const int fifth = r + (key_.Note(degree + 4) - key_.Note(degree));
        const int third = r + (key_.Note(degree + 2) - key_.Note(degree));
        const int o = r + 12;
        // A length of 0 lets the note ring until the channel's next note; a positive one cuts it
        // after that many rows.
        auto hit = [&](int step, int note, int volume, int length) {
            Put(p, row + step, kBass, note, ins_.bass, volume);
            if (length > 0) {
                Off(p, row + step + length, kBass);
            }
        };
        switch (line) {
        case BassLine::Pop:
            hit(0, r, 52, 0);
            hit(6, r, 44, 0);
            hit(8, r, 48, 0);
            hit(12, fifth, 44, 0);
            hit(14, o, 40, 0);
            break;
        case BassLine::Eighths:
            for (int step = 0; step < 16; step += 2) {
                // Roots up to step 10, then the fifth at step 12 and the octave at step 14, which
                // lead into the next bar.
                hit(step, step >= 12 ? (step == 12 ? fifth : o) : r, step % 4 == 0 ? 50 : 40, 1);
            }
            break;
        case BassLine::Walking:
            hit(0, r, 50, 0);
            hit(4, third, 44, 0);
            hit(8, fifth, 46, 0);
            hit(12, fifth + 2 > o ? o - 1 : fifth + 2, 42, 0);
            break;
        case BassLine::Octaves:
            for (int step = 0; step < 16; step += 2) {
                hit(step, (step / 2) % 2 ? o : r, (step / 2) % 2 ? 40 : 50, 1);
            }
            break;
        case BassLine::Sustained:
            hit(0, r, 48, 0);
            hit(8, fifth, 40, 0);
            break;
        case BassLine::Funk:
            hit(0, r, 56, 2);
            hit(3, o, 40, 1);
            hit(6, r, 46, 1);
            // Ten semitones above the root, a minor seventh counted in semitones and not taken
            // from the scale.
            hit(7, r + 10, 36, 1);
            hit(10, r, 48, 2);
            hit(12, o, 40, 1);
            hit(14, fifth, 44, 1);
            break;
        }
    }

    // Folds the triad into 55 to 66, where each pitch has one place, so chords change with little
    // movement. In major with root 60, degree 0 gives 55, 60, 64 and degree 5 gives 57, 60, 64: a
    // single voice moves.
    std::array<int, 3> Voicing(int degree) const
    {
        std::array<int, 3> notes{};
        const auto triad = Triad(degree);
        for (std::size_t i = 0; i < 3; ++i) {
            notes[i] = IntoRange(key_.Note(triad[i]), 55, 66);
        }
        // Sorting gives the lowest note to the first chord channel, so pitch rises across the
        // stereo spread from left to right.
        std::sort(notes.begin(), notes.end());
        return notes;
    }

    // Plays one bar of a chord on three channels. Sustain strikes once and rings on; the other two
    // write across sixteen rows from the given one and end their notes themselves.
    void PlayChords(ModulePattern& p, int row, int degree, Comping comping, int volume) const
    {
        const auto notes = Voicing(degree);
        auto stab = [&](int step, int length, int v) {
            for (std::size_t i = 0; i < 3; ++i) {
                Put(p, row + step, kChord0 + static_cast<int>(i), notes[i], ins_.chords, v);
                if (length > 0) {
                    Off(p, row + step + length, kChord0 + static_cast<int>(i));
                }
            }
        };
        switch (comping) {
        case Comping::Sustain:
            stab(0, 0, volume);
            break;
        case Comping::Offbeat:
            // Steps 2, 6, 10 and 14, halfway between the beats, a little louder than a sustained
            // chord because they last only one row.
            for (int step = 2; step < 16; step += 4) {
                stab(step, 1, volume + 6);
            }
            break;
        case Comping::Pulse:
            for (int step = 0; step < 16; step += 4) {
                stab(step, 2, step == 0 ? volume + 6 : volume);
            }
            break;
        }
    }

    void PlayCounterBar(ModulePattern& p, int row, int degree, Counter counter, int bar) const
    {
        const auto triad = Triad(degree);
        // The triad plus its root an octave higher, so the rising and falling figure has four
        // tones to run through.
        const int tones[4] = {key_.Note(triad[0]), key_.Note(triad[1]), key_.Note(triad[2]), key_.Note(triad[0]) + 12};
        static constexpr int kUpDown[8] = {0, 1, 2, 3, 2, 1, 0, 1};
        const int step = counter == Counter::Arp16 ? 1 : 2;
        // The figure starts one place further on in each bar, so bars on the same chord do not
        // sound alike. The wrap at 8 keeps it going through the sixteen notes of the faster
        // arpeggio.
        for (int s = 0, k = bar; s < 16; s += step, ++k) {
            const int note = IntoRange(tones[kUpDown[k % 8]], 67, 84);
            Put(p, row + s, kCounter, note, ins_.counter, (s % 4 == 0) ? 26 : 20);
        }
    }

    // Works in two passes: the first walks the scale index through the bars and collects notes,
    // the second writes them. The split is needed because a note's length depends on where the
    // next one starts.
    void PlayMelody(ModulePattern& p, char kind, const std::array<int, 4>& chords)
    {
        const bool contrast = kind == 'B' || kind == 'b';
        const bool variant = kind == 'a' || kind == 'b';
        const bool breakdown = kind == 'C';
        const Motif& motif = contrast ? motifB_ : motifA_;
        // Scale index 9 for theme and breakdown, 11 for the contrast. The first step then snaps to
        // the chord: in major with root 60, index 11 over degree 1 drops to 10 and sounds as note
        // 77.
        int index = 7 + (contrast ? 4 : 2);  // start around the fifth above the tonic's octave
        struct Event {
            int row;
            int note;
            int index;  // the note's scale index, before it was moved into the register
        };
        std::vector<Event> events;
        for (int bar = 0; bar < 4; ++bar) {
            const int degree = chords[static_cast<std::size_t>(bar)];
            const char* rhythm = motif.rhythm;
            // A breakdown takes the sparse rhythms in all four bars. This test comes first, so it
            // also replaces the cadence rhythm that other sections get in their last bar.
            if (breakdown) {
                rhythm = kRhythms[0][bar % 4];
            } else if (bar == 3) {
                rhythm = "x...x...x.......";
            } else if (variant && bar == 2) {
                rhythm = motifAlt_.rhythm;
            }
            int onset = 0;
            for (int step = 0; step < 16; ++step) {
                if (rhythm[step] != 'x') {
                    continue;
                }
                int move = motif.moves[static_cast<std::size_t>(onset)];
                // A varied section keeps the motif recognisable: its second bar plays the same
                // moves upside down, and its third borrows rhythm and moves from the alternative
                // motif.
                if (variant && bar == 1) {
                    move = -move;
                }
                if (variant && bar == 2) {
                    move = motifAlt_.moves[static_cast<std::size_t>(onset)];
                }
                // The section's first note takes no move, so it begins at the chosen starting
                // index.
                index += onset == 0 && bar == 0 ? 0 : move;
                const bool strong = step == 0 || step == 8;
                if (strong || (bar == 3 && step == 8)) {
                    index = NearestChordTone(index, degree);
                }
                // Steps on in the direction of the move until the note is permitted. The two
                // dropped degrees are not neighbours, so one step is enough. It follows the chord
                // snap, so in a pentatonic tune the filter has the last word.
                while (!key_.Allowed(index)) {
                    index += move >= 0 ? 1 : -1;
                }
                // Keep the tune in its register.
                if (key_.Note(index) > style_.root + 26) {
                    // Seven indices are exactly an octave, so the shift keeps the note's degree,
                    // and with it both the chord fit and the pentatonic filter.
                    index -= 7;
                } else if (key_.Note(index) < style_.root + 7) {
                    index += 7;
                }
                events.push_back({bar * kRowsPerBar + step, IntoRange(key_.Note(index), 64, 91), index});
                ++onset;
            }
        }
        const int volume = breakdown ? 36 : 46;
        for (std::size_t i = 0; i < events.size(); ++i) {
            // The last note is measured to the end of the section.
            const int next = i + 1 < events.size() ? events[i + 1].row : kSectionRows;
            Put(p, events[i].row, kLead, events[i].note, ins_.lead, volume);
            // Notes of three rows or more are released one row before the next onset, which
            // separates repeated pitches; shorter ones run into each other.
            if (next - events[i].row >= 3) {
                Off(p, next - 1, kLead);
            }
            // Starts from the stored scale index, since two indices down is a third in any scale,
            // while the note number alone no longer tells which degree it was.
            if (style_.counter == Counter::Harmony && !breakdown) {
                // A third below within the scale, so the two lines never clash.
                const int below = IntoRange(key_.Note(events[i].index - 2), 60, 84);
                Put(p, events[i].row, kCounter, below, ins_.counter, 26);
                if (next - events[i].row >= 3) {
                    Off(p, next - 1, kCounter);
                }
            } else if (style_.counter == Counter::Echo && events[i].row + 3 < kSectionRows) {
                // Three rows late and far softer than the melody; an echo that would fall beyond
                // the section is dropped.
                Put(p, events[i].row + 3, kCounter, events[i].note, ins_.counter, 18);
            }
        }
    }

    const TuneStyle& style_;
    Key key_;
    Instruments ins_;
    // Shared by the three motifs and drawn from only during construction.
    synth::Rng rng_;
    Motif motifA_;
    Motif motifB_;
    Motif motifAlt_;
};

// The loop's sections: the tune's form, repeated whole as often as makes a
// loop nearest to fifty seconds that lasts 30 to 90 seconds.
std::string LoopPlan(Form form, double sectionSeconds)
{
    // Must not be empty: the division by its length would fail, and the loop that raises repeats
    // could never reach the minimum.
    const std::string once = kForms[static_cast<int>(form)];
    const int least = static_cast<int>(std::ceil(30.0 / sectionSeconds));
    const int most = static_cast<int>(std::floor(90.0 / sectionSeconds));
    const int length = static_cast<int>(once.size());
    // Rounds to whole repeats of the form and plays at least one. At 150 beats a minute a section
    // lasts 6.4 seconds; a form of five gives 50 / 6.4 / 5 = 1.56, so two repeats, ten sections
    // and 64 seconds.
    int repeats = std::max(1, static_cast<int>(std::lround(50.0 / sectionSeconds / length)));
    while (repeats * length < least) {
        ++repeats;
    }
    // A single pass of the form is kept even if it runs too long, since cutting it would break the
    // form.
    while (repeats > 1 && repeats * length > most) {
        --repeats;
    }
    std::string plan;
    for (int k = 0; k < repeats; ++k) {
        plan += once;
    }
    return plan;
}

double PatternSeconds(int rows, int bpm)
{
    return rows * 15.0 / bpm;  // four rows per beat
}

}  // namespace

// Builds the whole bank in table order. Order and pattern numbers are positions in lists shared by
// the tunes, so adding or lengthening a tune shifts those of the tunes after it.
MusicBank ComposeMusic()
{
    MusicBank bank;
    platform::ModuleSong& song = bank.song;
    song.name = "Quorbit";
    song.channels = kChannels;
    // Six ticks a row make the module's tempo value equal to beats per minute at four rows a beat.
    // PatternSeconds depends on it.
    song.speed = 6;
    song.tempo = kTunes[0].bpm;

    // Lets tunes with the same kit share its drum instruments instead of adding copies.
    std::map<int, int> kitBase;  // kit -> instrument number of its kick
    auto addInstrument = [&song](platform::ModuleInstrument instrument) {
        song.instruments.push_back(std::move(instrument));
        // The size after adding is the new instrument's number, counted from 1.
        return static_cast<int>(song.instruments.size());
    };

    for (const TuneStyle& style : kTunes) {
        Instruments ins{};
        const int kit = static_cast<int>(style.kit);
        if (!kitBase.contains(kit)) {
            // The four pieces must be added together and in this order, because the snare, hat and
            // crash numbers are derived from the kick's by adding 1, 2 and 3.
            kitBase[kit] = addInstrument(MakeDrum(style.kit, DrumPiece::Kick));
            addInstrument(MakeDrum(style.kit, DrumPiece::Snare));
            addInstrument(MakeDrum(style.kit, DrumPiece::ClosedHat));
            addInstrument(MakeDrum(style.kit, DrumPiece::Crash));
        }
        ins.kick = kitBase[kit];
        ins.snare = ins.kick + 1;
        ins.hat = ins.kick + 2;
        ins.crash = ins.kick + 3;
        // A generator separate from the composer's, so the instruments can be reshaded without
        // changing the melody.
        synth::Rng shade(style.seed * 31 + 7);
        // Extended module files give an instrument name 22 bytes; twelve characters plus the
        // longest role, " counter", come to 20.
        const std::string prefix = std::string(style.name).substr(0, 12);
        auto melodic = [&](Timbre timbre, const char* role, int panning) {
            platform::ModuleInstrument instrument = MakeInstrument(timbre, prefix + " " + role, shade.Uniform());
            instrument.panning = static_cast<std::uint8_t>(panning);
            return addInstrument(std::move(instrument));
        };
        ins.lead = melodic(style.lead, "lead", 140);
        ins.chords = melodic(style.chords, "chords", 100);
        ins.bass = melodic(style.bassTimbre, "bass", 128);
        ins.counter = melodic(style.counterTimbre, "counter", 170);

        Composer composer(style, ins);
        TuneLayout tune;
        tune.name = style.name;
        tune.bpm = style.bpm;
        tune.root = style.root;
        tune.minorKey = style.scale == Scale::Minor || style.scale == Scale::HarmonicMinor || style.scale == Scale::Dorian;
        tune.scale.assign(std::begin(kScaleSteps[static_cast<int>(style.scale)]), std::end(kScaleSteps[static_cast<int>(style.scale)]));
        tune.hasNoIntroName = style.noIntroName;
        tune.instruments = {ins.kick, ins.snare, ins.hat, ins.crash, ins.lead, ins.chords, ins.bass, ins.counter};
        tune.firstOrder = static_cast<int>(song.orders.size());

        // An ending tune puts its whole music where others have the intro, and its loop is then
        // just the silent bar.
        tune.ending = style.form == Form::Ending;
        const ModulePattern intro = tune.ending ? composer.EndingPattern() : composer.IntroPattern();
        tune.introSeconds = PatternSeconds(intro.Rows(), style.bpm);
        // Orders hold pattern numbers in one byte, so the number of patterns in the bank must stay
        // within 256.
        song.orders.push_back(static_cast<std::uint8_t>(song.patterns.size()));
        song.patterns.push_back(intro);

        // Recorded after the intro was added, so it names the first pattern of the loop; the jump
        // below and the entry without intro both use it.
        tune.loopOrder = static_cast<int>(song.orders.size());
        if (tune.ending) {
            song.orders.push_back(static_cast<std::uint8_t>(song.patterns.size()));
            song.patterns.push_back(composer.SilencePattern());
            tune.loopSeconds = PatternSeconds(kRowsPerBar, style.bpm);
        } else {
            const double sectionSeconds = PatternSeconds(kSectionRows, style.bpm);
            tune.form = LoopPlan(style.form, sectionSeconds);
            for (char kind : tune.form) {
                song.orders.push_back(static_cast<std::uint8_t>(song.patterns.size()));
                song.patterns.push_back(composer.Section(kind));
            }
            tune.loopSeconds = sectionSeconds * static_cast<double>(tune.form.size());
        }
        // Closes the loop on the tune's very last row; without it playback would run on into the
        // next tune. The reference is taken only after the tune's patterns were added, since
        // growing the list could move them.
        ModuleCell& jump = song.patterns.back().At(song.patterns.back().Rows() - 1, kControl);
        jump.effect = fx::kPositionJump;
        jump.parameter = static_cast<std::uint8_t>(tune.loopOrder);
        // One past the tune's last order.
        tune.endOrder = static_cast<int>(song.orders.size());

        bank.jukebox.push_back({tune.name, tune.firstOrder});
        if (tune.hasNoIntroName) {
            bank.jukebox.push_back({tune.name + " - No Intro", tune.loopOrder});
        }
        // Moved away last, because the jukebox entries above still read its name and orders.
        bank.tunes.push_back(std::move(tune));
    }
    return bank;
}

namespace {

// Registration happens as this constant is initialised at program start; nothing has to call it by
// name.
const bool kRegistered = RegisterGenerator("music", [](ContentSink& sink) {
    const MusicBank bank = ComposeMusic();
    std::string why;
    const std::vector<std::uint8_t> module = platform::WriteXm(bank.song, &why);
    // An empty result means the module could not be written, and the reason is passed on with the
    // failure.
    if (module.empty()) {
        sink.Fail("music module: " + why);
        return;
    }
    std::string jukebox;
    // Both outputs are prepared before either is written, so a failure here leaves no new module
    // without its matching list.
    if (!FormatJukebox(bank.jukebox, &jukebox)) {
        sink.Fail("jukebox: a tune name cannot be written");
        return;
    }
    sink.WriteFile("music\\music.mo3", module);
    sink.WriteText("jukebox.xml", jukebox);
});

}  // namespace
}  // namespace forge
