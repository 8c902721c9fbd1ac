// Fuzz target for the image decoders (PNG, JPEG, BMP, chosen by content).
//
// Any input must either be rejected with a reason or decode to an image whose size is within the limits
// and whose pixel buffer holds exactly width x height RGBA pixels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "platform/image/image_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const std::optional<platform::Image> image = platform::DecodeImage(std::span(data, size), &error);
    if (!image) {
        if (error.empty()) {
            std::abort();  // every rejection says why
        }
        return 0;
    }
    if (image->width <= 0 || image->height <= 0 || image->width > platform::kMaxImageSide ||
        image->height > platform::kMaxImageSide ||
        image->rgba.size() != static_cast<std::size_t>(image->width) * image->height * 4) {
        std::abort();
    }
    return 0;
}
