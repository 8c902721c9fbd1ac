// Texture: one image file on the GPU, shared by name through Graphics::LoadTexture.
//
// A texture is found by searching the option-text directory (when given), then "textures", then the
// working directory; names resolve without regard to case or separator (platform/paths.h). Hand-made mip
// levels beside the file ("floor-mip1.png", "floor-mip2.png", ...) build the whole chain from files, up to
// 20 levels. A file that cannot be loaded is reported ("TEXTURE LOAD FAILED!") and the texture then draws
// untextured, size 0 x 0, while keeping its name and reference count so sharing and release still work.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gpu/gpu_device.h"

class Graphics;

class Texture {
public:
    static constexpr int kMaxMipLevels = 20;

    // Loads name (searched as above) onto graphics' device. refCount is 1 afterwards.
    Texture(Graphics* owner, const char* textureName);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Null when loading failed.
    std::unique_ptr<platform::GpuTexture> d3dTexture;
    // As passed to LoadTexture.
    std::string name;
    Graphics* graphics = nullptr;
    int refCount = 0;
    int width = 0;
    int height = 0;
    // The image carries an alpha channel, so drawing with it blends.
    bool hasAlpha = false;
    // Built from mip files; drawn with linear mip filtering.
    bool hasMips = false;
    // Set by users that want unfiltered magnification and minification.
    bool pointFilter = false;
    int mipCount = 0;

private:
    void Load();
};

// A name split at its first '.': "a.b.png" gives base "a" and extension "b.png".
struct TextureNameParts {
    std::string base;
    std::string extension;
};
TextureNameParts SplitTextureName(const std::string& name);

// The game name of mip level k of base.extension in a directory prefix ("" or ending in '\\').
std::string MipLevelName(const std::string& directoryPrefix, const TextureNameParts& parts, int level);

// Where a texture's files are: the directory prefix chosen by the search (the first directory holding the
// file, else the last one searched) and whether a level-1 mip file was seen on the way.
struct TextureFiles {
    std::string prefix;
    bool mipFilesExist = false;
};
TextureFiles FindTextureFiles(const std::string& optionText, const std::string& name);

// The game names of every file a texture loads: level 0, then its mip levels up to the first missing one.
std::vector<std::string> TextureFileNames(const std::string& optionText, const std::string& name);
