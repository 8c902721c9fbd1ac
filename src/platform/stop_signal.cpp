// SIGINT and SIGTERM handlers that only set a flag; see stop_signal.h.
#include "platform/stop_signal.h"

#include <atomic>
#include <csignal>

namespace platform {
namespace {

std::atomic<int> gStopRequests{0};
static_assert(std::atomic<int>::is_always_lock_free, "the flag is set inside a signal handler");

// Only the flag: the same signal may arrive more than once for one request (timeout(1) sends it to the
// process and to its group), and every copy means the same.
extern "C" void OnStopSignal(int)
{
    gStopRequests.store(1);
}

}  // namespace

void InstallStopSignals()
{
    static const bool installed = [] {
        struct sigaction action {};
        action.sa_handler = OnStopSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(SIGINT, &action, nullptr);
        sigaction(SIGTERM, &action, nullptr);
        return true;
    }();
    (void)installed;
}

bool StopRequested()
{
    return gStopRequests.load() > 0;
}

void ClearStopRequest()
{
    gStopRequests.store(0);
}

}  // namespace platform
