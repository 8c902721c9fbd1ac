// Diagnostic lines for developers.
//
// The sink is chosen once, from QUORBIT_LOG: "stderr", or the path of a file
// the lines are appended to. Unset (or a file that cannot be opened), nothing
// is logged and nothing is written anywhere. The first line of a session is
// "*** BEGIN VELMORA SESSION ***", sent just before the first line logged; the
// last is "*** END VELMORA SESSION ***", sent when the log is destroyed.
// Main thread only.
#pragma once

#include <cstdio>

class DebugLog {
public:
    // Reads QUORBIT_LOG.
    DebugLog();
    // sinkSpec as QUORBIT_LOG would give it; null or "" logs nothing.
    explicit DebugLog(const char* sinkSpec);
    ~DebugLog();
    DebugLog(const DebugLog&) = delete;
    DebugLog& operator=(const DebugLog&) = delete;

    // printf-style; one line, cut to 2047 characters. The header line is
    // consumed by the first call even when nothing is connected.
    void Log(const char* format, ...) __attribute__((format(printf, 2, 3)));

    bool connected = false;       // a sink is open
    std::FILE* monitor = nullptr; // the sink: stderr or an owned file
    bool enabled = true;          // false silences every line
    bool beginPending = true;     // the header line has not been sent yet

private:
    void Open(const char* sinkSpec);
    void Send(const char* line);
    bool ownsMonitor_ = false;
};

extern DebugLog gDebugLog;
