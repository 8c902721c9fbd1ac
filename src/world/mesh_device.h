// Folder-private: what the mesh code needs of Graphics outside the drawing files, so that only those
// files include the graphics headers. Every function accepts a null Graphics (no device).
#pragma once

#include <string>

#include "platform/gpu/gpu_device.h"

class Graphics;
class Texture;

namespace meshdevice {

platform::GpuDevice* DeviceOf(Graphics* graphics);
bool DynamicMeshesOf(Graphics* graphics);
// Shared texture by name (null without graphics or for an empty name).
Texture* LoadTexture(Graphics* graphics, const std::string& name);
void ReleaseTexture(Graphics* graphics, Texture* texture);

}  // namespace meshdevice
