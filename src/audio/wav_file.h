// WAV sound files: the reader the sound effects load with, and a canonical
// writer (content tool, tests, renders to listen to).
//
// The reader takes the format from the fixed header offsets of a canonical
// file (format tag at 20, channels at 22, rate at 24, block alignment at 32)
// and the samples from the first "data" tag found scanning from offset 34. It
// reads only inside the given bytes: a "data" length beyond the end of the
// file is cut to what the file holds.
#pragma once

#include "platform/audio/pcm_data.h"

#include <cstdint>
#include <span>
#include <vector>

// Failure numbers of the reader; the sound system shows them as
// "Could not load sound (n)".
enum class WavError : int
{
    None = 0,
    NoRiff = 1,       // the file does not start with "RIFF"
    NoWave = 2,       // bytes 8-11 are not "WAVE"
    NoData = 3,       // no "data" tag (or the header is too short to hold one)
    BadBuffer = 4,    // the format or the data cannot make a playable buffer
};

struct WavLoad
{
    WavError error = WavError::None;
    platform::PcmData pcm;  // 16-bit samples (8-bit files are widened)
};

WavLoad ParseWav(std::span<const std::uint8_t> bytes);

// A canonical 44-byte-header PCM file of 16-bit samples.
std::vector<std::uint8_t> EncodeWav(const platform::PcmData& pcm);
