// RunReportProcess; see report_process.h.
#include "crash/report_process.h"

#include <cstdio>

#include "app/settings_store.h"
#include "app/string.h"
#include "app/tag_reader.h"
#include "crash/crash_reporter.h"
#include "crash/report_window.h"
#include "platform/file_io.h"
#include "platform/message_box.h"

namespace crash {
namespace {

// Presents a saved fault report in a process of its own: the file's text becomes a title and
// readable lines, a CrashReporter holds the upload state, and the report window drives it. If no
// window opens, or it has no usable font, the text goes to stderr instead. An unreadable file ends
// the run with exit code 1.
constexpr std::size_t kMaxReportBytes = 1u << 20;
constexpr std::size_t kMaxHostBytes = 255;

std::string ProductOf(const std::string& report)
{
    TagReader reader;
    reader.OpenString(report.c_str());
    while (std::unique_ptr<Tag> tag = reader.Next()) {
        // An empty PRODUCT tag is passed over, so a later filled one can still name the program.
        if (tag->name == "PRODUCT" && !tag->content.empty()) return tag->content;
    }
    return "Quorbit";
}

}  // namespace

std::string ReportServerSetting(const std::string& settingsKey)
{
    SettingsStore store;
    store.SetKey(settingsKey.c_str());
    store.Open();
    char host[kMaxHostBytes + 1] = {};
    std::size_t size = 0;
    std::string result;
    if (store.ReadBytes(text::kServerSetting, host, kMaxHostBytes, &size) == SettingsStore::kOk) {
        result.assign(host, size);
        // The size read may include a terminator: "host\0" of 5 bytes is cut to "host".
        std::size_t end = result.find('\0');
        if (end != std::string::npos) result.resize(end);
    }
    return result;
}

int RunReportProcess(const platform::LaunchOptions& options, const std::string& settingsKey)
{
    auto bytes = platform::ReadFile(options.crashReport, kMaxReportBytes);
    if (!bytes) {
        std::fprintf(stderr, "quorbit: the fault report \"%s\" cannot be read\n", options.crashReport.c_str());
        return 1;
    }
    std::string report(bytes->begin(), bytes->end());
    std::string title = report == "(null)" ? std::string("Quorbit") : ProductOf(report);
    std::string lines = String(report.c_str()).ToLines().Str();

    CrashReporter reporter;
    CrashReporter::Upload upload;
    upload.host = ReportServerSetting(settingsKey);
    reporter.Begin(report, title, upload);

    // Without a line form the raw text is printed, so stderr still carries the report.
    std::string shown = lines.empty() ? report + "\n" : lines;
    // A requested screenshot opens the window even without a display, but headless overrides both.
    bool wantWindow = !options.headless && (platform::HasDisplay() || !options.screenshot.empty());
    bool textShown = false;
    bool windowShown = wantWindow && ShowReportWindow(reporter, lines, options.frames, options.screenshot, &textShown);
    // Without a window, or in one that could not draw text (no fonts), the report goes to stderr.
    if (!windowShown || !textShown) {
        std::fprintf(stderr, "%s\n%s%s\n", WithTitle(text::kCaption, title).c_str(), shown.c_str(),
                     WithTitle(text::kIntroduction, title).c_str());
    }
    std::fprintf(stderr, "The report is kept in %s\n", options.crashReport.c_str());
    return 0;
}

}  // namespace crash
