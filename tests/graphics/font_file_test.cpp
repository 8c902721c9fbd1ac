// The font description: exact byte layout, round trip, and refusal of
// truncated or corrupt files.
#include "graphics/font_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Appends the value low byte first, whatever the byte order of the host. The cast to unsigned
// comes before the shift so that negative values give plain bit patterns: 9 becomes 09 00 00 00
// and -1 becomes four FF bytes.
void PutI32(std::vector<std::uint8_t>& out, std::int32_t value)
{
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
    }
}

// Copies the float's bits unchanged and stores them like an integer: 10.0f is 0x41200000, written
// as 00 00 20 41.
void PutF32(std::vector<std::uint8_t>& out, float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    PutI32(out, static_cast<std::int32_t>(bits));
}

// One sheet, two glyphs ('A' and a blank), written field by field as the
// format lays them out.
std::vector<std::uint8_t> TwoGlyphFile()
{
    // The header takes 8 bytes and each record 1 + 4 + 4 x 4 + 3 x 4 = 33 with no padding, 74 in
    // total. Building it without WriteFontDescription keeps an error shared by reader and writer
    // from going unnoticed.
    std::vector<std::uint8_t> out;
    PutI32(out, 1);
    PutI32(out, 2);
    out.push_back('A');
    PutI32(out, 0);
    PutF32(out, 10.0f);
    PutF32(out, 4.0f);
    PutF32(out, 8.0f);
    PutF32(out, 12.0f);
    PutI32(out, 9);
    // A negative offset shows that the field is read as signed.
    PutI32(out, -1);
    PutI32(out, 3);
    out.push_back(' ');
    PutI32(out, 0);
    PutF32(out, 0.0f);
    PutF32(out, 0.0f);
    PutF32(out, 0.0f);
    PutF32(out, 0.0f);
    PutI32(out, 5);
    PutI32(out, 0);
    PutI32(out, 0);
    return out;
}

TEST(FontFile, ReadsFieldsInTheirPlaces)
{
    const std::vector<std::uint8_t> bytes = TwoGlyphFile();
    ASSERT_EQ(bytes.size(), kFontHeaderBytes + 2 * kFontGlyphRecordBytes);
    const auto description = ReadFontDescription(bytes);
    ASSERT_TRUE(description.has_value());
    EXPECT_EQ(description->sheetCount, 1);
    ASSERT_EQ(description->glyphs.size(), 2u);
    const FontGlyphRecord& a = description->glyphs[0];
    EXPECT_EQ(a.character, 'A');
    EXPECT_EQ(a.sheet, 0);
    EXPECT_EQ(a.x, 10.0f);
    EXPECT_EQ(a.y, 4.0f);
    EXPECT_EQ(a.width, 8.0f);
    EXPECT_EQ(a.height, 12.0f);
    EXPECT_EQ(a.advance, 9);
    EXPECT_EQ(a.xOffset, -1);
    EXPECT_EQ(a.yOffset, 3);
    EXPECT_EQ(description->glyphs[1].character, ' ');
    EXPECT_EQ(description->glyphs[1].advance, 5);
}

TEST(FontFile, WriterGivesTheSameBytesBack)
{
    const std::vector<std::uint8_t> bytes = TwoGlyphFile();
    const auto description = ReadFontDescription(bytes);
    ASSERT_TRUE(description.has_value());
    EXPECT_EQ(WriteFontDescription(*description), bytes);
}

TEST(FontFile, EmptyFontRoundTrips)
{
    // A font without glyphs is a valid result, distinct from a failed read, which gives no value.
    const FontDescription empty;
    const auto back = ReadFontDescription(WriteFontDescription(empty));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, empty);
}

TEST(FontFile, EveryTruncationFails)
{
    const std::vector<std::uint8_t> bytes = TwoGlyphFile();
    // The lengths include 8 and 41, where the cut falls exactly between header and records; there
    // the glyph count still promises more than is present.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        EXPECT_FALSE(ReadFontDescription(std::span(bytes.data(), length)).has_value()) << "length " << length;
    }
}

TEST(FontFile, TrailingBytesAreIgnored)
{
    std::vector<std::uint8_t> bytes = TwoGlyphFile();
    // The counts in the header decide how much is read, not the length of the data.
    bytes.push_back(0xEE);
    const auto description = ReadFontDescription(bytes);
    ASSERT_TRUE(description.has_value());
    EXPECT_EQ(description->glyphs.size(), 2u);
}

TEST(FontFile, CorruptValuesFail)
{
    // isFloat selects which of the two value fields is written; the other one is ignored.
    struct Case {
        const char* what;
        std::size_t offset;  // where a 4-byte value is overwritten
        std::int32_t value;
        bool isFloat;
        float floatValue;
    };
    // Within a record the sheet is at +1, x at +5, y at +9, width at +13 and height at +17.
    const std::size_t first = kFontHeaderBytes;  // first record
    // Three glyphs are within the limit but need 8 + 3 x 33 = 107 bytes, and the file has 74.
    // Sheet index 1 fails because one sheet allows index 0 alone.
    const Case cases[] = {
        {"negative sheet count", 0, -1, false, 0},
        {"sheet count past the limit", 0, kFontMaxSheets + 1, false, 0},
        {"negative glyph count", 4, -5, false, 0},
        {"glyph count past the limit", 4, kFontMaxGlyphRecords + 1, false, 0},
        {"glyph count larger than the file", 4, 3, false, 0},
        {"sheet index past the sheets", first + 1, 1, false, 0},
        {"negative sheet index", first + 1, -1, false, 0},
        {"NaN x", first + 5, 0, true, std::numeric_limits<float>::quiet_NaN()},
        {"infinite width", first + 13, 0, true, std::numeric_limits<float>::infinity()},
        {"negative height", first + 17, 0, true, -2.0f},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case leaves one bad value at a time, so a refusal can be put down
        // to it.
        std::vector<std::uint8_t> bytes = TwoGlyphFile();
        std::vector<std::uint8_t> patch;
        if (c.isFloat) {
            PutF32(patch, c.floatValue);
        } else {
            PutI32(patch, c.value);
        }
        // Offsets such as 9 are not aligned for a 4-byte value, so the bytes are copied.
        std::memcpy(bytes.data() + c.offset, patch.data(), 4);
        EXPECT_FALSE(ReadFontDescription(bytes).has_value()) << c.what;
    }
}

TEST(FontFile, SheetNames)
{
    EXPECT_EQ(FontSheetFileName(0), "data0.png");
    // A two-digit index shows that the number is written in full and without padding.
    EXPECT_EQ(FontSheetFileName(12), "data12.png");
}

}  // namespace
