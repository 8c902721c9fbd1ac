// Fuzz target for the font description reader: any input is refused or gives
// records that name existing sheets and finite, non-negative placements, and
// writing them back reproduces the bytes that were read.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "graphics/font_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto description = ReadFontDescription(std::span(data, size));
    if (!description) {
        return 0;
    }
    for (const FontGlyphRecord& glyph : description->glyphs) {
        if (glyph.sheet < 0 || glyph.sheet >= description->sheetCount || !std::isfinite(glyph.x) || glyph.x < 0 ||
            !std::isfinite(glyph.width) || glyph.width < 0) {
            std::abort();
        }
    }
    const std::vector<std::uint8_t> written = WriteFontDescription(*description);
    if (written.size() > size || !std::equal(written.begin(), written.end(), data)) {
        std::abort();
    }
    return 0;
}
