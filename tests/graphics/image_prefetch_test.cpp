// Images decoded ahead on worker threads: found as Texture finds them, handed out once, by on-disk path.
#include "graphics/image_prefetch.h"

#include <gtest/gtest.h>

#include "graphics/graphics_fixture.h"
#include "graphics/texture.h"
#include "platform/paths.h"

namespace {

class ImagePrefetchTest : public GraphicsFixture {};

TEST_F(ImagePrefetchTest, DecodesTheFilesTextureWouldLoadAndHandsEachOutOnce)
{
    // The three images have different sizes, so the width alone tells which file was decoded.
    WriteImage("textures/floor.png", 8, 4, 10, 20, 30);
    WriteImage("textures/floor-mip1.png", 4, 2);
    WriteImage("hi/floor.png", 2, 2);   // the option-text folder wins when named
    ImagePrefetch prefetch(2);
    prefetch.Request("", "floor.png");
    // A request for a file that does not exist must not disturb the others.
    prefetch.Request("", "missing.png");

    const std::string level0 = platform::ResolveRead("textures\\floor.png");
    // Take follows the request with no wait in between, so it has to wait for a decode that is
    // still running. Its key is the resolved path on disk, not the name that was requested.
    std::optional<platform::Image> image = prefetch.Take(level0);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, 8);
    EXPECT_EQ(image->height, 4);
    EXPECT_EQ(image->rgba[0], 10);
    std::optional<platform::Image> mip = prefetch.Take(platform::ResolveRead("textures\\floor-mip1.png"));
    ASSERT_TRUE(mip.has_value());
    EXPECT_EQ(mip->width, 4);
    EXPECT_FALSE(prefetch.Take(level0).has_value());   // handed out once
    EXPECT_FALSE(prefetch.Take(platform::ResolveRead("hi\\floor.png")).has_value());   // never asked for

    prefetch.Request("hi", "floor.png");
    std::optional<platform::Image> chosen = prefetch.Take(platform::ResolveRead("hi\\floor.png"));
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->width, 2);
    // The list ends at mip1 because no further level was written.
    EXPECT_EQ(TextureFileNames("", "floor.png"),
              (std::vector<std::string>{"textures\\floor.png", "textures\\floor-mip1.png"}));
}

// With no workers Take must come back empty instead of waiting for a decode that nobody will do.
TEST_F(ImagePrefetchTest, WithoutWorkersNothingIsDecodedAhead)
{
    WriteImage("textures/a.png", 2, 2);
    ImagePrefetch prefetch(0);
    prefetch.Request("", "a.png");
    EXPECT_FALSE(prefetch.Take(platform::ResolveRead("textures\\a.png")).has_value());
}

}  // namespace
