// Where a code address lies: the module (program or shared library) whose image holds it, the number of
// the section in that module's file and the offset inside the section.
//
// Safe inside a signal handler: reads /proc/self/maps and the module's ELF headers with open, read, pread
// and close only, into static buffers. Not reentrant (the fault handler runs one at a time).
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

struct FaultLocation {
    // Full path of the module's file; "(unknown)" when the address lies in no file mapping.
    char module[2048] = {};
    // ELF section index (sections are numbered from 1; 0 when no section holds the address).
    std::uint32_t section = 0;
    // Offset from the section's start; without a section, from the module's load address (or the address
    // itself when there is no module).
    std::uint64_t offset = 0;
};

// Fills location for address; false when no module holds it (the fields then hold the fallbacks above).
bool LocateAddress(std::uintptr_t address, FaultLocation& location);

}  // namespace platform
