// Fuzz target for the jukebox reader: any text reads without fault, and
// whatever it gives that the writer accepts reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "audio/jukebox.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto entries = ReadJukeboxText(text);
    std::string written;
    if (FormatJukebox(entries, &written)) {
        const auto again = ReadJukeboxText(written);
        if (again.size() != entries.size()) {
            std::abort();
        }
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (again[i].name != entries[i].name || again[i].position != entries[i].position) {
                std::abort();
            }
        }
    }
    return 0;
}
