// PNG encoding of 8-bit RGBA pixels.
//
// Used by the content tool (every generated picture) and by the game's
// screenshot option. The bytes depend only on the pixels: a fixed zlib level
// and filter, no time or text chunks, so two runs give identical files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Encodes width x height pixels, 4 bytes each (r, g, b, a), rows top to bottom.
// With withAlpha false the alpha bytes are dropped and an RGB image is written.
// Returns an empty vector when the size is not positive or the encoder fails.
std::vector<std::uint8_t> EncodePng(int width, int height, const std::uint8_t* rgba, bool withAlpha = true);

// EncodePng, then written to path through a temporary file renamed into place.
// Returns false when encoding or writing fails; an existing file is then left as it was.
bool WritePng(const std::string& path, int width, int height, const std::uint8_t* rgba, bool withAlpha = true);

}  // namespace platform
