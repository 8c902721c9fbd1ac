// The report mode of the game binary ("--crash-report FILE"): the process the fault handler starts.
//
// Reads the tagged report from FILE and shows it in the report window, with its own loop, until the
// player closes it. Without a display (or with --headless) the report goes to standard error as lines,
// with the path of the file that keeps it. The upload's host is read from the "Report Server" setting
// under settingsKey. Returns the process exit code: 0, or 1 when the file cannot be read.
#pragma once

#include <string>

#include "platform/launch_options.h"

namespace crash {

int RunReportProcess(const platform::LaunchOptions& options, const std::string& settingsKey);

// The "Report Server" setting under settingsKey: the host text, "" when none is set.
std::string ReportServerSetting(const std::string& settingsKey);

}  // namespace crash
