// The contact sheet: every generated picture as a labelled thumbnail on a
// checkerboard (so transparency shows), for reviewing the content at a glance.
#include "forge.h"

#include <algorithm>
#include <cmath>

namespace forge {

// Lays the collected pictures out row by row in fixed cells, twelve to a row, each centred over a
// checkerboard with its name and size below. Sizes come from the width and height recorded in the
// entry, because the picture held there may already be a reduced copy. The finished sheet is
// returned as an image, and writing it out is left to the caller.
Image ContactSheet(const std::vector<ContentSink::SheetEntry>& pictures, Typeface& typeface)
{
    constexpr int kCellWidth = 176;
    constexpr int kCellHeight = 150;
    constexpr int kThumbWidth = kSheetThumbWidth;
    constexpr int kThumbHeight = kSheetThumbHeight;
    constexpr int kColumns = 12;
    const int count = static_cast<int>(pictures.size());
    // Rounds up, so 13 pictures give (13 + 11) / 12 = 2 rows. With no pictures the sheet still has
    // one empty row rather than a height of zero.
    const int rows = std::max(1, (count + kColumns - 1) / kColumns);
    Image sheet(kColumns * kCellWidth, rows * kCellHeight, Hex(0x2B2F3A));
    TextStyle label;
    label.face = Face::SansCondensedBold;
    label.size = 11;
    label.outline.a = 0;
    label.shadow.a = 0;
    label.top = label.bottom = Hex(0xE8ECF4);
    for (int i = 0; i < count; ++i) {
        const ContentSink::SheetEntry& entry = pictures[static_cast<std::size_t>(i)];
        const Image& picture = entry.picture;
        const int cellX = (i % kColumns) * kCellWidth;
        const int cellY = (i / kColumns) * kCellHeight;
        // The cap of 1 keeps small pictures at their own size instead of enlarging them.
        const float scale = std::min({1.0f, static_cast<float>(kThumbWidth) / static_cast<float>(entry.width),
                                      static_cast<float>(kThumbHeight) / static_cast<float>(entry.height)});
        const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(entry.width) * scale)));
        const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(entry.height) * scale)));
        const int x = cellX + (kCellWidth - w) / 2;
        const int y = cellY + 4 + (kThumbHeight - h) / 2;
        for (int yy = 0; yy < h; ++yy) {
            for (int xx = 0; xx < w; ++xx) {
                const bool dark = ((xx / 8) + (yy / 8)) % 2 == 0;
                sheet.Set(x + xx, y + yy, dark ? Hex(0x8A8F99) : Hex(0xB4B9C2));
            }
        }
        // A copy that already has the thumbnail size is drawn as it is, which spares it a second
        // resampling.
        sheet.Draw(picture.Width() != w || picture.Height() != h ? picture.Scaled(w, h) : picture, x, y);
        std::string name = entry.label;
        const std::size_t slash = name.find_last_of('/');
        // Labels lose their directories, except below "fonts/", where the whole path is kept.
        if (slash != std::string::npos && name.compare(0, 6, "fonts/") != 0) {
            name = name.substr(slash + 1);
        }
        name += " " + std::to_string(entry.width) + "x" + std::to_string(entry.height);
        DrawText(sheet, typeface, name, label, static_cast<float>(cellX + kCellWidth / 2),
                 static_cast<float>(cellY + kCellHeight - 12), Align::Centre, kCellWidth - 4);
    }
    return sheet;
}

}  // namespace forge
