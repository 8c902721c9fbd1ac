// Sprites and fonts on the recording device: corner positions, texture coordinates, colours and the
// measuring, wrapping and drawing rules of bitmap text; bad font descriptions.
#include <gtest/gtest.h>

#include "graphics/font.h"
#include "graphics/font_file.h"
#include "graphics/graphics_fixture.h"
#include "graphics/sprite.h"
#include "graphics/texture.h"

namespace {

// Tests write their images and descriptions first and then construct the Sprite or Font, which
// loads them and draws through the recorder. Expected positions are worked out by hand from the
// glyph numbers in TestDescription.
class FontSpriteTest : public GraphicsFixture {
protected:
    // A font "fonts\test" with one 256 x 256 sheet: 'a' (advance 10), 'b' (advance 12), a blank of 5 and
    // 'W' (advance 20). Each glyph's height differs so lineHeight shows the largest (14).
    FontDescription TestDescription()
    {
        // The values run character, sheet, x, y, width, height, advance, xOffset, yOffset. Only
        // 'a' has offsets, (1, 2), which show up in many of the expected positions below.
        FontDescription d;
        d.sheetCount = 1;
        d.glyphs.push_back({'a', 0, 10.0f, 20.0f, 8.0f, 12.0f, 10, 1, 2});
        d.glyphs.push_back({'b', 0, 30.0f, 20.0f, 9.0f, 14.0f, 12, 0, 0});
        d.glyphs.push_back({' ', 0, 0.0f, 0.0f, 0.0f, 0.0f, 5, 0, 0});
        d.glyphs.push_back({'W', 0, 50.0f, 20.0f, 18.0f, 10.0f, 20, 0, 0});
        return d;
    }

    // Takes raw bytes so that damaged descriptions can be written as well. The number of sheet
    // images is given separately and is not read from the description, so callers must keep the
    // two in step.
    void WriteFont(const std::string& folder, const std::vector<std::uint8_t>& description, int sheets = 1)
    {
        WriteBytes(folder + "/font.description", description);
        for (int i = 0; i < sheets; ++i) {
            WriteImage(folder + "/data" + std::to_string(i) + ".png", 256, 256);
        }
    }
};

TEST_F(FontSpriteTest, SpriteFromFileCoversItsImage)
{
    WriteImage("textures/logo.png", 64, 32, 255, 255, 255, 255, false);
    Graphics& g = MakeGraphics();
    {
        // The inner block destroys the sprite before the texture table is checked for being empty.
        Sprite sprite(&g, "logo.png");
        EXPECT_EQ(sprite.width, 64);
        EXPECT_EQ(sprite.height, 32);
        sprite.Draw(100, 50, Colour(1, 1, 1, 1));
        ASSERT_EQ(recorder->draws.size(), 1u);
        const RecordedDraw& d = recorder->draws[0];
        ASSERT_EQ(d.screen.size(), 4u);
        // top-left, top-right, bottom-left, bottom-right, landing on whole pixels
        EXPECT_EQ(d.screen[0].x, 100.0f);
        EXPECT_EQ(d.screen[0].y, 50.0f);
        // Right edge 100 + 64 and, below, bottom edge 50 + 32: the image is drawn at its own size.
        EXPECT_EQ(d.screen[1].x, 164.0f);
        EXPECT_EQ(d.screen[2].y, 82.0f);
        EXPECT_EQ(d.screen[3].u, 1.0f);
        EXPECT_EQ(d.screen[3].v, 1.0f);
        EXPECT_EQ(d.screen[0].u, 0.0f);
        EXPECT_FALSE(d.state.alphaBlend);
        EXPECT_FALSE(d.state.depthTest);
        EXPECT_EQ(g.Textures().size(), 1u);
    }
    EXPECT_TRUE(g.Textures().empty());  // the sprite released its texture
}

TEST_F(FontSpriteTest, SpriteColourAlphaBlendsAndRotates)
{
    WriteImage("textures/dot.png", 10, 20, 255, 255, 255, 255, false);
    Graphics& g = MakeGraphics();
    Sprite sprite(&g, "dot.png");
    sprite.Draw(0, 0, Colour(1, 1, 1, 0.5f));
    EXPECT_TRUE(recorder->draws.back().state.alphaBlend);
    // 0.5 x 255 = 127.5 is cut to 127, hence 7F in the alpha byte.
    EXPECT_EQ(recorder->draws.back().screen[0].diffuse, 0x7FFFFFFFu);
    sprite.DrawRotated(100.0f, 100.0f, 90.0f, 2.0f, Colour(1, 1, 1, 1));
    // This refers to an element of draws and must not be used after the next draw call, which may
    // move the vector's storage.
    const RecordedDraw& turned = recorder->draws.back();
    EXPECT_FALSE(turned.state.alphaBlend);
    // The top-left corner (-5, -10) turned by 90 degrees and doubled: (20, -10) from the centre.
    EXPECT_NEAR(turned.screen[0].x, 120.0f, 1e-3f);
    // With y pointing down, the turn takes (x, y) to (-y, x): (-5, -10) becomes (10, -5), doubled
    // (20, -10), and around the centre (100, 100) that is (120, 90).
    EXPECT_NEAR(turned.screen[0].y, 90.0f, 1e-3f);
    // The 10 x 20 image is stretched to the rectangle given: right edge 5 + 30, bottom edge 6 +
    // 40.
    sprite.DrawInRect(5, 6, 30, 40, Colour(1, 1, 1, 1));
    EXPECT_EQ(recorder->draws.back().screen[3].x, 35.0f);
    EXPECT_EQ(recorder->draws.back().screen[3].y, 46.0f);
}

TEST_F(FontSpriteTest, BillboardsFaceTheCamera)
{
    WriteImage("textures/sign.png", 4, 2, 255, 255, 255, 255, false);
    Graphics& g = MakeGraphics();
    Sprite sprite(&g, "sign.png");
    struct Case {
        const char* what;
        Vector3 eye;
        Vector3 topLeft, bottomRight;
    };
    // A 4 x 2 image at scale 1 reaches 2 to each side and 1 up and down. Seen along +x in a
    // left-handed system, right is -z, so the left corner lies at z = +2.
    const Case cases[] = {
        {"looking along +z", Vector3(0, 0, -10), Vector3(-2, 1, 0), Vector3(2, -1, 0)},
        {"looking along +x", Vector3(-10, 0, 0), Vector3(0, 1, 2), Vector3(0, -1, -2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g.SetView(MatrixLookAtLH(c.eye, Vector3(0, 0, 0), Vector3(0, 1, 0)));
        // A world transform other than identity is set on purpose: if DrawBillboard kept it, every
        // corner would be off by 5.
        Matrix4 moved = MatrixTranslation(5, 5, 5);
        g.SetWorldTransform(&moved);
        recorder->draws.clear();
        sprite.DrawBillboard(0, 0, 0, 1.0f);
        ASSERT_EQ(recorder->draws.size(), 1u);
        const RecordedDraw& d = recorder->draws[0];
        ASSERT_EQ(d.world.size(), 4u);
        EXPECT_NEAR(d.world[0].x, c.topLeft.x, 1e-5f);
        EXPECT_NEAR(d.world[0].y, c.topLeft.y, 1e-5f);
        EXPECT_NEAR(d.world[0].z, c.topLeft.z, 1e-5f);
        EXPECT_NEAR(d.world[3].x, c.bottomRight.x, 1e-5f);
        EXPECT_NEAR(d.world[3].z, c.bottomRight.z, 1e-5f);
        // The normal's z is -1 for both eyes; the corners turn with the camera, this component
        // does not.
        EXPECT_EQ(d.world[0].nz, -1.0f);
        EXPECT_EQ(d.world[3].u, 1.0f);
        EXPECT_TRUE(d.state.lighting);  // drawn in 3D mode
        EXPECT_EQ(g.world, Matrix4());  // with the identity world transform
    }
}

TEST_F(FontSpriteTest, GlyphSpritesUseTheirSheetRectangle)
{
    WriteFont("fonts/test", WriteFontDescription(TestDescription()));
    Graphics& g = MakeGraphics();
    Font font(&g, "fonts\\test");
    ASSERT_FALSE(font.IsEmpty());
    const Sprite& a = *font.glyphs['a'].sprite;
    EXPECT_EQ(a.width, 9);  // drawn one pixel wider than recorded
    EXPECT_EQ(a.height, 13);
    // Texture coordinates keep to the recorded rectangle, although the sprite is one pixel larger:
    // u runs from 10 to 10 + 8 and v from 20 to 20 + 12, over 256.
    EXPECT_FLOAT_EQ(a.corners[0].u, 10.0f / 256.0f);
    EXPECT_FLOAT_EQ(a.corners[1].u, 18.0f / 256.0f);
    EXPECT_FLOAT_EQ(a.corners[0].v, 20.0f / 256.0f);
    EXPECT_FLOAT_EQ(a.corners[2].v, 32.0f / 256.0f);
    EXPECT_EQ(font.spaceWidth, 5);
    // A blank counts as present but has no sprite, so code walking the glyphs must check the
    // pointer before drawing.
    EXPECT_TRUE(font.glyphs[' '].present);
    EXPECT_EQ(font.glyphs[' '].sprite, nullptr);
    // Taken from the recorded height of 'b', not from its drawn height of 15.
    EXPECT_EQ(font.lineHeight, 14);
    EXPECT_FALSE(font.glyphs['z'].present);
}

TEST_F(FontSpriteTest, WidthsAndMeasures)
{
    WriteFont("fonts/test", WriteFontDescription(TestDescription()));
    Graphics& g = MakeGraphics();
    Font font(&g, "fonts\\test");
    // TextWidth runs on over line feeds and counts trailing blanks: "ab\nWWa" is 22 + 50 = 72.
    // Measure takes the widest line, 50, and one lineHeight per line, 2 x 14 = 28; empty text
    // still has the height of one line.
    struct Case {
        const char* text;
        float scale;
        int width;
        float measuredWidth, measuredHeight;
    };
    // The scale applies to glyph advances but not to the blank, which stays 5 at scale 0.25, nor
    // to the height, which stays 14 at 1.5.
    const Case cases[] = {
        {"ab", 1.0f, 22, 22.0f, 14.0f},
        {"a b", 1.0f, 27, 27.0f, 14.0f},
        {"azb", 1.0f, 22, 22.0f, 14.0f},           // no glyph for 'z': neither drawn nor counted
        {"ab  ", 1.0f, 32, 22.0f, 14.0f},          // trailing blanks do not widen the measured line
        {"ab\nWWa", 1.0f, 72, 50.0f, 28.0f},       // two lines: the longer counts
        {"ab", 1.5f, 33, 33.0f, 14.0f},
        {"a a", 0.25f, 10, 10.0f, 14.0f},          // 2.5 + 5 + 2.5 rounds to 10
        {"", 1.0f, 0, 0.0f, 14.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // scale is a field that stays set on the font, so each case has to assign it again.
        font.scale = c.scale;
        EXPECT_EQ(font.TextWidth(c.text), c.width);
        const Font::Size size = font.Measure(c.text);
        EXPECT_FLOAT_EQ(size.width, c.measuredWidth);
        EXPECT_FLOAT_EQ(size.height, c.measuredHeight);
    }
}

TEST_F(FontSpriteTest, WrapBreaksAtTheLastBlankOrBeforeTheOverflow)
{
    WriteFont("fonts/test", WriteFontDescription(TestDescription()));
    Graphics& g = MakeGraphics();
    Font font(&g, "fonts\\test");
    struct Case {
        const char* text;
        float width;
        const char* wrapped;
    };
    // A break at a blank replaces the blank with the line feed. At limit 35 three 'a' take 30 and
    // a fourth would make 40, so the feed goes before it. An existing line feed restarts the
    // count: in the second line of "ab\nab ab", 49 exceeds 40.
    const Case cases[] = {
        {"ab ab ab", 60.0f, "ab ab\nab"},      // "ab ab ab" is 76 wide; "ab ab" is 49
        {"ab ab ab", 30.0f, "ab\nab\nab"},
        {"aaaaaa", 35.0f, "aaa\naaa"},         // no blank: the line feed goes before the overflowing glyph
        {"aaaaaaa", 35.0f, "aaa\naaa\na"},
        {"ab\nab ab", 40.0f, "ab\nab\nab"},
        {"W", 5.0f, "W"},                      // a glyph wider than the limit stays on its line
        {"ab ab", 100.0f, "ab ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(font.WrapText(c.text, c.width), c.wrapped);
    }
}

TEST_F(FontSpriteTest, DrawTextPlacesGlyphsByPenAndOffsets)
{
    WriteFont("fonts/test", WriteFontDescription(TestDescription()));
    Graphics& g = MakeGraphics();
    Font font(&g, "fonts\\test");
    // Three draws for five characters: the blank and the line feed move the pen without drawing
    // anything.
    font.DrawText("a b\nb", 100.5f, 200.0f, Colour(1, 0, 0, 1));
    ASSERT_EQ(recorder->draws.size(), 3u);
    // 'a' at the truncated pen plus its offsets (1, 2); 'b' after 10 + 5; the second line at x again
    EXPECT_EQ(recorder->draws[0].screen[0].x, 101.0f);
    EXPECT_EQ(recorder->draws[0].screen[0].y, 202.0f);
    // The left edge at 101 plus the drawn width of 9.
    EXPECT_EQ(recorder->draws[0].screen[3].x, 110.0f);
    EXPECT_EQ(recorder->draws[1].screen[0].x, 115.0f);
    EXPECT_EQ(recorder->draws[2].screen[0].x, 100.0f);
    // One lineHeight further down, 200 + 14; 'b' has no offsets to add.
    EXPECT_EQ(recorder->draws[2].screen[0].y, 214.0f);
    EXPECT_EQ(recorder->draws[0].screen[0].diffuse, 0xFFFF0000u);

    recorder->draws.clear();
    font.DrawTextCentred("ab", 100.0f, 0.0f);  // width 22: starts at 89
    // The start at 89 plus the xOffset of 'a', 1.
    EXPECT_EQ(recorder->draws[0].screen[0].x, 90.0f);
    recorder->draws.clear();
    font.DrawTextRight("ab", 100.0f, 0.0f);
    // The text ends at 100, so it starts at 100 - 22 = 78; the offset of 'a' makes it 79.
    EXPECT_EQ(recorder->draws[0].screen[0].x, 79.0f);
    recorder->draws.clear();
    // The shadow must be drawn first so that the text covers it. It sits at 10 + 2 + 1 = 13 and 10
    // + 3 + 2 = 15: position, shadow distance, glyph offset.
    font.DrawTextShadowed("a", 10.0f, 10.0f, 2.0f, 3.0f, Colour(1, 1, 1, 1), Colour(0, 0, 0, 0.5f));
    ASSERT_EQ(recorder->draws.size(), 2u);
    EXPECT_EQ(recorder->draws[0].screen[0].x, 13.0f);
    EXPECT_EQ(recorder->draws[0].screen[0].y, 15.0f);
    EXPECT_EQ(recorder->draws[0].screen[0].diffuse, 0x7F000000u);
    EXPECT_TRUE(recorder->draws[0].state.alphaBlend);
    EXPECT_EQ(recorder->draws[1].screen[0].diffuse, 0xFFFFFFFFu);

    recorder->draws.clear();
    font.scale = 2.0f;
    font.DrawText("ab", 0.0f, 0.0f);
    EXPECT_EQ(recorder->draws[0].screen[0].x, 2.0f);   // offset 1 x scale
    EXPECT_EQ(recorder->draws[0].screen[1].x, 20.0f);  // 9 wide x scale
    EXPECT_EQ(recorder->draws[1].screen[0].x, 20.0f);  // pen moved by 10 x scale
}

TEST_F(FontSpriteTest, DrawText3DStandsGlyphsAlongTheRightVector)
{
    WriteFont("fonts/test", WriteFontDescription(TestDescription()));
    Graphics& g = MakeGraphics();
    Font font(&g, "fonts\\test");
    // Mirroring is turned on so that the cull state found after the text shows whether the
    // mirrored setting came back.
    g.SetMirror(true);
    // The right and down vectors have lengths 2 and 3, yet the corners lie 10 and 14 away from the
    // origin: only their directions count. The quad spans the advance by the lineHeight, not the
    // glyph's own size.
    font.DrawText3D("a b", 0, 50, 0, Vector3(2, 0, 0), Vector3(0, -3, 0), Vector3(0, 0, -1), Colour(1, 0, 0, 0.5f));
    ASSERT_EQ(recorder->draws.size(), 2u);
    const RecordedDraw& a = recorder->draws[0];
    EXPECT_EQ(a.state.cull, platform::CullMode::None);
    EXPECT_EQ(a.state.vertexFormat, platform::VertexFormat::PositionNormalTex);
    ASSERT_EQ(a.world.size(), 4u);
    EXPECT_FLOAT_EQ(a.world[1].x, 10.0f);   // origin + right x advance
    EXPECT_FLOAT_EQ(a.world[2].y, 36.0f);   // origin + down x lineHeight
    EXPECT_FLOAT_EQ(a.world[0].nz, -1.0f);
    EXPECT_FLOAT_EQ(a.material.diffuse.g, 0.0f);  // tinted by the colour
    EXPECT_FLOAT_EQ(a.material.diffuse.a, 0.5f);
    // The advance of 'a', 10, plus the blank, 5; the blank itself makes no draw.
    EXPECT_FLOAT_EQ(recorder->draws[1].world[0].x, 15.0f);  // after the blank
    // Culling is off during the text, so its state must be put back afterwards: the device has the
    // flipped direction, while cullMode keeps the unmirrored value.
    EXPECT_EQ(recorder->State().cull, platform::CullMode::Clockwise);  // counter-clockwise, mirrored
    EXPECT_EQ(g.cullMode, 3);
    EXPECT_FALSE(g.tintOn);
}

TEST_F(FontSpriteTest, BadDescriptionsGiveAnEmptyFont)
{
    const std::vector<std::uint8_t> good = WriteFontDescription(TestDescription());
    // Overwrites the two header counts, low byte first, and leaves the records as they were, so
    // the counts no longer agree with the data.
    auto withCounts = [&](std::int32_t sheets, std::int32_t glyphs) {
        std::vector<std::uint8_t> bytes = good;
        for (int i = 0; i < 4; ++i) {
            bytes[i] = static_cast<std::uint8_t>(sheets >> (8 * i));
            bytes[4 + i] = static_cast<std::uint8_t>(glyphs >> (8 * i));
        }
        return bytes;
    };
    // The description declares one sheet, so both 3 and -1 lie outside its range.
    FontDescription badSheet = TestDescription();
    badSheet.glyphs[1].sheet = 3;
    FontDescription negativeSheet = TestDescription();
    negativeSheet.glyphs[0].sheet = -1;
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        // Separates a missing file from an empty one, as bytes is empty in both cases.
        bool write;
    } cases[] = {
        {"no description file", {}, false},
        {"zero bytes", {}, true},
        {"header cut short", std::vector<std::uint8_t>(good.begin(), good.begin() + 6), true},
        {"glyph count beyond the file", withCounts(1, 5), true},
        {"huge glyph count", withCounts(1, 0x7FFFFFFF), true},
        {"negative glyph count", withCounts(1, -1), true},
        {"huge sheet count", withCounts(0x40000000, 4), true},
        {"record cut short", std::vector<std::uint8_t>(good.begin(), good.end() - 1), true},
        {"sheet index beyond the sheets", WriteFontDescription(badSheet), true},
        {"negative sheet index", WriteFontDescription(negativeSheet), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes what the previous round wrote, so that no case can load an earlier font.
        std::filesystem::remove_all(dir.Path() / "content");
        if (c.write) {
            WriteFont("fonts/bad", c.bytes);
        }
        Graphics& g = MakeGraphics();
        Font font(&g, "fonts\\bad");
        EXPECT_TRUE(font.IsEmpty());
        // An empty font stays usable: measuring gives 0 and drawing does nothing, so callers need
        // no check of their own.
        EXPECT_EQ(font.TextWidth("ab"), 0);
        font.DrawText("ab", 0, 0);
        EXPECT_TRUE(recorder->draws.empty());
        // A refused description must not leave sheet textures loaded either.
        EXPECT_TRUE(g.Textures().empty());
    }
}

TEST_F(FontSpriteTest, FontReleasesItsSheets)
{
    FontDescription d = TestDescription();
    d.sheetCount = 2;
    // Moves 'b' to the second sheet, so its sprite has to use sheets[1] and not simply the first.
    d.glyphs[1].sheet = 1;
    WriteFont("fonts/two", WriteFontDescription(d), 2);
    Graphics& g = MakeGraphics();
    {
        Font font(&g, "fonts\\two");
        ASSERT_EQ(font.sheets.size(), 2u);
        EXPECT_EQ(font.glyphs['b'].sprite->GetTexture(), font.sheets[1]);
        // The name in capitals leads to the same textures, so loading the font twice does not load
        // its sheets twice.
        Font again(&g, "FONTS\\TWO");
        EXPECT_EQ(again.sheets[0], font.sheets[0]);  // sheets are shared
        // One reference per Font. The sprites of 'a' and 'W' use this sheet as well but add
        // nothing to the count.
        EXPECT_EQ(font.sheets[0]->refCount, 2);
    }
    // Both fonts end with the block; the sheets go when the second of them gives up its reference.
    EXPECT_TRUE(g.Textures().empty());
}

}  // namespace
