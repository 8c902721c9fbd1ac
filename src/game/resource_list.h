// Every file the game loads, in one place.
//
// GameResourceList is the loading screen's queue, in queue order: the kinds,
// names and parameters that LoadResources hands to the loader. OtherLoadedFiles
// names what the boards, menus and overlays load by name themselves. The
// content tool and its tests read both, so a name used here cannot be missing
// from the generated content without a test failing.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class ResourceKind : std::uint8_t {
    Sprite,         // 2D sprite from a picture file
    Font,           // bitmap font directory
    Texture,        // texture; parameter 0 = shared by name, 1 = private copy
    Mesh,           // drawable mesh
    WorldMesh,      // mesh world
    WorldMeshCopy,  // a copy of the mesh world of that name loaded before it
    Sound,          // sound effect; parameter = voice count
};

struct ResourceEntry {
    ResourceKind kind;
    const char* name;  // as the game writes it: backslashes, any case
    int parameter;
};

// The loading screen's queue, in order.
std::span<const ResourceEntry> GameResourceList();

// What a loaded name refers to on disk.
enum class FileKind : std::uint8_t {
    Picture,    // a PNG, BMP or JPEG file named with its extension
    Font,       // a font directory: "font.description" and its sheets
    Mesh,       // "<name>.mesh", or "<name>.ase" as authored
    WorldMesh,  // "<name>.meshworld", or "<name>.ase" as authored
    Sound,      // "<name>.ogg", else "<name>.wav"
    Plain,      // the file itself (music module, tune list, race data)
};

struct LoadedFile {
    FileKind kind;
    const char* name;
};

// Files loaded by name outside the resource list: menu and overlay pictures,
// level files and their extra meshes, the music and the data files.
std::span<const LoadedFile> OtherLoadedFiles();

// The resource list and the other files together, each name once (names
// compared without regard to case).
std::vector<LoadedFile> EveryLoadedFile();

// The game-relative paths that may hold a loaded file; the file is present when
// any one of them exists (for a font: its description). A picture named
// without a directory is looked up in "textures" first, then in the content
// root itself, as texture loading does.
std::vector<std::string> FileCandidates(const LoadedFile& file);
