// Where the game's frame goes on the window's drawable.
#include <gtest/gtest.h>

#include "platform/gpu/device_base.h"

namespace platform::gpu_detail {
namespace {

TEST(Letterbox, LargestCentredFitWithTheAspectKept) {
  struct Case {
    int targetWidth, targetHeight, drawableWidth, drawableHeight;
    PixelRect want;
  };
  const Case cases[] = {
      {800, 600, 800, 600, {0, 0, 800, 600}},          // same size
      {800, 600, 1600, 1200, {0, 0, 1600, 1200}},      // HiDPI: twice the pixels
      {800, 600, 1920, 1080, {240, 0, 1440, 1080}},    // wide screen: bars left and right
      {800, 600, 1024, 1024, {0, 128, 1024, 768}},     // square: bars above and below
      {640, 480, 1024, 768, {0, 0, 1024, 768}},        // full screen of the same aspect
      {800, 600, 801, 600, {0, 0, 800, 600}},          // one spare column: centred, rounded down
      {800, 600, 3, 1, {1, 0, 1, 1}},                  // tiny window: never empty
      {800, 600, 0, 600, {0, 0, 0, 0}},                // minimised
      {0, 600, 800, 600, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LetterboxRect(c.targetWidth, c.targetHeight, c.drawableWidth, c.drawableHeight), c.want)
        << c.targetWidth << "x" << c.targetHeight << " on " << c.drawableWidth << "x" << c.drawableHeight;
  }
}

}  // namespace
}  // namespace platform::gpu_detail
