// FreeType rasterisation of the faces the tool draws with, and outlined text
// drawing.
//
// The one outside input of the content tool is a few free font families from
// the system's font directory (DejaVu, and Comfortaa for the rounded display
// face); this module is where they enter. Glyphs are
// rendered as 8-bit coverage, which is deterministic for a given face file.
#pragma once

#include "image.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace forge {

// The faces the tool uses, by role.
enum class Face : std::uint8_t {
    SansBold,            // captions, menu labels, running text
    SansCondensedBold,   // narrow labels
    SerifBold,           // the decorative face
    SansMonoBold,        // digits of equal width
    DisplayBold,         // rounded display face: titles and big numbers
};

// Directory holding the TrueType family directories ("dejavu", "comfortaa");
// QUORBIT_FONT_DIR overrides it.
std::string FontDirectory();

struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int left = 0;     // from the pen to the bitmap's left edge
    int top = 0;      // from the baseline up to the bitmap's top edge
    int advance = 0;  // whole pixels
    std::vector<float> coverage;  // width * height, 0..1
};

struct LineMetrics {
    int ascender = 0;   // baseline below the top of the line
    int descender = 0;  // below the baseline (positive)
};

class Typeface {
public:
    Typeface();
    ~Typeface();
    Typeface(const Typeface&) = delete;
    Typeface& operator=(const Typeface&) = delete;

    // False when a face file is missing or FreeType fails; the error is in Error().
    bool Ok() const;
    const std::string& Error() const;

    // A glyph of the Unicode code point at the pixel size; empty bitmap for a blank.
    GlyphBitmap Glyph(Face face, int pixelSize, std::uint32_t codePoint);
    bool HasGlyph(Face face, std::uint32_t codePoint);
    LineMetrics Metrics(Face face, int pixelSize);
    int Kerning(Face face, int pixelSize, std::uint32_t left, std::uint32_t right);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Decodes UTF-8 into code points (invalid bytes become U+FFFD).
std::u32string DecodeUtf8(std::string_view text);

struct TextStyle {
    Face face = Face::SansBold;
    int size = 32;
    Color top = Hex(0xFFFFFF);      // fill, top of the letters
    Color bottom = Hex(0xFFFFFF);   // fill, bottom of the letters
    Color outline = Hex(0x1B2A6B);  // drawn around the letters; alpha 0 for none
    float outlineWidth = 3;
    Color shadow = Hex(0x0B1540, 0.55f);  // offset copy under everything; alpha 0 for none
    float shadowDrop = 3;
    int tracking = 0;               // extra pixels between letters
};

// The text rendered into its own tight image (outline and shadow included).
Image RenderText(Typeface& typeface, std::string_view utf8, const TextStyle& style);

enum class Align { Left, Centre, Right };

// Draws text so that its rendered box is centred vertically on cy and placed
// horizontally by align at x. If maxWidth is positive the size is reduced
// until the text fits.
void DrawText(Image& image, Typeface& typeface, std::string_view utf8, TextStyle style, float x, float cy,
              Align align = Align::Centre, float maxWidth = 0, float maxHeight = 0);

}  // namespace forge
