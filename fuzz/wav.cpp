// Fuzz target for the WAV reader: any input is either refused with a failure
// number or gives whole frames of a playable format, read inside the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "audio/wav_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const WavLoad load = ParseWav(std::span(data, size));
    if (load.error != WavError::None) {
        if (!load.pcm.samples.empty()) {
            std::abort();  // a refused file yields no samples
        }
        return 0;
    }
    if (!load.pcm.IsPlayable() || load.pcm.samples.size() % static_cast<std::size_t>(load.pcm.channels) != 0 ||
        load.pcm.samples.size() > size) {
        std::abort();
    }
    return 0;
}
