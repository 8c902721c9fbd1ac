// The fault signals: SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT, caught on an alternate stack.
//
// On a fault the handler, on the faulting thread: asks the installed writer for the report text (into a
// static buffer), writes it to a new file "crash-<seconds>-<pid>.txt" in the report directory, starts the
// report program with the file's path as its last argument, waits for it to end, and ends the process
// with exit code 128 + the signal number (so no shell or system prints its own fault message).
//
// Everything the handler does is async-signal-safe: the writer must be too (no allocation, no stdio, no
// locks; it may read memory and format into the SafeText it is given). Paths and arguments are copied
// when the signals are installed. When the file cannot be written or the program cannot start, the
// report goes to standard error. A second fault while a report is being made (on another thread) waits
// for the first to end the process; a fault inside the handler itself ends the process by the default
// action, because the handler runs with every signal blocked.
//
// SIGINT and SIGTERM are not handled here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/safe_text.h"

namespace platform {

struct FaultContext {
    int signal = 0;
    std::uintptr_t codeAddress = 0;   // the instruction that faulted (the data address for unknown CPUs)
};

// Writes the report for fault into report. Called inside the signal handler.
using FaultReportWriter = void (*)(const FaultContext& fault, SafeText& report, void* user);

struct FaultSetup {
    FaultReportWriter writer = nullptr;   // null: the report is "(null)"
    void* user = nullptr;
    std::string reportDirectory;          // made (with its parents) at the fault when missing
    std::vector<std::string> reportCommand;   // program path and arguments; empty: no report program
};

// Installs the handlers (replacing an earlier installation of ours) and the alternate stack of the
// calling thread. False when a signal action could not be set.
bool InstallFaultSignals(const FaultSetup& setup);
// Puts back the actions that were there before and drops the alternate stack.
void RemoveFaultSignals();
bool FaultSignalsInstalled();

// Writes into the never-mapped first page: a real SIGSEGV, for tests of the whole report path.
[[noreturn]] void FaultOnPurpose();

}  // namespace platform
