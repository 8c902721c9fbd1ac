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
    // Takes ownership of fd. A negative value from a failed open is accepted and never closed.
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    // A copy would close the same descriptor twice.
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd_; }
    // Closes now and reports whether the close succeeded.
    bool Close()
    {
        int fd = fd_;
        // Cleared before the close, so the destructor cannot close the number again after the
        // system has given it to another file.
        fd_ = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int fd_;
};

}  // namespace

// The shift by 20 counts in MiB: 8 << 20 is 8,388,608 bytes.
std::size_t MaxFileBytes(ContentKind kind)
{
    switch (kind) {
    case ContentKind::Settings:
        return std::size_t{8} << 20;
    case ContentKind::TaggedText:
        return std::size_t{4} << 20;
    case ContentKind::Image:
        return std::size_t{64} << 20;
    case ContentKind::Font:
        return std::size_t{4} << 20;
    case ContentKind::Mesh:
        return std::size_t{128} << 20;
    case ContentKind::Level:
        return std::size_t{64} << 20;
    case ContentKind::Sound:
        return std::size_t{64} << 20;
    case ContentKind::Music:
        return std::size_t{128} << 20;
    }
    // A value outside the enumeration gets a limit of 0, with which ReadFile accepts nothing but
    // an empty file.
    return 0;
}

std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& path, std::size_t maxBytes)
{
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer. It changes nothing for a
    // regular file, and anything else is refused right after the open.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (file.Get() < 0) {
        return std::nullopt;
    }
    struct stat info {};
    // Checks the opened descriptor rather than the path, so the file examined is the one that is
    // read even if the name is replaced meanwhile.
    if (::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0 ||
        static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    // Read in chunks whatever the reported size: the file may change while it is read, and the limit must
    // hold either way.
    std::uint8_t chunk[65536];
    for (;;) {
        ssize_t got = ::read(file.Get(), chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            // A read error discards what was read so far; callers never get part of a file.
            return std::nullopt;
        }
        // An empty file ends here at once and gives an empty vector, which differs from nullopt.
        if (got == 0) {
            break;
        }
        // Tested before the append, so the buffer never exceeds the limit. With a limit of
        // 100,000, a chunk of 65,536 fits, but 40,000 more would make 105,536 and is refused.
        if (bytes.size() + static_cast<std::size_t>(got) > maxBytes) {
            return std::nullopt;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    return bytes;
}

std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& path, ContentKind kind)
{
    return ReadFile(path, MaxFileBytes(kind));
}

bool WriteFileAtomic(const std::string& path, std::span<const std::uint8_t> bytes)
{
    if (path.empty()) {
        return false;
    }
    // Lies in the target's directory, so the rename stays within one file system. The process
    // number keeps processes apart and lets RemoveStaleTemporaries find the owner.
    std::string temporary = path + ".tmp" + std::to_string(::getpid());
    FileDescriptor file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (file.Get() < 0) {
        return false;
    }
    std::size_t written = 0;
    // Continues after partial writes. Empty input skips the loop and replaces the target with an
    // empty file.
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
    // The data must reach the disk before the rename, or a system crash could leave the final name
    // on an incomplete file.
    bool ok = ::fsync(file.Get()) == 0;
    // Close stands first so that it runs even when fsync failed.
    ok = file.Close() && ok;
    // The rename replaces the old file in one step; on failure the old file stays and the
    // temporary is removed.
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
    // A bare file name has no parent path, so the current directory is searched.
    std::filesystem::directory_iterator it(target.parent_path().empty() ? "." : target.parent_path(), error);
    if (error) {
        return 0;
    }
    int removed = 0;
    for (const std::filesystem::directory_entry& entry : it) {
        const std::string leaf = entry.path().filename().string();
        // Requires at least one character after the prefix, so a file named just "x.tmp" is left
        // alone for target "x".
        if (leaf.size() <= prefix.size() || leaf.compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        const std::string digits = leaf.substr(prefix.size());
        // Nine digits at most, 999,999,999, fit a 32-bit process number and keep stol from
        // throwing.
        if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9) {
            continue;
        }
        const pid_t owner = static_cast<pid_t>(std::stol(digits));
        // Signal 0 only tests whether the process exists, and EPERM means it does but belongs to
        // another user. Our own number counts as not running, so call this before this process
        // starts writing the same path. Zero is excluded because kill would take it as the whole
        // process group.
        const bool running = owner != ::getpid() && owner > 0 && (::kill(owner, 0) == 0 || errno == EPERM);
        if (!running && ::unlink(entry.path().c_str()) == 0) {
            ++removed;
        }
    }
    return removed;
}

}  // namespace platform
