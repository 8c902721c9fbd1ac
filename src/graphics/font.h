// Font: a bitmap font read from a font directory ("font.description" and its "data<i>.png" glyph sheets).
//
// Every glyph is a Sprite cut from a sheet. Text is measured and drawn in logical pixels; a line feed
// starts a new line, a blank moves the pen by spaceWidth, and a character without a glyph is neither drawn
// nor counted. A directory without a readable description gives an empty font that draws nothing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "graphics/graphics.h"
#include "graphics/sprite.h"
#include "math/vector3.h"

class Texture;

class Font {
public:
    struct Glyph {
        bool present = false;
        int advance = 0;
        int xOffset = 0;
        int yOffset = 0;
        std::unique_ptr<Sprite> sprite;
    };

    struct Size {
        float width = 0.0f;
        float height = 0.0f;
    };

    // Reads "<directory>\font.description" and loads its sheets shared.
    Font(Graphics* owner, const char* directory);
    // Releases the sheets; the glyph sprites go with the glyphs.
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Sum of spaceWidth per blank and advance * scale per present glyph, rounded to the nearest integer.
    int TextWidth(const char* text) const;
    // Widest line (blanks alone do not widen a line) and lineHeight * number of lines.
    Size Measure(const char* text) const;
    // The text with line feeds put in so that no line is wider than maximumWidth: the last blank before the
    // overflow becomes a line feed, or, in a line without blanks, a line feed goes before the character that
    // overflows.
    std::string WrapText(const char* text, float maximumWidth) const;

    void DrawText(const char* text, float x, float y, const Colour& colour = Colour(1.0f, 1.0f, 1.0f, 1.0f));
    void DrawTextCentred(const char* text, float x, float y, const Colour& colour = Colour(1.0f, 1.0f, 1.0f, 1.0f));
    void DrawTextRight(const char* text, float x, float y, const Colour& colour = Colour(1.0f, 1.0f, 1.0f, 1.0f));
    // The text at (x + dx, y + dy) in shadowColour, then at (x, y) in colour.
    void DrawTextShadowed(const char* text, float x, float y, float dx, float dy, const Colour& colour,
                          const Colour& shadowColour);
    void DrawTextShadowedCentred(const char* text, float x, float y, float dx, float dy, const Colour& colour,
                                 const Colour& shadowColour);
    void DrawTextShadowedRight(const char* text, float x, float y, float dx, float dy, const Colour& colour,
                               const Colour& shadowColour);
    // The text as glyph quads standing in the 3D scene, from origin along right (one line, glyph offsets
    // unused), tinted by colour, drawn without culling; afterwards the stored cull mode is
    // counter-clockwise (clockwise on the device while mirrored) and the tint is off.
    void DrawText3D(const char* text, float x, float y, float z, Vector3 right, Vector3 down, const Vector3& normal,
                    const Colour& colour);

    bool IsEmpty() const { return sheets.empty(); }

    Graphics* graphics = nullptr;
    std::vector<Texture*> sheets;
    int spaceWidth = 0;
    int lineHeight = 0;
    float scale = 1.0f;
    Glyph glyphs[256];
};
