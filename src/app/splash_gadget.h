// The start-up splash: a black screen with the maker's brand and logo.
//
// One step per update. With the brand image: hold 50 updates, fade the brand
// in (0.008 per update), hold 150, fade it out (0.08 per update). Then the
// logo shrinks from 100 times its size by 0.9 per update down to 1, the two
// texts fade in by 0.005 per update, and after 100 more updates the gadget
// kills itself and calls App::SplashDone.
//
// This gadget owns the sequence only. Drawing needs the graphics layer,
// which sits above the frame: a subclass there overrides Draw and paints
// from the public state (brand while DrawsBrand(), else the logo at
// logoScale and the texts at textAlpha). The base Draw paints nothing.
#pragma once

#include "app/gadget.h"

class SplashGadget : public Gadget {
public:
    enum class Phase { BrandHold, BrandFadeIn, BrandShow, BrandFadeOut, LogoZoom, TextFade, TextHold, Done };

    static constexpr const char* kBrandImage = "textures\\brand.png";
    static constexpr const char* kLogoImage = "textures\\velmoralogo.png";
    static constexpr const char* kFont = "fonts\\showcardgothic16";
    static constexpr const char* kMakerText = "V E L M O R A";     // letter spacing 25, 150 below the centre
    static constexpr const char* kPresentsText = "P R E S E N T S"; // letter spacing 12, 180 below the centre

    // Covers the logical screen; hasBrand: the brand image exists.
    SplashGadget(App* app, bool hasBrand);
    void Update() override;

    // The brand is drawn while its alpha is above 0; otherwise the logo phase.
    bool DrawsBrand() const { return brandAlpha > 0; }

    bool hasBrand;
    Phase phase;
    int counter = 0;
    float brandAlpha = 0;
    float logoScale = 100;
    float textAlpha = 0;
};
