// Entry point of the game: parse the command line, find the roots, then
// Initialize, Run and Quit the one game application, destroy it, and end with code 0.
#include <cstdio>

#include "game/game_app.h"
#include "platform/launch_options.h"
#include "platform/paths.h"
#include "platform/stop_signal.h"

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
    // Before anything starts SDL, which would otherwise take these signals for itself.
    platform::InstallStopSignals();
    platform::SetRoots(platform::DefaultRoots(options.dataDir));
    gApp.Initialize(&options, options.commandLine.c_str());
    gApp.Run();
    gApp.Quit();
    delete &gApp;
    return 0;
}
