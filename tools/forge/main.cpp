// quorbit-forge: writes the game's whole content into a directory.
//   quorbit-forge --out DIR [--contact-sheet FILE] [--only GENERATOR]...
#include "forge.h"

#include <cstdio>
#include <cstring>
#include <string>

// Turns the command line into a ForgeOptions and hands it to RunForge, whose message and result
// become the closing line and the exit code. Arguments are read left to right, so --list prints
// the generators and stops as soon as it is reached. Unknown arguments or a missing output
// directory end with code 2 before RunForge is called.
int main(int argc, char** argv)
{
    forge::ForgeOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Without a following value the option falls through to the usage message.
        if (arg == "--out" && i + 1 < argc) {
            options.outDir = argv[++i];
        } else if (arg == "--contact-sheet" && i + 1 < argc) {
            options.contactSheet = argv[++i];
        } else if (arg == "--only" && i + 1 < argc) {
            options.only.push_back(argv[++i]);
        } else if (arg == "--list") {
            for (const forge::Generator& generator : forge::Generators()) {
                std::printf("%s\n", generator.name);
            }
            return 0;
        } else {
            std::fprintf(stderr, "usage: quorbit-forge --out DIR [--contact-sheet FILE] [--only GENERATOR]... | --list\n");
            return 2;
        }
    }
    if (options.outDir.empty()) {
        std::fprintf(stderr, "quorbit-forge: --out DIR is required\n");
        return 2;
    }
    std::string message;
    const int result = forge::RunForge(options, message);
    std::fprintf(result == 0 ? stdout : stderr, "quorbit-forge: %s\n", message.c_str());
    return result;
}
