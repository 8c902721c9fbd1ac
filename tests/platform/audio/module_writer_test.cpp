// The module writer: what it writes is read back by the module library cell
// by cell, plays its envelopes and note-offs, is the same bytes every time,
// and songs outside the format's limits are refused.
#include "platform/audio/module_writer.h"
#include "platform/audio/module_fixture.h"

#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.hpp>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

using platform::ModuleCell;
using platform::ModulePattern;
using platform::ModuleSong;
namespace effect = platform::module_effect;

// Valid song that the refusal test also spoils, so its counts matter there: 3 channels, 3 orders,
// 2 patterns and 3 instruments decide which indices in that table are out of range.
ModuleSong ThreeChannelSong()
{
    ModuleSong song;
    song.name = "writer test";
    song.channels = 3;
    song.speed = 2;
    song.tempo = 125;
    platform::ModuleInstrument lead = audio_test::SineInstrument(441.0);
    lead.name = "lead";
    lead.volumeEnvelope.points = {{0, 64}, {10, 32}, {20, 0}};
    // An index into the points, not a tick: 1 names the point at tick 10.
    lead.volumeEnvelope.sustainPoint = 1;
    lead.fadeout = 100;
    platform::ModuleInstrument drum;
    drum.name = "drum";
    drum.samples.assign(500, -100);
    platform::ModuleInstrument silent;  // no samples: a header alone
    silent.name = "silent";
    song.instruments = {lead, drum, silent};
    ModulePattern first(32, 3);
    first.At(0, 0) = {platform::NoteNumber(4, 0), 1, 40, 0, 0};
    // Volume -1 leaves the cell without a volume, whereas 0 would be a real one.
    first.At(1, 1) = {platform::kNoteOff, 0, -1, 0, 0};
    first.At(2, 2) = {platform::NoteNumber(2, 9), 2, -1, effect::kVolumeSlide, 0x0f};
    first.At(5, 0) = {0, 0, -1, effect::kSetSpeed, 0x80};
    first.At(7, 1) = {platform::NoteNumber(7, 11), 2, 64, effect::kPortamentoUp, 0x11};  // every field present
    first.At(31, 2) = {0, 0, -1, effect::kPositionJump, 1};
    song.patterns = {first, ModulePattern(16, 3)};
    // Pattern 0 is used twice, so the order count (3) and the pattern count (2) differ and cannot
    // be confused when read back.
    song.orders = {0, 1, 0};
    return song;
}

// The library's constructor throws on bytes it cannot parse, so a bad module fails the test with
// an exception and the result is never null.
std::unique_ptr<openmpt::module> Read(const std::vector<std::uint8_t>& bytes)
{
    std::ostringstream log;
    return std::make_unique<openmpt::module>(bytes.data(), bytes.size(), log);
}

TEST(ModuleWriter, EveryCellReadsBackAsWritten)
{
    const ModuleSong song = ThreeChannelSong();
    std::string error;
    const auto bytes = platform::WriteXm(song, &error);
    ASSERT_FALSE(bytes.empty()) << error;
    const auto module = Read(bytes);
    EXPECT_EQ(module->get_metadata("type"), "xm");
    EXPECT_EQ(module->get_metadata("title"), "writer test");
    EXPECT_EQ(module->get_num_orders(), 3);
    EXPECT_EQ(module->get_num_patterns(), 2);
    EXPECT_EQ(module->get_num_channels(), 3);
    EXPECT_EQ(module->get_order_pattern(1), 1);
    EXPECT_EQ(module->get_pattern_num_rows(0), 32);
    EXPECT_EQ(module->get_pattern_num_rows(1), 16);
    EXPECT_EQ(module->get_instrument_names(), (std::vector<std::string>{"lead", "drum", "silent"}));
    // The instrument without samples keeps its name but adds no sample, hence three names and two
    // samples.
    EXPECT_EQ(module->get_num_samples(), 2);

    auto text = [&](int row, int channel, int command) {
        return module->format_pattern_row_channel_command(0, row, channel, command);
    };
    using openmpt::module;
    for (int row = 0; row < 32; ++row)
    {
        for (int channel = 0; channel < 3; ++channel)
        {
            const ModuleCell& cell = song.patterns[0].At(row, channel);
            const std::uint8_t note = module->get_pattern_row_channel_command(0, row, channel, module::command_note);
            if (cell.note == platform::kNoteOff)
            {
                // Compared as displayed text, because the library has its own number for a
                // note-off and the offset of 12 does not apply to it.
                EXPECT_EQ(text(row, channel, module::command_note), "===");
            }
            else
            {
                // The library counts notes from one octave below the format's C-0.
                EXPECT_EQ(note, cell.note == 0 ? 0 : cell.note + 12) << row << "," << channel;
            }
            EXPECT_EQ(module->get_pattern_row_channel_command(0, row, channel, module::command_instrument),
                      cell.instrument)
                << row << "," << channel;
            // Cells with volume -1 are skipped, since the library's value for an absent volume is
            // not part of this check.
            if (cell.volume >= 0)
            {
                EXPECT_EQ(module->get_pattern_row_channel_command(0, row, channel, module::command_volume),
                          cell.volume)
                    << row << "," << channel;
            }
            char parameter[8];
            std::snprintf(parameter, sizeof parameter, "%02X", cell.parameter);
            // Dots appear only when effect and parameter are both zero. In row 2, channel 2, the
            // parameter 0x0f must show as 0F.
            EXPECT_EQ(text(row, channel, module::command_parameter), cell.effect || cell.parameter ? parameter : "..")
                << row << "," << channel;
        }
    }
    // The loop compares parameters but not effects. These four cells cover each effect the song
    // uses, by the format's own letter or digit rather than the library's internal command number.
    EXPECT_EQ(text(2, 2, openmpt::module::command_effect), "A");
    EXPECT_EQ(text(5, 0, openmpt::module::command_effect), "F");
    EXPECT_EQ(text(7, 1, openmpt::module::command_effect), "1");
    EXPECT_EQ(text(31, 2, openmpt::module::command_effect), "B");
}

TEST(ModuleWriter, SameSongSameBytes)
{
    // Each call gets a freshly built song, so bytes that depended on addresses or leftover memory
    // could show up as a difference.
    EXPECT_EQ(platform::WriteXm(ThreeChannelSong()), platform::WriteXm(ThreeChannelSong()));
    // Guards the line above: two refused songs would both give empty, equal results.
    EXPECT_NE(platform::WriteXm(ThreeChannelSong()), platform::WriteXm(audio_test::TwoTuneSong()));
}

// RMS of one channel of a stretch of rendered output.
double RmsBetween(openmpt::module& module, double fromSeconds, double toSeconds)
{
    const int rate = 44100;
    // Rendering starts at the module's current position and covers everything up to toSeconds; the
    // part before fromSeconds is rendered too, then left out of the sum. For 0.3 to 0.5, 22050
    // frames are rendered and summing starts at frame 13230. Callers must therefore seek back to
    // the start before measuring again.
    std::vector<float> left(static_cast<std::size_t>(toSeconds * rate));
    std::vector<float> right(left.size());
    std::size_t got = 0;
    while (got < left.size())
    {
        // A read may deliver fewer frames than asked for, so the loop appends at the current fill
        // level until the buffer is full; zero frames means the song has ended.
        const std::size_t n = module.read(rate, left.size() - got, left.data() + got, right.data() + got);
        if (n == 0)
        {
            break;
        }
        got += n;
    }
    double sum = 0.0;
    const auto from = static_cast<std::size_t>(fromSeconds * rate);
    for (std::size_t i = from; i < got; ++i)
    {
        sum += left[i] * left[i];
    }
    // A song that ends before fromSeconds yields 0 instead of a division by zero, so it measures
    // the same as silence.
    return got > from ? std::sqrt(sum / static_cast<double>(got - from)) : 0.0;
}

TEST(ModuleWriter, EnvelopesAndNoteOffsShapeTheSound)
{
    // One note, an envelope that falls to nothing after 10 ticks (0.2 s at 125 BPM).
    ModuleSong song;
    song.channels = 1;
    song.speed = 2;
    platform::ModuleInstrument decaying = audio_test::SineInstrument(441.0);
    decaying.volumeEnvelope.points = {{0, 64}, {10, 0}};
    song.instruments = {decaying};
    // At 2 ticks a row and 20 ms a tick, 32 rows last 1.28 s, so both measuring windows end well
    // inside the song.
    ModulePattern pattern(32, 1);
    // With no volume in the cell, the instrument's volume and its envelope alone set the level.
    pattern.At(0, 0) = {platform::NoteNumber(4, 0), 1, -1, 0, 0};
    song.patterns = {pattern};
    song.orders = {0};
    auto module = Read(platform::WriteXm(song));
    // Play once: the song must not start over and strike the note again.
    module->set_repeat_count(0);
    // By 0.1 s, tick 5 of 10, the envelope has only fallen from 64 to 32, so the note is still
    // clearly audible.
    EXPECT_GT(RmsBetween(*module, 0.0, 0.1), 0.05);
    // The first measurement left the module at 0.1 s, and the next one counts its times from
    // wherever the module stands.
    module->set_position_order_row(0, 0);
    EXPECT_LT(RmsBetween(*module, 0.3, 0.5), 1e-4);

    // Without an envelope the note holds until its note-off (row 4: 8 ticks, 0.16 s).
    song.instruments[0].volumeEnvelope.points.clear();
    song.patterns[0].At(4, 0).note = platform::kNoteOff;
    module = Read(platform::WriteXm(song));
    module->set_repeat_count(0);
    // The windows stop 10 ms before the note-off at 0.16 s and resume 90 ms after it, so neither
    // depends on the exact moment of the cut.
    EXPECT_GT(RmsBetween(*module, 0.05, 0.15), 0.05);
    module->set_position_order_row(0, 0);
    EXPECT_LT(RmsBetween(*module, 0.25, 0.5), 1e-4);
}

TEST(ModuleWriter, SongsOutsideTheLimitsAreRefused)
{
    struct Row
    {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture anything.
        void (*spoil)(ModuleSong&);
    };
    // The values are chosen against ThreeChannelSong: its orders are 0 to 2, so restart 3 is one
    // too far, and instrument 4 follows the last of three. The lead sample is 44100 frames long,
    // so a loop of 44100 starting at 1 ends one frame past it.
    const Row rows[] = {
        {"no channels", [](ModuleSong& s) { s.channels = 0; }},
        {"33 channels", [](ModuleSong& s) { s.channels = 33; }},
        {"speed 0", [](ModuleSong& s) { s.speed = 0; }},
        {"tempo 300", [](ModuleSong& s) { s.tempo = 300; }},
        {"no orders", [](ModuleSong& s) { s.orders.clear(); }},
        {"257 orders", [](ModuleSong& s) { s.orders.assign(257, 0); }},
        {"order to a missing pattern", [](ModuleSong& s) { s.orders.push_back(9); }},
        {"restart past the orders", [](ModuleSong& s) { s.restartPosition = 3; }},
        {"no patterns", [](ModuleSong& s) { s.patterns.clear(); s.orders = {}; }},
        {"pattern of another width", [](ModuleSong& s) { s.patterns.push_back(ModulePattern(8, 2)); }},
        {"pattern of 0 rows", [](ModuleSong& s) { s.patterns.push_back(ModulePattern(0, 3)); }},
        {"note 98", [](ModuleSong& s) { s.patterns[0].At(3, 0).note = 98; }},
        {"missing instrument", [](ModuleSong& s) { s.patterns[0].At(3, 0).instrument = 4; }},
        {"volume 65", [](ModuleSong& s) { s.patterns[0].At(3, 0).volume = 65; }},
        {"unknown effect", [](ModuleSong& s) { s.patterns[0].At(3, 0).effect = 0x30; }},
        {"loop past the sample", [](ModuleSong& s) { s.instruments[0].loopStart = 1; s.instruments[0].loopLength = 44100; }},
        {"13 envelope points",
         [](ModuleSong& s) {
             // Ticks 0 to 12 still increase and sustain point 1 still exists, which leaves the
             // number of points as the only thing wrong.
             s.instruments[0].volumeEnvelope.points.clear();
             for (std::uint16_t i = 0; i < 13; ++i)
             {
                 s.instruments[0].volumeEnvelope.points.push_back({i, 10});
             }
         }},
        {"envelope ticks not increasing", [](ModuleSong& s) { s.instruments[0].volumeEnvelope.points = {{5, 1}, {5, 2}}; }},
        {"sustain on a missing point", [](ModuleSong& s) { s.instruments[0].volumeEnvelope.sustainPoint = 3; }},
        {"fade-out 5000", [](ModuleSong& s) { s.instruments[0].fadeout = 5000; }},
        {"base note 0", [](ModuleSong& s) { s.instruments[0].baseNote = 0; }},
    };
    // The unspoiled song must be accepted first; otherwise a writer that refused everything would
    // pass every row.
    ASSERT_FALSE(platform::WriteXm(ThreeChannelSong()).empty());
    for (const Row& row : rows)
    {
        // A new song for each row keeps one row's damage from causing the next row's refusal.
        ModuleSong song = ThreeChannelSong();
        row.spoil(song);
        std::string error;
        EXPECT_TRUE(platform::WriteXm(song, &error).empty()) << row.what;
        EXPECT_FALSE(error.empty()) << row.what;
    }
}

}  // namespace
