// Frame capture (see frame_capture.h).
#include "platform/gpu/frame_capture.h"

#include <cstdint>
#include <vector>

#include "platform/gpu/gpu_device.h"
#include "platform/image/png_writer.h"

namespace platform {

// Reads the device's last frame into memory and hands the pixels to the PNG writer; a failed read
// or an empty size stops before that.
bool WriteFramePng(GpuDevice& device, const std::string& path) {
  std::vector<std::uint8_t> rgba;
  int width = 0, height = 0;
  if (!device.ReadFrame(rgba, width, height) || width <= 0 || height <= 0) return false;
  return WritePng(path, width, height, rgba.data(), false);
}

}  // namespace platform
