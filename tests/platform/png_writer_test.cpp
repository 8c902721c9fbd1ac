// PNG encoding: the pixels survive a decode, the bytes are stable, bad sizes fail.
#include "platform/image/png_writer.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

namespace {

// Each channel follows its own formula, so swapped channels, swapped axes or shifted rows change
// the bytes. Values wrap at 256: x = 7 gives red 259, stored as 3. Alpha falls by 7 per column,
// which makes most pixels translucent.
std::vector<std::uint8_t> Pattern(int width, int height)
{
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width * height * 4));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Rows are packed without padding: at width 13, pixel (2, 1) starts at byte (13 + 2) *
            // 4 = 60.
            std::uint8_t* p = &rgba[static_cast<std::size_t>((y * width + x) * 4)];
            p[0] = static_cast<std::uint8_t>(x * 37);
            p[1] = static_cast<std::uint8_t>(y * 53);
            p[2] = static_cast<std::uint8_t>((x ^ y) * 11);
            p[3] = static_cast<std::uint8_t>(255 - x * 7);
        }
    }
    return rgba;
}

// Decodes with libpng's simplified reader into RGBA; empty on failure.
std::vector<std::uint8_t> Decode(const std::vector<std::uint8_t>& bytes, int& width, int& height, bool& hasAlpha)
{
    // libpng wants the structure zeroed and its version set before the first call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        return {};
    }
    // Read this before the next line: until then format describes the file, afterwards the layout
    // asked of the decoder, which has alpha in either case.
    hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_RGBA;
    // The size follows from the format just set: 13 x 7 pixels at 4 bytes make 364.
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, matching Pattern. No background is needed
    // because alpha is kept.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        return {};
    }
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return pixels;
}

TEST(PngWriter, PixelsSurviveADecode)
{
    for (const bool withAlpha : {true, false}) {
        const std::vector<std::uint8_t> rgba = Pattern(13, 7);
        const std::vector<std::uint8_t> bytes = platform::EncodePng(13, 7, rgba.data(), withAlpha);
        int width = 0;
        int height = 0;
        // Starts as the wrong answer, so the check below passes only if Decode really set it.
        bool hasAlpha = !withAlpha;
        const std::vector<std::uint8_t> back = Decode(bytes, width, height, hasAlpha);
        ASSERT_EQ(width, 13);
        ASSERT_EQ(height, 7);
        EXPECT_EQ(hasAlpha, withAlpha);
        // Stops here on a mismatch, since the loop indexes back by the size of rgba.
        ASSERT_EQ(back.size(), rgba.size());
        for (std::size_t i = 0; i < rgba.size(); ++i) {
            // Every fourth byte is alpha. Byte 7, the alpha of x = 1, is 248 in the pattern;
            // written without alpha it decodes as 255, opaque.
            const std::uint8_t expected = (!withAlpha && i % 4 == 3) ? 255 : rgba[i];
            ASSERT_EQ(back[i], expected) << "byte " << i << (withAlpha ? " rgba" : " rgb");
        }
    }
}

TEST(PngWriter, SamePixelsGiveSameBytes)
{
    const std::vector<std::uint8_t> rgba = Pattern(64, 33);
    const auto first = platform::EncodePng(64, 33, rgba.data());
    const auto second = platform::EncodePng(64, 33, rgba.data());
    // Two failed encodes would both be empty and so compare equal.
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, second);
}

TEST(PngWriter, BadSizesFail)
{
    const std::vector<std::uint8_t> rgba = Pattern(4, 4);
    EXPECT_TRUE(platform::EncodePng(0, 4, rgba.data()).empty());
    EXPECT_TRUE(platform::EncodePng(4, -1, rgba.data()).empty());
    EXPECT_TRUE(platform::EncodePng(4, 4, nullptr).empty());
}

TEST(PngWriter, WritesFileAndRefusesAMissingDirectory)
{
    const char* tmp = std::getenv("QUORBIT_TEST_TMP");
    const std::filesystem::path dir = tmp != nullptr ? tmp : std::filesystem::temp_directory_path().string();
    // Named per process: other worktrees may run this test at the same time.
    const std::filesystem::path path = dir / ("png_writer_test-" + std::to_string(getpid()) + ".png");
    const std::vector<std::uint8_t> rgba = Pattern(5, 5);
    ASSERT_TRUE(platform::WritePng(path.string(), 5, 5, rgba.data()));
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    const std::vector<std::uint8_t> onDisk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(onDisk, platform::EncodePng(5, 5, rgba.data()));
    // No ".tmp" sibling may remain after a successful write.
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".tmp"));
    std::filesystem::remove(path);
    EXPECT_FALSE(platform::WritePng((dir / "no-such-dir" / "x.png").string(), 5, 5, rgba.data()));
}

}  // namespace
