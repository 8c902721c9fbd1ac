// The eight bitmap fonts: a "font.description" and "data<i>.png" sheets per
// font directory, glyphs white with their coverage in the alpha channel (the
// game tints them), except the two score fonts, whose digits are drawn bright
// and coloured. Covers printable ASCII and the Windows-1252 letters.
#include "forge.h"

#include "graphics/font_file.h"

#include <array>
#include <cmath>

namespace forge {
namespace {

enum class Look { White, Score };

struct FontSpec {
    const char* directory;
    Face face;
    int size;
    Look look;
    int sheetSize;
    bool optionGlyphs;  // 0xC1 / 0xC2 are the options menu's on and off boxes
};

constexpr FontSpec kFonts[] = {
    {"fonts\\myriadpro35bold", Face::DisplayBold, 35, Look::White, 512, false},
    {"fonts\\arialnarrow12bold", Face::SansCondensedBold, 13, Look::White, 256, false},
    {"fonts\\myriadpro21bold", Face::SansBold, 21, Look::White, 256, false},
    {"fonts\\myriadpro70bold", Face::DisplayBold, 70, Look::White, 512, false},
    {"fonts\\myriadpro14bold", Face::SansBold, 14, Look::White, 256, true},
    {"fonts\\nibblyscoresmall", Face::DisplayBold, 28, Look::Score, 256, false},
    {"fonts\\nibblyscorebig", Face::DisplayBold, 50, Look::Score, 512, false},
    {"fonts\\showcardgothic16", Face::SerifBold, 16, Look::White, 256, false},
};

// Windows-1252 bytes 0x80-0x9F as Unicode; 0 where the code page has no character.
constexpr std::array<std::uint32_t, 32> kCp1252High = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

std::uint32_t ToUnicode(int code)
{
    if (code >= 0x80 && code < 0xA0) {
        return kCp1252High[static_cast<std::size_t>(code - 0x80)];
    }
    return static_cast<std::uint32_t>(code);
}

// The options menu's toggle glyphs: a ticked green box (on), an empty box (off).
Image OptionGlyph(bool on, int size)
{
    const float s = static_cast<float>(size);
    Image glyph(size, size);
    const Shape box = RoundBox(0.5f, 0.5f, s - 1, s - 1, s * 0.25f);
    glyph.FillShape(box, Hex(0x10245E));
    const Shape inner = Grow(box, -1.5f);
    glyph.FillShape(inner, on ? Vertical(Hex(0x7CF05A), Hex(0x2FA83A), 0, s) : Vertical(Hex(0xE9EEF7), Hex(0xAFB8CC), 0, s));
    if (on) {
        const Shape tick = Union(Segment(s * 0.25f, s * 0.52f, s * 0.43f, s * 0.72f, s * 0.09f),
                                 Segment(s * 0.43f, s * 0.72f, s * 0.78f, s * 0.28f, s * 0.09f));
        glyph.FillShape(tick, Hex(0xFFFFFF));
    }
    return glyph;
}

struct SheetPacker {
    int size;
    int x = 2, y = 2, rowHeight = 0, sheet = 0;
    std::vector<Image> sheets;

    explicit SheetPacker(int sheetSize) : size(sheetSize) { sheets.emplace_back(size, size); }

    // Reserves a w x h cell (with a two-pixel gutter) and returns its sheet and corner.
    void Place(int w, int h, int& outSheet, int& outX, int& outY)
    {
        if (x + w + 2 > size) {
            x = 2;
            y += rowHeight + 2;
            rowHeight = 0;
        }
        if (y + h + 2 > size) {
            sheets.emplace_back(size, size);
            ++sheet;
            x = 2;
            y = 2;
            rowHeight = 0;
        }
        outSheet = sheet;
        outX = x;
        outY = y;
        x += w + 2;
        rowHeight = std::max(rowHeight, h);
    }
};

// Text set from the description and sheets the way the game's font draws it
// (pen at the top of the line, glyph at pen + offsets, pen moved by the
// advance), so the contact sheet shows what the game will show.
Image Sample(const FontDescription& description, const std::vector<Image>& sheets)
{
    const char* lines[] = {"Quick Hamster 0123456789", "\xC0\xC9\xCE\xD5\xDC \xE7\xF1\xDF \x80 \xC1\xC2 +-*/!?"};
    std::array<const FontGlyphRecord*, 256> glyphs{};
    int lineHeight = 0;
    for (const FontGlyphRecord& glyph : description.glyphs) {
        glyphs[glyph.character] = &glyph;
        lineHeight = std::max(lineHeight, static_cast<int>(glyph.height));
    }
    Image image(760, lineHeight * 2 + 8, Hex(0x1B2A6B));
    int penY = 4;
    for (const char* line : lines) {
        int penX = 4;
        for (const char* c = line; *c != '\0'; ++c) {
            const FontGlyphRecord* glyph = glyphs[static_cast<unsigned char>(*c)];
            if (glyph == nullptr) {
                continue;
            }
            if (glyph->width > 0) {
                const Image cell = sheets[static_cast<std::size_t>(glyph->sheet)].Sub(
                    static_cast<int>(glyph->x), static_cast<int>(glyph->y), static_cast<int>(glyph->width),
                    static_cast<int>(glyph->height));
                image.Draw(cell, penX + glyph->xOffset, penY + glyph->yOffset);
            }
            penX += glyph->advance;
        }
        penY += lineHeight;
    }
    return image;
}

void WriteFont(ContentSink& sink, const FontSpec& spec)
{
    Typeface& typeface = sink.Fonts();
    const LineMetrics metrics = typeface.Metrics(spec.face, spec.size);
    FontDescription description;
    SheetPacker packer(spec.sheetSize);
    for (int code = 32; code < 256; ++code) {
        const std::uint32_t unicode = ToUnicode(code);
        if (unicode == 0 || code == 0x7F || code == 0xA0 || code == 0xAD) {
            continue;
        }
        FontGlyphRecord record;
        record.character = static_cast<std::uint8_t>(code);
        if (code == ' ') {
            record.advance = typeface.Glyph(spec.face, spec.size, ' ').advance;
            description.glyphs.push_back(record);
            continue;
        }
        Image cell;
        if (spec.optionGlyphs && (code == 0xC1 || code == 0xC2)) {
            const int boxSize = metrics.ascender - 1;
            cell = OptionGlyph(code == 0xC1, boxSize);
            record.xOffset = 1;
            record.yOffset = 1;
            record.advance = boxSize + 2;
        } else {
            if (!typeface.HasGlyph(spec.face, unicode)) {
                continue;
            }
            const GlyphBitmap glyph = typeface.Glyph(spec.face, spec.size, unicode);
            if (glyph.width == 0 || glyph.height == 0) {
                continue;
            }
            cell = Image(glyph.width, glyph.height);
            for (int y = 0; y < glyph.height; ++y) {
                for (int x = 0; x < glyph.width; ++x) {
                    const float coverage = glyph.coverage[static_cast<std::size_t>(y * glyph.width + x)];
                    Color c = Hex(0xFFFFFF, coverage);
                    if (spec.look == Look::Score) {
                        // Sunny digits: yellow at the top to orange at the baseline.
                        const float t = static_cast<float>(y) / static_cast<float>(std::max(1, glyph.height - 1));
                        c = Mix(Hex(0xFFF36B), Hex(0xFF9A1F), t);
                        c.a = coverage;
                    }
                    cell.Set(x, y, c);
                }
            }
            record.xOffset = glyph.left;
            record.yOffset = metrics.ascender - glyph.top;
            record.advance = glyph.advance;
        }
        int sheet = 0;
        int x = 0;
        int y = 0;
        packer.Place(cell.Width(), cell.Height(), sheet, x, y);
        packer.sheets[static_cast<std::size_t>(sheet)].Draw(cell, x, y);
        record.sheet = sheet;
        record.x = static_cast<float>(x);
        record.y = static_cast<float>(y);
        record.width = static_cast<float>(cell.Width());
        record.height = static_cast<float>(cell.Height());
        description.glyphs.push_back(record);
    }
    description.sheetCount = static_cast<std::int32_t>(packer.sheets.size());
    sink.AddToSheet(std::string(spec.directory) + " sample", Sample(description, packer.sheets));
    const std::string directory = spec.directory;
    sink.WriteFile(directory + "\\" + kFontDescriptionFileName, WriteFontDescription(description));
    for (std::size_t i = 0; i < packer.sheets.size(); ++i) {
        sink.WritePicture(directory + "\\" + FontSheetFileName(static_cast<int>(i)), packer.sheets[i]);
    }
}

const bool kRegistered = RegisterGenerator("fonts", [](ContentSink& sink) {
    for (const FontSpec& spec : kFonts) {
        WriteFont(sink, spec);
    }
});

}  // namespace
}  // namespace forge
