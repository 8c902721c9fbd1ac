// The music module and its jukebox: every tune the game plays is named, each
// tune keeps to its own range of the order list with its intro before its
// loop, loops last 30 to 90 seconds, tunes differ in tempo, key and
// instruments, and the game's mixer plays a tune's intro once and then its
// loop for ever (or stops at the loop's end when played once).
#include "audio/jukebox.h"
#include "music_bank.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/module_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace forge;
namespace fx = platform::module_effect;

// The function-local static composes the music on the first call and keeps it for the rest of the
// process, so every test reads the same bank and only the first one to run pays for it. The const
// reference keeps a test from changing what the next one sees, so the tests can run in any order
// or alone.
const MusicBank& Bank()
{
    static const MusicBank bank = ComposeMusic();
    return bank;
}

// Serialises the song held by Bank() once, composing it first if no test has done so yet. Both the
// byte comparison and the mixer playback use this one buffer, so what is played is what is
// compared with the build's file.
const std::vector<std::uint8_t>& ModuleBytes()
{
    static const std::vector<std::uint8_t> bytes = platform::WriteXm(Bank().song);
    return bytes;
}

// The level songs, each also started without its intro in practice races.
const char* const kLevelSongs[] = {
    "Hamster Nation", "Cascade Race", "Gerbil Groove", "Dizzy!",      "Happy Rush",
    "Up Race",        "Neon Theme",   "Fight!",        "Ninja Hamster", "Rodenthood",
    "Hamster Chase",  "Glass Theme",  "Bucky Break",   "Master Theme", "Impossible Theme",
};
const char* const kFrontEndSongs[] = {"Loading", "Main Theme", "Main Theme - No Intro", "HIGH SCORES", "TOURNAMENT", "Goal!", "Game Over"};

// Formats the jukebox to text and reads it back, so the names and positions are checked after the
// round trip. The expected set has 37 names: 7 front-end ones, and two for each of the 15 level
// songs.
TEST(MusicBank, TheJukeboxNamesEveryTuneTheGamePlays)
{
    std::set<std::string> expected(std::begin(kFrontEndSongs), std::end(kFrontEndSongs));
    for (const char* song : kLevelSongs) {
        expected.insert(song);
        expected.insert(std::string(song) + " - No Intro");
    }
    std::string text;
    ASSERT_TRUE(FormatJukebox(Bank().jukebox, &text));
    const std::vector<JukeboxEntry> read = ReadJukeboxText(text);
    std::set<std::string> named;
    for (const JukeboxEntry& entry : read) {
        // A repeated name would vanish in the set and the comparison below would still pass, so
        // the insert result is checked here.
        EXPECT_TRUE(named.insert(entry.name).second) << "named twice: " << entry.name;
    }
    EXPECT_EQ(named, expected);
    // Fatal on purpose: the loop below indexes both lists with the same i. Comparing by index also
    // means that the round trip must keep the order of the entries.
    ASSERT_EQ(read.size(), Bank().jukebox.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].position, Bank().jukebox[i].position) << read[i].name;
    }
}

// Walks the tunes in bank order and treats each one as the half-open range firstOrder to endOrder,
// with loopOrder splitting intro from loop. A tune with orders 0 to 5 and loopOrder 2 has its
// intro in 0 and 1, its loop in 2 to 5, and the next tune must start at 6.
TEST(MusicBank, EachTuneKeepsToItsOwnRangeAndLoopsWithinIt)
{
    const platform::ModuleSong& song = Bank().song;
    std::map<std::string, int> positions;
    for (const JukeboxEntry& entry : Bank().jukebox) {
        positions[entry.name] = entry.position;
    }
    int expectedFirst = 0;
    for (const TuneLayout& tune : Bank().tunes) {
        SCOPED_TRACE(tune.name);
        EXPECT_EQ(tune.firstOrder, expectedFirst);  // ranges follow one another without gaps
        EXPECT_LT(tune.firstOrder, tune.loopOrder);  // an intro
        EXPECT_LT(tune.loopOrder, tune.endOrder);
        EXPECT_EQ(positions.at(tune.name), tune.firstOrder);
        if (tune.hasNoIntroName) {
            EXPECT_EQ(positions.at(tune.name + " - No Intro"), tune.loopOrder);
        }
        expectedFirst = tune.endOrder;

        // Exactly one jump: on the last row of the range, back to the loop's start.
        int jumps = 0;
        for (int order = tune.firstOrder; order < tune.endOrder; ++order) {
            const platform::ModulePattern& pattern = song.patterns.at(song.orders.at(static_cast<std::size_t>(order)));
            for (int row = 0; row < pattern.Rows(); ++row) {
                for (int channel = 0; channel < pattern.Channels(); ++channel) {
                    const platform::ModuleCell& cell = pattern.At(row, channel);
                    // A pattern break's parameter is the row where the next pattern starts. Zero
                    // is let through because it enters at the top; another value would skip rows
                    // and upset the durations, which count whole patterns.
                    if (cell.effect == fx::kPatternBreak && cell.parameter != 0) {
                        ADD_FAILURE() << "pattern break at order " << order;
                    }
                    if (cell.effect == fx::kPositionJump) {
                        ++jumps;
                        EXPECT_EQ(order, tune.endOrder - 1);
                        EXPECT_EQ(row, pattern.Rows() - 1);
                        // The jump's parameter is an absolute position in the whole song's order
                        // list, not an offset within the tune. Moving a tune within the list
                        // therefore means rewriting its jump.
                        EXPECT_EQ(cell.parameter, tune.loopOrder);
                    }
                }
            }
        }
        EXPECT_EQ(jumps, 1);
    }
    // After the last tune, expectedFirst is its endOrder. Matching the size of the order list
    // shows that no orders are left over behind the last tune.
    EXPECT_EQ(expectedFirst, static_cast<int>(song.orders.size()));
}

// Seconds a range of orders lasts, from the tempo each pattern sets on its
// first row and the song's six ticks per row.
double RangeSeconds(const platform::ModuleSong& song, int from, int to, int* tempo)
{
    double seconds = 0.0;
    for (int order = from; order < to; ++order) {
        const platform::ModulePattern& pattern = song.patterns.at(song.orders.at(static_cast<std::size_t>(order)));
        *tempo = 0;
        // The tempo may be set in any channel of row 0, so all are scanned, and a later channel
        // overrides an earlier one. The value left in *tempo after the last order is what the
        // caller compares with the tune's bpm.
        for (int channel = 0; channel < pattern.Channels(); ++channel) {
            const platform::ModuleCell& cell = pattern.At(0, channel);
            if (cell.effect == fx::kSetSpeed) {
                // This effect has two meanings: a parameter below 32 changes the ticks per row,
                // from 32 up it sets the tempo. The sum below relies on song.speed holding
                // throughout, so the first meaning is not allowed here.
                EXPECT_GE(cell.parameter, 32) << "speed change at order " << order;
                *tempo = cell.parameter;
            }
        }
        EXPECT_GT(*tempo, 0) << "order " << order << " does not set its tempo";
        // The expectation above doesn't stop the function, so this return keeps the division below
        // from dividing by zero.
        if (*tempo == 0) {
            return 0.0;
        }
        // A tick lasts 2.5 / tempo seconds and a row lasts song.speed ticks. For example, 64 rows
        // at speed 6 and tempo 120 take 64 * 6 * 2.5 / 120 = 8 seconds.
        seconds += pattern.Rows() * song.speed * 2.5 / *tempo;
    }
    return seconds;
}

// Measures intro and loop separately from the patterns themselves, then compares the loop with the
// length the composer recorded. Tunes marked as endings follow other limits, because their loop is
// only a silence to rest in.
TEST(MusicBank, LoopsLastHalfAMinuteToAMinuteAndAHalfAndEveryTuneHasItsOwnTempoAndKey)
{
    const platform::ModuleSong& song = Bank().song;
    EXPECT_EQ(song.speed, 6);
    std::set<int> tempos;
    std::set<std::pair<int, bool>> keys;
    for (const TuneLayout& tune : Bank().tunes) {
        SCOPED_TRACE(tune.name);
        int tempo = 0;
        const double intro = RangeSeconds(song, tune.firstOrder, tune.loopOrder, &tempo);
        EXPECT_EQ(tempo, tune.bpm);
        const double loop = RangeSeconds(song, tune.loopOrder, tune.endOrder, &tempo);
        EXPECT_EQ(tempo, tune.bpm);
        EXPECT_NEAR(loop, tune.loopSeconds, 1e-6);
        if (tune.ending) {
            // Played once: a short ending, then a silence that ends every note and holds.
            EXPECT_GE(intro, 2.0);
            EXPECT_LE(intro, 8.0);
            for (int order = tune.loopOrder; order < tune.endOrder; ++order) {
                const platform::ModulePattern& pattern = song.patterns.at(song.orders.at(static_cast<std::size_t>(order)));
                for (int row = 0; row < pattern.Rows(); ++row)
                    for (int channel = 0; channel < pattern.Channels(); ++channel) {
                        const int note = pattern.At(row, channel).note;
                        // A cell here may be empty or a note-off. Any real note would sound again
                        // on each pass through the holding loop.
                        EXPECT_TRUE(note == 0 || note == platform::kNoteOff) << "a note after the ending, order " << order;
                    }
            }
        } else {
            EXPECT_GE(loop, 30.0);
            EXPECT_LE(loop, 90.0);
            EXPECT_GT(intro, 1.0);
            EXPECT_LT(intro, loop);
        }
        tempos.insert(tune.bpm);
        // Taking the root modulo 12 ignores the octave, so roots 48 and 60 count as one key, while
        // major and minor on the same root count as two.
        keys.insert({tune.root % 12, tune.minorKey});
    }
    // Equal tempos collapse in the set, so matching sizes mean that no two tunes share one. Keys
    // may repeat, and the next line only asks for 12 different ones.
    EXPECT_EQ(tempos.size(), Bank().tunes.size());
    EXPECT_GE(keys.size(), 12u);
}

// Collects the instruments found in each tune's cells and compares them with its declared list in
// both directions: nothing undeclared may play, and the declared melodic ones must play. The drum
// kit in the first four places may be shared between tunes and may stay unused.
TEST(MusicBank, EveryTunePlaysItsOwnInstrumentsAndNoOther)
{
    const platform::ModuleSong& song = Bank().song;
    std::map<int, std::string> melodicOwner;
    for (const TuneLayout& tune : Bank().tunes) {
        SCOPED_TRACE(tune.name);
        const std::set<int> allowed(tune.instruments.begin(), tune.instruments.end());
        std::set<int> used;
        for (int order = tune.firstOrder; order < tune.endOrder; ++order) {
            const platform::ModulePattern& pattern = song.patterns.at(song.orders.at(static_cast<std::size_t>(order)));
            for (int row = 0; row < pattern.Rows(); ++row) {
                for (int channel = 0; channel < pattern.Channels(); ++channel) {
                    const int instrument = pattern.At(row, channel).instrument;
                    // Instrument 0 marks a cell that names no instrument, so it is not counted as
                    // use.
                    if (instrument != 0) {
                        used.insert(instrument);
                        EXPECT_TRUE(allowed.contains(instrument)) << "instrument " << instrument;
                    }
                }
            }
        }
        // The four melodic instruments (after the drum kit) are this tune's alone, and all sound.
        for (std::size_t i = 4; i < tune.instruments.size(); ++i) {
            const int instrument = tune.instruments[i];
            EXPECT_TRUE(used.contains(instrument)) << "instrument " << instrument << " (" << i << ") never plays";
            // The map outlives the tune loop, so emplace fails when an earlier tune already owns
            // the instrument, and also when one tune lists it twice.
            EXPECT_TRUE(melodicOwner.emplace(instrument, tune.name).second) << "shares instrument " << instrument;
            // Cells number instruments from 1 while the vector starts at 0, hence the subtraction.
            EXPECT_FALSE(song.instruments.at(static_cast<std::size_t>(instrument - 1)).samples.empty());
        }
    }
}

// Compares the step across the loop's seam with the steps inside the loop, so the limit adapts to
// how bright or loud each sample is.
TEST(MusicBank, SustainedSamplesLoopWithoutAClick)
{
    int looped = 0;
    for (const platform::ModuleInstrument& instrument : Bank().song.instruments) {
        if (instrument.loopLength == 0) {
            continue;
        }
        ++looped;
        const auto& s = instrument.samples;
        // Must hold before the samples are indexed below, so it is fatal. A loop may end exactly
        // at the end of the samples.
        ASSERT_LE(instrument.loopStart + instrument.loopLength, s.size()) << instrument.name;
        const std::size_t first = instrument.loopStart;
        // The last index is inclusive: a loop starting at 100 with length 50 covers samples 100 to
        // 149, and its seam runs from 149 back to 100.
        const std::size_t last = instrument.loopStart + instrument.loopLength - 1;
        int largestStep = 0;
        for (std::size_t i = first + 1; i <= last; ++i) {
            largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
        }
        // Playing on from the loop's last sample to its first is a step like any other.
        EXPECT_LE(std::abs(s[first] - s[last]), largestStep) << instrument.name;
        EXPECT_GT(largestStep, 100) << instrument.name << " is silent";
    }
    // Instruments without a loop are skipped, so this count keeps the test from passing with
    // nothing checked.
    EXPECT_GT(looped, 40);
}

TEST(MusicBank, MelodyChordsAndCounterLinesKeepToTheKey)
{
    const platform::ModuleSong& song = Bank().song;
    for (const TuneLayout& tune : Bank().tunes) {
        SCOPED_TRACE(tune.name);
        ASSERT_EQ(tune.scale.size(), 7u);
        // Places 4, 5 and 7 of the tune's instrument list are held to the scale. Place 6 and the
        // drums in places 0 to 3 are left out, so their notes may leave the key.
        const std::set<int> pitched = {tune.instruments[4], tune.instruments[5], tune.instruments[7]};
        std::set<int> inKey;
        for (int step : tune.scale) {
            // Reduces each scale step to a pitch class, so octaves don't matter: root 57 with step
            // 3 gives 60, which is class 0.
            inKey.insert((tune.root + step) % 12);
        }
        int notes = 0;
        for (int order = tune.firstOrder; order < tune.endOrder; ++order) {
            const platform::ModulePattern& pattern = song.patterns.at(song.orders.at(static_cast<std::size_t>(order)));
            for (int row = 0; row < pattern.Rows(); ++row) {
                for (int channel = 0; channel < pattern.Channels(); ++channel) {
                    const platform::ModuleCell& cell = pattern.At(row, channel);
                    if (cell.note == 0 || cell.note == platform::kNoteOff || !pitched.contains(cell.instrument)) {
                        continue;
                    }
                    ++notes;
                    // Adding 11 turns note 49 into 60, and 60 % 12 = 0 is the class of C, the same
                    // numbering that inKey uses.
                    const int midi = cell.note + 11;  // module note 49 is middle C
                    EXPECT_TRUE(inKey.contains(midi % 12)) << "note " << midi << " at order " << order << " row " << row;
                }
            }
        }
        // Without a minimum, a tune with no matching notes would pass. An ending is short, so it
        // needs far fewer.
        EXPECT_GT(notes, tune.ending ? 10 : 100);
    }
}

TEST(MusicBank, TheLevelTunesDifferInGrooveAndForm)
{
    // Beyond tempo, key and instruments: no two looping tunes share both their drum bar and their form, and
    // among them there are many grooves and several forms.
    const platform::ModuleSong& song = Bank().song;
    std::vector<std::pair<std::string, std::pair<std::string, std::string>>> looping;  // name, (drums, form)
    std::set<std::string> forms, grooves;
    for (const TuneLayout& tune : Bank().tunes) {
        // Endings hold only silence in their loop, so they have no drum bar to compare.
        if (tune.ending) continue;
        // The first loop bar's kick, snare and hat: which steps sound and how loud.
        const platform::ModulePattern& first = song.patterns.at(song.orders.at(static_cast<std::size_t>(tune.loopOrder)));
        std::string drums;
        for (int channel = 0; channel < 3; ++channel) {
            for (int row = 0; row < 16; ++row) {
                const platform::ModuleCell& cell = first.At(row, channel);
                // Writes the volume where this channel plays its own drum and a dot elsewhere, so
                // two bars match only if hits and loudness both agree. The space added after each
                // step keeps the numbers apart: 6 then 4 does not read as 64.
                drums += cell.instrument == tune.instruments[static_cast<std::size_t>(channel)] ? std::to_string(cell.volume) : ".";
                drums += ' ';
            }
        }
        // Only the first four characters of the form are counted for variety, while the pairwise
        // comparison below uses the whole form. Tunes with the same opening can thus still differ
        // as a pair.
        forms.insert(tune.form.substr(0, 4));
        grooves.insert(drums);
        looping.push_back({tune.name, {drums, tune.form}});
    }
    ASSERT_GE(looping.size(), 15u);
    for (std::size_t a = 0; a < looping.size(); ++a)
        for (std::size_t b = a + 1; b < looping.size(); ++b) {
            EXPECT_NE(looping[a].second, looping[b].second) << looping[a].first << " and " << looping[b].first
                                                            << " share groove and form";
        }
    EXPECT_GE(grooves.size(), 10u);
    EXPECT_GE(forms.size(), 4u);
}

// Reads in binary so no byte is translated. A file that can't be opened gives an empty vector
// rather than an error, so a missing build shows up as a mismatch in the caller.
std::vector<std::uint8_t> ReadBuildContent(const std::string& relative)
{
    std::ifstream in(std::filesystem::path(QUORBIT_CONTENT_DIR) / relative, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The build's content was written by a separate run of the tool: this
// process must compose the very same bytes.
TEST(MusicBank, TheModuleAndJukeboxAreTheSameInEveryRun)
{
    // A missing file reads as empty, so an empty module would compare equal to it. This check
    // rules that out.
    ASSERT_FALSE(ModuleBytes().empty());
    // The file is named .mo3, but the bytes in it are the XM module from WriteXm.
    EXPECT_EQ(ReadBuildContent("music/music.mo3"), ModuleBytes());
    std::string jukebox;
    ASSERT_TRUE(FormatJukebox(Bank().jukebox, &jukebox));
    const std::vector<std::uint8_t> built = ReadBuildContent("jukebox.xml");
    EXPECT_EQ(std::string(built.begin(), built.end()), jukebox);
}

// What Play observed, sampled once after each rendered block. Repeats of the same order in a row
// are merged, so a loop of a single order would not show its return here.
struct Playback {
    std::vector<int> orders;  // every order the player passed through, in turn
    bool stopped = false;
    double rms = 0.0;
};

Playback Play(int order, bool looping, double seconds)
{
    platform::AudioMixer mixer;
    platform::AudioError error = platform::AudioError::None;
    const platform::AudioMixer::ModuleId id = mixer.LoadModule(ModuleBytes(), &error);
    EXPECT_NE(id, 0u) << static_cast<int>(error);
    Playback result;
    // EXPECT_NE records the failure but carries on, so the function leaves here with an empty
    // result, and the callers assert that orders is not empty before using front().
    if (id == 0) {
        return result;
    }
    mixer.PlayModule(id, order, 0, looping);
    // Holds 4096 stereo frames, two samples each, which is why time advances by 4096 and not 8192
    // samples per block.
    std::vector<std::int16_t> block(2 * 4096);
    double sum = 0.0;
    std::size_t count = 0;
    for (double t = 0.0; t < seconds; t += 4096.0 / platform::AudioMixer::kOutputRate) {
        mixer.Render(block);
        for (std::int16_t s : block) {
            sum += static_cast<double>(s) * s;
        }
        count += block.size();
        const platform::ModuleStatus status = mixer.GetModuleStatus(id);
        // Checked before the order is recorded, so whatever position a stopped module reports
        // never enters the list.
        if (!status.playing) {
            result.stopped = true;
            break;
        }
        if (result.orders.empty() || result.orders.back() != status.order) {
            result.orders.push_back(status.order);
        }
    }
    // The max guards against dividing by zero when no block was rendered. Dividing by 32768 scales
    // the level so that full scale is 1.
    result.rms = std::sqrt(sum / static_cast<double>(std::max<std::size_t>(count, 1))) / 32768.0;
    return result;
}

TEST(MusicBank, TheMixerPlaysTheIntroOnceThenTheLoopForEver)
{
    const TuneLayout& tune = Bank().tunes.back();  // the fastest tune keeps this short
    // The 8 extra seconds carry playback past the end of the first loop, so the jump back is sure
    // to be within the observed time.
    const Playback looping = Play(tune.firstOrder, true, tune.introSeconds + tune.loopSeconds + 8.0);
    EXPECT_FALSE(looping.stopped);
    EXPECT_GT(looping.rms, 0.02);
    ASSERT_FALSE(looping.orders.empty());
    EXPECT_EQ(looping.orders.front(), tune.firstOrder);
    int introVisits = 0;
    bool cameBack = false;
    for (std::size_t i = 0; i < looping.orders.size(); ++i) {
        const int order = looping.orders[i];
        EXPECT_GE(order, tune.firstOrder);
        EXPECT_LT(order, tune.endOrder);
        // Adds 1 for each recorded order that lies in the intro. With an intro of 20 and 21 and a
        // loop of 22 to 25, the orders 20, 21, 22, 23, 24, 25, 22 give 2, the intro's length;
        // going back into the intro would give more.
        introVisits += order < tune.loopOrder;
        if (i > 0 && order < looping.orders[i - 1]) {
            EXPECT_EQ(order, tune.loopOrder);  // the only way back is the jump to the loop
            EXPECT_EQ(looping.orders[i - 1], tune.endOrder - 1);
            cameBack = true;
        }
    }
    EXPECT_EQ(introVisits, tune.loopOrder - tune.firstOrder);
    EXPECT_TRUE(cameBack);

    // Starting at loopOrder is how the names without intro play. The 4 extra seconds leave time
    // for the stop to be seen, since an early end of rendering would leave stopped false.
    const Playback once = Play(tune.loopOrder, false, tune.loopSeconds + 4.0);
    EXPECT_TRUE(once.stopped);
    ASSERT_FALSE(once.orders.empty());
    EXPECT_EQ(once.orders.front(), tune.loopOrder);
    EXPECT_EQ(once.orders.back(), tune.endOrder - 1);
}

}  // namespace
