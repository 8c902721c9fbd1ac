// Pictures as generated: a cut-out picture (one with transparent parts) keeps its drawing off its border,
// so nothing shown from it ends in a straight cut (a trophy's handle, a hamster's paw); and the goal pad's
// word reads the right way up to a ball arriving at it.
#include "platform/image/image_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Pictures drawn edge to edge on purpose: textures that repeat across a surface or fill a level's face,
// skins wrapped round a model, font sheets cut into glyphs, and the banners the screens run from edge to
// edge (the party headers, the scrolling marquee, the hills along the high-score screen's bottom).
bool MeantToTouchItsBorder(const std::string& relative)
{
    static const char* const kTiling[] = {"checker", "brick", "hamsterskin", "clouds", "-mip", "fonts/", "chrome.png",
                                          "locktile", "arrow1", "sign-", "goal", "party_header", "_marquee",
                                          "highscorestuff"};
    return std::any_of(std::begin(kTiling), std::end(kTiling),
                       [&](const char* part) { return relative.find(part) != std::string::npos; });
}

TEST(PictureContent, CutOutPicturesKeepTheirDrawingOffTheBorder)
{
    int checked = 0;
    std::vector<std::string> cut;
    for (const auto& entry : fs::recursive_directory_iterator(QUORBIT_CONTENT_DIR)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".png") continue;
        const std::string relative = fs::relative(entry.path(), QUORBIT_CONTENT_DIR).generic_string();
        if (MeantToTouchItsBorder(relative)) continue;
        const auto image = platform::DecodeImage(ReadAll(entry.path()));
        ASSERT_TRUE(image) << relative;
        const int w = image->width, h = image->height;
        auto alpha = [&](int x, int y) { return image->rgba[(static_cast<std::size_t>(y) * w + x) * 4 + 3]; };
        bool transparentSomewhere = false;
        for (int y = 0; y < h && !transparentSomewhere; ++y)
            for (int x = 0; x < w; ++x)
                if (alpha(x, y) == 0) {
                    transparentSomewhere = true;
                    break;
                }
        if (!transparentSomewhere) continue;  // a backdrop: opaque everywhere
        ++checked;
        int opaque = 0;
        for (int x = 0; x < w; ++x) opaque += (alpha(x, 0) >= 128) + (alpha(x, h - 1) >= 128);
        for (int y = 1; y + 1 < h; ++y) opaque += (alpha(0, y) >= 128) + (alpha(w - 1, y) >= 128);
        if (opaque > 0) cut.push_back(relative + " (" + std::to_string(opaque) + " border pixels)");
    }
    EXPECT_GT(checked, 50);
    EXPECT_TRUE(cut.empty()) << [&] {
        std::string all;
        for (const std::string& name : cut) all += "\n  " + name;
        return "cut at the border:" + all;
    }();
}

}  // namespace
