// Ctrl-C (SIGINT) and SIGTERM as a request to end the run.
//
// The handlers only set a flag; the main loop reads it on every pass and ends the run the ordinary way
// (quit, then the settings are saved), so any run, headless or windowed, stops cleanly within a pass of
// the loop.
#pragma once

namespace platform {

// Installs the handlers (once; later calls do nothing). Install before SDL starts: SDL leaves a signal
// alone that already has a handler.
void InstallStopSignals();

// True once SIGINT or SIGTERM has arrived since the handlers were installed (or the last ClearStopRequest).
bool StopRequested();

// Forgets an earlier request (for a process that runs more than one loop, such as a test).
void ClearStopRequest();

}  // namespace platform
