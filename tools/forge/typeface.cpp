// FreeType glyph rendering and text drawing; see typeface.h.
#include "typeface.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

namespace forge {

// Turns UTF-8 text into coloured images by way of FreeType and draws them onto other images.
// Opened faces and rendered glyphs are kept in the State of a Typeface. An opened face carries one
// current pixel size, shared by its callers, so glyph, metrics and kerning lookups go through
// State::Get, which sets the size first. RenderText decodes the string, lays out pen positions,
// merges the glyphs into one coverage mask and paints shadow, outline and fill from it. DrawText
// repeats that at smaller sizes when the result exceeds its limits.
std::string FontDirectory()
{
    const char* overridden = std::getenv("QUORBIT_FONT_DIR");
    // A variable that is set but empty counts as unset.
    return overridden != nullptr && *overridden != '\0' ? overridden : "/usr/share/fonts/truetype";
}

namespace {

const char* FaceFile(Face face)
{
    switch (face) {
    case Face::SansBold:
        return "dejavu/DejaVuSans-Bold.ttf";
    case Face::SansCondensedBold:
        return "dejavu/DejaVuSansCondensed-Bold.ttf";
    case Face::SerifBold:
        return "dejavu/DejaVuSerif-Bold.ttf";
    case Face::SansMonoBold:
        return "dejavu/DejaVuSansMono-Bold.ttf";
    case Face::DisplayBold:
        return "comfortaa/Comfortaa-Bold.ttf";
    }
    return "dejavu/DejaVuSans-Bold.ttf";
}

}  // namespace

struct Typeface::State {
    FT_Library library = nullptr;
    std::map<Face, FT_Face> faces;
    // Keyed by face, pixel size and code point; entries stay until the Typeface is destroyed, so
    // every size tried while fitting text adds its own glyphs.
    std::map<std::tuple<Face, int, std::uint32_t>, GlyphBitmap> cache;
    std::string error;

    // Opens the face on first use and selects the pixel size on it. A size of 0 leaves the current
    // size alone, which is enough for callers that need no scaled data. A failed open returns null
    // and is not remembered, so the next call tries again, but the error text stays.
    FT_Face Get(Face face, int pixelSize)
    {
        auto found = faces.find(face);
        if (found == faces.end()) {
            FT_Face loaded = nullptr;
            const std::string path = FontDirectory() + "/" + FaceFile(face);
            if (FT_New_Face(library, path.c_str(), 0, &loaded) != 0) {
                error = "cannot open font face " + path;
                return nullptr;
            }
            found = faces.emplace(face, loaded).first;
        }
        if (pixelSize > 0) {
            // A width of 0 tells FreeType to use the same value as the height.
            FT_Set_Pixel_Sizes(found->second, 0, static_cast<FT_UInt>(pixelSize));
        }
        return found->second;
    }
};

Typeface::Typeface() : state_(std::make_unique<State>())
{
    if (FT_Init_FreeType(&state_->library) != 0) {
        state_->error = "FreeType did not start";
        state_->library = nullptr;
        return;
    }
    // Opening the faces up front makes a missing file show in Ok() right after construction; the
    // loop stops at the first failure, so the error names that face.
    for (Face face : {Face::SansBold, Face::SansCondensedBold, Face::SerifBold, Face::SansMonoBold, Face::DisplayBold}) {
        if (state_->Get(face, 0) == nullptr) {
            return;
        }
    }
}

Typeface::~Typeface()
{
    // Faces go before the library, because FT_Done_FreeType also destroys the faces still open and
    // their handles would then dangle.
    for (auto& [face, handle] : state_->faces) {
        FT_Done_Face(handle);
    }
    if (state_->library != nullptr) {
        FT_Done_FreeType(state_->library);
    }
}

// The error is never cleared, so a face that fails to open at any time keeps this false from then
// on.
bool Typeface::Ok() const { return state_->library != nullptr && state_->error.empty(); }

const std::string& Typeface::Error() const { return state_->error; }

GlyphBitmap Typeface::Glyph(Face face, int pixelSize, std::uint32_t codePoint)
{
    const auto key = std::make_tuple(face, pixelSize, codePoint);
    if (auto cached = state_->cache.find(key); cached != state_->cache.end()) {
        return cached->second;
    }
    GlyphBitmap glyph;
    FT_Face handle = state_->Get(face, pixelSize);
    // The rendered bitmap lives in the face's single glyph slot, which the next load overwrites,
    // so its pixels are copied out here.
    if (handle != nullptr && FT_Load_Char(handle, codePoint, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) == 0) {
        const FT_GlyphSlot slot = handle->glyph;
        glyph.width = static_cast<int>(slot->bitmap.width);
        glyph.height = static_cast<int>(slot->bitmap.rows);
        glyph.left = slot->bitmap_left;
        glyph.top = slot->bitmap_top;
        // Advances are in 1/64 pixel; adding 32 rounds to the nearest pixel, so 672 (10.5 pixels)
        // gives 11 and 671 gives 10.
        glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        glyph.coverage.resize(static_cast<std::size_t>(glyph.width * glyph.height));
        for (int y = 0; y < glyph.height; ++y) {
            for (int x = 0; x < glyph.width; ++x) {
                // FreeType's rows are pitch bytes apart, which can differ from the width; the copy
                // is packed tightly.
                glyph.coverage[static_cast<std::size_t>(y * glyph.width + x)] =
                    static_cast<float>(slot->bitmap.buffer[y * slot->bitmap.pitch + x]) / 255.0f;
            }
        }
    }
    // A glyph that failed to load is cached as well, as an empty bitmap with no advance.
    state_->cache.emplace(key, glyph);
    return glyph;
}

bool Typeface::HasGlyph(Face face, std::uint32_t codePoint)
{
    FT_Face handle = state_->Get(face, 0);
    return handle != nullptr && FT_Get_Char_Index(handle, codePoint) != 0;
}

LineMetrics Typeface::Metrics(Face face, int pixelSize)
{
    LineMetrics metrics;
    FT_Face handle = state_->Get(face, pixelSize);
    if (handle != nullptr) {
        // Both values round up to whole pixels so the line box is not cut short. FreeType gives
        // the descender as negative: -481 becomes 481 + 63 = 544, and 544 >> 6 is 8.
        metrics.ascender = static_cast<int>((handle->size->metrics.ascender + 63) >> 6);
        metrics.descender = static_cast<int>((-handle->size->metrics.descender + 63) >> 6);
    }
    return metrics;
}

int Typeface::Kerning(Face face, int pixelSize, std::uint32_t left, std::uint32_t right)
{
    FT_Face handle = state_->Get(face, pixelSize);
    if (handle == nullptr || !FT_HAS_KERNING(handle)) {
        return 0;
    }
    FT_Vector delta{};
    FT_Get_Kerning(handle, FT_Get_Char_Index(handle, left), FT_Get_Char_Index(handle, right), FT_KERNING_DEFAULT,
                   &delta);
    return static_cast<int>(delta.x >> 6);
}

std::u32string DecodeUtf8(std::string_view text)
{
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte's top bits give the number of continuation bytes; -1 marks a byte that
        // cannot start a sequence, such as a stray continuation byte.
        const int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Keeps the payload bits of the lead byte: 5, 4 or 3 for one, two or three continuation
        // bytes. E2 82 AC starts with 2, becomes 0x82 and ends as 0x20AC.
        std::uint32_t code = extra == 0 ? c : (c & (0x3F >> extra));
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            if (i + static_cast<std::size_t>(k) >= text.size()) {
                valid = false;
                break;
            }
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next >> 6) != 2) {
                valid = false;
                break;
            }
            code = (code << 6) | (next & 0x3F);
        }
        if (!valid) {
            out.push_back(0xFFFD);
            // Only the lead byte is skipped, so decoding resumes at the next byte: E2 82 followed
            // by A yields two U+FFFD and then A.
            ++i;
            continue;
        }
        out.push_back(code);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

Image RenderText(Typeface& typeface, std::string_view utf8, const TextStyle& style)
{
    const std::u32string text = DecodeUtf8(utf8);
    const LineMetrics metrics = typeface.Metrics(style.face, style.size);
    // Lay out the pen positions first to know the mask size.
    struct Placed {
        GlyphBitmap glyph;
        int x;
    };
    std::vector<Placed> placed;
    int pen = 0;
    int minX = 0;
    int maxX = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i > 0) {
            pen += typeface.Kerning(style.face, style.size, text[i - 1], text[i]) + style.tracking;
        }
        GlyphBitmap glyph = typeface.Glyph(style.face, style.size, text[i]);
        // A glyph may reach left of the pen origin, so minX can go negative; it is subtracted
        // again when the glyphs are placed.
        minX = std::min(minX, pen + glyph.left);
        // Counting the advance as well as the ink keeps the width of trailing spaces.
        maxX = std::max(maxX, std::max(pen + glyph.left + glyph.width, pen + glyph.advance));
        placed.push_back({glyph, pen});
        pen += glyph.advance;
    }
    // Margin on all sides for the outline and the shadow; the default style gives 3 + 1 + 3 = 7
    // pixels.
    const int pad = static_cast<int>(std::ceil(style.outlineWidth + 1 + (style.shadow.a > 0 ? style.shadowDrop : 0)));
    Mask mask;
    mask.width = maxX - minX + 2 * pad;
    mask.height = metrics.ascender + metrics.descender + 2 * pad;
    mask.value.assign(static_cast<std::size_t>(mask.width * mask.height), 0.0f);
    for (const Placed& p : placed) {
        const int gx = p.x + p.glyph.left - minX + pad;
        // The baseline lies pad + ascender rows down, and top is measured upwards from it.
        const int gy = metrics.ascender - p.glyph.top + pad;
        for (int y = 0; y < p.glyph.height; ++y) {
            for (int x = 0; x < p.glyph.width; ++x) {
                const int mx = gx + x;
                const int my = gy + y;
                if (mx >= 0 && my >= 0 && mx < mask.width && my < mask.height) {
                    float& v = mask.value[static_cast<std::size_t>(my * mask.width + mx)];
                    // Overlapping glyphs take the larger coverage, so it never exceeds 1 as a sum
                    // could.
                    v = std::max(v, p.glyph.coverage[static_cast<std::size_t>(y * p.glyph.width + x)]);
                }
            }
        }
    }
    // Crop to the ink so that captions centre on their letters, not on the line box.
    int inkTop = mask.height;
    int inkBottom = -1;
    for (int y = 0; y < mask.height; ++y) {
        for (int x = 0; x < mask.width; ++x) {
            if (mask.value[static_cast<std::size_t>(y * mask.width + x)] > 0) {
                inkTop = std::min(inkTop, y);
                inkBottom = std::max(inkBottom, y);
                break;
            }
        }
    }
    // Without ink, as for blank text, the full line box is kept. Otherwise the margin stays around
    // the ink rows: ink in rows 10 to 29 with a pad of 7 keeps rows 3 to 36.
    if (inkBottom >= inkTop) {
        const int from = std::max(0, inkTop - pad);
        const int to = std::min(mask.height, inkBottom + 1 + pad);
        Mask cropped;
        cropped.width = mask.width;
        cropped.height = to - from;
        cropped.value.assign(mask.value.begin() + static_cast<std::ptrdiff_t>(from * mask.width),
                             mask.value.begin() + static_cast<std::ptrdiff_t>(to * mask.width));
        mask = std::move(cropped);
    }
    Image out(mask.width, mask.height);
    const bool outlined = style.outline.a > 0 && style.outlineWidth > 0;
    const Mask outline = outlined ? Dilate(mask, style.outlineWidth) : mask;
    // Painted back to front: shadow, outline, then letters. The shadow copies the outlined shape
    // when there is an outline, and shifts sideways by half its drop.
    if (style.shadow.a > 0) {
        const int drop = static_cast<int>(std::lround(style.shadowDrop));
        DrawMask(out, outline, drop / 2, drop, Solid(style.shadow));
    }
    if (outlined) {
        DrawMask(out, outline, 0, 0, Solid(style.outline));
    }
    // The gradient spans the rows inside the margin, so its end colours fall on the letters rather
    // than on the padding.
    const float top = static_cast<float>(pad);
    const float bottom = static_cast<float>(mask.height - pad);
    DrawMask(out, mask, 0, 0, Vertical(style.top, style.bottom, top, bottom));
    return out;
}

void DrawText(Image& image, Typeface& typeface, std::string_view utf8, TextStyle style, float x, float cy,
              Align align, float maxWidth, float maxHeight)
{
    Image text = RenderText(typeface, utf8, style);
    // A limit of zero or less means no limit in that direction.
    auto tooBig = [&](const Image& rendered) {
        return (maxWidth > 0 && static_cast<float>(rendered.Width()) > maxWidth) ||
               (maxHeight > 0 && static_cast<float>(rendered.Height()) > maxHeight);
    };
    if (tooBig(text)) {
        // Jump close to the fitting size first, then step down; outlines shrink with the letters.
        float factor = 1.0f;
        if (maxWidth > 0) {
            factor = std::min(factor, maxWidth / static_cast<float>(text.Width()));
        }
        if (maxHeight > 0) {
            factor = std::min(factor, maxHeight / static_cast<float>(text.Height()));
        }
        const int original = style.size;
        const float outline = style.outlineWidth;
        const float drop = style.shadowDrop;
        // The extra 1 is taken back by the first pass of the loop: size 40 at 300 pixels wide with
        // a limit of 200 gives 27 here, so 26 is tried first.
        style.size = std::max(6, static_cast<int>(static_cast<float>(style.size) * factor) + 1);
        do {
            style.size -= 1;
            // Scaled from the original values each time, so repeated steps do not compound: at 26
            // of 40, an outline of 3 becomes 1.95.
            const float scale = static_cast<float>(style.size) / static_cast<float>(original);
            style.outlineWidth = std::max(1.0f, outline * scale);
            style.shadowDrop = std::max(1.0f, drop * scale);
            text = RenderText(typeface, utf8, style);
        } while (style.size > 6 && tooBig(text));
    }
    // Alignment applies to the whole rendered box including its margin, so left-aligned letters
    // begin somewhat to the right of x.
    float left = x;
    if (align == Align::Centre) {
        left = x - static_cast<float>(text.Width()) / 2;
    } else if (align == Align::Right) {
        left = x - static_cast<float>(text.Width());
    }
    image.Draw(text, static_cast<int>(std::lround(left)), static_cast<int>(std::lround(cy - static_cast<float>(text.Height()) / 2)));
}

}  // namespace forge
