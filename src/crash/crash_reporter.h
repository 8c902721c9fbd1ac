// CrashReporter: the fault report of the game process and the report window's state in the report
// process.
//
// In the game: Install puts the platform's fault signals in place with WriteReport as their writer and
// the game binary in its report mode ("--crash-report FILE") as the report program. WriteReport runs
// inside the signal handler: MODULE and CRASH_ADDRESS of the faulting instruction, then App::CrashInfo's
// elements, or "(null)" without an App. Destruction removes the signals again.
//
// In the report process: Begin takes the tagged report; SendReport, EvaluateUpload and Close are what the
// window's buttons and loop call; the fields say what the window shows. Nothing is sent unless
// SendReport is called (the player pressed "Send Report"). The server's host is the "Report Server"
// setting; there is no built-in address, and with none set a send fails as a host that is not found.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "crash/web_client.h"
#include "platform/fault_signals.h"
#include "platform/launch_options.h"

class App;

namespace crash {

// The texts of the report window.
namespace text {
constexpr const char* kCaption = "%s - Unexpected Error";
constexpr const char* kIntroduction =
    "%s has encountered an unexpected error!  Pressing the 'Send Report' button will send this error report "
    "to Velmora via the web (an internet connection is required).  This may help us resolve the problem in "
    "future releases.";
constexpr const char* kSendButton = "Send Report";
constexpr const char* kCloseButton = "Close %s";
constexpr const char* kBandReport = "Error Report:";
constexpr const char* kBandSending = "Sending Error Report...";
constexpr const char* kContacting = "Contacting Velmora ...";
constexpr const char* kReportPath = "/cgi-bin/errorreport.cgi";
constexpr const char* kUserAgent = "VelmoraBugTracker";
constexpr const char* kServerSetting = "Report Server";
}  // namespace text

// "%s" of a window text filled with the title.
std::string WithTitle(const char* pattern, const std::string& title);

class CrashReporter {
public:
    struct Upload {
        std::string host;               // the report server; empty: none set
        std::uint16_t port = 80;
        std::uint32_t timeoutMs = 5000;
        std::int32_t maxBytes = 65535;
        WebClient::Clock clock;         // null: the real tick
    };

    CrashReporter() = default;
    ~CrashReporter();
    CrashReporter(const CrashReporter&) = delete;
    CrashReporter& operator=(const CrashReporter&) = delete;

    // Game side. app may be null (the report is then "(null)"); options give the content root and the
    // headless flag handed on to the report process. Gathers the system facts first.
    bool Install(const App* app, const platform::LaunchOptions& options);
    // Removes the fault signals (before the App goes).
    void Uninstall();
    // The whole report of a fault, tagged. Async-signal-safe.
    static void WriteReport(const App* app, const platform::FaultContext& fault, platform::SafeText& report);

    // Report-process side.
    void Begin(const std::string& taggedReport, const std::string& title, Upload upload);
    // Starts (or restarts) the upload.
    void SendReport();
    // One look at the upload: shows its outcome once it has one (a "retry" answer sends again).
    void EvaluateUpload();
    // The player closed the window.
    void Close() { closed = true; }
    // The URL of the upload.
    std::string ReportUrl() const;

    bool closed = false;
    std::unique_ptr<WebClient> webClient;
    std::string report;
    std::string title = "Quorbit";
    bool sending = false;
    bool handled = false;
    bool sendEnabled = true;
    bool statusShown = false;       // the status box replaces the report box
    std::string statusText;

private:
    const App* app_ = nullptr;
    bool installed_ = false;
    Upload upload_;
};

}  // namespace crash
