// The fault signals: a real fault writes the writer's report to a new file, starts the report program
// on it and ends the process with 128 + the signal; without a report program the report goes to
// standard error. And the pieces the handler is made of: SafeText and LocateAddress.
#include <dlfcn.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/fault_location.h"
#include "platform/fault_signals.h"
#include "platform/safe_text.h"
#include "support/test_dir.h"

namespace {

std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

void WriteTestReport(const platform::FaultContext& fault, platform::SafeText& report, void*)
{
    report.AppendElement("SIGNAL", "");
    report.AppendDecimal(fault.signal);
    report.Append(fault.codeAddress != 0 ? "<AT>yes</AT>" : "<AT>no</AT>");
}

// Installs setup and faults (inside the death test's child).
void FaultWith(const platform::FaultSetup& setup, void (*fault)())
{
    platform::InstallFaultSignals(setup);
    fault();
}

platform::FaultSetup MakeSetup(platform::FaultReportWriter writer, const std::string& directory,
                           std::vector<std::string> command)
{
    platform::FaultSetup setup;
    setup.writer = writer;
    setup.reportDirectory = directory;
    setup.reportCommand = std::move(command);
    return setup;
}

void NullWrite()
{
    platform::FaultOnPurpose();
}

// Recurses until the stack runs out: only a handler on the alternate stack can still run.
volatile bool gKeepGoing = true;

__attribute__((noinline)) int Deeper(int depth)
{
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    return (gKeepGoing ? Deeper(depth + 1) : 0) + frame[0];
}

void StackOverflow()
{
    Deeper(0);
}

struct FaultCase {
    const char* name;
    int signal;
    void (*fault)();
};

class FaultSignalsTest : public ::testing::TestWithParam<FaultCase> {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "fast"); }
};

TEST_P(FaultSignalsTest, WritesTheReportStartsTheProgramAndEnds)
{
    const FaultCase& c = GetParam();
    TestDir dir;
    std::string reports = dir / "deep/reports";   // missing: the handler makes it
    std::string copy = dir / "seen.txt";
    // The program gets the report file as its last argument ($0 of the script).
    platform::FaultSetup setup = MakeSetup(WriteTestReport, reports, {"/bin/sh", "-c", "cp \"$0\" '" + copy + "'"});
    EXPECT_EXIT(FaultWith(setup, c.fault), ::testing::ExitedWithCode(128 + c.signal), "");
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(reports)) files.push_back(entry.path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].filename().string().rfind("crash-", 0), 0u);
    std::string expected = "<SIGNAL></SIGNAL>" + std::to_string(c.signal) + "<AT>yes</AT>";
    EXPECT_EQ(ReadAll(files[0]), expected);
    EXPECT_EQ(ReadAll(copy), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Signals, FaultSignalsTest,
    ::testing::Values(FaultCase{"NullWrite", SIGSEGV, NullWrite},
                      FaultCase{"Abort", SIGABRT, [] { std::abort(); }},
                      FaultCase{"RaisedFpe", SIGFPE, [] { std::raise(SIGFPE); }},
                      FaultCase{"StackOverflow", SIGSEGV, StackOverflow}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

TEST(FaultSignalsFallbackTest, WithoutAWriterOrProgramTheReportGoesToStandardError)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    TestDir dir;
    EXPECT_EXIT(FaultWith(MakeSetup(nullptr, dir / "r", {}), NullWrite), ::testing::ExitedWithCode(128 + SIGSEGV),
                "\\(null\\)");
    EXPECT_EXIT(FaultWith(MakeSetup(WriteTestReport, dir / "r", {dir / "no-such-program"}), NullWrite),
                ::testing::ExitedWithCode(128 + SIGSEGV), "<SIGNAL></SIGNAL>11<AT>yes</AT>");
}

TEST(FaultSignalsFallbackTest, RemovingPutsTheEarlierActionsBack)
{
    struct sigaction before{};
    sigaction(SIGSEGV, nullptr, &before);
    platform::InstallFaultSignals({});
    EXPECT_TRUE(platform::FaultSignalsInstalled());
    platform::RemoveFaultSignals();
    struct sigaction after{};
    sigaction(SIGSEGV, nullptr, &after);
    EXPECT_FALSE(platform::FaultSignalsInstalled());
    EXPECT_EQ(reinterpret_cast<void*>(after.sa_handler), reinterpret_cast<void*>(before.sa_handler));
}

TEST(SafeTextTest, FormatsNumbersAndCutsOffAtTheEnd)
{
    char buffer[64];
    platform::SafeText text(buffer, sizeof buffer);
    text.AppendHex(0x1A, 4);
    text.Append(':');
    text.AppendHex(0x123456789ULL, 8);
    text.Append(' ');
    text.AppendUnsigned(5, 2);
    text.Append(' ');
    text.AppendUnsigned(125, 2);
    text.Append(' ');
    text.AppendDecimal(-42);
    text.Append(' ');
    text.AppendDecimal(INT64_MIN);
    EXPECT_STREQ(text.Text(), "001A:123456789 05 125 -42 -9223372036854775808");
    EXPECT_FALSE(text.Full());

    char small[6];
    platform::SafeText cut(small, sizeof small);
    cut.AppendElement("AB", "x");
    EXPECT_STREQ(cut.Text(), "<AB>x");
    EXPECT_TRUE(cut.Full());
}

__attribute__((noinline)) int FirstProbe(int x)
{
    return x * 3 + 1;
}

__attribute__((noinline)) int SecondProbe(int x)
{
    return x * 5 + 2;
}

TEST(FaultLocationTest, NamesTheModuleAndTheSectionOffset)
{
    auto first = reinterpret_cast<std::uintptr_t>(&FirstProbe);
    auto second = reinterpret_cast<std::uintptr_t>(&SecondProbe);
    platform::FaultLocation a, b;
    ASSERT_TRUE(platform::LocateAddress(first, a));
    ASSERT_TRUE(platform::LocateAddress(second, b));
    EXPECT_EQ(std::filesystem::path(a.module), std::filesystem::canonical("/proc/self/exe"));
    // Both functions sit in the same code section, as far apart as in memory.
    EXPECT_NE(a.section, 0u);
    EXPECT_EQ(a.section, b.section);
    EXPECT_EQ(static_cast<std::int64_t>(b.offset - a.offset), static_cast<std::int64_t>(second - first));

    // A section starts inside the module, so the offset is less than the distance from the load address.
    Dl_info info{};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&FirstProbe), &info), 0);
    EXPECT_LT(a.offset, first - reinterpret_cast<std::uintptr_t>(info.dli_fbase));

    // A function of the C library lies in the C library.
    platform::FaultLocation libc;
    ASSERT_TRUE(platform::LocateAddress(reinterpret_cast<std::uintptr_t>(&getpid), libc));
    EXPECT_NE(std::string(libc.module).find("libc.so"), std::string::npos) << libc.module;

    platform::FaultLocation nowhere;
    EXPECT_FALSE(platform::LocateAddress(0x10, nowhere));
    EXPECT_STREQ(nowhere.module, "(unknown)");
    EXPECT_EQ(nowhere.section, 0u);
}

}  // namespace
