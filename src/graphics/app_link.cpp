// App access for Graphics; see app_link.h.
#include "graphics/app_link.h"

namespace app_link {

// The App class is not part of the app layer yet: until it is, Graphics runs as if it had no App.
void SetStep(App* /*app*/, const char* /*text*/) {}
int ScreenWidth(App* /*app*/, int fallback) { return fallback; }
int ScreenHeight(App* /*app*/, int fallback) { return fallback; }
float ScaleX(App* /*app*/) { return 1.0f; }
float ScaleY(App* /*app*/) { return 1.0f; }
SettingsStore* Settings(App* /*app*/) { return nullptr; }
void DeviceRestored(App* /*app*/) {}

}  // namespace app_link
