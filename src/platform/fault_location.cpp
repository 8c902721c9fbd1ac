// LocateAddress; see fault_location.h. Only async-signal-safe system calls.
#include "platform/fault_location.h"

#include <elf.h>
#include <fcntl.h>
#include <unistd.h>

#include "platform/safe_text.h"

namespace platform {
namespace {

// Turns a code address into a module path, section number and offset in stages. It scans the
// process's memory map for the range that holds the address, converts the address to a file
// offset, then uses the ELF program headers to get a virtual address and the section headers to
// get a section. Each stage leaves a usable fallback in the result, so a later failure loses
// precision but not the earlier answer. The static buffers are shared by all calls, and a found
// mapping's path lives in the line buffer until the next search.
char gLine[8192];
char gChunk[4096];

// The range is half open: start belongs to it, end does not. fileOffset is the place in the file
// that is mapped at start.
struct Mapping {
    std::uintptr_t start = 0, end = 0;
    std::uint64_t fileOffset = 0;
    const char* path = nullptr;   // points into gLine
};

// Hexadecimal number at text; advances text past it.
std::uint64_t ParseHex(const char*& text)
{
    std::uint64_t value = 0;
    for (;; ++text) {
        char c = *text;
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else break;
        value = value * 16 + static_cast<std::uint64_t>(digit);
    }
    return value;
}

// Skips leading blanks, one word and the blanks after it, so text ends at the next field or at the
// terminator.
void SkipField(const char*& text)
{
    while (*text == ' ') ++text;
    while (*text != ' ' && *text != '\0') ++text;
    while (*text == ' ') ++text;
}

// Parses one maps line ("start-end perms offset dev inode   path") in gLine.
bool ParseMapping(Mapping& mapping)
{
    const char* text = gLine;
    mapping.start = ParseHex(text);
    // A line without the dash is not a range, so it is rejected before the other fields are read.
    if (*text != '-') return false;
    ++text;
    mapping.end = ParseHex(text);
    SkipField(text);   // end of range, then perms
    mapping.fileOffset = ParseHex(text);
    SkipField(text);   // the blank after the offset, then the device
    SkipField(text);   // inode
    // For a mapping without a name this is an empty string, not null.
    mapping.path = text;
    return true;
}

// The maps line whose range holds address, parsed into mapping.
bool FindMapping(std::uintptr_t address, Mapping& mapping)
{
    int file = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (file < 0) return false;
    std::size_t lineLength = 0;
    bool found = false;
    for (;;) {
        ssize_t count = read(file, gChunk, sizeof gChunk);
        if (count <= 0) break;
        // Stopping at the first match matters: another character would overwrite gLine, which
        // mapping.path points into.
        for (ssize_t i = 0; i < count && !found; ++i) {
            char c = gChunk[i];
            if (c != '\n') {
                // An overlong line is cut to 8191 characters, leaving room for the terminator; its
                // remaining characters are dropped up to the newline.
                if (lineLength + 1 < sizeof gLine) gLine[lineLength++] = c;
                continue;
            }
            // lineLength is carried across reads, so a line split between two chunks is joined
            // before it is parsed.
            gLine[lineLength] = '\0';
            lineLength = 0;
            if (ParseMapping(mapping) && mapping.start <= address && address < mapping.end) found = true;
        }
        if (found) break;
    }
    close(file);
    return found;
}

// Repeats short reads until size bytes have arrived; an error or the end of the file before that
// gives false.
bool ReadAt(int file, void* buffer, std::size_t size, std::uint64_t offset)
{
    auto* bytes = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        ssize_t count = pread(file, bytes + done, size - done, static_cast<off_t>(offset + done));
        if (count <= 0) return false;
        done += static_cast<std::size_t>(count);
    }
    return true;
}

// Section index and offset of the byte at fileOffset of the ELF file; false when none holds it.
bool FindSection(int file, std::uint64_t fileOffset, std::uint64_t& vaddrOut, std::uint32_t& section,
                 std::uint64_t& offset)
{
    Elf64_Ehdr header;
    if (!ReadAt(file, &header, sizeof header, 0)) return false;
    // The structures below are the 64-bit ones, so another class or entry size is refused rather
    // than misread.
    if (header.e_ident[EI_MAG0] != ELFMAG0 || header.e_ident[EI_MAG1] != ELFMAG1 ||
        header.e_ident[EI_MAG2] != ELFMAG2 || header.e_ident[EI_MAG3] != ELFMAG3 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_phentsize != sizeof(Elf64_Phdr)) {
        return false;
    }
    bool mapped = false;
    std::uint64_t vaddr = 0;
    for (unsigned i = 0; i < header.e_phnum && !mapped; ++i) {
        Elf64_Phdr program;
        if (!ReadAt(file, &program, sizeof program, header.e_phoff + std::uint64_t{i} * sizeof program)) return false;
        // Uses p_filesz, since only that many bytes of the segment come from the file. With
        // p_offset 0x1000 and p_vaddr 0x2000, file offset 0x1234 becomes address 0x2234.
        if (program.p_type == PT_LOAD && program.p_offset <= fileOffset &&
            fileOffset < program.p_offset + program.p_filesz) {
            vaddr = program.p_vaddr + (fileOffset - program.p_offset);
            mapped = true;
        }
    }
    if (!mapped) return false;
    // Stored before the section search, so the caller has the virtual address even when false is
    // returned afterwards.
    vaddrOut = vaddr;
    if (header.e_shentsize != sizeof(Elf64_Shdr)) return false;
    // Sections in file order, numbered from 1 (index 0 is the empty section); the first loaded section
    // whose range holds the address, end included, gives the answer.
    for (unsigned i = 1; i < header.e_shnum; ++i) {
        Elf64_Shdr sectionHeader;
        if (!ReadAt(file, &sectionHeader, sizeof sectionHeader, header.e_shoff + std::uint64_t{i} * sizeof sectionHeader)) {
            return false;
        }
        // Sections that are not loaded have no meaningful address to compare with.
        if ((sectionHeader.sh_flags & SHF_ALLOC) == 0) continue;
        if (sectionHeader.sh_addr <= vaddr && vaddr <= sectionHeader.sh_addr + sectionHeader.sh_size) {
            section = i;
            offset = vaddr - sectionHeader.sh_addr;
            return true;
        }
    }
    return false;
}

}  // namespace

bool LocateAddress(std::uintptr_t address, FaultLocation& location)
{
    SafeText module(location.module, sizeof location.module);
    location.section = 0;
    location.offset = address;
    Mapping mapping;
    // Only a path that starts with a slash names a file; anonymous memory and entries such as
    // [stack] end here with the raw address as offset.
    if (!FindMapping(address, mapping) || mapping.path == nullptr || mapping.path[0] != '/') {
        module.Append("(unknown)");
        return false;
    }
    module.Append(mapping.path);
    // For address 0x7f0000001234 in a mapping that starts at 0x7f0000001000 with file offset
    // 0x1000, the result is 0x1234.
    std::uint64_t fileOffset = address - mapping.start + mapping.fileOffset;
    location.offset = fileOffset;
    int file = open(mapping.path, O_RDONLY | O_CLOEXEC);
    // The module is already known, so the answer is still true, with section 0 and the file
    // offset.
    if (file < 0) return true;
    // Starts as the file offset, which remains the fallback if FindSection fails before it finds a
    // segment.
    std::uint64_t vaddr = fileOffset;
    std::uint32_t section = 0;
    std::uint64_t offset = 0;
    if (FindSection(file, fileOffset, vaddr, section, offset)) {
        location.section = section;
        location.offset = offset;
    } else {
        location.offset = vaddr;
    }
    close(file);
    return true;
}

}  // namespace platform
