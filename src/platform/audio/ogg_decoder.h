// OGG Vorbis decoding of a whole file held in memory into 16-bit PCM.
//
// Reads only inside the given bytes. A stream that does not open, has no
// length, more than two channels or an unplayable rate gives nullopt; a
// stream that breaks off part way keeps what was decoded and is silent after.
#pragma once

#include "platform/audio/pcm_data.h"

#include <cstdint>
#include <optional>
#include <span>

namespace platform {

// Decoded streams longer than this many frames are refused (ten minutes at 48 kHz).
inline constexpr std::int64_t kMaxOggFrames = 48000LL * 600;

std::optional<PcmData> DecodeOgg(std::span<const std::uint8_t> bytes);

}  // namespace platform
