// Entry point of the game: parse the command line, find the roots, then
// Initialize, Run and Quit the one game application, destroy it, and end with code 0.
//
// The fault report is installed before Initialize, so a fault at any start-up step is reported. With
// --crash-report FILE the binary is the report process the fault handler starts, and does nothing else.
#include <cstdio>

#include "crash/crash_reporter.h"
#include "crash/crash_test_gadget.h"
#include "crash/report_process.h"
#include "game/game_app.h"
#include "platform/launch_options.h"
#include "platform/paths.h"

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
    platform::SetRoots(platform::DefaultRoots(options.dataDir));
    if (!options.crashReport.empty()) return crash::RunReportProcess(options, gApp.settingsKey);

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
