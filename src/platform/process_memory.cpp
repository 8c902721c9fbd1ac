// Resident memory from the kernel's status file of the process; see process_memory.h.
#include "platform/process_memory.h"

#include <cstdio>
#include <cstring>

namespace platform {

// Scans the process's status text line by line and converts two of its fields from kilobytes to
// bytes. A field that no line matches keeps its zero default.
ResidentMemory ReadResidentMemory()
{
    ResidentMemory memory;
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) {
        return memory;
    }
    char line[256];
    while (std::fgets(line, sizeof line, status) != nullptr) {
        long long kilobytes = 0;
        // The result is 1 only when the label matched and a number followed: "VmRSS: 2048 kB"
        // gives 2097152.
        if (std::sscanf(line, "VmRSS: %lld kB", &kilobytes) == 1) {
            memory.currentBytes = kilobytes * 1024;
        } else if (std::sscanf(line, "VmHWM: %lld kB", &kilobytes) == 1) {
            memory.peakBytes = kilobytes * 1024;
        }
    }
    std::fclose(status);
    return memory;
}

}  // namespace platform
