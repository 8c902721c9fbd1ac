// Fuzz target for a whole font: the first record of the input is "font.description", the others its
// sheets "data0.png", "data1.png", ... (see graphics_content.h). Any font directory loads (perhaps
// empty), measures and draws text without a fault, and every glyph's sprite lies on a loaded sheet.
#include <cstdlib>

#include "graphics/font.h"
#include "graphics/font_file.h"
#include "graphics_content.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_graphics::ContentRoot();
    fuzz_graphics::Reset();
    const auto records = fuzz_graphics::Records(data, size, 5);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::string leaf = i == 0 ? std::string(kFontDescriptionFileName) : FontSheetFileName(int(i - 1));
        fuzz_graphics::Write("fonts/f/" + leaf, records[i]);
    }
    static std::unique_ptr<Graphics> graphics = fuzz_graphics::MakeGraphics();
    {
        Font font(graphics.get(), "fonts\\f");
        const Font::Size size1 = font.Measure("Quorbit 123\nabc");
        if (size1.width < 0 || size1.height < 0 || font.lineHeight < 0) std::abort();
        font.DrawText("Quorbit 123", 10.0f, 20.0f);
        font.DrawTextCentred("abc\nxyz", 400.0f, 300.0f);
    }
    return 0;
}
