// App access for Graphics; see app_link.h.
#include "graphics/app_link.h"

#include "app/app.h"

#include <cstdlib>

namespace app_link {

void SetStep(App* app, const char* text)
{
    if (app != nullptr) {
        app->stepText = text;
    }
}

// The fallback serves only a null App; an App's own width is returned as it is, even 0.
int ScreenWidth(App* app, int fallback) { return app != nullptr ? app->screenWidth : fallback; }

int ScreenHeight(App* app, int fallback) { return app != nullptr ? app->screenHeight : fallback; }

float ScaleX(App* app) { return app != nullptr ? app->mouseScaleX : 1.0f; }

float ScaleY(App* app) { return app != nullptr ? app->mouseScaleY : 1.0f; }

SettingsStore* Settings(App* app) { return app != nullptr ? app->settings.get() : nullptr; }

void DeviceRestored(App* app)
{
    if (app != nullptr) {
        app->RefreshScale();
        app->DeviceRestored();
    }
}

// Without an App, or with an empty endProcess, std::exit ends the process and does not return.
// With the hook set, callers must expect this function to return whenever the hook does.
void EndProcess(App* app, int exitCode)
{
    if (app != nullptr && app->endProcess) {
        app->endProcess(exitCode);
        return;
    }
    std::exit(exitCode);
}

}  // namespace app_link
