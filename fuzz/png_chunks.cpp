// Fuzz target for the image wrapper's own checks (the decoders are uninstrumented system libraries, so a
// raw-bytes target rarely gets past their checksums). The input is a list of PNG chunks: a 4-byte type, a
// 16-bit little-endian length and the data; the target adds the signature and the right CRC to each, so
// the header checks of the wrapper (size limits, what the file can hold) meet every header the library
// accepts. A decoded image must lie within the limits and hold width x height RGBA pixels.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/image/image_file.h"

namespace {

void PutBe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 24));
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::size_t at = 0;
    while (at + 6 <= size) {
        const std::uint8_t* type = data + at;
        std::size_t length = data[at + 4] | (static_cast<std::size_t>(data[at + 5]) << 8);
        at += 6;
        length = std::min(length, size - at);
        PutBe32(png, static_cast<std::uint32_t>(length));
        const std::size_t crcFrom = png.size();
        png.insert(png.end(), type, type + 4);
        png.insert(png.end(), data + at, data + at + length);
        PutBe32(png, static_cast<std::uint32_t>(crc32(0, png.data() + crcFrom, static_cast<uInt>(4 + length))));
        at += length;
    }
    std::string error;
    const auto image = platform::DecodeImage(png, &error);
    if (!image) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (image->width <= 0 || image->height <= 0 || image->width > platform::kMaxImageSide ||
        image->height > platform::kMaxImageSide ||
        image->rgba.size() != static_cast<std::size_t>(image->width) * image->height * 4)
        std::abort();
    return 0;
}
