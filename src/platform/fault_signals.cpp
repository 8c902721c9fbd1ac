// The fault-signal handler; see fault_signals.h. Inside Handler only async-signal-safe calls appear:
// open, write, close, mkdir, getpid, clock_gettime, _Fork, sigprocmask, execve, waitpid, pause, _exit.
#include "platform/fault_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

// Catches fatal signals, has an installed writer build a report, saves it and runs a program to
// show it, then ends the process. Installation copies the settings into one global state, builds
// the argument list and registers the handler, so the handler finds everything prepared. The
// handler works from that state and from static buffers, and falls back to standard error when
// saving or starting the program fails. Removal puts the earlier signal actions and stack back.
extern char** environ;

namespace platform {
namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];

// Filled at installation because the handler may not allocate. The handler changes only the path
// slot in argv.
struct FaultState {
    bool installed = false;
    FaultReportWriter writer = nullptr;
    void* user = nullptr;
    std::string directory;
    std::vector<std::string> command;
    // Points into the strings of command, so command must not change without rebuilding this list.
    std::vector<char*> argv;   // command, a slot for the file path, null
    struct sigaction previous[kSignalCount] = {};
    stack_t previousStack = {};
};

FaultState gState;
// Never cleared: the thread that sets it leaves the handler only through _exit.
std::atomic_flag gReporting = ATOMIC_FLAG_INIT;

// The handler's own stack, which lets it run even when the fault was an overflow of the thread's
// stack. The large text buffers below are static and take no room from it.
alignas(16) char gAltStack[128 * 1024];
char gReport[64 * 1024];
char gPath[4096 + 64];
char gPrefix[4096 + 64];

// Continues after partial writes and interruptions. Any other failure ends it silently, as there
// is nowhere left to report it.
void WriteAll(int file, const char* text, std::size_t length)
{
    while (length > 0) {
        ssize_t count = write(file, text, length);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return;
        text += count;
        length -= static_cast<std::size_t>(count);
    }
}

// mkdir of directory and each of its parents (existing ones are fine).
void MakeDirectories(const char* directory)
{
    SafeText prefix(gPrefix, sizeof gPrefix);
    for (std::size_t i = 0; directory[i] != '\0'; ++i) {
        // For "/var/crash/app" this makes "/var" and "/var/crash", and the call after the loop
        // makes the full path. The test on i skips the leading slash, where the prefix is still
        // empty.
        if (directory[i] == '/' && i > 0) mkdir(prefix.Text(), 0700);
        prefix.Append(directory[i]);
    }
    mkdir(prefix.Text(), 0700);
}

// Prefers the saved program counter, because si_addr of a memory fault is the data address and not
// the instruction.
std::uintptr_t CodeAddress(const siginfo_t* info, const void* context)
{
    const auto* user = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
    if (user != nullptr) return static_cast<std::uintptr_t>(user->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    if (user != nullptr) return static_cast<std::uintptr_t>(user->uc_mcontext.pc);
#else
    (void)user;
#endif
    return reinterpret_cast<std::uintptr_t>(info != nullptr ? info->si_addr : nullptr);
}

pid_t ForkForReport()
{
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    return _Fork();   // unlike fork, runs no atfork handlers and takes no allocator locks
#else
    return fork();
#endif
}

// Starts the report program on path and waits for it; false when it could not be started.
bool RunReportProgram(const char* path)
{
    if (gState.argv.size() < 2) return false;
    // The second last entry is the path slot. A command of two words gives four entries, so the
    // path goes to index 2 and the null stays at index 3.
    gState.argv[gState.argv.size() - 2] = const_cast<char*>(path);
    pid_t child = ForkForReport();
    if (child < 0) return false;
    if (child == 0) {
        sigset_t none;
        sigemptyset(&none);
        // The signal mask survives execve, so without this the report program would start with the
        // handler's blocked signals.
        sigprocmask(SIG_SETMASK, &none, nullptr);
        // Does no search through PATH, so the first word of the command must be a usable path.
        execve(gState.argv[0], gState.argv.data(), environ);
        // Reached only when execve failed. The parent still returns true in that case, so the
        // child prints the report itself.
        WriteAll(2, gReport, SafeLength(gReport));
        WriteAll(2, "\n", 1);
        _exit(127);
    }
    int status = 0;
    // Only an interrupted wait is repeated; the program's exit status is not used.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return true;
}

void Handler(int signalNumber, siginfo_t* info, void* context)
{
    if (gReporting.test_and_set()) {
        for (;;) pause();   // another thread is reporting; it ends the process
    }
    FaultContext fault;
    fault.signal = signalNumber;
    fault.codeAddress = CodeAddress(info, context);
    SafeText report(gReport, sizeof gReport);
    if (gState.writer != nullptr) gState.writer(fault, report, gState.user);
    else report.Append("(null)");

    bool saved = false;
    if (!gState.directory.empty()) {
        MakeDirectories(gState.directory.c_str());
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        SafeText path(gPath, sizeof gPath);
        path.Append(gState.directory.c_str());
        path.Append("/crash-");
        path.AppendDecimal(now.tv_sec);
        path.Append('-');
        path.AppendDecimal(getpid());
        path.Append(".txt");
        int file = open(path.Text(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (file >= 0) {
            WriteAll(file, report.Text(), report.Length());
            // A path that filled its buffer does not count as saved, which sends the report to
            // standard error instead.
            saved = close(file) == 0 && !path.Full();
        }
    }
    // The program is started only for a saved file, since the path is all it is given.
    bool shown = saved && RunReportProgram(gPath);
    if (!shown) {
        WriteAll(2, report.Text(), report.Length());
        WriteAll(2, "\n", 1);
    }
    // Skips exit handlers and destructors, which could hang or fault again in a damaged process.
    // SIGSEGV, number 11, gives code 139.
    _exit(128 + signalNumber);
}

}  // namespace

bool InstallFaultSignals(const FaultSetup& setup)
{
    // Without this, the saved previous actions would be our own handler and the original ones
    // would be lost.
    if (gState.installed) RemoveFaultSignals();
    gState.writer = setup.writer;
    gState.user = setup.user;
    gState.directory = setup.reportDirectory;
    while (gState.directory.size() > 1 && gState.directory.back() == '/') gState.directory.pop_back();
    gState.command = setup.reportCommand;
    gState.argv.clear();
    if (!gState.command.empty()) {
        for (std::string& word : gState.command) gState.argv.push_back(word.data());
        gState.argv.push_back(nullptr);   // the report file's path goes here
        gState.argv.push_back(nullptr);
    }

    stack_t stack{};
    stack.ss_sp = gAltStack;
    stack.ss_size = sizeof gAltStack;
    stack.ss_flags = 0;
    // Applies to the calling thread alone, so removal belongs on the same thread.
    sigaltstack(&stack, &gState.previousStack);

    struct sigaction action{};
    action.sa_sigaction = Handler;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    // Blocks other signals while the handler runs, so none can interrupt the report.
    sigfillset(&action.sa_mask);
    bool ok = true;
    for (int i = 0; i < kSignalCount; ++i) {
        if (sigaction(kSignals[i], &action, &gState.previous[i]) != 0) ok = false;
    }
    // Set even after a partial failure, so that a later removal undoes the actions that were
    // installed.
    gState.installed = true;
    return ok;
}

void RemoveFaultSignals()
{
    if (!gState.installed) return;
    // The actions go back before the stack is dropped, so our handler is never registered without
    // its stack.
    for (int i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &gState.previous[i], nullptr);
    if (gState.previousStack.ss_sp != nullptr && (gState.previousStack.ss_flags & SS_DISABLE) == 0) {
        sigaltstack(&gState.previousStack, nullptr);
    } else {
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
    }
    gState.installed = false;
}

bool FaultSignalsInstalled()
{
    return gState.installed;
}

void FaultOnPurpose()
{
    // An address in the never-mapped first page, not null itself, so that the undefined-behaviour
    // checker lets the store reach the processor.
    volatile std::uintptr_t address = 16;
    *reinterpret_cast<volatile int*>(address) = 17;
    // Keeps the promise not to return, should execution get past the store.
    __builtin_trap();
}

}  // namespace platform
