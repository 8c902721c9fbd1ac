// Image decoding: PNG (libpng), JPEG (libjpeg) and BMP (SDL) from bytes in memory to 8-bit RGBA.
//
// The decoder is chosen by the bytes' signature, never by a file name. Every decoder is bounds-checked:
// truncated, corrupt, zero-byte or absurdly large input is a clean failure with a reason, never an
// out-of-bounds read, a huge allocation or a hang. Pure CPU work; no GPU and no window needed.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {

enum class ImageFormat { Unknown, Png, Jpeg, Bmp };

// A decoded image: rows top to bottom, 4 bytes per pixel in the order r, g, b, a.
struct Image {
    int width = 0;
    int height = 0;
    // True when the source carries an alpha channel (PNG with alpha or transparency, BMP with an alpha mask).
    // An image without one decodes with every alpha byte 255.
    bool hasAlpha = false;
    std::vector<std::uint8_t> rgba;
};

// Largest width or height accepted; larger headers are rejected before any pixel memory is reserved.
inline constexpr int kMaxImageSide = 8192;

// Recognises the format from the leading bytes (PNG signature, JPEG start-of-image, "BM").
ImageFormat DetectImageFormat(std::span<const std::uint8_t> bytes);

// Decodes bytes of any of the three formats. On failure returns nothing and, when error is given, stores a
// one-line reason there.
std::optional<Image> DecodeImage(std::span<const std::uint8_t> bytes, std::string* error = nullptr);

// Reads the file at an on-disk path (already resolved) and decodes it.
std::optional<Image> LoadImageFile(const std::string& path, std::string* error = nullptr);

}  // namespace platform
