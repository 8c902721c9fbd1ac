// Diagnostic lines; see debug_log.h.
#include "app/debug_log.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>

// Writes diagnostic lines to a single sink, through a global that opens it while the program's
// statics are made. Log formats a line and passes it to Send, which relies on Log having checked
// that a sink is connected.
DebugLog gDebugLog;

namespace {

constexpr std::size_t kLineBytes = 2048;

}  // namespace

DebugLog::DebugLog()
{
    Open(std::getenv("QUORBIT_LOG"));
}

DebugLog::DebugLog(const char* sinkSpec)
{
    Open(sinkSpec);
}

DebugLog::~DebugLog()
{
    // Must precede the close. Going through Log, it sends the header first if nothing was logged
    // before.
    Log("*** END VELMORA SESSION ***");
    if (ownsMonitor_ && monitor != nullptr) {
        std::fclose(monitor);
    }
    monitor = nullptr;
    connected = false;
}

void DebugLog::Open(const char* sinkSpec)
{
    if (sinkSpec == nullptr || sinkSpec[0] == '\0') {
        return;
    }
    if (std::strcmp(sinkSpec, "stderr") == 0) {
        monitor = stderr;
    } else {
        monitor = std::fopen(sinkSpec, "a");
        // Stays false for stderr, so the destructor does not close it.
        ownsMonitor_ = monitor != nullptr;
    }
    connected = monitor != nullptr;
}

void DebugLog::Send(const char* line)
{
    std::fputs(line, monitor);
    std::fputc('\n', monitor);
    std::fflush(monitor);
}

void DebugLog::Log(const char* format, ...)
{
    if (!enabled) {
        return;
    }
    if (beginPending) {
        // Cleared before the nested call, which would otherwise recurse without end.
        beginPending = false;
        Log("*** BEGIN VELMORA SESSION ***");
    }
    if (!connected || format == nullptr) {
        return;
    }
    char line[kLineBytes];
    va_list args;
    va_start(args, format);
    int length = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (length < 0) {
        return;
    }
    Send(line);
}
