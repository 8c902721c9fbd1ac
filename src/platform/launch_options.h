// The command line of the quorbit executable.
//
// The "--" options below are ours; an unknown "--" word is an error. Every other argument is kept, joined
// by blanks, as the command-line text handed to the App (the text after its first '-' becomes the graphics
// device's option text, for example "-textures\hi").
#pragma once

#include <cstdint>
#include <string>

namespace platform {

struct LaunchOptions {
    std::string dataDir;        // --data DIR: the content root
    bool windowed = false;      // --windowed: start in a window whatever the settings say (this run only)
    bool headless = false;      // --headless: no window, no GPU, no boxes
    int frames = 0;             // --frames N: quit after N updates (0: run until closed)
    bool hasSeed = false;       // --seed N: seed the game's random numbers
    std::uint32_t seed = 0;
    int practice = -1;          // --practice N: start race N (1-15) straight away (-1: no)
    bool autopilot = false;     // --autopilot: let the autopilot steer
    int players = 1;            // --players N: 1, or 2 for a split screen
    int tournament = -1;        // --tournament SKILL: start a tournament straight away (0 easy, 1 normal, 2 hard)
    bool mirror = false;        // --mirror: that tournament is the mirror tournament
    int timeTrial = -1;         // --timetrial N: start time trial N (1-15) straight away (-1: no)
    std::string screenshot;     // --screenshot FILE: write the last frame as PNG
    std::string record;         // --record FILE: keep the race's input journal in FILE
    std::string replay;         // --replay FILE: race with the input journal in FILE instead of the controllers
    bool profile = false;       // --profile: print what the frames cost when the run ends
    std::string screen;         // --screen NAME: open that screen after loading (to look at it)
    bool crashTest = false;     // --crash-test: fault on purpose at the first update
    std::string crashReport;    // --crash-report FILE: show the fault report in FILE, nothing else
    bool help = false;          // --help: print the options and stop
    std::string commandLine;    // everything else, joined by blanks
    std::string error;          // non-empty when the command line is unusable
};

// Parses argv[1..argc-1]. A missing or malformed value, or an unknown "--" option, sets error.
LaunchOptions ParseCommandLine(int argc, const char* const* argv);

// The options, one line each, for --help and errors.
const char* CommandLineUsage();

}  // namespace platform
