// Fuzz target for the "font.description" reader as a font uses it.
//
// Any input must either be rejected or give a description whose every glyph names an existing sheet, and
// which writes back to bytes that read to the same description.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "graphics/font_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<FontDescription> description = ReadFontDescription(std::span(data, size));
    if (!description) {
        return 0;
    }
    for (const FontGlyphRecord& glyph : description->glyphs) {
        if (glyph.sheet < 0 || glyph.sheet >= description->sheetCount) {
            std::abort();
        }
    }
    const std::optional<FontDescription> again = ReadFontDescription(WriteFontDescription(*description));
    if (!again || !(*again == *description)) {
        std::abort();
    }
    return 0;
}
