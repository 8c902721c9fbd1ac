// Static PCM sample memory for the audio mixer.
//
// A PcmData is immutable once handed to the mixer; voices hold it through a
// shared pointer, so duplicated voices share one copy of the samples and the
// memory lives until the last voice that plays it is gone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

struct PcmData
{
    int channels = 1;       // 1 (mono) or 2 (stereo, interleaved left, right)
    int sampleRate = 44100; // frames per second; resampled to the output rate when mixed
    std::vector<std::int16_t> samples;

    std::size_t FrameCount() const
    {
        return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
    }
    // Channels 1 or 2, a rate the mixer can resample (1 Hz to 384 kHz), at least one whole frame.
    bool IsPlayable() const
    {
        return (channels == 1 || channels == 2) && sampleRate > 0 && sampleRate <= 384000 &&
               FrameCount() > 0;
    }
};

}  // namespace platform
