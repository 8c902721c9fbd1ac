/*
 * Checks that the tick counter advances in milliseconds across a real sleep, and that a headless
 * message box prints its caption and text to standard error.
 */
#include "platform/clock.h"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "platform/message_box.h"

namespace {

TEST(ClockTest, TickCountCountsMilliseconds)
{
    std::uint32_t before = platform::TickCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    platform::YieldProcessor();
    std::uint32_t elapsed = platform::TickCount() - before;   // wrap-safe difference
    EXPECT_GE(elapsed, 30u);
    // Loose enough for a busy machine, yet a counter in microseconds would already reach 30000.
    EXPECT_LT(elapsed, 30000u);
}

TEST(MessageBoxTest, HeadlessBoxGoesToStderrOnly)
{
    platform::SetHeadless(true);
    ::testing::internal::CaptureStderr();
    platform::ShowMessageBox("Caption", "The text");
    // Null strings print as empty, leaving just the separator.
    platform::ShowMessageBox(nullptr, nullptr);
    std::string err = ::testing::internal::GetCapturedStderr();
    platform::SetHeadless(false);
    EXPECT_EQ(err, "Caption: The text\n: \n");
}

}  // namespace
