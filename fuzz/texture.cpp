// Fuzz target for texture loading with a file-built mip chain: the records of the input (see
// graphics_content.h) are "textures\t.png", "t-mip1.png", "t-mip2.png", ... Any set of files gives a
// texture that is either loaded (a device texture and a size inside the limits) or failed (no device
// texture and size 0 x 0), and it is released cleanly.
#include <cstdlib>

#include "graphics/texture.h"
#include "graphics_content.h"
#include "platform/image/image_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_graphics::ContentRoot();
    fuzz_graphics::Reset();
    const auto records = fuzz_graphics::Records(data, size, 6);
    for (std::size_t i = 0; i < records.size(); ++i) {
        fuzz_graphics::Write(i == 0 ? "textures/t.png" : "textures/t-mip" + std::to_string(i) + ".png", records[i]);
    }
    static std::unique_ptr<Graphics> graphics = fuzz_graphics::MakeGraphics();
    Texture* texture = graphics->LoadTexture("t.png", false);
    if (texture == nullptr) std::abort();
    const bool loaded = texture->d3dTexture != nullptr;
    if (loaded != (texture->width > 0) || texture->width > platform::kMaxImageSide ||
        texture->height > platform::kMaxImageSide || (texture->hasMips && texture->mipCount < 1))
        std::abort();
    if (graphics->ReleaseTexture(texture) != nullptr) std::abort();
    return 0;
}
