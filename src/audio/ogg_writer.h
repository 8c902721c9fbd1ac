// OGG Vorbis encoding of 16-bit PCM, for the content tool and the tests.
//
// The output is the same bytes on every run for the same input: the stream
// serial number is the caller's, and the encoder holds no clock or random
// state. The game itself never encodes (it decodes with platform/audio/ogg_decoder.h).
#pragma once

#include "platform/audio/pcm_data.h"

#include <cstdint>
#include <vector>

// quality is the encoder's variable-bitrate quality, -0.1 (smallest) .. 1.0
// (best); 0.4 suits sound effects. Empty when the samples are not playable or
// the encoder refuses the format.
std::vector<std::uint8_t> EncodeOgg(const platform::PcmData& pcm, float quality = 0.4f, int serial = 1);
