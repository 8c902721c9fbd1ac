// Image decoding to RGBA8; see image_file.h for the contract.
#include "platform/image/image_file.h"

#include <SDL.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "platform/file_io.h"

#include <jpeglib.h>

namespace platform {
namespace {

void SetError(std::string* error, const std::string& text)
{
    if (error != nullptr) {
        *error = text;
    }
}

bool SizeAcceptable(long long width, long long height)
{
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide;
}

std::uint32_t ReadBe32(const std::uint8_t* p)
{
    return (static_cast<std::uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

// Deflate turns at most 2 bits into 258 bytes, so no zlib stream expands more than 1032 times.
constexpr unsigned long long kMaxDeflateRatio = 1032;

// Whether a PNG of this many bytes can hold the image its header claims: the pixel rows (one filter byte
// each, the samples packed at the header's bit depth) arrive as deflate data inside the file. A small file
// claiming a huge image is refused before any pixel memory is reserved.
bool PngFileCanHold(std::span<const std::uint8_t> bytes, std::string* error)
{
    // The signature, then the IHDR chunk's length and type, then its fields; libpng has already checked
    // that IHDR comes first.
    if (bytes.size() < 8 + 8 + 13) {
        SetError(error, "PNG: file too short for its header");
        return false;
    }
    const std::uint8_t* header = bytes.data() + 16;
    const unsigned long long width = ReadBe32(header);
    const unsigned long long height = ReadBe32(header + 4);
    const unsigned depth = header[8];
    unsigned channels = 0;
    switch (header[9]) {
    case 0: channels = 1; break;  // grey
    case 2: channels = 3; break;  // RGB
    case 3: channels = 1; break;  // palette index
    case 4: channels = 2; break;  // grey and alpha
    case 6: channels = 4; break;  // RGBA
    default: break;
    }
    const unsigned long long rowBytes = 1 + (width * depth * channels + 7) / 8;
    if (channels == 0 || rowBytes * height > bytes.size() * kMaxDeflateRatio) {
        SetError(error, "PNG size " + std::to_string(width) + "x" + std::to_string(height) +
                            " cannot fit in a file of " + std::to_string(bytes.size()) + " bytes");
        return false;
    }
    return true;
}

// --- PNG -------------------------------------------------------------------------------------------------
// libpng's simplified reader does its own error recovery (no longjmp reaches this code) and checks every
// chunk against the buffer's end.
std::optional<Image> DecodePng(std::span<const std::uint8_t> bytes, std::string* error)
{
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()) == 0) {
        SetError(error, std::string("PNG header: ") + png.message);
        png_image_free(&png);
        return std::nullopt;
    }
    if (!SizeAcceptable(png.width, png.height)) {
        SetError(error, "PNG size out of range: " + std::to_string(png.width) + "x" + std::to_string(png.height));
        png_image_free(&png);
        return std::nullopt;
    }
    if (!PngFileCanHold(bytes, error)) {
        png_image_free(&png);
        return std::nullopt;
    }
    Image image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.hasAlpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    png.format = PNG_FORMAT_RGBA;
    image.rgba.resize(static_cast<std::size_t>(image.width) * image.height * 4);
    if (png_image_finish_read(&png, nullptr, image.rgba.data(), image.width * 4, nullptr) == 0) {
        SetError(error, std::string("PNG data: ") + png.message);
        png_image_free(&png);
        return std::nullopt;
    }
    png_image_free(&png);
    return image;
}

// --- JPEG ------------------------------------------------------------------------------------------------
// libjpeg reports fatal errors through error_exit, which must not return: it jumps back to DecodeJpegInto.
// Only trivially destructible objects live in the frames the jump skips. Warnings (premature end of data,
// corrupt entropy data) count as failures, so a truncated file is rejected rather than padded with grey.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    int warnings;
};

[[noreturn]] void JpegErrorExit(j_common_ptr info)
{
    auto* err = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, err->message);
    std::longjmp(err->jump, 1);
}

void JpegEmitMessage(j_common_ptr info, int level)
{
    auto* err = reinterpret_cast<JpegError*>(info->err);
    if (level < 0) {
        if (err->warnings == 0) {
            (*info->err->format_message)(info, err->message);
        }
        err->warnings++;
    }
}

// Returns false with err->message filled on failure; image->rgba is sized before decoding starts.
bool DecodeJpegInto(std::span<const std::uint8_t> bytes, Image* image, JpegError* err, const char** reason)
{
    jpeg_decompress_struct info;
    info.err = jpeg_std_error(&err->manager);
    err->manager.error_exit = JpegErrorExit;
    err->manager.emit_message = JpegEmitMessage;
    err->warnings = 0;
    err->message[0] = '\0';
    if (setjmp(err->jump) != 0) {
        jpeg_destroy_decompress(&info);
        *reason = "JPEG: ";
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    if (!SizeAcceptable(info.image_width, info.image_height)) {
        jpeg_destroy_decompress(&info);
        std::snprintf(err->message, sizeof err->message, "size out of range: %ux%u", info.image_width,
                      info.image_height);
        *reason = "JPEG ";
        return false;
    }
    // Huffman coding spends at least one bit on every 8 x 8 block of the full-resolution component, so a
    // small file claiming a huge image is refused before the decoder reserves its buffers. Arithmetic coding
    // has no such floor and is refused (no texture is stored that way).
    const unsigned long long blocks =
        ((info.image_width + 7ull) / 8) * ((info.image_height + 7ull) / 8);
    if (info.arith_code || blocks > bytes.size() * 8ull) {
        jpeg_destroy_decompress(&info);
        std::snprintf(err->message, sizeof err->message, "size %ux%u cannot fit in a file of %zu bytes%s",
                      info.image_width, info.image_height, bytes.size(),
                      info.arith_code ? " (arithmetic coding)" : "");
        *reason = "JPEG ";
        return false;
    }
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    image->width = static_cast<int>(info.output_width);
    image->height = static_cast<int>(info.output_height);
    image->hasAlpha = false;
    image->rgba.resize(static_cast<std::size_t>(image->width) * image->height * 4);
    while (info.output_scanline < info.output_height && err->warnings == 0) {
        JSAMPROW row = image->rgba.data() + static_cast<std::size_t>(info.output_scanline) * image->width * 4;
        jpeg_read_scanlines(&info, &row, 1);
    }
    if (err->warnings != 0) {
        jpeg_destroy_decompress(&info);
        *reason = "JPEG data: ";
        return false;
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    if (err->warnings != 0) {
        *reason = "JPEG data: ";
        return false;
    }
    return true;
}

std::optional<Image> DecodeJpeg(std::span<const std::uint8_t> bytes, std::string* error)
{
    Image image;
    JpegError err;
    const char* reason = "JPEG: ";
    if (!DecodeJpegInto(bytes, &image, &err, &reason)) {
        SetError(error, std::string(reason) + err.message);
        return std::nullopt;
    }
    return image;
}

// --- BMP -------------------------------------------------------------------------------------------------
// The header is checked here before SDL sees the data, so a tiny file claiming a huge image cannot make
// SDL reserve gigabytes; SDL then reads the rest through a bounded memory stream.
std::uint32_t ReadLe32(const std::uint8_t* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::optional<Image> DecodeBmp(std::span<const std::uint8_t> bytes, std::string* error)
{
    if (bytes.size() < 26) {
        SetError(error, "BMP: file too short for its header");
        return std::nullopt;
    }
    const std::uint32_t infoSize = ReadLe32(bytes.data() + 14);
    long long width = 0;
    long long height = 0;
    if (infoSize == 12) {  // OS/2 core header: 16-bit sizes
        width = bytes[18] | (bytes[19] << 8);
        height = bytes[20] | (bytes[21] << 8);
    } else {
        width = static_cast<std::int32_t>(ReadLe32(bytes.data() + 18));
        height = static_cast<std::int32_t>(ReadLe32(bytes.data() + 22));
    }
    if (height < 0) {
        height = -height;  // top-down rows
    }
    if (!SizeAcceptable(width, height)) {
        SetError(error, "BMP size out of range: " + std::to_string(width) + "x" + std::to_string(height));
        return std::nullopt;
    }
    // The pixel rows follow the headers uncompressed (each padded to 4 bytes), or run-length coded at no
    // better than 255 pixels per 2 bytes; a file too short for the rows it claims is refused before SDL
    // reserves the surface.
    const std::uint32_t dataOffset = ReadLe32(bytes.data() + 10);
    unsigned bitsPerPixel = 0;
    std::uint32_t compression = 0;
    if (infoSize == 12) {
        bitsPerPixel = bytes[24] | (bytes[25] << 8);
    } else if (bytes.size() >= 34) {
        bitsPerPixel = bytes[28] | (bytes[29] << 8);
        compression = ReadLe32(bytes.data() + 30);
    }
    const unsigned long long available = dataOffset < bytes.size() ? bytes.size() - dataOffset : 0;
    const bool runLength = compression == 1 || compression == 2;
    const unsigned long long needed =
        runLength ? static_cast<unsigned long long>(width) * height * 2 / 255
                  : ((static_cast<unsigned long long>(width) * bitsPerPixel + 31) / 32) * 4 * height;
    if (bitsPerPixel == 0 || needed > available) {
        SetError(error, "BMP size " + std::to_string(width) + "x" + std::to_string(height) +
                            " cannot fit in a file of " + std::to_string(bytes.size()) + " bytes");
        return std::nullopt;
    }
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (stream == nullptr) {
        SetError(error, std::string("BMP: ") + SDL_GetError());
        return std::nullopt;
    }
    SDL_Surface* loaded = SDL_LoadBMP_RW(stream, 1);
    if (loaded == nullptr) {
        SetError(error, std::string("BMP: ") + SDL_GetError());
        return std::nullopt;
    }
    const bool hasAlpha = loaded->format->Amask != 0;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (converted == nullptr) {
        SetError(error, std::string("BMP conversion: ") + SDL_GetError());
        return std::nullopt;
    }
    Image image;
    image.width = converted->w;
    image.height = converted->h;
    image.hasAlpha = hasAlpha;
    image.rgba.resize(static_cast<std::size_t>(image.width) * image.height * 4);
    SDL_LockSurface(converted);
    for (int row = 0; row < image.height; ++row) {
        std::memcpy(image.rgba.data() + static_cast<std::size_t>(row) * image.width * 4,
                    static_cast<const std::uint8_t*>(converted->pixels) + static_cast<std::size_t>(row) * converted->pitch,
                    static_cast<std::size_t>(image.width) * 4);
    }
    SDL_UnlockSurface(converted);
    SDL_FreeSurface(converted);
    return image;
}

}  // namespace

ImageFormat DetectImageFormat(std::span<const std::uint8_t> bytes)
{
    static constexpr std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPng, 8) == 0) {
        return ImageFormat::Png;
    }
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
        return ImageFormat::Jpeg;
    }
    if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') {
        return ImageFormat::Bmp;
    }
    return ImageFormat::Unknown;
}

std::optional<Image> DecodeImage(std::span<const std::uint8_t> bytes, std::string* error)
{
    if (bytes.empty()) {
        SetError(error, "empty image file");
        return std::nullopt;
    }
    if (bytes.size() > MaxFileBytes(ContentKind::Image)) {
        SetError(error, "image file too large");
        return std::nullopt;
    }
    switch (DetectImageFormat(bytes)) {
    case ImageFormat::Png:
        return DecodePng(bytes, error);
    case ImageFormat::Jpeg:
        return DecodeJpeg(bytes, error);
    case ImageFormat::Bmp:
        return DecodeBmp(bytes, error);
    case ImageFormat::Unknown:
        break;
    }
    SetError(error, "unrecognised image format");
    return std::nullopt;
}

std::optional<Image> LoadImageFile(const std::string& path, std::string* error)
{
    std::optional<std::vector<std::uint8_t>> bytes = ReadFile(path, ContentKind::Image);
    if (!bytes) {
        SetError(error, "cannot read " + path + " (missing, not a regular file or too large)");
        return std::nullopt;
    }
    return DecodeImage(*bytes, error);
}

}  // namespace platform
