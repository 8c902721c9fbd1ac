// The binary glyph description of a bitmap font directory ("font.description").
//
// Pure data: the reader and the writer of the file, shared by the game's Font
// and by the content tool, so the format exists once. Nothing here touches
// the GPU or the file system.
//
// Layout, little-endian, no padding:
//   int32 sheetCount, int32 glyphCount, then glyphCount records of 33 bytes:
//   uint8 character, int32 sheet, float32 x, y, width, height,
//   int32 advance, int32 xOffset, int32 yOffset.
// Sheet i of a font is the image "data<i>.png" beside the description.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

inline constexpr const char* kFontDescriptionFileName = "font.description";
inline constexpr std::size_t kFontHeaderBytes = 8;
inline constexpr std::size_t kFontGlyphRecordBytes = 33;
// Limits that no real font reaches; a header beyond them is corrupt, and the
// reader refuses it before allocating anything.
inline constexpr std::int32_t kFontMaxSheets = 64;
inline constexpr std::int32_t kFontMaxGlyphRecords = 4096;

struct FontGlyphRecord {
    std::uint8_t character = 0;
    std::int32_t sheet = 0;
    float x = 0.0f;       // top-left of the glyph in its sheet, whole pixels
    float y = 0.0f;
    float width = 0.0f;   // size in the sheet
    float height = 0.0f;
    std::int32_t advance = 0;  // pen movement after the glyph
    std::int32_t xOffset = 0;  // glyph top-left relative to the pen
    std::int32_t yOffset = 0;

    bool operator==(const FontGlyphRecord&) const = default;
};

struct FontDescription {
    std::int32_t sheetCount = 0;
    std::vector<FontGlyphRecord> glyphs;

    bool operator==(const FontDescription&) const = default;
};

// Parses a description. Fails (nullopt) on a truncated file, a negative or
// oversized count, a record naming a sheet outside 0..sheetCount-1, or a
// position or size that is negative or not finite. Bytes after the last
// record are ignored.
std::optional<FontDescription> ReadFontDescription(std::span<const std::uint8_t> bytes);

// Serialises a description; ReadFontDescription of the result gives it back.
std::vector<std::uint8_t> WriteFontDescription(const FontDescription& description);

// "data<index>.png": the file name of a glyph sheet inside the font directory.
std::string FontSheetFileName(int index);
