// Whole-file reads with a size limit and atomic whole-file writes.
//
// Every save of the game goes through WriteFileAtomic: the bytes are written
// to a temporary file beside the target and renamed over it, so a crash or a
// full disk leaves either the old file or the new one, never half of either.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {

// The whole file, or nullopt when it cannot be opened or read or holds more
// than maxBytes bytes (nothing larger is ever allocated).
std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& path, std::size_t maxBytes = 512u << 20);

// Writes bytes to a temporary file in the target's directory, flushes it and
// renames it onto path. False (and the old file untouched) on any failure.
bool WriteFileAtomic(const std::string& path, std::span<const std::uint8_t> bytes);

// Removes the temporary files that earlier WriteFileAtomic calls for path left behind when their process
// ended before the rename ("<path>.tmp<pid>" of a process that no longer runs, or of this one). A temporary
// of a process still running is its save in progress and stays. Returns how many were removed.
int RemoveStaleTemporaries(const std::string& path);

}  // namespace platform
