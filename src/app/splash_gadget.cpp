// Splash sequence; see splash_gadget.h.
#include "app/splash_gadget.h"

#include "app/app.h"

// Steps the splash through its phases, one Update at a time, by changing the public alpha, scale
// and phase fields that a drawing subclass paints from. The constructor picks the entry point,
// BrandHold with a brand and LogoZoom without. From there the switch moves only forward, and
// TextHold ends the run.
SplashGadget::SplashGadget(App* owner, bool brand)
    : Gadget(owner), hasBrand(brand), phase(brand ? Phase::BrandHold : Phase::LogoZoom)
{
    name = "Splash Gadget";
    x = 0;
    y = 0;
    width = static_cast<float>(owner->logicalWidth);
    height = static_cast<float>(owner->logicalHeight);
}

void SplashGadget::Update()
{
    switch (phase) {
    case Phase::BrandHold:
        // The hold phases share this counter. Without the reset on leaving, BrandShow would start
        // at 50 and last 100 updates instead of 150.
        if (++counter >= 50) {
            counter = 0;
            phase = Phase::BrandFadeIn;
        }
        break;
    case Phase::BrandFadeIn:
        brandAlpha += 0.008f;
        if (brandAlpha > 1) {
            brandAlpha = 1;
            phase = Phase::BrandShow;
        }
        break;
    case Phase::BrandShow:
        if (++counter >= 150) {
            counter = 0;
            phase = Phase::BrandFadeOut;
        }
        break;
    case Phase::BrandFadeOut:
        brandAlpha -= 0.08f;
        // Exactly 0 matters here: it is what makes DrawsBrand false and hands the screen to the
        // logo.
        if (brandAlpha < 0) {
            brandAlpha = 0;
            phase = Phase::LogoZoom;
        }
        break;
    case Phase::LogoZoom:
        logoScale *= 0.9f;
        if (logoScale < 1) {
            logoScale = 1;
            phase = Phase::TextFade;
        }
        break;
    case Phase::TextFade:
        textAlpha += 0.005f;
        if (textAlpha > 1) {
            textAlpha = 1;
            phase = Phase::TextHold;
        }
        break;
    case Phase::TextHold:
        // Fires on the 101st update of this phase. Phase is Done before SplashDone runs, so a
        // further Update does nothing.
        if (++counter > 100) {
            phase = Phase::Done;
            Kill();
            app->SplashDone();
        }
        break;
    case Phase::Done:
        break;
    }
}
