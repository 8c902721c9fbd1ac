/*
 * Checks what a DebugLog leaves in its sink over its lifetime: a header ahead of the first line,
 * formatted lines cut to a fixed length, and an end line from the destructor. Where the output is
 * read back, the log lives in an inner scope, so that it has been closed before the text is
 * compared.
 */
#include "app/debug_log.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "support/test_dir.h"

namespace {

std::string Slurp(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(DebugLogTest, FileSinkGetsHeaderLinesAndEndLine)
{
    TestDir dir;
    std::string path = dir / "log.txt";
    {
        DebugLog log(path.c_str());
        EXPECT_TRUE(log.connected);
        log.Log("Loading: %s %s", "textures\\a.png", "ok");
        log.Log("Bad Cache Version");
    }
    EXPECT_EQ(Slurp(path),
              "*** BEGIN VELMORA SESSION ***\nLoading: textures\\a.png ok\nBad Cache Version\n"
              "*** END VELMORA SESSION ***\n");
}

TEST(DebugLogTest, UnconnectedLogStillConsumesTheHeader)
{
    DebugLog log(nullptr);
    EXPECT_FALSE(log.connected);
    // The header stays pending until the first Log call, which clears the flag even when there is
    // no sink to write to.
    EXPECT_TRUE(log.beginPending);
    log.Log("ignored %d", 1);
    EXPECT_FALSE(log.beginPending);
}

TEST(DebugLogTest, LongLinesAreCutAndDisabledLogIsSilent)
{
    TestDir dir;
    std::string path = dir / "log.txt";
    {
        DebugLog log(path.c_str());
        log.Log("%s", std::string(5000, 'x').c_str());
        log.enabled = false;
        log.Log("not written");
        log.enabled = true;
    }
    std::string text = Slurp(path);
    // The 5000 characters are cut to 2047, and the line break still follows the cut text.
    EXPECT_NE(text.find("\n" + std::string(2047, 'x') + "\n"), std::string::npos);
    EXPECT_EQ(text.find(std::string(2048, 'x')), std::string::npos);
    EXPECT_EQ(text.find("not written"), std::string::npos);
}

TEST(DebugLogTest, StderrSink)
{
    ::testing::internal::CaptureStderr();
    {
        DebugLog log("stderr");
        log.Log("Music Initialization Error: %s", "none");
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "*** BEGIN VELMORA SESSION ***\nMusic Initialization Error: none\n*** END VELMORA SESSION ***\n");
}

}  // namespace
