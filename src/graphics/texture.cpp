// Texture loading with shared copies, directory search and file-built mip chains.
#include "graphics/texture.h"
#include "platform/text_case.h"

#include <algorithm>
#include <optional>

#include "app/debug_log.h"
#include "graphics/graphics.h"
#include "graphics/image_prefetch.h"
#include "graphics/result_name.h"
#include "platform/file_io.h"
#include "platform/image/image_file.h"
#include "platform/message_box.h"
#include "platform/paths.h"

namespace {

// Finds a texture's files by name, decodes them, puts them on the GPU and counts the holders of
// each result. Graphics::LoadTexture is the way in: it hands out a texture already in the textures
// list or builds a new one, whose constructor runs Load at once. Load picks a directory, decodes
// level 0, then uploads it alone or as the top of a chain made from the level files. A failure
// leaves an object without a GPU texture, so LoadTexture still returns a non-null pointer. The
// list owns the objects until ReleaseTexture brings refCount to zero.
struct LoadedImage {
    ResultCode result = result::kFail;
    platform::Image image;
};

// Resolves a game name, reads the file and decodes it (or takes the image decoded ahead for that file);
// the result code says why it failed.
LoadedImage LoadImageByName(const Graphics* graphics, const std::string& gameName)
{
    LoadedImage loaded;
    const std::string path = platform::ResolveRead(gameName);
    // A missing file gets its own code because LoadImageWithRetry repeats kFail alone; searching
    // again for a file that is not there would gain nothing.
    if (path.empty()) {
        loaded.result = result::kNotFound;
        return loaded;
    }
    // The lookup goes by resolved path, not by game name. When nothing was decoded ahead for that
    // path, the file is read from disk below.
    if (graphics != nullptr && graphics->imagePrefetch != nullptr) {
        if (std::optional<platform::Image> ahead = graphics->imagePrefetch->Take(path)) {
            loaded.image = std::move(*ahead);
            loaded.result = result::kOk;
            return loaded;
        }
    }
    std::optional<std::vector<std::uint8_t>> bytes = platform::ReadFile(path, platform::ContentKind::Image);
    if (!bytes) {
        gDebugLog.Log("     ...cannot read %s", path.c_str());
        loaded.result = result::kFail;
        return loaded;
    }
    std::string error;
    std::optional<platform::Image> image = platform::DecodeImage(*bytes, &error);
    if (!image) {
        gDebugLog.Log("     ...%s", error.c_str());
        loaded.result = result::kInvalidData;
        return loaded;
    }
    loaded.image = std::move(*image);
    loaded.result = result::kOk;
    return loaded;
}

// One try, and a second one when the file could not be read (a passing fault). Bytes that do not decode
// would fail the same way again, so they are not decoded twice.
LoadedImage LoadImageWithRetry(const Graphics* graphics, const std::string& gameName)
{
    LoadedImage loaded = LoadImageByName(graphics, gameName);
    if (loaded.result == result::kFail) {
        loaded = LoadImageByName(graphics, gameName);
    }
    return loaded;
}

std::unique_ptr<platform::GpuTexture> UploadSingleLevel(platform::GpuDevice* device, const platform::Image& image)
{
    // Without a device the result is null, which Load reports in the same way as a failed
    // creation: out of video memory.
    if (device == nullptr) {
        return nullptr;
    }
    std::unique_ptr<platform::GpuTexture> texture = device->CreateTexture(image.width, image.height, 1, image.hasAlpha);
    // A texture that did not get its pixels is dropped, so the caller has one test to make: null
    // or not.
    if (texture && !texture->SetLevel(0, image.rgba.data())) {
        texture.reset();
    }
    return texture;
}

}  // namespace

TextureNameParts SplitTextureName(const std::string& name)
{
    const std::size_t dot = name.find('.');
    if (dot == std::string::npos) {
        return {name, ""};
    }
    return {name.substr(0, dot), name.substr(dot + 1)};
}

// For prefix "textures\\", base "floor", extension "png" and level 2 this gives
// "textures\\floor-mip2.png".
std::string MipLevelName(const std::string& directoryPrefix, const TextureNameParts& parts, int level)
{
    return directoryPrefix + parts.base + "-mip" + std::to_string(level) + "." + parts.extension;
}

TextureFiles FindTextureFiles(const std::string& optionText, const std::string& name)
{
    // The first directory holding the file wins; a mip-1 file anywhere on the way marks the texture as
    // mip-chained.
    const TextureNameParts parts = SplitTextureName(name);
    // The order of this list is the search priority: a file in the option directory hides one of
    // the same name in "textures".
    std::vector<std::string> prefixes;
    if (!optionText.empty()) {
        prefixes.push_back(optionText + "\\");
    }
    prefixes.push_back("textures\\");
    prefixes.push_back("");
    TextureFiles files;
    files.prefix = prefixes.back();
    for (const std::string& prefix : prefixes) {
        // The mip test comes before the break below, so that a level-1 file in the winning
        // directory itself is counted too.
        if (!platform::ResolveRead(MipLevelName(prefix, parts, 1)).empty()) {
            files.mipFilesExist = true;
        }
        // Set before the test, so a search that finds nothing ends with the empty prefix; Load
        // then tries the bare name and reports it as not found.
        files.prefix = prefix;
        if (!platform::ResolveRead(prefix + name).empty()) {
            break;
        }
    }
    return files;
}

std::vector<std::string> TextureFileNames(const std::string& optionText, const std::string& name)
{
    const TextureFiles files = FindTextureFiles(optionText, name);
    std::vector<std::string> names = {files.prefix + name};
    if (files.mipFilesExist) {
        const TextureNameParts parts = SplitTextureName(name);
        // Stops at the first gap, as the loop in Load does: with mip1, mip2 and mip4 on disk the
        // list holds levels 0 to 2. The two loops must agree, or this list no longer matches what
        // is loaded.
        for (int level = 1; level < Texture::kMaxMipLevels; ++level) {
            std::string levelName = MipLevelName(files.prefix, parts, level);
            if (platform::ResolveRead(levelName).empty()) {
                break;
            }
            names.push_back(std::move(levelName));
        }
    }
    return names;
}

Texture::Texture(Graphics* owner, const char* textureName) : name(textureName != nullptr ? textureName : ""), graphics(owner)
{
    Load();
}

Texture::~Texture() = default;

void Texture::Load()
{
    gDebugLog.Log("---------------");
    gDebugLog.Log("Start Loading Texture: %s", name.c_str());
    // Set before anything can fail, because the early returns below must also leave a count that
    // ReleaseTexture can bring down to zero.
    refCount = 1;
    const TextureNameParts parts = SplitTextureName(name);

    const TextureFiles files = FindTextureFiles(graphics != nullptr ? graphics->optionText : std::string(), name);
    const bool mipFilesExist = files.mipFilesExist;
    const std::string& chosenPrefix = files.prefix;
    platform::GpuDevice* device = graphics != nullptr ? graphics->Device() : nullptr;

    // Shared by the failure exits: logs the code, tells the player and clears the image state. The
    // name and refCount stay as they are.
    auto reportFailure = [&](ResultCode code) {
        char resultName[256];
        gDebugLog.Log("%s", GetResultName(code, resultName, sizeof resultName));
        platform::ShowMessageBox("TEXTURE LOAD FAILED!", name.c_str());
        d3dTexture.reset();
        width = 0;
        height = 0;
        hasAlpha = false;
    };

    gDebugLog.Log("Initial Load...");
    // Level 0 is read first in both cases, since it supplies the size and alpha flag for the whole
    // texture.
    LoadedImage first = LoadImageWithRetry(graphics, chosenPrefix + name);
    // A chained texture is built from its level files; its level 0 is then the image just read.
    if (first.result == result::kOk && !mipFilesExist) {
        d3dTexture = UploadSingleLevel(device, first.image);
        if (!d3dTexture) {
            first.result = result::kOutOfVideoMemory;
        }
    }
    if (first.result != result::kOk) {
        reportFailure(first.result);
        gDebugLog.Log("Finish Loading Texture: %s", name.c_str());
        gDebugLog.Log("---------------");
        return;
    }
    // These must be taken before the image is moved into sources further down.
    hasAlpha = first.image.hasAlpha;
    width = first.image.width;
    height = first.image.height;

    if (mipFilesExist) {
        gDebugLog.Log("Loading MipMaps...");
        d3dTexture.reset();
        std::vector<platform::Image> sources;
        const std::string levelZero = chosenPrefix + name;
        gDebugLog.Log("     ...mipmap[0] filename: %s", levelZero.c_str());
        sources.push_back(std::move(first.image));
        for (int level = 1; level < kMaxMipLevels; ++level) {
            const std::string levelName = MipLevelName(chosenPrefix, parts, level);
            gDebugLog.Log("     ...mipmap[%d] filename: %s", level, levelName.c_str());
            // A missing level is the normal end of the chain, while a level that exists but cannot
            // be loaded discards the whole texture.
            if (platform::ResolveRead(levelName).empty()) {
                break;
            }
            LoadedImage loaded = LoadImageWithRetry(graphics, levelName);
            if (loaded.result != result::kOk) {
                reportFailure(loaded.result);
                return;
            }
            sources.push_back(std::move(loaded.image));
        }
        const int levels = static_cast<int>(sources.size());
        gDebugLog.Log("Create Texture with %d Mip Levels...", levels);
        std::unique_ptr<platform::GpuTexture> chain;
        if (device != nullptr) {
            chain = device->CreateTexture(width, height, levels, hasAlpha);
            // Creation gets a second try with the same arguments; only when both fail, or there is
            // no device, is the texture given up.
            if (!chain) {
                chain = device->CreateTexture(width, height, levels, hasAlpha);
            }
        }
        if (!chain) {
            reportFailure(result::kOutOfVideoMemory);
            return;
        }
        for (int level = 0; level < levels; ++level) {
            gDebugLog.Log("Plotting mip level...");
            const platform::Image& source = sources[static_cast<std::size_t>(level)];
            // The level's size decides how much is copied, the source's width gives the row pitch.
            // If the level is 64 x 64 and the source 80 x 64, the left 64 columns are taken with a
            // pitch of 80 * 4 = 320 bytes.
            const int levelWidth = chain->LevelWidth(level);
            const int levelHeight = chain->LevelHeight(level);
            // The copy takes the level's whole rectangle from the source's top-left; a source smaller than
            // its level (or a level beyond the chain) cannot supply it.
            const bool copied = level < chain->LevelCount() && source.width >= levelWidth &&
                                source.height >= levelHeight &&
                                chain->UpdateLevel(level, 0, 0, levelWidth, levelHeight, source.rgba.data(),
                                                   static_cast<std::size_t>(source.width) * 4);
            // A level that could not be filled is logged and the loop goes on; the chain is still
            // kept.
            if (!copied) {
                char resultName[256];
                gDebugLog.Log("Error %s [%d,%d]*******************************************************",
                              GetResultName(result::kInvalidCall, resultName, sizeof resultName), levelWidth,
                              levelHeight);
            }
        }
        // The mip fields are set only here, so a single-level or failed texture keeps hasMips
        // false and mipCount 0.
        d3dTexture = std::move(chain);
        hasMips = true;
        mipCount = levels;
    }
    gDebugLog.Log("Finish Loading Texture: %s", name.c_str());
    gDebugLog.Log("---------------");
}

// ------------------------------------------------------------------------------------------ Graphics side

Texture* Graphics::LoadTexture(const char* textureName, bool share)
{
    const char* wanted = textureName != nullptr ? textureName : "";
    if (share) {
        // The search covers the whole list, including textures loaded with share false and ones
        // whose load failed. A failed name is therefore not read again by shared requests while
        // someone holds it.
        for (const std::unique_ptr<Texture>& texture : textures) {
            if (text::EqualsNoCase(texture->name, wanted)) {
                texture->refCount++;
                return texture.get();
            }
        }
    }
    // Load has already set refCount to 1 for this caller, so it is not raised here.
    textures.push_back(std::make_unique<Texture>(this, wanted));
    return textures.back().get();
}

// Callers should keep the returned pointer in place of their own. With two holders, the first
// release returns the texture with refCount 1; the second destroys it and returns null.
Texture* Graphics::ReleaseTexture(Texture* texture)
{
    if (texture == nullptr) {
        return nullptr;
    }
    texture->refCount--;
    if (texture->refCount > 0) {
        return texture;
    }
    auto found = std::find_if(textures.begin(), textures.end(),
                              [texture](const std::unique_ptr<Texture>& t) { return t.get() == texture; });
    if (found != textures.end()) {
        // Erasing the list entry destroys the texture and its GPU copy, so pointers still held
        // elsewhere dangle from here on.
        textures.erase(found);
    }
    return nullptr;
}
