// Image decoding: each format decodes to the pixels written, and bad input of every kind fails cleanly.
#include "platform/image/image_file.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <functional>

#include <jpeglib.h>
#include <zlib.h>

#include "support/memory_limit.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A 4x3 test picture: red ramp across, green ramp down, alpha varying when wanted.
Bytes TestPixels(int width, int height, bool alpha)
{
    Bytes rgba(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            // The ramps stay below 256 in the 4x3 picture: red reaches 180, green 200, and alpha
            // falls to 255 - 5 * 30 = 105. Larger pictures wrap around in the cast, which does no
            // harm because their pixels are not compared.
            p[0] = static_cast<std::uint8_t>(x * 60);
            p[1] = static_cast<std::uint8_t>(y * 100);
            p[2] = 200;
            p[3] = alpha ? static_cast<std::uint8_t>(255 - (x + y) * 30) : 255;
        }
    }
    return rgba;
}

Bytes EncodePngForTest(int width, int height, bool alpha)
{
    Bytes pixels = TestPixels(width, height, alpha);
    png_image png;
    // libpng's simplified API expects a zeroed struct with the version set before any call.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = width;
    png.height = height;
    png.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    Bytes packed;
    // The RGB format takes three bytes per pixel, so the fourth byte of each pixel is dropped here
    // when alpha is not wanted.
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        packed.insert(packed.end(), pixels.begin() + i, pixels.begin() + i + (alpha ? 4 : 3));
    }
    png_alloc_size_t size = 0;
    // With a null buffer this call only works out the size needed; the second call writes the file
    // and sets size to the bytes really used. A row stride of 0 means the rows are tightly packed.
    EXPECT_NE(png_image_write_to_memory(&png, nullptr, &size, 0, packed.data(), 0, nullptr), 0);
    Bytes out(size);
    EXPECT_NE(png_image_write_to_memory(&png, out.data(), &size, 0, packed.data(), 0, nullptr), 0);
    out.resize(size);
    return out;
}

Bytes EncodeJpegForTest(int width, int height)
{
    Bytes pixels = TestPixels(width, height, false);
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    // Null and 0 make jpeg_mem_dest allocate the buffer itself and replace it as the output grows.
    // The pointer and size are therefore good only after jpeg_finish_compress, and the caller has
    // to free the buffer.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 4;
    // A libjpeg-turbo colour space that takes the four-byte pixels as they are and ignores the
    // alpha byte. It must be set before jpeg_set_defaults, which picks the file's colour space
    // from it.
    info.in_color_space = JCS_EXT_RGBA;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    info.comp_info[0].h_samp_factor = 1;  // no chroma subsampling: the colours stay near the input
    info.comp_info[0].v_samp_factor = 1;
    jpeg_start_compress(&info, TRUE);
    for (int y = 0; y < height; ++y) {
        JSAMPROW row = pixels.data() + static_cast<std::size_t>(y) * width * 4;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

Bytes EncodeBmpForTest(int width, int height)
{
    Bytes pixels = TestPixels(width, height, false);
    // This surface borrows the memory of pixels instead of copying it, so pixels must outlive it.
    // The converted 24-bit surface below owns its own memory.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32, width * 4,
                                                              SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_BGR24, 0);
    SDL_FreeSurface(surface);
    // The memory stream cannot grow, so the whole file must fit here. The largest picture used,
    // 16x16, takes 54 + 16 * 48 = 822 bytes.
    Bytes out(4096);
    SDL_RWops* stream = SDL_RWFromMem(out.data(), static_cast<int>(out.size()));
    // The last argument 0 leaves the stream open, because its position afterwards gives the length
    // of the file.
    EXPECT_EQ(SDL_SaveBMP_RW(rgb, stream, 0), 0);
    out.resize(static_cast<std::size_t>(SDL_RWtell(stream)));
    SDL_RWclose(stream);
    SDL_FreeSurface(rgb);
    return out;
}

// Overwrites four bytes in place, lowest byte first: 8192 (0x2000) becomes 00 20 00 00. The vector
// is not grown, so at + 3 must lie inside it.
void PutLe32(Bytes& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

TEST(ImageFile, DetectsFormatFromContentNotName)
{
    EXPECT_EQ(platform::DetectImageFormat(EncodePngForTest(2, 2, false)), platform::ImageFormat::Png);
    EXPECT_EQ(platform::DetectImageFormat(EncodeJpegForTest(8, 8)), platform::ImageFormat::Jpeg);
    EXPECT_EQ(platform::DetectImageFormat(EncodeBmpForTest(2, 2)), platform::ImageFormat::Bmp);
    EXPECT_EQ(platform::DetectImageFormat(Bytes{'G', 'I', 'F', '8'}), platform::ImageFormat::Unknown);
    EXPECT_EQ(platform::DetectImageFormat(Bytes{}), platform::ImageFormat::Unknown);
}

TEST(ImageFile, DecodesEachFormatToTheWrittenPixels)
{
    struct Case {
        const char* what;
        Bytes file;
        bool alpha;
        int tolerance;  // JPEG is lossy
    };
    const Case cases[] = {
        {"png rgba", EncodePngForTest(4, 3, true), true, 0},
        {"png rgb", EncodePngForTest(4, 3, false), false, 0},
        {"bmp 24-bit", EncodeBmpForTest(4, 3), false, 0},
        {"jpeg", EncodeJpegForTest(4, 3), false, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        std::optional<platform::Image> image = platform::DecodeImage(c.file, &error);
        ASSERT_TRUE(image.has_value()) << error;
        EXPECT_EQ(image->width, 4);
        EXPECT_EQ(image->height, 3);
        EXPECT_EQ(image->hasAlpha, c.alpha);
        const Bytes expected = TestPixels(4, 3, c.alpha);
        // Must stop the test on a mismatch, since the loop below indexes both buffers by the
        // expected size.
        ASSERT_EQ(image->rgba.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            ASSERT_NEAR(image->rgba[i], expected[i], c.tolerance) << "byte " << i;
        }
    }
}

// Every damaged form of every format must fail with a reason, without crashing (the asan preset checks
// that nothing reads out of bounds).
TEST(ImageFile, BadInputFailsCleanly)
{
    const Bytes png = EncodePngForTest(16, 16, true);
    const Bytes jpeg = EncodeJpegForTest(16, 16);
    const Bytes bmp = EncodeBmpForTest(16, 16);

    auto truncated = [](const Bytes& b, std::size_t keep) { return Bytes(b.begin(), b.begin() + keep); };
    // Takes its input by value, so the original file stays intact for the other cases. XOR with a
    // non-zero value is sure to change each byte it touches.
    auto corrupted = [](Bytes b, std::size_t from) {
        for (std::size_t i = from; i < b.size(); i += 3) {
            b[i] ^= 0x5A;
        }
        return b;
    };
    Bytes pngHuge = png;  // IHDR width at offset 16, big-endian
    pngHuge[16] = 0x00; pngHuge[17] = 0x10; pngHuge[18] = 0x00; pngHuge[19] = 0x00;
    Bytes bmpHuge = bmp;
    // Width is at offset 18 and height at 22. As four-byte pixels 60000 x 60000 needs 14.4 billion
    // bytes, more than a 32-bit size can hold.
    PutLe32(bmpHuge, 18, 60000);
    PutLe32(bmpHuge, 22, 60000);
    // Keeps the 54-byte header and 8 of the 16 rows, each 16 * 3 = 48 bytes and so without
    // padding.
    Bytes bmpShortData = truncated(bmp, 54 + 16 * 3 * 8);
    Bytes jpegHuge = jpeg;  // SOF0 height/width follow the marker's length and precision bytes
    // Starts after the two-byte start marker; the i + 8 bound keeps the height at i + 5 and the
    // width at i + 7 inside the file.
    for (std::size_t i = 2; i + 8 < jpegHuge.size(); ++i) {
        if (jpegHuge[i] == 0xFF && jpegHuge[i + 1] == 0xC0) {
            jpegHuge[i + 5] = 0xFF; jpegHuge[i + 6] = 0xFF;  // height 65535
            break;
        }
    }

    // The cuts land at different depths. For PNG, 20 bytes end right after the IHDR width, and
    // dropping the last 20 removes the 12-byte IEND chunk, the CRC of the image data and its last
    // 4 bytes.
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"zero bytes", Bytes{}},
        {"unknown signature", Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0}},
        {"png signature only", truncated(png, 8)},
        {"png cut in IHDR", truncated(png, 20)},
        {"png cut in data", truncated(png, png.size() / 2)},
        {"png cut before its last data", truncated(png, png.size() - 20)},
        {"png corrupt data", corrupted(png, 40)},
        {"png huge size", pngHuge},
        {"jpeg marker only", truncated(jpeg, 3)},
        {"jpeg cut in headers", truncated(jpeg, 100)},
        {"jpeg cut in scan", truncated(jpeg, jpeg.size() * 3 / 4)},
        {"jpeg corrupt", corrupted(jpeg, 20)},
        {"jpeg huge size", jpegHuge},
        {"bmp magic only", truncated(bmp, 2)},
        {"bmp cut in header", truncated(bmp, 30)},
        {"bmp cut in pixels", bmpShortData},
        {"bmp huge size", bmpHuge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh for each case, so a message left by an earlier failure cannot satisfy the check
        // that a reason was given.
        std::string error;
        EXPECT_FALSE(platform::DecodeImage(c.bytes, &error).has_value());
        EXPECT_FALSE(error.empty());
    }
}

// A small file whose header claims the largest accepted size (8192 x 8192, 256 MiB of pixels) is refused
// by its header, before the pixels are reserved: no PNG, JPEG or BMP of a few hundred bytes can hold them.
TEST(ImageFile, HeadersClaimingMoreThanTheFileCanHoldAreRefusedBeforeAllocating)
{
    const auto putBe32 = [](Bytes& b, std::size_t at, std::uint32_t v) {
        b[at] = static_cast<std::uint8_t>(v >> 24); b[at + 1] = static_cast<std::uint8_t>(v >> 16);
        b[at + 2] = static_cast<std::uint8_t>(v >> 8); b[at + 3] = static_cast<std::uint8_t>(v);
    };
    Bytes png = EncodePngForTest(16, 16, true);
    putBe32(png, 16, 8192);
    putBe32(png, 20, 8192);
    // The CRC covers the 4 type bytes and 13 field bytes from offset 12, and is stored right after
    // them at 12 + 17 = 29. Without a matching one the file could be refused for its checksum
    // instead of its size.
    putBe32(png, 29, static_cast<std::uint32_t>(crc32(0, png.data() + 12, 17)));  // IHDR's type and fields
    Bytes jpeg = EncodeJpegForTest(16, 16);
    for (std::size_t i = 2; i + 8 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 5] = 0x20; jpeg[i + 6] = 0x00;  // height 8192
            jpeg[i + 7] = 0x20; jpeg[i + 8] = 0x00;  // width 8192
            break;
        }
    }
    Bytes bmp = EncodeBmpForTest(16, 16);
    PutLe32(bmp, 18, 8192);
    PutLe32(bmp, 22, 8192);
    const struct {
        const char* what;
        // References to the three local files, which have to outlive this table.
        const Bytes& bytes;
    } cases[] = {{"png", png}, {"jpeg", jpeg}, {"bmp", bmp}};
    for (const auto& c : cases) {
        // The limit is 96 MiB, well below the 8192 * 8192 * 4 bytes = 256 MiB the pixels would
        // take. The message is checked too, so a refusal for some other reason does not pass.
        EXPECT_WITHIN_MEMORY(std::size_t{96} << 20, [&] {
            std::string error;
            return !platform::DecodeImage(c.bytes, &error) && error.find("cannot fit") != std::string::npos;
        }) << c.what;
    }
}

TEST(ImageFile, LoadImageFileReportsMissingFile)
{
    std::string error;
    EXPECT_FALSE(platform::LoadImageFile("/nonexistent/dir/none.png", &error).has_value());
    // The message has to name the file that could not be loaded; just the last part of the path is
    // looked for.
    EXPECT_NE(error.find("none.png"), std::string::npos);
}

}  // namespace
