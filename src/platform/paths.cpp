// Path resolution; see paths.h.
#include "platform/paths.h"

#include "platform/text_case.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace platform {
namespace {

// The roots outlive every other static object: the game application is a
// global whose destructor still saves settings through them, and the order in
// which translation units' statics are destroyed is not ours to choose.
Roots& RootsStorage()
{
    static Roots* roots = new Roots;
    return *roots;
}

// Splits a game name into its components; nullopt when the name is empty or
// tries to climb out of its root.
std::optional<std::vector<std::string>> SplitGameName(std::string_view gameName)
{
    std::vector<std::string> parts;
    std::string current;
    auto flush = [&]() -> bool {
        if (current == "..") {
            return false;
        }
        if (!current.empty() && current != ".") {
            parts.push_back(current);
        }
        current.clear();
        return true;
    };
    for (char c : gameName) {
        if (c == '\0') {
            return std::nullopt;
        }
        if (c == '\\' || c == '/') {
            if (!flush()) {
                return std::nullopt;
            }
        } else {
            current.push_back(c);
        }
    }
    if (!flush() || parts.empty()) {
        return std::nullopt;
    }
    return parts;
}

// The names in each directory listed so far, kept while the directory's
// modification time stays the same (a file made, removed or renamed in it
// changes that time) and dropped whenever this module creates something.
// A resolve asks for the same folders hundreds of times while the game
// loads; each is listed once. Shared by the loading threads, so locked.
struct Listing {
    fs::file_time_type stamp;
    std::vector<std::string> names;
};

std::mutex& ListingsMutex()
{
    static std::mutex* mutex = new std::mutex;
    return *mutex;
}

std::map<std::string, Listing>& Listings()
{
    static auto* listings = new std::map<std::string, Listing>;
    return *listings;
}

void ForgetListings()
{
    std::lock_guard<std::mutex> lock(ListingsMutex());
    Listings().clear();
}

// The entry of dir named like component: the exact spelling if it exists,
// else the first case-blind match in name order. "" if none.
std::string MatchComponent(const fs::path& dir, const std::string& component)
{
    std::error_code ec;
    if (fs::exists(dir / component, ec)) {
        return component;
    }
    const fs::file_time_type stamp = fs::last_write_time(dir, ec);
    if (ec) {
        return {};
    }
    std::lock_guard<std::mutex> lock(ListingsMutex());
    auto found = Listings().find(dir.string());
    if (found == Listings().end() || found->second.stamp != stamp) {
        Listing fresh{stamp, {}};
        fs::directory_iterator it(dir, ec);
        if (ec) {
            return {};
        }
        for (const fs::directory_entry& entry : it) {
            fresh.names.push_back(entry.path().filename().string());
        }
        found = Listings().insert_or_assign(dir.string(), std::move(fresh)).first;
    }
    const Listing& listing = found->second;
    std::string best;
    for (const std::string& name : listing.names) {
        if (text::EqualsNoCase(name, component) && (best.empty() || name < best)) {
            best = name;
        }
    }
    return best;
}

std::string ResolveParts(const std::string& baseDir, const std::vector<std::string>& parts)
{
    if (baseDir.empty()) {
        return {};
    }
    fs::path path(baseDir);
    for (const std::string& part : parts) {
        std::string match = MatchComponent(path, part);
        if (match.empty()) {
            return {};
        }
        path /= match;
    }
    return path.string();
}

std::string ResolveWriteBelow(const std::string& root, std::string_view gameName)
{
    std::optional<std::vector<std::string>> parts = SplitGameName(gameName);
    if (!parts || root.empty()) {
        return {};
    }
    std::error_code ec;
    fs::path path(root);
    fs::create_directories(path, ec);
    if (ec) {
        return {};
    }
    for (std::size_t i = 0; i < parts->size(); ++i) {
        const std::string& part = (*parts)[i];
        std::string match = MatchComponent(path, part);
        path /= match.empty() ? part : match;
        if (i + 1 < parts->size()) {
            fs::create_directory(path, ec);
            if (ec || !fs::is_directory(path, ec)) {
                return {};
            }
        }
    }
    // What was made here, and the file the caller makes at the path, must be found by the next resolve
    // even within the clock tick of a listing.
    ForgetListings();
    return path.string();
}

std::string EnvironmentDirectory(const char* variable, const char* homeFallback)
{
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] == '/') {
        return value;
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') {
        return {};
    }
    return (fs::path(home) / homeFallback).string();
}

std::string Absolute(const std::string& dir)
{
    std::error_code ec;
    fs::path absolute = fs::absolute(dir, ec);
    return ec ? dir : absolute.lexically_normal().string();
}

}  // namespace

void SetRoots(Roots roots)
{
    RootsStorage() = std::move(roots);
}

const Roots& GetRoots()
{
    return RootsStorage();
}

std::string ExecutableDirectory()
{
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) {
        return {};
    }
    return exe.parent_path().string();
}

Roots DefaultRoots(const std::string& dataOption)
{
    Roots roots;
    const char* dataVariable = std::getenv("QUORBIT_DATA");
    if (!dataOption.empty()) {
        roots.content = Absolute(dataOption);
    } else if (dataVariable != nullptr && dataVariable[0] != '\0') {
        roots.content = Absolute(dataVariable);
    } else {
        fs::path exeDir = ExecutableDirectory();
        std::error_code ec;
        fs::path beside = exeDir / "data";
        fs::path shared = (exeDir / ".." / "share" / "quorbit").lexically_normal();
        if (!fs::is_directory(beside, ec) && fs::is_directory(shared, ec)) {
            roots.content = shared.string();
        } else {
            roots.content = beside.string();
        }
    }
    std::string data = EnvironmentDirectory("XDG_DATA_HOME", ".local/share");
    std::string cache = EnvironmentDirectory("XDG_CACHE_HOME", ".cache");
    std::string config = EnvironmentDirectory("XDG_CONFIG_HOME", ".config");
    roots.user = data.empty() ? std::string() : (fs::path(data) / "quorbit").string();
    roots.cache = cache.empty() ? std::string() : (fs::path(cache) / "quorbit").string();
    roots.config = config.empty() ? std::string() : (fs::path(config) / "quorbit").string();
    return roots;
}

std::string ResolveUnder(const std::string& baseDir, std::string_view gameName)
{
    std::optional<std::vector<std::string>> parts = SplitGameName(gameName);
    if (!parts) {
        return {};
    }
    return ResolveParts(baseDir, *parts);
}

std::string ResolveRead(std::string_view gameName)
{
    std::string found = ResolveUnder(RootsStorage().user, gameName);
    if (found.empty()) {
        found = ResolveUnder(RootsStorage().content, gameName);
    }
    return found;
}

std::string ResolveWrite(std::string_view gameName)
{
    return ResolveWriteBelow(RootsStorage().user, gameName);
}

std::string ResolveCacheWrite(std::string_view gameName)
{
    return ResolveWriteBelow(RootsStorage().cache, gameName);
}

}  // namespace platform
