// Every file the game loads exists in the generated content directory, and
// what exists is well formed: fonts parse and their glyphs lie on their
// sheets, pictures carry the format their extension names, floor textures
// have whole mip chains, mirrored variants are true mirror images, and each
// menu picture covers the regions its menu hit-tests.
#include "game/menu_layout.h"
#include "game/resource_list.h"
#include "graphics/font_file.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Content not generated yet: these kinds and files come with later work on
// the content tool (meshes and levels, the race data). Each entry is expected to be MISSING; the
// work that generates it must delete its line here, and the test fails if a
// listed file exists, so this table only shrinks.
const std::set<FileKind> kNotGeneratedYetKinds = {};
// Names are compared exactly, including case and backslashes, unlike the lookup on disk. An entry
// must be spelled as EveryLoadedFile spells it, which is why both "levels" and "Levels" occur
// here. An entry with another spelling would have no effect, and its file would be reported as
// missing.
const std::set<std::string> kNotGeneratedYetFiles = {
    "meshes\\skypillar", "meshes\\magnifyingglass",
    "levels\\arena-beginner", "levels\\arena-dizzy", "levels\\arena-expert", "levels\\arena-glass",
    "levels\\arena-impossible", "levels\\arena-intermediate", "levels\\arena-Master", "levels\\arena-neon",
    "levels\\arena-Odd", "levels\\arena-Sky", "levels\\arena-spawnplatform", "levels\\arena-stands",
    "levels\\arena-Toob", "levels\\arena-tower", "levels\\arena-up", "levels\\arena-WarmUp", "levels\\arena-Wobbly",
    "levels\\level10", "Levels\\Level10-2PBridge", "Levels\\Level10-Bridge1", "Levels\\Level10-Bridge2",
    "levels\\level3", "Levels\\Level3-Gluebie", "Levels\\Level3-Swirl",
    "Levels\\Level3-Tipper", "Levels\\Level3-WaterWheel", "levels\\level6", "levels\\level7",
    "Levels\\Level7-Wavy1", "Levels\\Level7-Wobbly1", "Levels\\Level7-Wobbly2", "Levels\\Level7-Wobbly3",
    "Levels\\Level7-Wobbly4", "Levels\\Level7-Wobbly5", "Levels\\Level7-Wobbly6", "Levels\\Level7-Wobbly7",
    "Levels\\Level7-Wobbly8", "levels\\level8", "Levels\\Level8-Blockdawg1", "Levels\\Level8-Blockdawg2",
    "Levels\\Level8-Fallout", "Levels\\Level8-Saw", "Levels\\Level8-Spinny", "levels\\level9",
    "levels\\level9-popcylinder1", "levels\\level9-popcylinder2", "levels\\level9-trapdoor",
    "levels\\leveldark", "Levels\\LevelDark-DFloor1", "Levels\\LevelDark-DFloor2", "Levels\\LevelDark-DFloor3",
    "Levels\\LevelDark-DFloor4", "Levels\\LevelDark-Flickring", "Levels\\LevelDark-NeonPlatform",
    "Levels\\LevelDark-Trode", "levels\\levelglass", "levels\\levelimpossible", "Levels\\LevelImpossible-BigGear",
    "Levels\\LevelImpossible-Gear", "Levels\\LevelImpossible-Looper", "Levels\\LevelImpossible-Pendulum",
    "Levels\\LevelImpossible-Rotator", "levels\\levelup", "levels\\levelup-button", "levels\\levelup-lifter",
    "levels\\levelup-speedcylinder",
};

// Either table is enough to excuse a file: its whole kind or its own name.
bool NotGeneratedYet(const LoadedFile& file)
{
    return kNotGeneratedYetKinds.count(file.kind) != 0 || kNotGeneratedYetFiles.count(file.name) != 0;
}

std::string Lower(std::string text)
{
    // The parameter is unsigned char because tolower is undefined for negative values, which a
    // plain char above 127 can have.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The game's lookup: '\' or '/' separated, each component matched without regard to case.
std::optional<fs::path> Resolve(const fs::path& root, const std::string& gameName)
{
    fs::path current = root;
    std::string rest = gameName;
    // After this only '/' has to be looked for when the name is split.
    std::replace(rest.begin(), rest.end(), '\\', '/');
    std::size_t start = 0;
    // Goes down one directory level per component: "Levels\Level3-Swirl" first finds the entry
    // matching "levels" under the root, then the one matching "level3-swirl" inside it. The test
    // is <= so that an empty name or a trailing separator still yields an empty last component,
    // which matches no entry and gives nullopt.
    while (start <= rest.size()) {
        const std::size_t slash = rest.find('/', start);
        const std::string part = rest.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        std::optional<fs::path> match;
        // With an error code, a directory that can't be opened, or a plain file in the middle of
        // the path, gives an empty listing instead of an exception, so the name counts as not
        // found.
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(current, error)) {
            if (Lower(entry.path().filename().string()) == Lower(part)) {
                // Keeps the spelling found on disk, so the returned path opens on a case-sensitive
                // file system too.
                match = entry.path();
                break;
            }
        }
        if (!match) {
            return std::nullopt;
        }
        current = *match;
        // The last component has been matched, so current is the full path.
        if (slash == std::string::npos) {
            break;
        }
        start = slash + 1;
    }
    return current;
}

// Tries the candidates in the order FileCandidates gives them and returns the first that exists;
// nullopt means none of them does.
std::optional<fs::path> FindLoaded(const LoadedFile& file)
{
    for (const std::string& candidate : FileCandidates(file)) {
        if (auto path = Resolve(QUORBIT_CONTENT_DIR, candidate)) {
            return path;
        }
    }
    return std::nullopt;
}

// A file that can't be opened gives an empty vector, which PictureSize and DecodePng both report
// as a failure in their own way.
std::vector<std::uint8_t> ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Size {
    int width = 0;
    int height = 0;
};

// Picture size from the PNG or BMP header; {0, 0} when the bytes are neither.
Size PictureSize(const std::vector<std::uint8_t>& bytes)
{
    // PNG stores numbers with the high byte first: 00 00 03 20 reads as 3 * 256 + 32 = 800.
    auto be32 = [&](std::size_t at) {
        return static_cast<int>((bytes[at] << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3]);
    };
    // BMP stores the low byte first, so the same 800 is 20 03 00 00.
    auto le32 = [&](std::size_t at) {
        return static_cast<int>(bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (bytes[at + 3] << 24));
    };
    static const std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // The 8-byte signature is followed by the header chunk's 4-byte length and 4-byte type, which
    // puts the width at 16 and the height at 20. More than 24 bytes ensures both can be read.
    if (bytes.size() > 24 && std::equal(kPng, kPng + 8, bytes.begin())) {
        return {be32(16), be32(20)};
    }
    // A 14-byte file header and a 40-byte info header make 54 bytes, with the width at 18 and the
    // height at 22. A BMP stored top row first has a negative height, which is returned as it is.
    if (bytes.size() > 54 && bytes[0] == 'B' && bytes[1] == 'M') {
        return {le32(18), le32(22)};
    }
    return {};
}

// Returns RGBA, four bytes to a pixel, top row first and without padding, whatever the file's own
// colour type is. Callers therefore find a pixel at (y * width + x) * 4 and its alpha 3 bytes
// further on. On failure the result is empty and size is left as it was.
std::vector<std::uint8_t> DecodePng(const fs::path& path, Size& size)
{
    const std::vector<std::uint8_t> bytes = ReadAll(path);
    png_image image{};
    // libpng checks this field, so it must be set before the read begins.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        return {};
    }
    // Set after the header is read, which fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which works out the buffer size from it.
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, which the callers' index arithmetic relies on.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        return {};
    }
    size = {static_cast<int>(image.width), static_cast<int>(image.height)};
    return pixels;
}

std::string ExtensionOf(const std::string& name)
{
    const std::size_t slash = name.find_last_of("\\/");
    // The search starts after the last separator, so a dot in a directory name is not taken for
    // the extension. The first dot counts: "a.b.png" would give "b.png", and a name without a dot
    // gives an empty string.
    const std::size_t dot = name.find('.', slash == std::string::npos ? 0 : slash + 1);
    return dot == std::string::npos ? "" : Lower(name.substr(dot + 1));
}

TEST(ContentPresence, EveryLoadedFileExistsUnlessNotGeneratedYet)
{
    ASSERT_TRUE(fs::is_directory(QUORBIT_CONTENT_DIR)) << "build the content first";
    int checked = 0;
    for (const LoadedFile& file : EveryLoadedFile()) {
        const bool present = FindLoaded(file).has_value();
        // Checked in both directions: a listed file must be absent and an unlisted one present, so
        // an outdated entry fails as surely as a missing file.
        if (NotGeneratedYet(file)) {
            EXPECT_FALSE(present) << file.name << " is generated now: remove it from the not-generated-yet table";
        } else {
            EXPECT_TRUE(present) << file.name << " is loaded by the game but missing from the content";
            ++checked;
        }
    }
    // Guards against passing on an empty or badly shortened list, where the loop would have little
    // to check.
    EXPECT_GT(checked, 250);
}

TEST(ContentPresence, PicturesHaveTheFormatTheirNamesSay)
{
    for (const LoadedFile& file : EveryLoadedFile()) {
        if (file.kind != FileKind::Picture) {
            continue;
        }
        const auto path = FindLoaded(file);
        if (!path) {
            continue;  // reported by the presence test
        }
        const std::vector<std::uint8_t> bytes = ReadAll(*path);
        // Taken from the name the game asks for, not from the path found, so a file of the wrong
        // format behind that name is caught.
        const std::string ext = ExtensionOf(file.name);
        ASSERT_TRUE(ext == "png" || ext == "bmp") << file.name;
        // Looks only at the letters after the first byte; PictureSize below compares the full
        // signature and gives 0 by 0 if it differs.
        const bool png = bytes.size() > 8 && bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G';
        const bool bmp = bytes.size() > 2 && bytes[0] == 'B' && bytes[1] == 'M';
        EXPECT_TRUE(ext == "png" ? png : bmp) << file.name;
        const Size size = PictureSize(bytes);
        EXPECT_GT(size.width, 0) << file.name;
        EXPECT_GT(size.height, 0) << file.name;
    }
}

TEST(ContentPresence, FontsParseAndTheirGlyphsLieOnTheirSheets)
{
    int fonts = 0;
    for (const LoadedFile& file : EveryLoadedFile()) {
        if (file.kind != FileKind::Font) {
            continue;
        }
        ++fonts;
        const auto descriptionPath = FindLoaded(file);
        ASSERT_TRUE(descriptionPath) << file.name;
        const std::vector<std::uint8_t> bytes = ReadAll(*descriptionPath);
        const auto description = ReadFontDescription(bytes);
        ASSERT_TRUE(description) << file.name;
        std::vector<Size> sheets;
        for (int i = 0; i < description->sheetCount; ++i) {
            // The font's own name serves as a directory here, with its sheets inside, numbered
            // from 0.
            const auto sheet = Resolve(QUORBIT_CONTENT_DIR, std::string(file.name) + "\\" + FontSheetFileName(i));
            ASSERT_TRUE(sheet) << file.name << " sheet " << i;
            // Stored in sheet order, because the glyphs refer to their sheet by index.
            sheets.push_back(PictureSize(ReadAll(*sheet)));
        }
        // Gathers the codes the font has, so that coverage can be tested after the glyph loop.
        std::set<int> codes;
        for (const FontGlyphRecord& glyph : description->glyphs) {
            codes.insert(glyph.character);
            const Size& sheet = sheets[static_cast<std::size_t>(glyph.sheet)];
            // The right edge may equal the sheet's width, since x + width is one past the glyph's
            // last column. The same holds for the bottom edge.
            EXPECT_LE(glyph.x + glyph.width, static_cast<float>(sheet.width)) << file.name << " glyph " << int(glyph.character);
            EXPECT_LE(glyph.y + glyph.height, static_cast<float>(sheet.height)) << file.name << " glyph " << int(glyph.character);
            // Applies to the space as well, which has to move the pen even if it draws nothing.
            EXPECT_GT(glyph.advance, 0) << file.name << " glyph " << int(glyph.character);
        }
        // Printable ASCII and the Windows-1252 letters the game may show.
        for (int code = 32; code < 127; ++code) {
            EXPECT_TRUE(codes.count(code)) << file.name << " lacks " << code;
        }
        // A sample from the upper half of the code page, not the whole of it.
        for (int code : {0x80, 0x8A, 0x9C, 0xC0, 0xC9, 0xD1, 0xDC, 0xDF, 0xE0, 0xE9, 0xF1, 0xFC, 0xFF}) {
            EXPECT_TRUE(codes.count(code)) << file.name << " lacks " << code;
        }
    }
    EXPECT_EQ(fonts, 8);
}

TEST(ContentPresence, FloorTexturesHaveWholeMipChains)
{
    // The twenty floor textures are the Texture entries after the level signs.
    int floors = 0;
    for (const ResourceEntry& entry : GameResourceList()) {
        const std::string name = entry.name;
        // Floor textures are recognized by "checker" or "brick" in the name, not by their place in
        // the list. A new texture with either word is counted too and must bring its own mip
        // files.
        if (entry.kind != ResourceKind::Texture ||
            (name.find("checker") == std::string::npos && name.find("brick") == std::string::npos)) {
            continue;
        }
        ++floors;
        const std::size_t dot = name.find('.');
        // The level goes between name and extension: "floor.png" would have
        // "textures\floor-mip1.png" as its first smaller level.
        const std::string base = "textures\\" + name.substr(0, dot);
        const std::string ext = name.substr(dot + 1);
        const auto level0 = Resolve(QUORBIT_CONTENT_DIR, "textures\\" + name);
        ASSERT_TRUE(level0) << name;
        Size expected = PictureSize(ReadAll(*level0));
        int level = 1;
        // Halves down to 1 by 1. A 256 by 64 picture needs 128x32, 64x16, 32x8, 16x4, 8x2, 4x1,
        // 2x1 and 1x1, so levels 1 to 8.
        while (expected.width > 1 || expected.height > 1) {
            // Integer halving would take the shorter side from 1 to 0; max holds it at 1 while the
            // longer side goes on shrinking.
            expected = {std::max(1, expected.width / 2), std::max(1, expected.height / 2)};
            const auto path = Resolve(QUORBIT_CONTENT_DIR, base + "-mip" + std::to_string(level) + "." + ext);
            ASSERT_TRUE(path) << name << " level " << level;
            const Size size = PictureSize(ReadAll(*path));
            EXPECT_EQ(size.width, expected.width) << name << " level " << level;
            EXPECT_EQ(size.height, expected.height) << name << " level " << level;
            ++level;
        }
        // Here level is one past the smallest picture, so a file with this number would be a
        // surplus level.
        EXPECT_FALSE(Resolve(QUORBIT_CONTENT_DIR, base + "-mip" + std::to_string(level) + "." + ext)) << name;
    }
    EXPECT_EQ(floors, 20);
}

TEST(ContentPresence, MirroredVariantsAreMirrorImages)
{
    const char* pairs[][2] = {
        {"sign-bewarethetar.png", "sign-bewarethetar-mirrored.png"},
        {"goal.png", "goal-mirrored.png"},
        {"goal-lit.png", "goal-lit-mirrored.png"},
        {"goal-round.png", "goal-round-mirrored.png"},
        {"goal-round-lit.png", "goal-round-lit-mirrored.png"},
        {"arrow1.png", "arrow1-mirrored.png"},
    };
    for (const auto& pair : pairs) {
        const auto plainPath = Resolve(QUORBIT_CONTENT_DIR, std::string("textures\\") + pair[0]);
        const auto mirrorPath = Resolve(QUORBIT_CONTENT_DIR, std::string("textures\\") + pair[1]);
        ASSERT_TRUE(plainPath && mirrorPath) << pair[0];
        Size plainSize;
        Size mirrorSize;
        const auto plain = DecodePng(*plainPath, plainSize);
        const auto mirror = DecodePng(*mirrorPath, mirrorSize);
        ASSERT_FALSE(plain.empty());
        // The sizes must agree before the loop, because offsets worked out from the plain
        // picture's width are used to index both buffers.
        ASSERT_EQ(plainSize.width, mirrorSize.width);
        ASSERT_EQ(plainSize.height, mirrorSize.height);
        // Stays true only if the plain picture equals its own reflection in every pixel.
        bool symmetric = true;
        for (int y = 0; y < plainSize.height; ++y) {
            for (int x = 0; x < plainSize.width; ++x) {
                const std::size_t a = static_cast<std::size_t>((y * plainSize.width + x) * 4);
                // The offset of the same row's pixel counted from the right: in a picture 4 wide,
                // x = 0 is paired with 3 and x = 1 with 2.
                const std::size_t b = static_cast<std::size_t>((y * plainSize.width + (plainSize.width - 1 - x)) * 4);
                // Compares all four channels exactly, so the variant may not be scaled or
                // recompressed with loss. An assert keeps one bad picture from printing a message
                // for each pixel.
                ASSERT_TRUE(std::equal(&plain[a], &plain[a] + 4, &mirror[b])) << pair[1] << " at " << x << ", " << y;
                symmetric = symmetric && std::equal(&plain[a], &plain[a] + 4, &plain[b]);
            }
        }
        EXPECT_FALSE(symmetric) << pair[0] << " is its own mirror image, so the variant shows nothing";
    }
}

TEST(ContentPresence, MenuPicturesCoverTheirRegions)
{
    namespace layout = menu_layout;
    // Regions and origin are in screen coordinates; the origin is where the picture's top left
    // corner is drawn.
    struct Menu {
        const char* picture;
        layout::Point origin;
        std::vector<layout::Region> regions;
    };
    // The layout arrays differ in length and so in type; copying them into vectors lets one table
    // hold them all.
    auto all = [](const auto& array) { return std::vector<layout::Region>(array.begin(), array.end()); };
    const Menu menus[] = {
        {"mainmenu.png", layout::kMainMenuBackground, all(layout::kMainMenuRegions)},
        {"gamemenu.png", layout::kGameMenuBackground, all(layout::kGameMenuRegions)},
        {"gamemenu_locked.png", layout::kGameMenuBackground, all(layout::kGameMenuRegions)},
        {"skillbkg.png", layout::kSkillMenuBackground, all(layout::kSkillMenuRegions)},
        {"intourneymenu.png", layout::kTournamentPauseBackground, all(layout::kTournamentPauseRegions)},
        {"pausetimetrial.png", layout::kSingleRacePauseBackground, all(layout::kSingleRacePauseRegions)},
        {"rumblemenu.png", layout::kRumblePauseBackground, all(layout::kRumblePauseRegions)},
        {"options.png", layout::kOptionsBackground, all(layout::kOptionsRegions)},
        {"remap.png", layout::kRemapBackground, all(layout::kRemapRegions)},
        {"reallyquit.png", layout::kDialogPicture, {layout::kDialogYesButton, layout::kDialogNoButton, layout::kDialogOkButton}},
        {"tourney_bkg.png", {0, 0}, all(layout::kTournamentRegions)},
        {"winner.png", {0, 0}, {layout::kTournamentFinishedQuit}},
        {"timetrials_bkg.png", {0, 0}, all(layout::kTimeTrialRegions)},
        {"party_bkg_chooserace.png", {0, 0}, all(layout::kPartyChooserRegions)},
    };
    for (const Menu& menu : menus) {
        const auto path = Resolve(QUORBIT_CONTENT_DIR, std::string("textures\\") + menu.picture);
        ASSERT_TRUE(path) << menu.picture;
        Size size;
        const auto pixels = DecodePng(*path, size);
        ASSERT_FALSE(pixels.empty()) << menu.picture;
        for (std::size_t i = 0; i < menu.regions.size(); ++i) {
            const layout::Region& r = menu.regions[i];
            // From screen to picture coordinates: a region at x = 500 in a picture drawn at 200
            // starts at column 300. A negative result means that the region begins left of the
            // picture.
            const float left = r.x - menu.origin.x;
            const float top = r.y - menu.origin.y;
            EXPECT_GE(left, 0) << menu.picture << " region " << i;
            EXPECT_GE(top, 0) << menu.picture << " region " << i;
            // A region may run past the screen's edge (nothing can be clicked there).
            EXPECT_LE(std::min(left + r.width, 800 - menu.origin.x), static_cast<float>(size.width)) << menu.picture << " region " << i;
            // Only the part on the 600-high screen has to be covered. With the picture at y = 100,
            // a region at 350 in the picture and 200 high would end at 550 but is cut to 600 - 100
            // = 500, so 500 rows are enough.
            EXPECT_LE(std::min(top + r.height, 600 - menu.origin.y), static_cast<float>(size.height)) << menu.picture << " region " << i;
            // The region's centre shows something drawn, not a hole in the picture.
            const int cx = std::clamp(static_cast<int>(left + r.width / 2), 0, size.width - 1);
            // Clamped like cx, so a region reaching past the picture still reads a pixel inside
            // the buffer.
            const int cy = std::clamp(static_cast<int>(top + r.height / 2), 0, size.height - 1);
            // Alpha above 200 of 255 counts as drawn, which leaves room for slightly transparent
            // art.
            EXPECT_GT(pixels[static_cast<std::size_t>((cy * size.width + cx) * 4 + 3)], 200) << menu.picture << " region " << i;
        }
    }
}

}  // namespace

// The rim is a billboard drawn at radius / 26 x 1.05, one world unit per
// picture pixel at that scale, around the shell "Meshes\Sphere" (radius 26)
// drawn at the same scale. Its ring must therefore lie on the shell; a ring
// far outside it stands off the ball and is cut by the floor under it.
TEST(ContentPresence, BallRimLiesOnTheShellAtItsBillboardScale)
{
    const auto path = Resolve(QUORBIT_CONTENT_DIR, "textures\\ballborder.png");
    ASSERT_TRUE(path);
    Size size;
    const auto pixels = DecodePng(*path, size);
    ASSERT_FALSE(pixels.empty());
    const float scale = 1.05f;
    // 27.3 world units; the ring's distances are multiplied by the same 1.05 before they are
    // compared with it.
    const float shell = 26.0f * 1.05f;
    float nearest = 1e9f;
    float farthest = 0;
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            // Leaves out the faint pixels of a soft edge, so only the clearly visible part of the
            // ring is measured.
            if (pixels[static_cast<std::size_t>((y * size.width + x) * 4 + 3)] < 160) {
                continue;
            }
            // The added 0.5 measures from the middle of the pixel, which keeps the distances
            // symmetric about the picture's centre.
            const float r = std::hypot(x + 0.5f - size.width / 2.0f, y + 0.5f - size.height / 2.0f) * scale;
            nearest = std::min(nearest, r);
            farthest = std::max(farthest, r);
        }
    }
    // Must come first: with no opaque pixel, nearest would still be 1e9 and farthest 0, and both
    // limits below would pass.
    ASSERT_GT(farthest, 0) << "the rim has no opaque pixels";
    // The limits are 23.2 and 32.8 world units, or 22.1 and 31.2 picture pixels before scaling.
    // Since nearest and farthest are extremes, a single stray opaque pixel outside that band fails
    // the test.
    EXPECT_GT(nearest, shell * 0.85f);
    EXPECT_LT(farthest, shell * 1.2f);
}
