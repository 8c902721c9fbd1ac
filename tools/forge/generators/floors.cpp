// The twenty floor textures: checkers and bricks that tile seamlessly, each
// with its "-mip<k>" chain down to 1 x 1. The game point-filters them, so the
// patterns are crisp, with a soft bevel on every square for a toy-block look.
#include "forge.h"
#include "style.h"

#include <cmath>

namespace forge {
namespace {

// Paints one square picture for each row of a table and writes it with its mip chain under
// textures. MakeFloor picks the painting by pattern: both checkers are built from BevelledCell,
// while bricks are drawn pixel by pixel over a mortar ground. Seamless tiling rests on this size:
// 128 divides evenly into four cells of 32 or two bricks of 64, and pixels that pass an edge wrap
// to the opposite one. The only variation, the shade of each brick, comes from dice seeded with a
// table colour, so repeated runs give the same picture.
constexpr int kSize = 128;

enum class Pattern { Checker, Brick, OutlineChecker };

// Colours are written as 0xRRGGBB. For bricks the light colour is also the seed of the shade dice,
// so editing it changes which bricks come out lighter or darker.
struct Floor {
    const char* name;
    Pattern pattern;
    std::uint32_t light;
    std::uint32_t dark;
};

// The extension selects the file format. Level generators name these files in their materials, as
// level1 does with pinkchecker.bmp, so a rename must be made there too.
constexpr Floor kFloors[] = {
    {"pinkchecker.bmp", Pattern::Checker, 0xFFB3DA, 0xF26AAE},
    {"bluechecker.bmp", Pattern::Checker, 0x8FD3FF, 0x3D8FE6},
    {"bluebrick.png", Pattern::Brick, 0x5FA8F0, 0x2B5FB3},
    {"greenchecker.bmp", Pattern::Checker, 0xA8EE8C, 0x4DB84A},
    {"greenbrick.png", Pattern::Brick, 0x79D063, 0x367F33},
    {"yelllowchecker.png", Pattern::Checker, 0xFFF08A, 0xFFC93A},
    {"greyoutlinechecker.png", Pattern::OutlineChecker, 0xE6E9EF, 0xB9BFCB},
    {"redchecker.bmp", Pattern::Checker, 0xFF8F8F, 0xE63B3B},
    {"redbrick.png", Pattern::Brick, 0xE8614A, 0x9C2E22},
    {"orangechecker.bmp", Pattern::Checker, 0xFFC27A, 0xFF8A1E},
    {"orangebrick.png", Pattern::Brick, 0xFFA34D, 0xB8611B},
    {"brightgreenchecker.bmp", Pattern::Checker, 0xC6FF6B, 0x6BE02A},
    {"brightgreenbrick.png", Pattern::Brick, 0x9BF04D, 0x4C9E1C},
    {"toobchecker.png", Pattern::Checker, 0x7DF2E8, 0x1FA6B8},
    {"toobbrick.png", Pattern::Brick, 0x56D9D0, 0x16767F},
    {"skychecker.png", Pattern::Checker, 0xFFFFFF, 0x9CDCFF},
    {"purplechecker.bmp", Pattern::Checker, 0xD3A6FF, 0x8E4FE0},
    {"purplebrick.png", Pattern::Brick, 0xAC7BEA, 0x5C3399},
    {"brownbrick.png", Pattern::Brick, 0xC08A5A, 0x6E4526},
    {"blackchecker.png", Pattern::Checker, 0x4A4E5C, 0x17181F},
};

// A bevelled square: lighter top-left edge, darker bottom-right edge.
void BevelledCell(Image& image, int x0, int y0, int w, int h, Color base, int bevel)
{
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Color c = base;
            const int fromLeft = x;
            const int fromTop = y;
            const int fromRight = w - 1 - x;
            const int fromBottom = h - 1 - y;
            // Distance to the closest edge, 0 on the outermost pixels; values below bevel form the
            // rim.
            const int nearest = std::min({fromLeft, fromTop, fromRight, fromBottom});
            if (nearest < bevel) {
                // Ties with the right or bottom edge go dark, so the top-right and bottom-left
                // corners are cut diagonally. In a cell 32 wide, pixel (29, 1) is light, while
                // (30, 1) is equally near the top and the right and turns dark.
                const bool light = (fromLeft == nearest || fromTop == nearest) && fromRight != nearest &&
                                   fromBottom != nearest;
                c = light ? Lighter(base, 0.22f) : Darker(base, 0.16f);
            } else {
                // A faint dome so large squares are not flat.
                const float dx = (static_cast<float>(x) - static_cast<float>(w) / 2) / static_cast<float>(w);
                const float dy = (static_cast<float>(y) - static_cast<float>(h) / 2) / static_cast<float>(h);
                // The lift is 8% at the centre and fades with the squared distance. Towards the
                // corners the term goes below zero, and the max stops it there, leaving the plain
                // base colour.
                c = Lighter(base, std::max(0.0f, 0.08f - (dx * dx + dy * dy) * 0.3f));
            }
            // The remainder carries a cell that crosses the right or bottom edge over to the other
            // side. It expects coordinates that are not negative.
            image.Set((x0 + x) % image.Width(), (y0 + y) % image.Height(), c);
        }
    }
}

Image MakeFloor(const Floor& floor)
{
    Image image(kSize, kSize);
    const Color light = Hex(floor.light);
    const Color dark = Hex(floor.dark);
    switch (floor.pattern) {
    case Pattern::Checker: {
        // The count of four cells is even, so the colours also alternate across the seam: cell 3
        // and cell 0 of the next tile have different parity.
        constexpr int cell = kSize / 4;
        for (int cy = 0; cy < 4; ++cy) {
            for (int cx = 0; cx < 4; ++cx) {
                BevelledCell(image, cx * cell, cy * cell, cell, cell, (cx + cy) % 2 == 0 ? light : dark, 3);
            }
        }
        break;
    }
    case Pattern::OutlineChecker: {
        constexpr int cell = kSize / 4;
        for (int cy = 0; cy < 4; ++cy) {
            for (int cx = 0; cx < 4; ++cx) {
                BevelledCell(image, cx * cell, cy * cell, cell, cell, (cx + cy) % 2 == 0 ? light : dark, 2);
            }
        }
        // Dark grout lines on every cell edge, shared across the tile seam.
        for (int i = 0; i < kSize; ++i) {
            for (int k = 0; k < 4; ++k) {
                // Each line is two pixels wide, one on either side of the cell edge: k = 1 gives
                // 32 and 31, and k = 0 gives 0 and 127, which meet when the tile repeats. Drawn
                // after the cells, the lines cover the outer pixel of the two-pixel bevel.
                for (int t : {k * cell, (k * cell + kSize - 1) % kSize}) {
                    image.Set(t, i, Hex(0x3A3F4F));
                    image.Set(i, t, Hex(0x3A3F4F));
                }
            }
        }
        break;
    }
    case Pattern::Brick: {
        // Running bond: four courses of two bricks, odd courses offset by half a brick.
        constexpr int courseHeight = kSize / 4;
        constexpr int brickWidth = kSize / 2;
        const Color mortar = Mix(Hex(0xF4EEE2), dark, 0.25f);
        // The ground comes first because each brick leaves two pixels free on all sides; what
        // stays visible forms joints four pixels wide, also across the seam.
        image.Fill(mortar);
        style::Dice dice(floor.light);
        for (int course = 0; course < 4; ++course) {
            const int offset = (course % 2) * brickWidth / 2;
            for (int b = 0; b < 2; ++b) {
                // One draw per brick, in a fixed order. An extra draw would shift the shades of
                // all later bricks.
                const float shade = dice.Range(-0.08f, 0.08f);
                // The sign picks the function, so both receive a positive amount.
                const Color base = shade >= 0 ? Lighter(Mix(light, dark, 0.35f), shade) : Darker(Mix(light, dark, 0.35f), -shade);
                for (int y = 2; y < courseHeight - 2; ++y) {
                    for (int x = 2; x < brickWidth - 2; ++x) {
                        // Distance to the edge of the brick's face, which spans x 2 to 61 and y 2
                        // to 29.
                        const int nearest = std::min({x - 2, y - 2, brickWidth - 3 - x, courseHeight - 3 - y});
                        Color c = base;
                        if (nearest < 3) {
                            // Unlike in BevelledCell, ties go to the light side here.
                            c = (y - 2 == nearest || x - 2 == nearest) ? Lighter(base, 0.25f) : Darker(base, 0.2f);
                        }
                        // In odd courses the second brick starts at 32 + 64 = 96, so its right
                        // half wraps: x = 61 lands on 157 % 128 = 29.
                        image.Set((offset + b * brickWidth + x) % kSize, (course * courseHeight + y) % kSize, c);
                    }
                }
            }
        }
        break;
    }
    }
    return image;
}

const bool kRegistered = RegisterGenerator("floors", [](ContentSink& sink) {
    for (const Floor& floor : kFloors) {
        // Seven halvings take 128 down to 1, with no odd size on the way.
        sink.WritePictureWithMips(std::string("textures\\") + floor.name, MakeFloor(floor));
    }
});

}  // namespace
}  // namespace forge
