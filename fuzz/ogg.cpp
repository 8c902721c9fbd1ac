// Fuzz target for OGG decoding: any input is refused or decodes to a playable
// stream no longer than the decoder's limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/audio/ogg_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto pcm = platform::DecodeOgg(std::span(data, size));
    if (pcm && (!pcm->IsPlayable() || static_cast<std::int64_t>(pcm->FrameCount()) > platform::kMaxOggFrames)) {
        std::abort();
    }
    return 0;
}
