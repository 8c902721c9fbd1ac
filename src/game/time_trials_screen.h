// The time-trials screen: fifteen race tiles with the best medal of each, the hamster of player 1, back.
//
// Choosing a race starts it as a single race against the clock (GameApp::StartSingleRace), with the best run
// of that level as a ghost. A race whose board does not exist yet is drawn dimmed with a lock and cannot be
// chosen. Without a hamster chosen, the hamster chooser opens first; back clears the choice.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/menus.h"

class Sprite;

// One sparkle of the screen: lives 60 ticks while its angle grows by 3 degrees a tick up to 180; drawn turned
// by a degree per tick of age, at a random fraction (0.25 - 0.99) of the sine of its angle.
struct ScreenSparkleState {
    float x = 0, y = 0;
    float angle = 0;
    float size = 1;
    int age = 0;

    // One tick; false once it has lived its 60 ticks.
    bool Step();
};

class TimeTrialsScreen : public PictureMenu {
public:
    static constexpr int kSparkleLife = 60;

    explicit TimeTrialsScreen(GameApp* owner);
    ~TimeTrialsScreen() override;
    void Update() override;
    void Draw(Graphics* graphics) override;
    void Activate(int region) override;
    void DialogResult(const std::string& result) override;

    // Race index 0-14 of a region, -1 for back and the hamster.
    static int RaceOfRegion(int region);
    static int RegionOfRace(int race);
    // The icon of a race's best medal ("diamondicon.png", "goldicon.png", "silvericon.png", "bronzeicon.png"),
    // null without one.
    const char* MedalIcon(int race) const;
    void LoadHamster();

    std::unique_ptr<Sprite> marquee, caret, hamster;
    float marqueeOffset = 0;
    std::vector<ScreenSparkleState> sparkles;
    bool choosingHamster = false;
};
