// Whole-file reads and atomic writes; see file_io.h.
#include "platform/file_io.h"

#include <signal.h>

#include <filesystem>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// Closes a descriptor on every path out of a function.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd_; }
    // Closes now and reports whether the close succeeded.
    bool Close()
    {
        int fd = fd_;
        fd_ = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int fd_;
};

}  // namespace

std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& path, std::size_t maxBytes)
{
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0) {
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0 || S_ISDIR(info.st_mode)) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    if (S_ISREG(info.st_mode)) {
        if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
            return std::nullopt;
        }
        bytes.reserve(static_cast<std::size_t>(info.st_size));
    }
    // Read in chunks whatever the reported size: the file may change or be a
    // pipe, and the limit must hold either way.
    std::uint8_t chunk[65536];
    for (;;) {
        ssize_t got = ::read(file.Get(), chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        if (bytes.size() + static_cast<std::size_t>(got) > maxBytes) {
            return std::nullopt;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    return bytes;
}

bool WriteFileAtomic(const std::string& path, std::span<const std::uint8_t> bytes)
{
    if (path.empty()) {
        return false;
    }
    std::string temporary = path + ".tmp" + std::to_string(::getpid());
    FileDescriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (file.Get() < 0) {
        return false;
    }
    std::size_t written = 0;
    while (written < bytes.size()) {
        ssize_t put = ::write(file.Get(), bytes.data() + written, bytes.size() - written);
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            file.Close();
            ::unlink(temporary.c_str());
            return false;
        }
        written += static_cast<std::size_t>(put);
    }
    bool ok = ::fsync(file.Get()) == 0;
    ok = file.Close() && ok;
    if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

int RemoveStaleTemporaries(const std::string& path)
{
    if (path.empty()) {
        return 0;
    }
    const std::filesystem::path target(path);
    const std::string prefix = target.filename().string() + ".tmp";
    std::error_code error;
    std::filesystem::directory_iterator it(target.parent_path().empty() ? "." : target.parent_path(), error);
    if (error) {
        return 0;
    }
    int removed = 0;
    for (const std::filesystem::directory_entry& entry : it) {
        const std::string leaf = entry.path().filename().string();
        if (leaf.size() <= prefix.size() || leaf.compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        const std::string digits = leaf.substr(prefix.size());
        if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9) {
            continue;
        }
        const pid_t owner = static_cast<pid_t>(std::stol(digits));
        const bool running = owner != ::getpid() && owner > 0 && (::kill(owner, 0) == 0 || errno == EPERM);
        if (!running && ::unlink(entry.path().c_str()) == 0) {
            ++removed;
        }
    }
    return removed;
}

}  // namespace platform
