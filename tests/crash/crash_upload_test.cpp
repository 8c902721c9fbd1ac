// The upload of a fault report against a test server on 127.0.0.1: the request on the wire, the answers
// the report window tells apart, the failures it shows, the time-out and sending again.
#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "crash/crash_reporter.h"
#include "crash/web_client.h"
#include "loopback_server.h"

namespace {

using crash::CrashReporter;
using crash::WebClient;

// Drives a CrashReporter through whole uploads over real loopback sockets, but with a clock that
// moves only when a test moves it. Begin sets the report and the target, SendReport starts the
// request, and repeated EvaluateUpload calls carry it on until the reporter sets handled. The
// tests then compare the text and button state meant for the player with the state of the
// WebClient underneath. Time-outs can thus be checked to the millisecond without waiting for them.
const char* const kSuccess = "Error report sent successfully!";
// Shown when the exchange ends without a usable result, which includes a server that closes in an
// orderly way without sending data. Socket errors show their own text instead.
const char* const kNoContact = "Error: Could not contact Velmora reporting server!";

struct FakeClock {
    std::uint32_t now = 1000;
    WebClient::Clock Function()
    {
        // Captures the address of this clock, not its value, so later changes to now are seen by
        // the client. The clock must therefore stay in place and outlive whatever holds the
        // function.
        return [this] { return now; };
    }
};

class UploadTest : public ::testing::Test {
protected:
    void Begin(const std::string& host, std::uint16_t port, const std::string& report = "<A>1</A>")
    {
        CrashReporter::Upload upload;
        upload.host = host;
        upload.port = port;
        upload.clock = clock.Function();
        reporter.Begin(report, "Quorbit", upload);
    }

    // Evaluates until the outcome is shown; the fake clock moves step ms per pass (while allowed).
    void RunUntilHandled(std::uint32_t step = 5, const std::function<bool()>& mayAdvance = {})
    {
        // The pass limit turns a stuck upload into a failed assertion instead of a hang. The sleep
        // gives the sockets and the server real time, while the fake clock moves separately. At
        // the default 5 ms a pass it can cover 20000 ms, well past the 5000 ms time-out; with a
        // step of 1 it covers at most 4000 ms, so the time-out cannot strike during the wait.
        for (int pass = 0; pass < 4000 && !reporter.handled; ++pass) {
            reporter.EvaluateUpload();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
            if (!mayAdvance || mayAdvance()) clock.now += step;
        }
    }

    // Declared before the reporter so that it is destroyed after it, because the reporter's upload
    // holds a function that points to this clock.
    FakeClock clock;
    CrashReporter reporter;
};

TEST_F(UploadTest, TheRequestGoesOutByteForByte)
{
    LoopbackServer server(LoopbackServer::Reply::Answer, {"HTTP/1.0 200 OK\r\n\r\n<RESULT>OK</RESULT>"});
    CrashReporter::Upload upload;
    upload.host = "127.0.0.1";
    upload.port = server.Port();
    upload.clock = clock.Function();
    // Blanks become %20; "<", ">", quotes and the rest go unchanged, but a line break is encoded so that
    // it cannot end the request line.
    reporter.Begin("<MODULE>/opt/my game</MODULE><PRODUCT>\"Q\"&%</PRODUCT>\r\nX: 1", "Quorbit Test", upload);
    // Begin only prepares the upload; nothing is sent until this call.
    reporter.SendReport();
    RunUntilHandled();
    ASSERT_EQ(server.Requests().size(), 1u);
    // The product name and a blank come before the wrapped report, and the whole query stands in
    // quotes. The percent sign in the report is not escaped, so an encoded blank and a literal %20
    // would look the same on the wire.
    EXPECT_EQ(server.Requests()[0],
              "GET http://127.0.0.1/cgi-bin/errorreport.cgi?\"Quorbit%20Test%20<ERRORREPORT><MODULE>/opt/my%20game"
              "</MODULE><PRODUCT>\"Q\"&%</PRODUCT>%0D%0AX:%201</ERRORREPORT>\" HTTP/1.0\r\n"
              "User-Agent:VelmoraBugTracker\r\n\r\n");
    EXPECT_EQ(reporter.webClient->GetState(), WebClient::Done);
    EXPECT_NE(reporter.statusText.find(kSuccess), std::string::npos) << reporter.statusText;
    EXPECT_FALSE(reporter.sendEnabled);
}

struct AnswerCase {
    const char* name;
    LoopbackServer::Reply reply;
    std::string answer;
    const char* shown;
    bool sendEnabledAfter;
};

class AnswerTest : public UploadTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(AnswerTest, ShowsWhatTheServerSaid)
{
    const AnswerCase& c = GetParam();
    LoopbackServer server(c.reply, {c.answer});
    Begin("127.0.0.1", server.Port());
    reporter.SendReport();
    // The button goes off within SendReport itself, before any evaluation, so a second press
    // cannot start a parallel request.
    EXPECT_FALSE(reporter.sendEnabled);
    RunUntilHandled();
    ASSERT_TRUE(reporter.handled);
    // A search limited to position 0 is a starts-with check: the outcome is appended below the
    // contact line and does not replace it.
    EXPECT_EQ(reporter.statusText.rfind("Contacting Velmora ...\r\n\r\n", 0), 0u) << reporter.statusText;
    EXPECT_NE(reporter.statusText.find(c.shown), std::string::npos) << reporter.statusText;
    EXPECT_EQ(reporter.sendEnabled, c.sendEnabledAfter);
    EXPECT_LE(reporter.webClient->Response().size(), 65535u);
}

// The button comes back after each outcome except success. A quiet close counts as an empty
// answer, whereas a reset is a receive error with its own text. The last argument supplies the
// test names, which must be unique and may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Answers, AnswerTest,
    ::testing::Values(
        AnswerCase{"OkInAnyCaseAfterHeaders", LoopbackServer::Reply::Answer,
                   "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n<result>oK</result>", kSuccess, false},
        AnswerCase{"ErrorPage", LoopbackServer::Reply::Answer, "HTTP/1.0 500 Oops\r\n\r\n<html>no</html>", kNoContact,
                   true},
        AnswerCase{"ResultOfAnotherWord", LoopbackServer::Reply::Answer, "<RESULT>maybe</RESULT>", kNoContact, true},
        // Only the first receive counts, and it takes at most 65535 bytes: an OK behind them is never seen.
        AnswerCase{"OverLongAnswer", LoopbackServer::Reply::Answer, std::string(70000, 'x') + "<RESULT>OK</RESULT>",
                   kNoContact, true},
        AnswerCase{"ServerClosesWithoutAnswer", LoopbackServer::Reply::CloseQuietly, "", kNoContact, true},
        AnswerCase{"ServerResetsTheConnection", LoopbackServer::Reply::Reset, "",
                   "Could not send error report:\r\nCould not receive server response\r\n\r\n", true}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

TEST_F(UploadTest, RefusedConnectionAndUnknownHostAreShownWithTheirTexts)
{
    struct Case {
        std::string host;
        std::uint16_t port;
        const char* text;
    };
    // Both cases share one reporter, so this also needs handled to be cleared for the second
    // upload; otherwise the wait would end at once with the first case's text.
    for (const Case& c : {Case{"127.0.0.1", ClosedPort(), "Could not connect to server"},
                          Case{"", 80, "Host was not found"}}) {
        SCOPED_TRACE(c.text);
        Begin(c.host, c.port);
        reporter.SendReport();
        RunUntilHandled(1);
        ASSERT_TRUE(reporter.handled);
        EXPECT_EQ(reporter.webClient->GetState(), WebClient::Failed);
        // After a failure the response holds the error text in place of server data.
        EXPECT_EQ(reporter.webClient->Response(), c.text);
        EXPECT_NE(reporter.statusText.find(std::string("Could not send error report:\r\n") + c.text + "\r\n"),
                  std::string::npos)
            << reporter.statusText;
        EXPECT_TRUE(reporter.sendEnabled);
    }
}

TEST_F(UploadTest, AnUnansweredRequestTimesOutAfterFiveSeconds)
{
    LoopbackServer server(LoopbackServer::Reply::Silent);
    Begin("127.0.0.1", server.Port());
    std::uint32_t sentAt = clock.now;
    reporter.SendReport();
    // Time moves only once the server holds the request, so the time-out is the receive's.
    RunUntilHandled(50, [&] { return server.GotRequest(); });
    ASSERT_TRUE(reporter.handled);
    EXPECT_EQ(reporter.webClient->GetState(), WebClient::TimedOut);
    EXPECT_EQ(reporter.webClient->Response(), "Time-out");
    EXPECT_GE(clock.now - sentAt, 5000u);
    // The clock moves 50 ms a pass, so the time-out may be noticed a few passes late; 200 ms
    // allows for four steps.
    EXPECT_LT(clock.now - sentAt, 5200u);
    EXPECT_NE(reporter.statusText.find("Could not send error report:\r\nTime-out\r\n"), std::string::npos);
    EXPECT_TRUE(reporter.sendEnabled);
}

TEST_F(UploadTest, AFailedLookupStillTimesOutButTheWindowKeepsItsText)
{
    Begin("", 80);
    reporter.SendReport();
    RunUntilHandled(1);
    ASSERT_TRUE(reporter.handled);
    std::string shown = reporter.statusText;
    // The time-out stays armed after a failure, so the client still changes from Failed to
    // TimedOut. The reporter has already handled the outcome and must not overwrite the more
    // useful text.
    clock.now += 5000;
    reporter.webClient->Pump();
    EXPECT_EQ(reporter.webClient->GetState(), WebClient::TimedOut);
    reporter.EvaluateUpload();
    EXPECT_EQ(reporter.statusText, shown);
}

TEST_F(UploadTest, SendingAgainDropsTheEarlierTimeOut)
{
    Begin("", 80);
    reporter.SendReport();
    RunUntilHandled(1);
    ASSERT_TRUE(reporter.handled);
    // The clock starts at 1000, so the first time-out is due at 6000. The second send comes at
    // 4000 or later and is due at 9000 or later. The further 2500 lands between the two, where a
    // surviving first timer would show as TimedOut.
    clock.now += 3000;
    reporter.SendReport();   // the player presses Send again
    EXPECT_EQ(reporter.statusText, "Contacting Velmora ...");
    EXPECT_FALSE(reporter.handled);
    RunUntilHandled(1);
    clock.now += 2500;       // past the first request's time-out, not the second's
    reporter.webClient->Pump();
    EXPECT_EQ(reporter.webClient->GetState(), WebClient::Failed);
}

TEST_F(UploadTest, ARetryAnswerSendsAgainByItself)
{
    LoopbackServer server(LoopbackServer::Reply::Answer, {"<RESULT>Retry</RESULT>", "<RESULT>OK</RESULT>"});
    Begin("127.0.0.1", server.Port());
    reporter.SendReport();
    bool sawRetrying = false;
    // The loop is written out here because the retry text is short-lived and has to be looked for
    // after each pass. A retry answer must leave handled false, or the loop would end before the
    // second request.
    for (int pass = 0; pass < 4000 && !reporter.handled; ++pass) {
        reporter.EvaluateUpload();
        sawRetrying = sawRetrying || reporter.statusText.find("Retrying...") != std::string::npos;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
        clock.now += 5;
    }
    EXPECT_TRUE(sawRetrying);
    ASSERT_EQ(server.Requests().size(), 2u);
    EXPECT_EQ(server.Requests()[0], server.Requests()[1]);
    EXPECT_NE(reporter.statusText.find(kSuccess), std::string::npos) << reporter.statusText;
}

TEST(WebClientTest, AUrlWithoutHttpFailsAtOnce)
{
    int changes = 0;
    struct Counting : WebClient {
        // A local class cannot use the enclosing function's local variables, so the counter comes
        // in by pointer.
        int* changes;
        explicit Counting(int* counter) : changes(counter) {}
        void StateChanged() override { ++*changes; }
    } counting(&changes);
    counting.Get("ftp://example.org/x", 5000, 100);
    // No Pump call is needed: the URL is rejected inside Get, with exactly one state change.
    EXPECT_EQ(counting.GetState(), WebClient::Failed);
    EXPECT_EQ(counting.Response(), "Invalid URL (no http://)");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(WebClient::HostOf("see http://reports.example:8080/cgi-bin/x?a/b"), "reports.example:8080");
}

}  // namespace
