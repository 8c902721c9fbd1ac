// Command-line parsing; see launch_options.h.
#include "platform/launch_options.h"

#include <charconv>
#include <cstring>
#include <string_view>

namespace platform {
namespace {

template <class Number>
bool ParseNumber(const char* text, Number& out)
{
    if (text == nullptr || text[0] == '\0') {
        return false;
    }
    std::string_view view(text);
    auto [ptr, error] = std::from_chars(view.data(), view.data() + view.size(), out);
    return error == std::errc() && ptr == view.data() + view.size();
}

}  // namespace

const char* CommandLineUsage()
{
    return "usage: quorbit [--data DIR] [--windowed] [--headless] [--frames N] [--seed N] [--practice N]\n"
           "               [--autopilot] [--tournament easy|normal|hard] [--mirror] [--screenshot FILE]\n"
           "               [--players N] [--profile] [--crash-test] [--crash-report FILE] [-OPTIONTEXT]\n";
}

LaunchOptions ParseCommandLine(int argc, const char* const* argv)
{
    LaunchOptions options;
    auto fail = [&](const std::string& why) {
        if (options.error.empty()) {
            options.error = why;
        }
    };
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i] != nullptr ? argv[i] : "";
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        auto needValue = [&](const char* what) -> const char* {
            if (value == nullptr) {
                fail(std::string(arg) + " needs " + what);
                return nullptr;
            }
            ++i;
            return value;
        };
        if (arg == "--data") {
            if (const char* dir = needValue("a directory")) {
                options.dataDir = dir;
            }
        } else if (arg == "--windowed") {
            options.windowed = true;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--autopilot") {
            options.autopilot = true;
        } else if (arg == "--mirror") {
            options.mirror = true;
        } else if (arg == "--tournament") {
            const char* text = needValue("a skill (easy, normal or hard)");
            if (text != nullptr) {
                const std::string_view skill(text);
                options.tournament = skill == "easy" ? 0 : skill == "normal" ? 1 : skill == "hard" ? 2 : -1;
                if (options.tournament < 0) {
                    fail("--tournament needs easy, normal or hard, not \"" + std::string(text) + "\"");
                }
            }
        } else if (arg == "--frames") {
            const char* text = needValue("a number");
            if (text != nullptr && (!ParseNumber(text, options.frames) || options.frames < 0)) {
                fail("--frames needs a number of updates, not \"" + std::string(text) + "\"");
            }
        } else if (arg == "--seed") {
            const char* text = needValue("a number");
            if (text != nullptr) {
                options.hasSeed = ParseNumber(text, options.seed);
                if (!options.hasSeed) {
                    fail("--seed needs a number, not \"" + std::string(text) + "\"");
                }
            }
        } else if (arg == "--practice") {
            const char* text = needValue("a race number");
            if (text != nullptr && (!ParseNumber(text, options.practice) || options.practice < 0)) {
                fail("--practice needs a race number, not \"" + std::string(text) + "\"");
            }
        } else if (arg == "--players") {
            const char* text = needValue("a number of players");
            if (text != nullptr && (!ParseNumber(text, options.players) || options.players < 1 || options.players > 2)) {
                fail("--players needs 1 or 2, not \"" + std::string(text) + "\"");
            }
        } else if (arg == "--profile") {
            options.profile = true;
        } else if (arg == "--crash-test") {
            options.crashTest = true;
        } else if (arg == "--crash-report") {
            if (const char* file = needValue("a report file")) {
                options.crashReport = file;
            }
        } else if (arg == "--screenshot") {
            if (const char* file = needValue("a file name")) {
                options.screenshot = file;
            }
        } else {
            if (!options.commandLine.empty()) {
                options.commandLine += ' ';
            }
            options.commandLine += arg;
        }
    }
    return options;
}

}  // namespace platform
