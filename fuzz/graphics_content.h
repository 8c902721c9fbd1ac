// Shared set-up of the graphics fuzz targets: a Graphics on the null device over a scratch content root,
// and the input cut into files. Each record of the input is a little-endian 16-bit length and that many
// bytes (a short last record takes what is left).
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "graphics/graphics.h"
#include "platform/gpu/gpu_device.h"
#include "platform/message_box.h"
#include "platform/paths.h"

namespace fuzz_graphics {

inline std::vector<std::vector<std::uint8_t>> Records(const std::uint8_t* data, std::size_t size, std::size_t most) {
    std::vector<std::vector<std::uint8_t>> records;
    std::size_t at = 0;
    while (at < size && records.size() < most) {
        std::size_t length = data[at];
        if (at + 1 < size) length |= static_cast<std::size_t>(data[at + 1]) << 8;
        at += 2;
        const std::size_t take = at < size ? std::min(length, size - at) : 0;
        records.emplace_back(data + std::min(at, size), data + std::min(at, size) + take);
        at += take;
    }
    return records;
}

// The scratch content root (made once per process), emptied for every input.
inline const std::filesystem::path& ContentRoot() {
    static const std::filesystem::path root = [] {
        const char* base = std::getenv("TMPDIR");
        std::filesystem::path path = std::filesystem::path(base != nullptr ? base : "/tmp") /
                                     ("fuzz_graphics." + std::to_string(::getpid()));
        platform::SetHeadless(true);
        platform::SetRoots({path.string(), (path / "user").string(), (path / "cache").string(),
                            (path / "config").string()});
        return path;
    }();
    return root;
}

inline void Reset() {
    std::error_code ignored;
    std::filesystem::remove_all(ContentRoot(), ignored);
    std::filesystem::create_directories(ContentRoot(), ignored);
}

inline void Write(const std::string& relative, const std::vector<std::uint8_t>& bytes) {
    const std::filesystem::path path = ContentRoot() / relative;
    std::filesystem::create_directories(path.parent_path());
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
}

inline std::unique_ptr<Graphics> MakeGraphics() {
    auto graphics = std::make_unique<Graphics>(nullptr, true);
    graphics->SetDeviceFactory(
        [](platform::Window*, int w, int h, std::string*) { return platform::CreateNullDevice(w, h); });
    graphics->Initialize(nullptr, 800, 600, false);
    return graphics;
}

}  // namespace fuzz_graphics
