// Entry point of the game: parse the command line, find the roots, then
// Initialize, Run and Quit the one game application, destroy it, and end with code 0.
//
// The fault report is installed before Initialize, so a fault at any start-up step is reported. With
// --crash-report FILE the binary is the report process the fault handler starts, and does nothing else.
#include <cstdio>
#include <string>
#include <utility>

#include "crash/crash_reporter.h"
#include "crash/crash_test_gadget.h"
#include "crash/report_process.h"
#include "game/game_app.h"
#include "platform/launch_options.h"
#include "platform/paths.h"
#include "platform/stop_signal.h"
#include "platform/window.h"

namespace {

// Made before the entry point runs and destroyed by it after Quit, while the roots, the log and the
// other globals its destructor still uses are alive (the order of static destruction is not ours).
GameApp& gApp = *new GameApp;

}  // namespace

int main(int argc, char** argv)
{
    platform::LaunchOptions options = platform::ParseCommandLine(argc, argv);
    if (!options.error.empty()) {
        std::fprintf(stderr, "quorbit: %s\n%s", options.error.c_str(), platform::CommandLineUsage());
        return 2;
    }
    if (options.help) {
        std::fputs(platform::CommandLineUsage(), stdout);
        return 0;
    }
    for (const auto& [option, race] : {std::pair{"--practice", options.practice}, std::pair{"--timetrial", options.timeTrial}}) {
        if (race > 0) {
            std::string why = gApp.RaceUnavailableReason(race);
            if (!why.empty()) {
                std::fprintf(stderr, "quorbit: %s %d: %s\n", option, race, why.c_str());
                return 2;
            }
        }
    }
    // Before anything starts SDL, which would otherwise take these signals for itself.
    platform::InstallStopSignals();
    platform::SetRoots(platform::DefaultRoots(options.dataDir));
    // The report window says what it can on stderr when there is no display to show itself on.
    if (!options.crashReport.empty()) return crash::RunReportProcess(options, gApp.settingsKey);
    if (!options.headless && !platform::DisplayAvailable()) {
        std::fprintf(stderr,
                     "quorbit: needs a display to open its window, and none is set (DISPLAY or WAYLAND_DISPLAY); "
                     "start it from a desktop session, or use --headless to run without a window\n");
        return 1;
    }

    crash::CrashReporter reporter;
    reporter.Install(&gApp, options);
    gApp.Initialize(&options, options.commandLine.c_str());
    if (options.crashTest) gApp.gadgets->Add(new crash::CrashTestGadget(&gApp));
    gApp.Run();
    gApp.Quit();
    reporter.Uninstall();
    delete &gApp;
    return 0;
}
