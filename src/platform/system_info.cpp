// The operating-system and library facts of a fault report; see system_info.h.
#include "platform/system_info.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/utsname.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/safe_text.h"

namespace platform {
namespace {

// Gathers the kernel, distribution and library versions into static buffers, so that reading them
// later takes no allocation or file access. GatherSystemInfo writes both buffers through SafeText,
// which cuts long texts to fit, and the getters hand out pointers into them. Nothing is locked, so
// a gather must not overlap with a reader on another thread.
char gOs[512];
// One row per library, indexed by enum value, with Count giving the number of rows.
char gVersions[static_cast<int>(ReportLibrary::Count)][128];

// PRETTY_NAME of /etc/os-release without its quotes ("" when absent).
std::string DistributionName()
{
    std::ifstream file("/etc/os-release");
    std::string line;
    while (std::getline(file, line)) {
        if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
        // Skips the 12 characters of "PRETTY_NAME=".
        std::string value = line.substr(12);
        // Quotes go only as a matching pair, and the size check keeps a lone quote from counting
        // as both ends.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
            value = value.substr(1, value.size() - 2);
        }
        return value;
    }
    return "";
}

std::string FindLibraryVersion(const char* soname)
{
    // Asks first for a copy that is already loaded, so the report describes the one in use; only
    // then is the library loaded.
    void* handle = dlopen(soname, RTLD_LAZY | RTLD_NOLOAD);
    if (handle == nullptr) handle = dlopen(soname, RTLD_LAZY | RTLD_LOCAL);
    if (handle == nullptr) return "(not found)";
    std::string version;
    link_map* map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map != nullptr && map->l_name != nullptr) {
        char resolved[PATH_MAX];
        // The loaded name is often a symbolic link with a short version; following it reaches the
        // real file, whose name may carry the full one.
        const char* name = realpath(map->l_name, resolved) != nullptr ? resolved : map->l_name;
        version = VersionOfLibraryFile(name);
    }
    dlclose(handle);
    return version;
}

}  // namespace

const char* ReportLibraryName(ReportLibrary library)
{
    switch (library) {
    case ReportLibrary::Display: return "libSDL2-2.0.so.0";
    case ReportLibrary::GraphicsDispatch: return "libepoxy.so.0";
    case ReportLibrary::GraphicsDriver: return "libGL.so.1";
    case ReportLibrary::Sound: return "libasound.so.2";
    case ReportLibrary::Count: break;
    }
    return "";
}

const char* VersionOfLibraryFile(const char* fileName)
{
    // Only the last path component is searched, so ".so." in a directory name does not count.
    const char* base = std::strrchr(fileName, '/');
    base = base != nullptr ? base + 1 : fileName;
    const char* so = std::strstr(base, ".so.");
    // Points into fileName, so it lives only as long as that text: "libGL.so.1.7.0" gives "1.7.0".
    return so != nullptr ? so + 4 : "";
}

void GatherSystemInfo()
{
    SafeText os(gOs, sizeof gOs);
    utsname names{};
    if (uname(&names) == 0) {
        os.Append(names.sysname);
        os.Append(' ');
        os.Append(names.release);
        std::string distribution = DistributionName();
        if (!distribution.empty()) {
            os.Append(' ');
            os.Append(distribution.c_str());
        }
        os.Append(" - Build ");
        os.Append(names.version);
    } else {
        os.Append("Linux - Build (unknown)");
    }
    for (int i = 0; i < static_cast<int>(ReportLibrary::Count); ++i) {
        SafeText text(gVersions[i], sizeof gVersions[i]);
        // The temporary string lasts until the end of this statement, by which time Append has
        // copied it.
        text.Append(FindLibraryVersion(ReportLibraryName(static_cast<ReportLibrary>(i))).c_str());
    }
}

const char* OsDescription()
{
    return gOs;
}

const char* LibraryVersion(ReportLibrary library)
{
    int index = static_cast<int>(library);
    // Count is rejected as well, since it has no row.
    if (index < 0 || index >= static_cast<int>(ReportLibrary::Count)) return "";
    return gVersions[index];
}

}  // namespace platform
