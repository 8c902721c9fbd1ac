// Bitmap font loading, measuring, wrapping and drawing.
#include "graphics/font.h"

#include <cmath>

#include "app/debug_log.h"
#include "graphics/font_file.h"
#include "graphics/texture.h"
#include "platform/file_io.h"
#include "platform/paths.h"

namespace {

// Turns a font directory into per-character sprites and metrics, then uses them to measure, wrap
// and draw text. The constructor fills one table of 256 entries, indexed by the character's byte
// value; the cast to unsigned keeps characters above 127 from giving a negative index. Measuring
// and wrapping read only the metrics, while the drawing methods also need the sprites. The
// centred, right-aligned and shadowed forms only shift the start position and end in DrawText;
// DrawText3D walks the text itself and changes cull and tint state in Graphics.
unsigned char Code(char c) { return static_cast<unsigned char>(c); }

}  // namespace

Font::Font(Graphics* owner, const char* directory) : graphics(owner)
{
    const std::string folder = directory != nullptr ? directory : "";
    const std::string descriptionName = folder + "\\" + kFontDescriptionFileName;
    const std::string path = platform::ResolveRead(descriptionName);
    if (path.empty()) {
        // Leaving here or at the next check keeps every glyph absent and the sheet list empty,
        // which is the state IsEmpty reports.
        gDebugLog.Log("Font: no description %s", descriptionName.c_str());
        return;
    }
    const std::optional<std::vector<std::uint8_t>> bytes = platform::ReadFile(path, platform::ContentKind::Font);
    const std::optional<FontDescription> description =
        bytes ? ReadFontDescription(*bytes) : std::optional<FontDescription>();
    if (!description) {
        gDebugLog.Log("Font: unreadable description %s", descriptionName.c_str());
        return;
    }
    // One entry is pushed per sheet number, so a record's sheet value can index the list directly.
    // The reader has already refused records with a sheet outside this count.
    for (int i = 0; i < description->sheetCount; ++i) {
        const std::string sheetName = folder + "\\" + FontSheetFileName(i);
        sheets.push_back(graphics->LoadTexture(sheetName.c_str(), true));
    }
    for (const FontGlyphRecord& record : description->glyphs) {
        // The character is one byte, so it cannot leave the 256 entries. If a character occurs
        // twice, the later record replaces the earlier sprite and metrics.
        Glyph& glyph = glyphs[record.character];
        // The blank takes only its advance from the record and gets no sprite. Its height does not
        // count towards lineHeight either.
        if (record.character == ' ') {
            spaceWidth = record.advance;
            glyph.present = true;
            continue;
        }
        const int glyphWidth = static_cast<int>(record.width);
        const int glyphHeight = static_cast<int>(record.height);
        // The cut is one pixel larger than the record each way: a 12 x 20 glyph gives a 13 x 21
        // sprite, while lineHeight below uses the plain 20.
        glyph.sprite = std::make_unique<Sprite>(graphics, sheets[static_cast<std::size_t>(record.sheet)],
                                                static_cast<int>(record.x), static_cast<int>(record.y),
                                                glyphWidth + 1, glyphHeight + 1);
        glyph.present = true;
        glyph.advance = record.advance;
        glyph.xOffset = record.xOffset;
        glyph.yOffset = record.yOffset;
        if (glyphHeight > lineHeight) {
            lineHeight = glyphHeight;
        }
    }
}

Font::~Font()
{
    // The sprites are cut from the sheets, so they go before the textures are released.
    for (Glyph& glyph : glyphs) {
        glyph.sprite.reset();
    }
    for (Texture* sheet : sheets) {
        graphics->ReleaseTexture(sheet);
    }
}

int Font::TextWidth(const char* text) const
{
    if (text == nullptr) {
        return 0;
    }
    float total = 0.0f;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == ' ') {
            total += static_cast<float>(spaceWidth);
        } else if (glyphs[Code(*c)].present) {
            total += static_cast<float>(glyphs[Code(*c)].advance) * scale;
        }
    }
    // Adding a half before the cast rounds to nearest: 41.5 becomes 42.
    return static_cast<int>(total + 0.5f);
}

Font::Size Font::Measure(const char* text) const
{
    Size size;
    if (text == nullptr) {
        return size;
    }
    // An empty string still counts as one line and gets the height lineHeight; a null text gives 0
    // x 0.
    int lines = 1;
    float pen = 0.0f;
    float lineWidth = 0.0f;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == '\n') {
            size.width = std::max(size.width, lineWidth);
            pen = 0.0f;
            lineWidth = 0.0f;
            lines++;
        } else if (*c == ' ') {
            pen += static_cast<float>(spaceWidth);
        } else if (glyphs[Code(*c)].present) {
            pen += static_cast<float>(glyphs[Code(*c)].advance) * scale;
            // The line width follows the pen only at a glyph, so trailing blanks drop out. With an
            // advance of 10 and a blank of 5, "A " is 10 wide and " A" is 15.
            lineWidth = pen;
        }
    }
    size.width = std::max(size.width, lineWidth);
    size.height = static_cast<float>(lineHeight * lines);
    return size;
}

std::string Font::WrapText(const char* text, float maximumWidth) const
{
    std::string out = text != nullptr ? text : "";
    auto widthOf = [this](char c) {
        if (c == ' ') {
            return static_cast<float>(spaceWidth);
        }
        return glyphs[Code(c)].present ? static_cast<float>(glyphs[Code(c)].advance) * scale : 0.0f;
    };
    std::size_t lineStart = 0;
    std::size_t i = 0;
    // Everything before lineStart is already broken into lines, and the text from lineStart up to
    // i fits. With every character 10 wide and a limit of 50, "ab cd ef" overflows at the second
    // blank and becomes "ab cd" and "ef".
    while (i < out.size()) {
        if (out[i] == '\n') {
            lineStart = ++i;
            continue;
        }
        float lineWidth = 0.0f;
        for (std::size_t j = lineStart; j <= i; ++j) {
            lineWidth += widthOf(out[j]);
        }
        // The first character of a line always stays on it, so a glyph wider than the limit cannot loop.
        if (lineWidth <= maximumWidth || i == lineStart) {
            ++i;
            continue;
        }
        std::size_t blank = std::string::npos;
        // The decrement sits in the condition, so the body sees i down to lineStart and the
        // unsigned index cannot wrap inside it, even when lineStart is 0.
        for (std::size_t j = i + 1; j-- > lineStart;) {
            if (out[j] == ' ') {
                blank = j;
                break;
            }
        }
        if (blank != std::string::npos) {
            out[blank] = '\n';
            // Scanning resumes right after the blank, so characters already passed are measured
            // again as part of the new line.
            lineStart = i = blank + 1;
        } else {
            // After the insertion the overflowing character sits at i + 1 and opens the next line.
            // With a limit of 30 and characters 10 wide, "abcdef" becomes "abc" and "def".
            out.insert(i, 1, '\n');
            lineStart = i = i + 1;
        }
    }
    return out;
}

void Font::DrawText(const char* text, float x, float y, const Colour& colour)
{
    if (text == nullptr) {
        return;
    }
    // The pen is cut to a whole logical pixel here and after each step, so fractions do not build
    // up along a line.
    float penX = std::trunc(x);
    float penY = y;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == '\n') {
            penX = std::trunc(x);
            penY += static_cast<float>(lineHeight);
            continue;
        }
        if (*c == ' ') {
            penX = std::trunc(penX + static_cast<float>(spaceWidth) * scale);
            continue;
        }
        Glyph& glyph = glyphs[Code(*c)];
        if (!glyph.present || !glyph.sprite) {
            continue;
        }
        if (scale == 1.0f) {
            glyph.sprite->Draw(penX + static_cast<float>(glyph.xOffset), penY + static_cast<float>(glyph.yOffset),
                               colour);
        } else {
            glyph.sprite->DrawInRect(penX + static_cast<float>(glyph.xOffset) * scale,
                                     penY + static_cast<float>(glyph.yOffset) * scale,
                                     static_cast<float>(glyph.sprite->width) * scale,
                                     static_cast<float>(glyph.sprite->height) * scale, colour);
        }
        // With a scale of 0.75 and an advance of 9, a pen at 10 moves to 16.75 and is stored as
        // 16.
        penX = std::trunc(penX + static_cast<float>(glyph.advance) * scale);
    }
}

void Font::DrawTextCentred(const char* text, float x, float y, const Colour& colour)
{
    // The half width is an integer division, so a text 15 wide starts 7 to the left of x.
    DrawText(text, x - static_cast<float>(TextWidth(text) / 2), y, colour);
}

void Font::DrawTextRight(const char* text, float x, float y, const Colour& colour)
{
    DrawText(text, x - static_cast<float>(TextWidth(text)), y, colour);
}

void Font::DrawTextShadowed(const char* text, float x, float y, float dx, float dy, const Colour& colour,
                            const Colour& shadowColour)
{
    // The shadow goes first so that the text covers it where they overlap.
    DrawText(text, x + dx, y + dy, shadowColour);
    DrawText(text, x, y, colour);
}

void Font::DrawTextShadowedCentred(const char* text, float x, float y, float dx, float dy, const Colour& colour,
                                   const Colour& shadowColour)
{
    DrawTextShadowed(text, x - static_cast<float>(TextWidth(text) / 2), y, dx, dy, colour, shadowColour);
}

void Font::DrawTextShadowedRight(const char* text, float x, float y, float dx, float dy, const Colour& colour,
                                 const Colour& shadowColour)
{
    DrawTextShadowed(text, x - static_cast<float>(TextWidth(text)), y, dx, dy, colour, shadowColour);
}

void Font::DrawText3D(const char* text, float x, float y, float z, Vector3 right, Vector3 down, const Vector3& normal,
                      const Colour& colour)
{
    if (text == nullptr) {
        return;
    }
    // Both vectors are copies, so the caller's stay as they are. Only their directions count: at
    // scale 1 a glyph with an advance of 10 covers 10 scene units.
    right.SetLength(1.0f);
    down.SetLength(1.0f);
    // Cull mode 1 means no culling, so the text shows from both sides. It is not remembered, which
    // leaves the stored mode alone until the end.
    graphics->SetCull(1, false);
    graphics->SetTint(colour.r, colour.g, colour.b, colour.a);
    Vector3 origin(x, y, z);
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == ' ') {
            origin += right * (static_cast<float>(spaceWidth) * scale);
            continue;
        }
        Glyph& glyph = glyphs[Code(*c)];
        if (!glyph.present || !glyph.sprite) {
            continue;
        }
        const float w = static_cast<float>(glyph.advance) * scale;
        const float h = static_cast<float>(lineHeight) * scale;
        // The corners run top-left, top-right, bottom-left, bottom-right. Each quad is as wide as
        // the advance and as tall as the line, whatever the glyph's own size, so neighbours touch
        // without a gap.
        const Vector3 quad[4] = {origin, origin + right * w, origin + down * h, origin + right * w + down * h};
        glyph.sprite->DrawQuad(quad, normal, nullptr);
        origin += right * w;
    }
    // SetCull applies the mirror swap itself: counter-clockwise, or clockwise on the device while mirrored.
    graphics->SetCull(3, true);
    graphics->tintOn = false;
}
