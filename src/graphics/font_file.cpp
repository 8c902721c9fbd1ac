// Reader and writer of "font.description"; see font_file.h for the layout.
#include "graphics/font_file.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace {

// Converts between the bytes of a font description and its records, one field at a time and in the
// same field order both ways. Reading checks the header, then that all announced records are
// present, and only then walks the records through a cursor that moves forward with each field.
// The cursor does no bounds checks in its value reads, so a length check must come before them.
// Floats travel as the bit pattern of a 32-bit integer, and shifting makes the byte order
// independent of the machine.
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    // The subtraction cannot wrap as long as each read is covered by an earlier successful check,
    // because the offset then never passes the size.
    bool Has(std::size_t count) const { return bytes_.size() - offset_ >= count; }

    std::uint8_t U8() { return bytes_[offset_++]; }

    std::int32_t I32()
    {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            // The lowest byte comes first: 2C 01 00 00 gives 0x2C + 0x01 * 256 = 300.
            value |= static_cast<std::uint32_t>(bytes_[offset_++]) << (8 * i);
        }
        return static_cast<std::int32_t>(value);
    }

    float F32() { return std::bit_cast<float>(static_cast<std::uint32_t>(I32())); }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t offset_ = 0;
};

void PutI32(std::vector<std::uint8_t>& out, std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
}

void PutF32(std::vector<std::uint8_t>& out, float value)
{
    PutI32(out, static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(value)));
}

// The upper bound also keeps the values small enough for the casts to int that the font loader
// makes.
bool IsPlacement(float value) { return std::isfinite(value) && value >= 0.0f && value <= 65536.0f; }

}  // namespace

std::optional<FontDescription> ReadFontDescription(std::span<const std::uint8_t> bytes)
{
    ByteReader reader(bytes);
    if (!reader.Has(kFontHeaderBytes)) {
        return std::nullopt;
    }
    FontDescription description;
    description.sheetCount = reader.I32();
    const std::int32_t glyphCount = reader.I32();
    // Both counts are checked before they are used as sizes, since a negative one would turn into
    // a huge unsigned number.
    if (description.sheetCount < 0 || description.sheetCount > kFontMaxSheets || glyphCount < 0 ||
        glyphCount > kFontMaxGlyphRecords) {
        return std::nullopt;
    }
    // One check covers all records, so the reads in the loop need none. Ten glyphs need 330 bytes
    // after the header.
    if (!reader.Has(static_cast<std::size_t>(glyphCount) * kFontGlyphRecordBytes)) {
        return std::nullopt;
    }
    description.glyphs.reserve(static_cast<std::size_t>(glyphCount));
    for (std::int32_t i = 0; i < glyphCount; ++i) {
        FontGlyphRecord glyph;
        glyph.character = reader.U8();
        glyph.sheet = reader.I32();
        glyph.x = reader.F32();
        glyph.y = reader.F32();
        glyph.width = reader.F32();
        glyph.height = reader.F32();
        glyph.advance = reader.I32();
        glyph.xOffset = reader.I32();
        glyph.yOffset = reader.I32();
        if (glyph.sheet < 0 || glyph.sheet >= description.sheetCount || !IsPlacement(glyph.x) ||
            !IsPlacement(glyph.y) || !IsPlacement(glyph.width) || !IsPlacement(glyph.height)) {
            // One bad record refuses the whole description; no partly filled result is returned.
            return std::nullopt;
        }
        description.glyphs.push_back(glyph);
    }
    return description;
}

// Nothing is checked here. The result reads back only if counts, sheet numbers and placements keep
// to the limits that the reader enforces.
std::vector<std::uint8_t> WriteFontDescription(const FontDescription& description)
{
    std::vector<std::uint8_t> out;
    out.reserve(kFontHeaderBytes + description.glyphs.size() * kFontGlyphRecordBytes);
    PutI32(out, description.sheetCount);
    PutI32(out, static_cast<std::int32_t>(description.glyphs.size()));
    for (const FontGlyphRecord& glyph : description.glyphs) {
        out.push_back(glyph.character);
        PutI32(out, glyph.sheet);
        PutF32(out, glyph.x);
        PutF32(out, glyph.y);
        PutF32(out, glyph.width);
        PutF32(out, glyph.height);
        PutI32(out, glyph.advance);
        PutI32(out, glyph.xOffset);
        PutI32(out, glyph.yOffset);
    }
    return out;
}

std::string FontSheetFileName(int index) { return "data" + std::to_string(index) + ".png"; }
