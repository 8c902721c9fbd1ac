// Frame capture: the last frame drawn by a GPU device, as a PNG file.
//
// Used by the screenshot option and the screenshot key. The picture is the
// render target at the game's resolution (not the scaled window), opaque.
#pragma once

#include <string>

namespace platform {

class GpuDevice;

// Reads the device's frame and writes it to path (temporary file renamed
// into place). False when the device has no pixels (the null device) or
// the file cannot be written; an existing file is then left as it was.
bool WriteFramePng(GpuDevice& device, const std::string& path);

}  // namespace platform
