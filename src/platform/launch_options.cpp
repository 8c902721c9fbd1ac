// Command-line parsing; see launch_options.h.
#include "platform/launch_options.h"

#include <charconv>
#include <cstring>
#include <string_view>

namespace platform {
namespace {

// Turns the argument words into a LaunchOptions in one left-to-right pass. Each word is compared
// with the known options; those that take a value pull in the next word through needValue, and
// numbers go through ParseNumber. Problems don't stop the pass: fail records the message and
// parsing goes on, so the result is usable only when its error is empty. Words that are not
// options are gathered into commandLine.
constexpr int kRaceCount = 15;

// Accepts the text only if all of it is one decimal number that fits Number. from_chars skips no
// blanks and takes no plus sign, and it takes a minus only for signed types, so " 5", "+5" and a
// seed of "-1" all fail. On a conversion error out keeps its old value.
template <class Number>
bool ParseNumber(const char* text, Number& out)
{
    if (text == nullptr || text[0] == '\0') {
        return false;
    }
    std::string_view view(text);
    auto [ptr, error] = std::from_chars(view.data(), view.data() + view.size(), out);
    // The end check rejects trailing text: "12x" converts to 12 but stops before the x.
    return error == std::errc() && ptr == view.data() + view.size();
}

}  // namespace

// One string literal with static lifetime, so the caller must not free it. The text is not
// generated from the parser: a new option has to be added both here and in ParseCommandLine.
const char* CommandLineUsage()
{
    return "usage: quorbit [options] [-TEXTUREDIR]\n"
           "  --help             print these options and exit\n"
           "  --data DIR         read the game's content from DIR\n"
           "  --windowed         play in a window this time (Alt+Enter switches while playing)\n"
           "  --headless         run without a window or sound device, as fast as possible\n"
           "  --frames N         quit after N updates (88 a second)\n"
           "  --seed N           seed the game's random numbers (0 to 4294967295)\n"
           "  --practice N       start practice race N (1 to 15) straight after loading\n"
           "  --players N        race with 1 player, or 2 on a split screen\n"
           "  --autopilot        let the computer steer player 1 and print its result\n"
           "  --tournament SKILL start a tournament straight after loading (easy, normal or hard)\n"
           "  --mirror           with --tournament: the mirror tournament\n"
           "  --timetrial N      start time trial N (1 to 15) straight after loading\n"
           "  --screenshot FILE  write the last drawn frame to FILE (PNG) when the game ends\n"
           "  --record FILE      keep the race's input (steering and actions, every tick) in FILE\n"
           "  --replay FILE      race with the input kept in FILE (and its seed) and print the result\n"
           "  --profile          print what the frames cost when the game ends\n"
           "  --screen NAME      open a screen straight after loading, to look at it (highscores,\n"
           "                     nameentry, hamsters, winner, timeup, options, controls, timetrials)\n"
           "  --crash-test       fault on purpose at the first update (to try the fault report)\n"
           "  --crash-report FILE  show the fault report in FILE, nothing else\n"
           "  -TEXTUREDIR        read textures from that folder of the content first\n";
}

LaunchOptions ParseCommandLine(int argc, const char* const* argv)
{
    LaunchOptions options;
    // Keeps the first message only, since later ones are often consequences of the first mistake.
    auto fail = [&](const std::string& why) {
        if (options.error.empty()) {
            options.error = why;
        }
    };
    // Starts at 1 because argv[0] is the program's own name.
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i] != nullptr ? argv[i] : "";
        // Looked up ahead but not consumed; it is null after the last word.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        // Takes the next word whatever it looks like, even one that starts with a dash, and
        // advances i so the loop doesn't parse it again. Null means the error is already recorded,
        // so callers just skip their work.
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
                // -1 is also the default for no tournament, so an unknown skill is told apart by
                // the error recorded below.
                options.tournament = skill == "easy" ? 0 : skill == "normal" ? 1 : skill == "hard" ? 2 : -1;
                if (options.tournament < 0) {
                    fail("--tournament needs easy, normal or hard, not \"" + std::string(text) + "\"");
                }
            }
        } else if (arg == "--frames") {
            const char* text = needValue("a number");
            // Zero is accepted and equals the default, running until closed.
            if (text != nullptr && (!ParseNumber(text, options.frames) || options.frames < 0)) {
                fail("--frames needs a number of updates, not \"" + std::string(text) + "\"");
            }
        } else if (arg == "--seed") {
            const char* text = needValue("a number");
            if (text != nullptr) {
                // hasSeed tells an explicit seed of 0 from no seed. The field is 32 bits unsigned,
                // so 4294967296 is refused as out of range.
                options.hasSeed = ParseNumber(text, options.seed);
                if (!options.hasSeed) {
                    fail("--seed needs a number, not \"" + std::string(text) + "\"");
                }
            }
        } else if (arg == "--practice") {
            const char* text = needValue("a race number");
            // The conversion writes the field before the range check, so "--practice 16" leaves 16
            // there alongside the error. The limit of 15 is also spelled out in the messages and
            // the usage text, which must change together with kRaceCount.
            if (text != nullptr &&
                (!ParseNumber(text, options.practice) || options.practice < 1 || options.practice > kRaceCount)) {
                fail("--practice needs a race number from 1 to 15, not \"" + std::string(text) + "\"");
            }
        } else if (arg == "--timetrial") {
            const char* text = needValue("a race number");
            if (text != nullptr &&
                (!ParseNumber(text, options.timeTrial) || options.timeTrial < 1 || options.timeTrial > kRaceCount)) {
                fail("--timetrial needs a race number from 1 to 15, not \"" + std::string(text) + "\"");
            }
        } else if (arg == "--players") {
            const char* text = needValue("a number of players");
            if (text != nullptr && (!ParseNumber(text, options.players) || options.players < 1 || options.players > 2)) {
                fail("--players needs 1 or 2, not \"" + std::string(text) + "\"");
            }
        } else if (arg == "--profile") {
            options.profile = true;
        } else if (arg == "--help") {
            options.help = true;

        } else if (arg == "--crash-test") {
            options.crashTest = true;
        } else if (arg == "--crash-report") {
            if (const char* file = needValue("a report file")) {
                options.crashReport = file;
            }
        } else if (arg == "--screen") {
            const char* text = needValue("a screen name");
            if (text != nullptr) {
                const std::string_view screen(text);
                // Names are checked here so that a misspelt one fails at once; this list is
                // repeated in the message below and in the usage text.
                if (screen == "highscores" || screen == "nameentry" || screen == "hamsters" || screen == "winner" ||
                    screen == "timeup" || screen == "options" || screen == "controls" || screen == "timetrials") {
                    options.screen = text;
                } else {
                    fail("--screen needs highscores, nameentry, hamsters, winner, timeup, options, controls or timetrials, "
                         "not \"" + std::string(text) +
                         "\"");
                }
            }
        } else if (arg == "--record" || arg == "--replay") {
            if (const char* file = needValue("a file name")) {
                (arg == "--record" ? options.record : options.replay) = file;
            }
        } else if (arg == "--screenshot") {
            if (const char* file = needValue("a file name")) {
                options.screenshot = file;
            }
        } else if (arg.size() > 2 && arg.substr(0, 2) == "--") {
            fail("unknown option " + std::string(arg));
        } else {
            // The blank goes only between words, so "-a" and "b" become "-a b" with none in front.
            if (!options.commandLine.empty()) {
                options.commandLine += ' ';
            }
            options.commandLine += arg;
        }
    }
    return options;
}

}  // namespace platform
