// Textures: sharing by name, the directory search, file-built mip chains, alpha, and failed loads.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "graphics/graphics_fixture.h"
#include "graphics/result_name.h"
#include "graphics/texture.h"

namespace {

using TextureTest = GraphicsFixture;

// The second argument of LoadTexture chooses sharing. With true, a name already loaded in any
// letter case returns the same object and raises its count. With false, the call makes a separate
// texture with a count of its own, even though a shared one of that name exists, so Textures()
// holds two entries here.
TEST_F(TextureTest, SharedLoadsCountReferencesAndIgnoreCase)
{
    WriteImage("textures/ball.png", 4, 4);
    Graphics& g = MakeGraphics();
    Texture* first = g.LoadTexture("ball.png", true);
    Texture* second = g.LoadTexture("BALL.PNG", true);
    ASSERT_EQ(first, second);
    EXPECT_EQ(first->refCount, 2);
    Texture* privateCopy = g.LoadTexture("ball.png", false);
    EXPECT_NE(privateCopy, first);
    EXPECT_EQ(privateCopy->refCount, 1);
    EXPECT_EQ(g.Textures().size(), 2u);

    // ReleaseTexture returns the pointer while users remain and null once the last one is gone.
    // The count of first goes 2, 1, gone, and the test does not read first after the null.
    EXPECT_EQ(g.ReleaseTexture(first), first);  // one user left
    EXPECT_EQ(first->refCount, 1);
    EXPECT_EQ(g.ReleaseTexture(first), nullptr);
    EXPECT_EQ(g.Textures().size(), 1u);
    EXPECT_EQ(g.ReleaseTexture(privateCopy), nullptr);
    EXPECT_TRUE(g.Textures().empty());
}

// The size of the image tells which directory won.
TEST_F(TextureTest, DirectorySearchOrder)
{
    struct Case {
        const char* what;
        bool inOption, inTextures, inRoot;
        const char* option;
        // 0 stands for a load that must fail, and the loop then also expects no d3dTexture.
        int expectedWidth;
    };
    const Case cases[] = {
        {"option directory wins over textures", true, true, true, "HiRes", 8},
        {"textures wins over the working directory", false, true, true, "HiRes", 4},
        {"working directory last", false, false, true, "HiRes", 2},
        {"without option text, textures first", true, true, true, "", 4},
        {"option directory matched without regard to case", true, false, false, "hires", 8},
        {"nowhere: fails", false, false, false, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Pictures left by the previous case would still be found. The last case above all needs
        // every directory to be without one.
        std::filesystem::remove_all(dir.Path() / "content");
        if (c.inOption) WriteImage("HiRes/pic.png", 8, 8);
        if (c.inTextures) WriteImage("Textures/pic.png", 4, 4);
        if (c.inRoot) WriteImage("pic.png", 2, 2);
        Graphics& g = MakeGraphics();
        // The option text names the directory to search first, so it has to be set before the
        // load.
        g.SetOptionText(c.option);
        // The failing case reports on stderr. The text is captured to keep it out of the test
        // output and then dropped, since FailedLoadsReportOnceAndStayUsable checks its wording.
        testing::internal::CaptureStderr();
        Texture* texture = g.LoadTexture("pic.png", false);
        testing::internal::GetCapturedStderr();
        // A failed load still returns a texture object, with width 0, so it can be read here
        // without a null check.
        EXPECT_EQ(texture->width, c.expectedWidth);
        EXPECT_EQ(texture->d3dTexture != nullptr, c.expectedWidth != 0);
    }
}

// The name brings its own directory, backslashes and capitals, yet has to reach the lower-case
// file written with forward slashes. The picture is not square, so swapped width and height would
// show.
TEST_F(TextureTest, BackslashNamesResolve)
{
    WriteImage("textures/menus/title.png", 16, 8);
    Graphics& g = MakeGraphics();
    Texture* texture = g.LoadTexture("Textures\\Menus\\Title.PNG", true);
    EXPECT_EQ(texture->width, 16);
    EXPECT_EQ(texture->height, 8);
}

// Levels are looked up as -mip1, -mip2 and so on next to the base image until a number has no
// file. Files beyond a gap are ignored.
TEST_F(TextureTest, MipChainsFromFiles)
{
    struct Case {
        const char* what;
        const char* name;
        std::vector<std::string> files;  // below textures/, with sizes 16 >> index
        int levels;                      // 0 = no mip chain
    };
    const Case cases[] = {
        {"no mip files: one level", "floor.png", {"floor.png"}, 0},
        {"two mip files: three levels", "floor.png", {"floor.png", "floor-mip1.png", "floor-mip2.png"}, 3},
        {"the chain ends at the first gap", "floor.png", {"floor.png", "floor-mip1.png", "", "floor-mip3.png"}, 2},
        {"two dots split at the first", "a.b.png", {"a.b.png", "a-mip1.b.png"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir.Path() / "content");
        for (std::size_t i = 0; i < c.files.size(); ++i) {
            // A skipped entry still uses up its index. In the gap case floor-mip3.png is written
            // 16 >> 3 = 2 pixels wide while level 2 has no file.
            if (!c.files[i].empty()) {
                WriteImage("textures/" + c.files[i], 16 >> i, 16 >> i);
            }
        }
        Graphics& g = MakeGraphics();
        Texture* texture = g.LoadTexture(c.name, true);
        ASSERT_NE(texture->d3dTexture, nullptr);
        EXPECT_EQ(texture->hasMips, c.levels != 0);
        // The base image counts as a level, so two mip files give 3. Without mip files mipCount is
        // 0, although the device texture still has its one level.
        EXPECT_EQ(texture->mipCount, c.levels);
        EXPECT_EQ(texture->d3dTexture->LevelCount(), c.levels == 0 ? 1 : c.levels);
        EXPECT_EQ(texture->width, 16);
    }
}

// The level suffix goes in front of the first dot, not the last, so a.b.png at level 2 becomes
// a-mip2.b.png. The directory is put in front unchanged and must bring its own separator.
TEST_F(TextureTest, SplitAndMipNames)
{
    EXPECT_EQ(MipLevelName("textures\\", SplitTextureName("floor.png"), 1), "textures\\floor-mip1.png");
    EXPECT_EQ(MipLevelName("", SplitTextureName("a.b.png"), 2), "a-mip2.b.png");
    EXPECT_EQ(SplitTextureName("noext").base, "noext");
    EXPECT_EQ(SplitTextureName("noext").extension, "");
}

TEST_F(TextureTest, MipLoadWritesTheLogLines)
{
    WriteImage("textures/floor.png", 8, 8);
    WriteImage("textures/floor-mip1.png", 4, 4);
    Graphics& g = MakeGraphics();
    // The whole log is compared below, so lines from the setup have to go first.
    ClearLog();
    g.LoadTexture("floor.png", true);
    // The search logs a file name before it knows whether the file exists. Therefore mipmap[2]
    // appears although it is missing, and that miss ends the chain at 2 levels, each plotted once.
    const std::vector<std::string> expected = {
        "---------------",
        "Start Loading Texture: floor.png",
        "Initial Load...",
        "Loading MipMaps...",
        "     ...mipmap[0] filename: textures\\floor.png",
        "     ...mipmap[1] filename: textures\\floor-mip1.png",
        "     ...mipmap[2] filename: textures\\floor-mip2.png",
        "Create Texture with 2 Mip Levels...",
        "Plotting mip level...",
        "Plotting mip level...",
        "Finish Loading Texture: floor.png",
        "---------------",
    };
    EXPECT_EQ(LogLines(), expected);
}

TEST_F(TextureTest, MipLevelSmallerThanItsSlotIsLoggedAndLoadingGoesOn)
{
    WriteImage("textures/floor.png", 8, 8);
    WriteImage("textures/floor-mip1.png", 2, 2);  // level 1 of an 8x8 texture is 4x4
    Graphics& g = MakeGraphics();
    ClearLog();
    Texture* texture = g.LoadTexture("floor.png", true);
    EXPECT_NE(texture->d3dTexture, nullptr);
    // The undersized level keeps its place in the chain: the error costs neither the level count
    // nor the texture.
    EXPECT_EQ(texture->mipCount, 2);
    const std::vector<std::string> lines = LogLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "Error D3DERR_INVALIDCALL [4,4]*******************************************************"),
              lines.end());
}

TEST_F(TextureTest, AlphaComesFromTheImageFormat)
{
    WriteImage("textures/rgba.png", 2, 2, 255, 0, 0, 128, true);
    WriteImage("textures/opaque.png", 2, 2, 255, 0, 0, 255, false);
    Graphics& g = MakeGraphics();
    EXPECT_TRUE(g.LoadTexture("rgba.png")->hasAlpha);
    EXPECT_FALSE(g.LoadTexture("opaque.png")->hasAlpha);
    // Filtering is on by default. A caller that needs exact texels sets pointFilter itself.
    EXPECT_FALSE(g.LoadTexture("rgba.png")->pointFilter);
}

TEST_F(TextureTest, FailedLoadsReportOnceAndStayUsable)
{
    WriteBytes("textures/empty.png", {});
    WriteBytes("textures/corrupt.png", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 1, 2, 3, 4, 5});
    WriteBytes("textures/cut.jpg", {0xFF, 0xD8, 0xFF, 0xE0, 0x00});
    WriteBytes("textures/cut.bmp", {'B', 'M', 0x10});
    std::filesystem::create_directories(dir.Path() / "content/textures");
    // Opening a FIFO for reading normally blocks until something opens it for writing, so a loader
    // that tried would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo((dir.Path() / "content/textures/fifo.png").c_str(), 0600), 0);
    struct Case {
        const char* name;
        const char* resultName;
    };
    const Case cases[] = {
        {"missing.png", "D3DERR_NOTFOUND"},
        {"empty.png", "D3DXERR_INVALIDDATA"},
        {"corrupt.png", "D3DXERR_INVALIDDATA"},
        {"cut.jpg", "D3DXERR_INVALIDDATA"},
        {"cut.bmp", "D3DXERR_INVALIDDATA"},
        {"fifo.png", "E_FAIL"},  // not a regular file: refused at once, never opened for a writer
    };
    Graphics& g = MakeGraphics();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearLog();
        testing::internal::CaptureStderr();
        Texture* texture = g.LoadTexture(c.name, true);
        const std::string boxes = testing::internal::GetCapturedStderr();
        // The comparison covers the whole captured text, so a second report for the same load
        // would fail it.
        EXPECT_EQ(boxes, std::string("TEXTURE LOAD FAILED!: ") + c.name + "\n");
        EXPECT_EQ(texture->d3dTexture, nullptr);
        EXPECT_EQ(texture->width, 0);
        EXPECT_EQ(texture->height, 0);
        EXPECT_EQ(texture->name, c.name);
        const std::vector<std::string> lines = LogLines();
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.resultName), lines.end());
        // Bytes that do not decode are decoded once: a second try would fail the same way.
        EXPECT_LE(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& line) {
                                    // Counts the lines that name a file being tried, leaving out
                                    // the "cannot read" lines that share their prefix.
                                    return line.rfind("     ...", 0) == 0 && line.rfind("     ...cannot read", 0) != 0;
                                }),
                  1);
        // Sharing and release still work on the failed texture.
        EXPECT_EQ(g.LoadTexture(c.name, true), texture);
        // The second load found the failed entry by name instead of adding another, so two
        // releases are needed to remove it.
        EXPECT_EQ(texture->refCount, 2);
        EXPECT_EQ(g.ReleaseTexture(texture), texture);
        EXPECT_EQ(g.ReleaseTexture(texture), nullptr);
    }
}

TEST(ResultName, KnownAndUnknownCodes)
{
    EXPECT_EQ(ResultName(result::kOk), "S_OK");
    EXPECT_EQ(ResultName(result::kFail), "E_FAIL");
    EXPECT_EQ(ResultName(result::kOutOfMemory), "E_OUTOFMEMORY");
    EXPECT_EQ(ResultName(result::kNotImplemented), "E_NOTIMPL");
    EXPECT_EQ(ResultName(result::kDeviceLost), "D3DERR_DEVICELOST");
    EXPECT_EQ(ResultName(result::kInvalidData), "D3DXERR_INVALIDDATA");
    // Unknown codes are padded to eight hex digits.
    EXPECT_EQ(ResultName(0x12345), "Unrecognized error: 0x00012345");
    // Room for seven characters and the terminator, so the name is cut to fit and still ends
    // properly.
    char small[8];
    EXPECT_STREQ(GetResultName(result::kDeviceLost, small, sizeof small), "D3DERR_");
}

}  // namespace
