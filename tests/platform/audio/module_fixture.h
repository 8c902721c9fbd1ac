// Small modules built in code for the audio tests: two tunes at different
// order positions, the second with an intro and a loop within its own range.
#pragma once

#include "platform/audio/module_writer.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace audio_test {

// Orders of the two-tune module.
inline constexpr int kTuneAOrder = 0;       // orders 0, 1: tune A, jumps back to 0
inline constexpr int kTuneBOrder = 2;       // order 2: tune B's intro, played once
inline constexpr int kTuneBLoopOrder = 3;   // orders 3, 4: tune B's loop, jumps back to 3
inline constexpr int kOrderCount = 5;

// One second of a looped sine at the given frequency, sounding at that
// frequency when played as C-4.
inline platform::ModuleInstrument SineInstrument(double frequency, std::uint8_t volume = 64)
{
    platform::ModuleInstrument instrument;
    instrument.name = "sine";
    const int rate = 44100;
    // A whole number of cycles so the loop is seamless.
    const int cycles = static_cast<int>(frequency);
    const int length = static_cast<int>(std::lround(rate * cycles / frequency));
    instrument.samples.resize(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i)
    {
        instrument.samples[static_cast<std::size_t>(i)] =
            static_cast<std::int16_t>(std::lround(20000.0 * std::sin(2.0 * M_PI * cycles * i / length)));
    }
    instrument.sampleRate = rate;
    instrument.baseNote = platform::NoteNumber(4, 0);
    instrument.loopStart = 0;
    instrument.loopLength = static_cast<std::uint32_t>(length);
    instrument.volume = volume;
    return instrument;
}

// A pattern of `rows` rows that starts `note` on channel 0 and optionally
// ends with a position jump to jumpOrder.
inline platform::ModulePattern TunePattern(int rows, int channels, std::uint8_t note, int jumpOrder)
{
    platform::ModulePattern pattern(rows, channels);
    pattern.At(0, 0) = {note, 1, 64, 0, 0};
    if (jumpOrder >= 0)
    {
        pattern.At(rows - 1, channels - 1).effect = platform::module_effect::kPositionJump;
        pattern.At(rows - 1, channels - 1).parameter = static_cast<std::uint8_t>(jumpOrder);
    }
    return pattern;
}

// Tune A: orders 0-1 (patterns 0, 1), loops to order 0. Tune B: intro at
// order 2 (pattern 2), loop at orders 3-4 (patterns 3, 4) back to order 3.
// Every pattern has 8 rows at speed 2, tempo 125 (20 ms a tick): 0.32 s per pattern.
inline platform::ModuleSong TwoTuneSong()
{
    platform::ModuleSong song;
    song.name = "two tunes";
    song.channels = 2;
    song.speed = 2;
    song.tempo = 125;
    song.instruments.push_back(SineInstrument(441.0));
    const std::uint8_t c4 = platform::NoteNumber(4, 0);
    song.patterns.push_back(TunePattern(8, 2, c4, -1));
    song.patterns.push_back(TunePattern(8, 2, c4, kTuneAOrder));
    song.patterns.push_back(TunePattern(8, 2, platform::NoteNumber(5, 0), -1));
    song.patterns.push_back(TunePattern(8, 2, platform::NoteNumber(5, 0), -1));
    song.patterns.push_back(TunePattern(8, 2, platform::NoteNumber(5, 0), kTuneBLoopOrder));
    song.orders = {0, 1, 2, 3, 4};
    return song;
}

inline std::vector<std::uint8_t> TwoTuneModule()
{
    return platform::WriteXm(TwoTuneSong());
}

}  // namespace audio_test
