// Fuzz target for the command line: the input, cut at its zero bytes, is the argument list. Any list is
// either refused with a message or parsed into options with usable values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/launch_options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> words{"quorbit"};
    std::string word;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            words.push_back(word);
            word.clear();
        } else {
            word.push_back(static_cast<char>(data[i]));
        }
    }
    words.push_back(word);
    std::vector<const char*> argv;
    for (const std::string& w : words) argv.push_back(w.c_str());
    argv.push_back(nullptr);
    const platform::LaunchOptions options = platform::ParseCommandLine(static_cast<int>(words.size()), argv.data());
    if (options.error.empty() && options.frames < 0) std::abort();
    return 0;
}
