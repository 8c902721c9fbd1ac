// OpenGL 3.3 core GPU device. Being written: until it lands, creation
// reports that no GL device is available, which callers handle exactly like
// a machine without a usable context.
#include "platform/gpu/gpu_device.h"

namespace platform {

std::unique_ptr<GpuDevice> CreateGlDevice(SDL_Window*, int, int, std::string* error) {
  if (error != nullptr) *error = "the OpenGL device is not part of this build yet";
  return nullptr;
}

}  // namespace platform
