// The content tool's run: identical bytes on a second run, a manifest of
// every file, directories shared across letter case, stale files removed;
// and the raster kit's file encodings.
#include "forge.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A fresh directory for this process only: other worktrees may run the same
// tests at the same time on this machine.
// Removed again when the test ends.
class TempDir {
public:
    explicit TempDir(const std::string& name)
    {
        const char* base = std::getenv("QUORBIT_TEST_TMP");
        path_ = fs::path(base != nullptr ? base : fs::temp_directory_path().string()) /
                (name + "-" + std::to_string(getpid()));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir()
    {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    operator const fs::path&() const { return path_; }
    fs::path operator/(const std::string& part) const { return path_ / part; }
    std::string string() const { return path_.string(); }
    fs::path parent_path() const { return path_.parent_path(); }
    fs::path filename() const { return path_.filename(); }

private:
    fs::path path_;
};

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A subset that exercises fonts, text, shapes, mip chains and mirroring.
const std::vector<std::string> kSubset = {"fonts", "floors", "level-textures", "models", "shared-worlds", "level1", "race-data"};

// The build's content directory was written by an earlier, separate run of
// the tool; this run must reproduce every one of its files byte for byte.
TEST(ForgeRun, SecondRunGivesIdenticalBytes)
{
    const TempDir dir("forge-second-run");
    std::string message;
    ASSERT_EQ(forge::RunForge({dir.string(), "", kSubset}, message), 0) << message;
    const std::string manifest = ReadText(dir / "manifest.txt");
    const std::string buildManifest = ReadText(fs::path(QUORBIT_CONTENT_DIR) / "manifest.txt");
    ASSERT_FALSE(buildManifest.empty()) << "build the content first";
    std::istringstream lines(manifest);
    std::string line;
    int files = 0;
    while (std::getline(lines, line)) {
        const std::string path = line.substr(line.find(' ', line.find(' ') + 1) + 1);
        EXPECT_NE(buildManifest.find(line + "\n"), std::string::npos) << "manifest line differs: " << line;
        EXPECT_TRUE(ReadText(dir / path) == ReadText(fs::path(QUORBIT_CONTENT_DIR) / path)) << "bytes differ: " << path;
        ++files;
    }
    EXPECT_GT(files, 100);
}

TEST(ForgeRun, ManifestListsEveryWrittenFileAndStaleFilesGo)
{
    const TempDir dir("forge-manifest");
    forge::ContentSink sink(dir.string());
    const std::string hello = "hello";
    ASSERT_TRUE(sink.WriteText("Levels\\a.txt", hello));
    ASSERT_TRUE(sink.WriteText("levels/b.txt", "bye"));  // same directory, other spelling
    EXPECT_TRUE(fs::exists(dir / "Levels" / "b.txt"));
    EXPECT_FALSE(fs::exists(dir / "levels"));
    const std::string manifest = sink.Manifest();
    EXPECT_EQ(manifest, "3610a686 5 Levels/a.txt\n77379134 3 Levels/b.txt\n");
    // A file has one writer: a second write, in any spelling, fails the run and changes nothing.
    EXPECT_FALSE(sink.WriteText("LEVELS\\A.TXT", "again"));
    EXPECT_TRUE(sink.Failed());
    EXPECT_NE(sink.Error().find("written twice"), std::string::npos) << sink.Error();
    EXPECT_EQ(ReadText(dir / "Levels" / "a.txt"), hello);
    EXPECT_EQ(sink.Manifest(), manifest);

    // A partial run keeps the other files in its manifest.
    std::ofstream(dir / "manifest.txt") << manifest;
    std::string message;
    ASSERT_EQ(forge::RunForge({dir.string(), "", {"floors"}}, message), 0) << message;
    EXPECT_TRUE(fs::exists(dir / "Levels" / "a.txt"));
    const std::string merged = ReadText(dir / "manifest.txt");
    EXPECT_NE(merged.find("3610a686 5 Levels/a.txt\n"), std::string::npos);
    EXPECT_NE(merged.find(" textures/pinkchecker.bmp\n"), std::string::npos);
    EXPECT_LT(merged.find("Levels/b.txt"), merged.find("textures/"));  // still sorted by path
}

TEST(ForgeRun, StaleFilesAreRemovedAndNothingOutsideTheDirectory)
{
    const TempDir dir("forge-stale");
    std::ofstream(dir / "old.txt") << "old";
    std::ofstream(dir / "kept.txt") << "kept";
    const fs::path outside = dir.parent_path() / (dir.filename().string() + "-outside.txt");
    std::ofstream(outside) << "outside";
    forge::RemoveStaleFiles(dir.string(),
                            "00000000 3 old.txt\n00000000 4 kept.txt\n00000000 7 ../" + outside.filename().string() + "\nbad line\n",
                            {"kept.txt"});
    EXPECT_FALSE(fs::exists(dir / "old.txt"));
    EXPECT_TRUE(fs::exists(dir / "kept.txt"));
    EXPECT_TRUE(fs::exists(outside));
    fs::remove(outside);
}

TEST(ForgeRun, UnknownPictureTypeFailsTheRun)
{
    const TempDir dir("forge-bad");
    forge::ContentSink sink(dir.string());
    EXPECT_FALSE(sink.WritePicture("textures\\x.gif", forge::Image(2, 2)));
    EXPECT_TRUE(sink.Failed());
}

TEST(ForgeRun, MissingFontFacesFailTheRunAndWriteNothing)
{
    const TempDir dir("forge-nofonts");
    const TempDir emptyFonts("forge-nofonts-faces");
    const char* previous = std::getenv("QUORBIT_FONT_DIR");
    const std::string saved = previous != nullptr ? previous : "";
    setenv("QUORBIT_FONT_DIR", emptyFonts.string().c_str(), 1);
    std::string message;
    const int result = forge::RunForge({dir.string(), "", {}}, message);
    if (previous != nullptr) {
        setenv("QUORBIT_FONT_DIR", saved.c_str(), 1);
    } else {
        unsetenv("QUORBIT_FONT_DIR");
    }
    EXPECT_NE(result, 0);
    EXPECT_NE(message.find("font face"), std::string::npos) << message;
    EXPECT_FALSE(fs::exists(dir / "manifest.txt"));
}

TEST(RasterKit, Crc32OfTheCheckString)
{
    const std::string check = "123456789";
    EXPECT_EQ(forge::Crc32(std::span(reinterpret_cast<const std::uint8_t*>(check.data()), check.size())), 0xCBF43926u);
}

TEST(RasterKit, BmpIsBottomUpBgrWithPaddedRows)
{
    forge::Image image(3, 2);
    image.Set(0, 0, forge::Hex(0xFF0000));  // top-left red
    image.Set(2, 1, forge::Hex(0x0000FF));  // bottom-right blue
    const std::vector<std::uint8_t> bmp = forge::EncodeBmp(image);
    ASSERT_EQ(bmp.size(), 54u + 2 * 12);  // 9 bytes of pixels padded to 12 per row
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    EXPECT_EQ(bmp[18], 3);
    EXPECT_EQ(bmp[22], 2);
    EXPECT_EQ(bmp[28], 24);
    // First stored row is the bottom one: its last pixel is blue (B, G, R = 255, 0, 0).
    EXPECT_EQ(bmp[54 + 6], 255);
    EXPECT_EQ(bmp[54 + 8], 0);
    // Second stored row is the top one: its first pixel is red.
    EXPECT_EQ(bmp[54 + 12 + 0], 0);
    EXPECT_EQ(bmp[54 + 12 + 2], 255);
}

TEST(RasterKit, HalvingAveragesAndMirroringFlips)
{
    forge::Image image(2, 2);
    image.Set(0, 0, forge::Hex(0xFFFFFF));
    image.Set(1, 0, forge::Hex(0x000000));
    image.Set(0, 1, forge::Hex(0xFFFFFF));
    image.Set(1, 1, forge::Hex(0x000000));
    const forge::Image half = image.Half();
    ASSERT_EQ(half.Width(), 1);
    EXPECT_NEAR(half.At(0, 0).r, 0.5f, 1e-6f);
    const forge::Image mirrored = image.Mirrored();
    EXPECT_EQ(mirrored.At(0, 0).r, 0.0f);
    EXPECT_EQ(mirrored.At(1, 0).r, 1.0f);
}

TEST(RasterKit, ShapesAreAntiAliasedAtTheirEdge)
{
    forge::Image image(20, 20);
    image.FillShape(forge::RoundBox(5, 5, 10, 10, 0), forge::Hex(0xFFFFFF));
    EXPECT_NEAR(image.At(10, 10).a, 1.0f, 1e-6f);  // inside
    EXPECT_EQ(image.At(2, 2).a, 0.0f);             // outside
    forge::Image half(20, 20);
    half.FillShape(forge::RoundBox(5.5f, 5, 10, 10, 0), forge::Hex(0xFFFFFF));
    EXPECT_NEAR(half.At(5, 10).a, 0.5f, 1e-3f);  // the edge runs through the pixel's centre
}

}  // namespace
