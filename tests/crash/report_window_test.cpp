// The report window driven by the player's mouse: a press and release over "Send Report" uploads once,
// the status box replaces the report, and "Close" ends the window.
#include <chrono>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "app/string.h"
#include "app/settings_store.h"
#include "crash/report_process.h"
#include "crash/report_window.h"
#include "loopback_server.h"
#include "platform/paths.h"
#include "support/test_dir.h"

namespace {

using crash::CrashReporter;
using crash::ReportWindow;

// Aims at the middle of the rectangle; dx moves the point sideways, so a release can be placed off
// the button that was pressed.
platform::WindowMessage Mouse(platform::MessageType type, const Rect& rect, float dx = 0)
{
    platform::WindowMessage message;
    message.type = type;
    message.x = static_cast<int>(rect.x + rect.width / 2 + dx);
    message.y = static_cast<int>(rect.y + rect.height / 2);
    message.button = 0;
    return message;
}

void Click(ReportWindow& window, const Rect& rect)
{
    window.HandleMessage(Mouse(platform::MessageType::ButtonDown, rect));
    window.HandleMessage(Mouse(platform::MessageType::ButtonUp, rect));
}

TEST(ReportWindowTest, SendUploadsOnceAndCloseEndsTheWindow)
{
    TestDir dir;
    // Only the first root is the built content; the other three share this test's own directory.
    platform::SetRoots({QUORBIT_CONTENT_DIR, dir.Path().string(), dir.Path().string(), dir.Path().string()});
    // The server repeats its last answer, so a second upload would also be answered and would
    // appear as another entry in Requests.
    LoopbackServer server(LoopbackServer::Reply::Answer, {"<RESULT>OK</RESULT>"});
    CrashReporter reporter;
    CrashReporter::Upload upload;
    upload.host = "127.0.0.1";
    upload.port = server.Port();
    const std::string report = "<MODULE>/usr/games/quorbit</MODULE><PRODUCT>Quorbit</PRODUCT>";
    reporter.Begin(report, "Quorbit", upload);
    ReportWindow window(reporter, String(report.c_str()).ToLines().Str());
    ASSERT_TRUE(window.Open());
    window.Draw();
    ASSERT_GE(window.ShownLines().size(), 2u);
    EXPECT_EQ(window.ShownLines()[0], "MODULE: /usr/games/quorbit");
    EXPECT_EQ(window.ShownLines()[1], "PRODUCT: Quorbit");

    // Pressed over Send but released beside it: nothing is sent.
    window.HandleMessage(Mouse(platform::MessageType::ButtonDown, ReportWindow::SendButtonRect()));
    // The release lands 400 units to the right of the button's middle.
    window.HandleMessage(Mouse(platform::MessageType::ButtonUp, ReportWindow::SendButtonRect(), 400));
    EXPECT_FALSE(reporter.sending);

    // Both flags are expected straight after the release, before any Step has run.
    Click(window, ReportWindow::SendButtonRect());
    EXPECT_TRUE(reporter.sending);
    EXPECT_TRUE(reporter.statusShown);
    // Step moves the upload along without blocking, so the loop polls. With 1 ms of sleep in each
    // pass it waits at least three seconds before giving up, and it leaves early once the reply is
    // handled.
    for (int pass = 0; pass < 3000 && !reporter.handled; ++pass) {
        window.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(reporter.handled);
    // Draws again so that ShownLines reflects the finished upload and not the report drawn
    // earlier.
    window.Draw();
    EXPECT_EQ(window.ShownLines()[0], "Contacting Velmora ...");
    EXPECT_EQ(window.ShownLines()[2], "Error report sent successfully!");
    EXPECT_FALSE(reporter.sendEnabled);
    EXPECT_TRUE(window.SaveScreenshot(dir / "sent.png"));
    EXPECT_GT(std::filesystem::file_size(dir / "sent.png"), 0u);

    // Send stays disabled after a success; Close ends the window.
    Click(window, ReportWindow::SendButtonRect());
    EXPECT_EQ(server.Requests().size(), 1u);
    EXPECT_FALSE(reporter.closed);
    Click(window, ReportWindow::CloseButtonRect());
    EXPECT_TRUE(reporter.closed);
}

}  // namespace

namespace {

TEST(ReportServerSettingTest, TheHostIsTheSettingsTextWithoutItsEnd)
{
    TestDir dir;
    // All four roots point into the fresh directory, so the first check below starts with no
    // stored setting.
    platform::SetRoots({dir.Path().string(), dir.Path().string(), dir.Path().string(), dir.Path().string()});
    const std::string key = "SOFTWARE\\Velmora\\Report Test";
    EXPECT_EQ(crash::ReportServerSetting(key), "");   // none set: nothing is sent anywhere
    struct Case {
        std::string stored;
        const char* host;
    };
    // The first value is stored without a terminating zero, so its length alone marks the end. The
    // second is given length 13 to keep its embedded zero: 8 characters of address, the zero and 4
    // more, of which only the first 8 may come back.
    for (const Case& c : {Case{"reports.example", "reports.example"}, Case{std::string("10.0.0.9\0junk", 13), "10.0.0.9"}}) {
        SettingsStore store;
        store.SetKey(key.c_str());
        store.Open();
        store.WriteBytes("Report Server", c.stored.data(), c.stored.size());
        // Closed before the read, since ReportServerSetting gets only the key and must find the
        // value in storage, not in this object.
        store.Close();
        EXPECT_EQ(crash::ReportServerSetting(key), c.host);
    }
}

}  // namespace
