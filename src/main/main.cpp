// Entry point of the game: parse the command line, find the roots, then
// Initialize, Run and Quit the application object.
//
// Until the game application exists, the application is the bare frame: an
// empty window (none with --headless) that quits when it is closed, or after
// --frames N updates, and saves its window settings on the way out.
#include <cstdio>

#include "app/app.h"
#include "platform/launch_options.h"
#include "platform/paths.h"

namespace {

// The frame with the product's identity and display defaults.
class FrameApp : public App {
public:
    FrameApp()
    {
        title = "Quorbit";
        settingsKey = "Velmora\\Nibbly Pets";
        screenWidth = 800;
        screenHeight = 600;
        updatesPerSecond = 88;
        drawsPerSecond = 75;
        SetLogicalSize(800, 600);
    }
};

FrameApp gApp;

}  // namespace

int main(int argc, char** argv)
{
    platform::LaunchOptions options = platform::ParseCommandLine(argc, argv);
    if (!options.error.empty()) {
        std::fprintf(stderr, "quorbit: %s\n%s", options.error.c_str(), platform::CommandLineUsage());
        return 2;
    }
    platform::SetRoots(platform::DefaultRoots(options.dataDir));
    gApp.Initialize(&options, options.commandLine.c_str());
    gApp.Run();
    gApp.Quit();
    return 0;
}
