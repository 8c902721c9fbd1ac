// Path resolution: maps the game's file names onto the disk.
//
// The game writes file names the way they were written for a case-blind file
// system: backslash separators, any letter case ("Meshes\\Sphere.mesh",
// "DATA\\TOURNAMENT.SAV"). This module turns such a name into a real path below
// one of three roots, matching every component without regard to case.
//
// Roots: content (read-only game data), user (writable "DATA\\..." files),
// cache (mesh caches) and config (the settings file). Reads look in the user
// root first, then in the content root; writes go to the user or cache root.
//
// A game name is always relative: a leading separator is ignored, "." and empty
// components are skipped, and a ".." component makes the name unresolvable, so
// no name can reach outside its root.
#pragma once

#include <string>
#include <string_view>

namespace platform {

struct Roots {
    std::string content, user, cache, config;   // absolute directories
};

void SetRoots(Roots roots);
const Roots& GetRoots();

// The roots of a normal run: content from dataOption (when not empty), else
// $QUORBIT_DATA, else "data" beside the executable, else "../share/quorbit"
// beside it (falling back to "data" beside it when neither exists); user
// $XDG_DATA_HOME/quorbit, cache $XDG_CACHE_HOME/quorbit, config
// $XDG_CONFIG_HOME/quorbit, each with the usual default below $HOME when the
// variable is unset or not absolute. Nothing is created.
Roots DefaultRoots(const std::string& dataOption);

// The directory that holds the running executable ("" if unknown).
std::string ExecutableDirectory();

// A game file name as the code writes it ("Meshes\\Sphere.mesh", any case, '\\' or '/') -> existing file or
// directory: user root first, then content root; each component matched without regard to case. "" if none.
std::string ResolveRead(std::string_view gameName);

// Where to write that game file: under the user root (cache root for ResolveCacheWrite), parent dirs created.
// Components that already exist in some letter case are reused; new ones keep the written case.
// "" when the name is unusable (empty, or holding "..") or a directory cannot be created.
std::string ResolveWrite(std::string_view gameName);
std::string ResolveCacheWrite(std::string_view gameName);

// Same case-insensitive matching below one given directory. "" if none.
std::string ResolveUnder(const std::string& baseDir, std::string_view gameName);

}  // namespace platform
