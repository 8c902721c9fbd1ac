// Whole-file reads with a size limit and atomic whole-file writes.
//
// Every content reader of the game reads through ReadFile with its ContentKind: only regular files are read
// (a FIFO, a device, a socket or a directory is refused without blocking, even in open), and a file larger
// than its kind's limit is refused before anything is allocated. A refused file is a failed read, so each
// reader reports it the way it reports any file it cannot load.
//
// Every save of the game goes through WriteFileAtomic: the bytes are written to a temporary file beside the
// target and renamed over it, so a crash or a full disk leaves either the old file or the new one, never
// half of either.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {

// What a file holds; each kind has its own size limit (MaxFileBytes).
enum class ContentKind {
    Settings,    // the settings store's text files
    TaggedText,  // "racedata.xml", "jukebox.xml", level texts
    Image,       // textures, mip levels and font sheets (PNG, JPEG, BMP)
    Font,        // "font.description"
    Mesh,        // ".ase", ".mesh" and ".cached" files
    Level,       // ".meshworld" and ".meshcollision" files
    Sound,       // sound effects (WAV, OGG)
    Music,       // the module-music file
};

// The largest file of a kind that is read at all.
std::size_t MaxFileBytes(ContentKind kind);

// The whole regular file, or nullopt when it cannot be opened or read, is not a regular file, or holds more
// than maxBytes bytes (nothing larger is ever allocated, and a file that grows while it is read is refused
// at the limit).
std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& path, std::size_t maxBytes);
// ReadFile with the limit of the kind.
std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& path, ContentKind kind);

// Writes bytes to a temporary file in the target's directory, flushes it and renames it onto path. False
// (and the old file untouched) on any failure.
bool WriteFileAtomic(const std::string& path, std::span<const std::uint8_t> bytes);

// Removes the temporary files that earlier WriteFileAtomic calls for path left behind when their process
// ended before the rename ("<path>.tmp<pid>" of a process that no longer runs, or of this one). A temporary
// of a process still running is its save in progress and stays. Returns how many were removed.
int RemoveStaleTemporaries(const std::string& path);

}  // namespace platform
