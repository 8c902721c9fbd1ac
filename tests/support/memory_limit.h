// Runs a piece of work in a child process whose address space may grow by only a given number of bytes,
// so a reader that reserves far more memory than its input can justify dies of std::bad_alloc there
// instead of passing. The child exits 0 when the work returns true.
//
// The sanitizers reserve terabytes of shadow memory up front, so under them the limit cannot be applied
// and the check is skipped.
#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QUORBIT_NO_MEMORY_LIMIT 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define QUORBIT_NO_MEMORY_LIMIT 1
#endif
#endif

namespace test_support {

// The process's present address-space size in bytes (0 when unknown).
inline std::size_t AddressSpaceBytes()
{
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    unsigned long pages = 0;
    if (statm != nullptr) {
        if (std::fscanf(statm, "%lu", &pages) != 1) {
            pages = 0;
        }
        std::fclose(statm);
    }
    return static_cast<std::size_t>(pages) * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// Exits the process with 0 when work returns true under the limit, 1 when it returns false, and dies
// (std::bad_alloc is not caught) when it needs more memory than allowed.
[[noreturn]] inline void RunUnderLimit(std::size_t extraBytes, const std::function<bool()>& work)
{
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = AddressSpaceBytes() + extraBytes;
    ::setrlimit(RLIMIT_AS, &limit);
    ::_exit(work() ? 0 : 1);
}

}  // namespace test_support

// Expects work() to return true without its address space growing by more than extraBytes.
#ifdef QUORBIT_NO_MEMORY_LIMIT
#define EXPECT_WITHIN_MEMORY(extraBytes, work) GTEST_SKIP() << "address-space limits do not work under a sanitizer"
#else
#define EXPECT_WITHIN_MEMORY(extraBytes, work)                                                                  \
    EXPECT_EXIT(test_support::RunUnderLimit((extraBytes), (work)), ::testing::ExitedWithCode(0), "")
#endif
