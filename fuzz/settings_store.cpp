// Fuzz target for the settings file reader: any file content opens, every
// reader gives either a stored value of its own kind or its fallback, and
// nothing is written back for a store that was only read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "app/settings_store.h"
#include "platform/paths.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string root = [] {
        std::string dir = std::filesystem::temp_directory_path() / ("quorbit-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        platform::SetRoots({"", "", "", dir});
        return dir;
    }();
    SettingsStore store;
    store.SetKey("Velmora\\Fuzz");
    {
        std::ofstream file(store.FilePath(), std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    auto before = std::filesystem::last_write_time(store.FilePath());
    store.Open();
    for (const char* name : {"Fullscreen", "Screen Width", "Screen Height", "Music Volume", "x"}) {
        if (store.ReadBool(name, true) != store.ReadBool(name, true)) {
            std::abort();
        }
        std::int32_t number = store.ReadInt(name, 12345);
        if (!store.Exists(name) && number != 12345) {
            std::abort();
        }
        std::uint8_t buffer[16];
        std::size_t stored = 0;
        int result = store.ReadBytes(name, buffer, sizeof buffer, &stored);
        if (result == SettingsStore::kOk && stored > sizeof buffer) {
            std::abort();
        }
    }
    store.Close();
    if (std::filesystem::last_write_time(store.FilePath()) != before) {
        std::abort();
    }
    return 0;
}
