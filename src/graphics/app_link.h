// The few things Graphics reads from and tells its App, in one place.
//
// Graphics is built above the app layer and keeps a pointer to its App: it stores start-up step texts
// there (the crash report reads them), reads the screen size and the logical-to-screen scales, uses the
// App's settings store, and reports a device reset. Every function accepts a null App (tests and tools
// drive Graphics without one): then the step text goes nowhere, the scales are 1 and there are no settings.
#pragma once

class App;
class SettingsStore;

namespace app_link {
void SetStep(App* app, const char* text);
// Screen size of the App, or the given fallback without one.
int ScreenWidth(App* app, int fallback);
int ScreenHeight(App* app, int fallback);
float ScaleX(App* app);
float ScaleY(App* app);
SettingsStore* Settings(App* app);
// RefreshScale, then DeviceRestored.
void DeviceRestored(App* app);
// Ends the process with the exit code, through the App's endProcess when there is an App (tests replace
// it, and it may then return).
void EndProcess(App* app, int exitCode);
}  // namespace app_link
