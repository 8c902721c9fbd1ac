// PNG encoding through libpng's write API into memory.
#include "platform/image/png_writer.h"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace platform {
namespace {

// Turns RGBA rows into a PNG held in memory and, on request, puts it on disk. libpng pushes its
// output through a callback that appends to one byte vector, and an empty vector is the only
// failure signal passed on. The file writer therefore encodes first and touches the disk only when
// there are bytes to store.
struct Sink {
    std::vector<std::uint8_t>* bytes;
};

void WriteToSink(png_structp png, png_bytep data, png_size_t length)
{
    auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
    sink->bytes->insert(sink->bytes->end(), data, data + length);
}

// The vector has nothing to flush, but libpng would substitute its stdio flush for a null callback
// and treat the sink as a FILE.
void FlushSink(png_structp) {}

// libpng reports errors by longjmp from this handler's caller; warnings are dropped.
void IgnoreWarning(png_structp, png_const_charp) {}

// Kept out of EncodePng so no C++ object with a destructor lives across setjmp.
bool EncodeRows(png_structp png, png_infop info, int width, int height, png_bytep* rows, bool withAlpha)
{
    // Must come before the libpng calls below: an error in one of them jumps back here and becomes
    // a false return.
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 withAlpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Fixed settings: the output must not depend on the library's heuristics changing between runs.
    png_set_compression_level(png, 6);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_PAETH);
    png_write_info(png, info);
    if (!withAlpha) {
        // The input keeps 4 bytes per pixel, and this makes libpng skip the fourth. It has to
        // follow png_write_info, once the RGB header is written.
        png_set_filler(png, 0, PNG_FILLER_AFTER);
    }
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(int width, int height, const std::uint8_t* rgba, bool withAlpha)
{
    std::vector<std::uint8_t> bytes;
    if (width <= 0 || height <= 0 || rgba == nullptr || width > 65536 || height > 65536) {
        return bytes;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, IgnoreWarning);
    if (png == nullptr) {
        return bytes;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return bytes;
    }
    Sink sink{&bytes};
    png_set_write_fn(png, &sink, WriteToSink, FlushSink);
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        // Rows point straight into the caller's pixels: at width 100, row 2 starts at byte 800.
        // The cast only satisfies libpng's parameter type.
        rows[static_cast<std::size_t>(y)] =
            const_cast<png_bytep>(rgba + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4);
    }
    const bool ok = EncodeRows(png, info, width, height, rows.data(), withAlpha);
    png_destroy_write_struct(&png, &info);
    if (!ok) {
        // An error may strike after some chunks were appended, so the partial output is dropped.
        bytes.clear();
    }
    return bytes;
}

bool WritePng(const std::string& path, int width, int height, const std::uint8_t* rgba, bool withAlpha)
{
    const std::vector<std::uint8_t> bytes = EncodePng(width, height, rgba, withAlpha);
    if (bytes.empty()) {
        return false;
    }
    // The temporary file sits beside the target, so the rename stays within one directory.
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            return false;
        }
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closing before the test brings out errors that appear only when buffered data is
        // flushed, such as a full disk.
        out.close();
        if (!out) {
            std::remove(temp.c_str());
            return false;
        }
    }
    std::error_code error;
    // The error_code form reports failure without throwing, so the temporary file can be removed.
    std::filesystem::rename(temp, path, error);
    if (error) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace platform
