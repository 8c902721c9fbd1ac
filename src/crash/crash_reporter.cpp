// CrashReporter; see crash_reporter.h.
#include "crash/crash_reporter.h"

#include <unistd.h>

#include <climits>

#include "app/app.h"
#include "app/tag_reader.h"
#include "platform/fault_location.h"
#include "platform/paths.h"
#include "platform/system_info.h"

namespace crash {
namespace {

// Filled inside the fault handler; a static so the handler's stack stays small.
platform::FaultLocation gFaultLocation;

// Matches the writer signature the platform expects: user is the App pointer that Install stored
// in setup.user, cast back to const here.
void WriteFault(const platform::FaultContext& fault, platform::SafeText& report, void* user)
{
    CrashReporter::WriteReport(static_cast<const App*>(user), fault, report);
}

// Returns an empty string when the link can't be read, and Install then leaves the report command
// empty.
std::string ExecutablePath()
{
    char path[PATH_MAX];
    // readlink adds no terminating zero, so the string below is built from the returned length.
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return "";
    return std::string(path, static_cast<std::size_t>(length));
}

// Folds only the ASCII letters A to Z, by adding 32: 'O' (79) becomes 'o' (111), so "OK" matches
// "ok".
bool EqualsIgnoringCase(const char* a, const char* b)
{
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        char x = *a >= 'A' && *a <= 'Z' ? static_cast<char>(*a + 32) : *a;
        char y = *b >= 'A' && *b <= 'Z' ? static_cast<char>(*b + 32) : *b;
        if (x != y) return false;
    }
    // The loop stops when either string ends, so this is true only if both ended together: "OK"
    // against "OKAY" compares the end of one with 'A' and fails.
    return *a == *b;
}

}  // namespace

// Fills only the first "%s"; a pattern without one comes back unchanged.
std::string WithTitle(const char* pattern, const std::string& title)
{
    std::string result = pattern;
    std::size_t at = result.find("%s");
    if (at != std::string::npos) result.replace(at, 2, title);
    return result;
}

CrashReporter::~CrashReporter()
{
    Uninstall();
}

void CrashReporter::Uninstall()
{
    // The flag makes repeated calls harmless: the destructor may run after an explicit Uninstall,
    // or in a report process that never installed anything.
    if (installed_) platform::RemoveFaultSignals();
    installed_ = false;
    app_ = nullptr;
}

bool CrashReporter::Install(const App* app, const platform::LaunchOptions& options)
{
    closed = false;
    app_ = app;
    platform::GatherSystemInfo();
    platform::FaultSetup setup;
    setup.writer = WriteFault;
    // The setup takes a plain void pointer, hence the cast; WriteFault restores the const, so the
    // App is only read. It must outlive the installed signals.
    setup.user = const_cast<App*>(app);
    setup.reportDirectory = platform::GetRoots().user + "/crash";
    std::string program = ExecutablePath();
    if (!program.empty()) {
        setup.reportCommand.push_back(program);
        if (!options.dataDir.empty()) {
            setup.reportCommand.push_back("--data");
            setup.reportCommand.push_back(options.dataDir);
        }
        // The content root and headless flag go before "--crash-report", which stays last because
        // the report file follows it.
        if (options.headless) setup.reportCommand.push_back("--headless");
        setup.reportCommand.push_back("--crash-report");
    }
    // Set whatever the installation returns, so Uninstall also removes the signals after a failed
    // attempt.
    installed_ = true;
    return platform::InstallFaultSignals(setup);
}

void CrashReporter::WriteReport(const App* app, const platform::FaultContext& fault, platform::SafeText& report)
{
    if (app == nullptr) {
        report.Append("(null)");
        return;
    }
    // Uses the static buffer instead of a local one to spare the signal handler's stack.
    platform::FaultLocation& location = gFaultLocation;
    platform::LocateAddress(fault.codeAddress, location);
    report.AppendElement("MODULE", location.module);
    report.Append("<CRASH_ADDRESS>");
    report.AppendHex(location.section, 4);
    report.Append(':');
    report.AppendHex(location.offset, 8);
    report.Append("</CRASH_ADDRESS>");
    app->WriteCrashInfo(report);
}

// Resets the window state for a new report. Dropping the old client matters, because SendReport
// passes the port and clock of upload_ only to a client it has just created.
void CrashReporter::Begin(const std::string& taggedReport, const std::string& reportTitle, Upload upload)
{
    report = taggedReport;
    title = reportTitle;
    upload_ = std::move(upload);
    closed = sending = handled = statusShown = false;
    sendEnabled = true;
    statusText.clear();
    webClient.reset();
}

// The port is not part of the URL; SendReport gives it to the client separately.
std::string CrashReporter::ReportUrl() const
{
    return "http://" + upload_.host + text::kReportPath + "?\"" + title + "%20<ERRORREPORT>" + report +
           "</ERRORREPORT>\"";
}

void CrashReporter::SendReport()
{
    if (webClient == nullptr) {
        webClient = std::make_unique<WebClient>();
        webClient->SetUserAgent(text::kUserAgent);
        webClient->SetPort(upload_.port);
        if (upload_.clock) webClient->SetClock(upload_.clock);
    }
    // The button stays disabled while a request runs, and after an "OK" answer; only the failure
    // branches of EvaluateUpload enable it again.
    sendEnabled = false;
    webClient->Get(ReportUrl(), upload_.timeoutMs, upload_.maxBytes);
    sending = true;
    // Reopens evaluation, since EvaluateUpload ignores a request already marked handled.
    handled = false;
    statusShown = true;
    statusText = text::kContacting;
}

// Meant to be called repeatedly: each call pumps the client once and returns while it is busy.
// Once an outcome is shown, handled turns further calls into no-ops until the next SendReport.
void CrashReporter::EvaluateUpload()
{
    if (webClient == nullptr || !sending || handled) return;
    webClient->Pump();
    bool retrying = false;
    WebClient::State state = webClient->GetState();
    if (state == WebClient::Busy) return;
    std::string s = std::string(text::kContacting) + "\r\n\r\n";
    // Done means only that a response arrived. Without a RESULT tag holding "OK" or "retry" it
    // still counts as a failure below.
    if (state == WebClient::Done) {
        bool found = false;
        TagReader reader;
        reader.OpenString(webClient->Response().c_str());
        std::string pending;
        bool sendAgain = false;
        while (std::unique_ptr<Tag> tag = reader.Next()) {
            if (!EqualsIgnoringCase(tag->name.c_str(), "RESULT")) continue;
            if (EqualsIgnoringCase(tag->content.c_str(), "OK")) {
                found = true;
                s += "Error report sent successfully!\r\nThank you for your feedback!\r\n\r\n"
                     "You can click the close button to safely shut down this\r\nprogram now.";
            } else if (EqualsIgnoringCase(tag->content.c_str(), "retry")) {
                found = true;
                retrying = true;
                s += "Retrying...";
                sendAgain = true;
            }
        }
        if (!found) {
            s += "Error: Could not contact Velmora reporting server!\r\n\r\n"
                 "We're sorry, we could not process your error report.  This\r\n"
                 "may be due to a temporary server outage, or could be because\r\n"
                 "you are not connected to the internet.  You may press\r\n"
                 "Send Report if you wish to try to report this error again,\r\n"
                 "or click the close button to close the program.";
            sendEnabled = true;
        }
        // The answer is read to its end first: a new request would replace the response being read.
        if (sendAgain) SendReport();
    } else {
        // In the other finished states, the client's Response text is shown as the reason for the
        // failure.
        s += "Could not send error report:\r\n" + webClient->Response() +
             "\r\n\r\nWe're sorry we couldn't connect to deliver this error\r\n"
             "report, but we appreciate the effort!  You can click\r\n"
             "Send Report to try again, or simply click the close\r\n"
             "button to shut down the program.";
        sendEnabled = true;
    }
    // Assigned after a possible SendReport, so "Retrying..." replaces the plain contacting text
    // that call has just set.
    statusText = s;
    // A retry has already started a new request, so handled must stay false or its answer would
    // never be evaluated.
    if (!retrying) handled = true;
}

}  // namespace crash
