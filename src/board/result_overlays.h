// The result overlays of a race: the winner panel (party races and two-player tournament races), the
// race-won panel with its bonus count, the time-up panel that ends a tournament, the time-trial result with
// its medals, and the rumble winner panel.
//
// Each holds the board like every overlay and lets go after its own delay or when the player dismisses it
// (the action; a board run with nobody at the controls presses on by itself). The panels that show the winner's hamster
// load its picture and delete it when they go.
#pragma once

#include <memory>
#include <string>

#include "board/effect_list.h"
#include "board/race_overlay.h"
#include "graphics/graphics.h"

class Font;
class Sprite;

// What the result panels share: the hamster picture, the action (or the autopilot's press), and drawing
// texts in the result colours.
class ResultOverlay : public RaceOverlay {
public:
    ResultOverlay(Board* board, PlayerSlot* player, int lifetime, int hamsterChoice);
    ~ResultOverlay() override;

protected:
    bool Pressed();
    Font* FindFont(const char* name) const;
    Sprite* FindSprite(const char* name) const;
    // A sprite of the resource table at (x, y) (its top-left corner), or centred there.
    void DrawAt(const char* name, float x, float y, float alpha = 1.0f) const;
    void DrawCentredAt(const char* name, float x, float y, float alpha = 1.0f) const;
    // Text in the result rings at radius r, the drop shadow shifted down by shift.
    void DrawResultText(const char* font, const std::string& text, float x, float y, int align, float radius,
                        float shift) const;
    // Seconds ("%d", right-aligned) and tenths (".%.1d", left-aligned) of a clock value.
    void DrawClock(int value, float x, float y, const char* secondsFont, const char* tenthsFont, float tx,
                   float ty, float radius, float shift, float tenthsScale = 1.0f) const;

    std::unique_ptr<Sprite> hamster;
    bool armed = false;
};

// Party races and two-player tournament races: the winner's hamster rises, a banner slides in with
// "Winner2p.png" on the winner's side; at age 500 (eleven times faster once the action skips) both
// players' finish sequences end.
class WinnerOverlay : public ResultOverlay {
public:
    WinnerOverlay(Board* board, PlayerSlot* player);
    void Update() override;
    void Draw(Graphics* graphics) override;

    int slide = 800;
    bool skip = false;
    float rise = 600;
    bool firstWon = true;
};

// A one-player tournament race won: clock left and par, the super bonus when the clock beat par, then the
// time bonus counted into the score 103 points a tick.
class RaceWonOverlay : public ResultOverlay {
public:
    RaceWonOverlay(Board* board, PlayerSlot* player);
    void Update() override;
    void Draw(Graphics* graphics) override;

    std::string clockSeconds, clockTenths, parSeconds, parTenths, superText;
    bool superBonus = false;
    int bonusTotal = 0;
    int shown = 0;
    bool countDone = false;
    bool dismissed = false;
    std::string picture;
    float drop = 600;
    float slide = 800;
    float fade = 0;
    int a = -800, b = -600, c = -1000;
    int wait = 60;
};

// The tournament's clock ran out: a white flash, then the races completed and the final score; a press
// completes the animation, the next drops the panel and the high-score path begins.
class TimeUpOverlay : public ResultOverlay {
public:
    TimeUpOverlay(Board* board, PlayerSlot* player);
    void Update() override;
    void Draw(Graphics* graphics) override;

    float flash = 1;
    int delay = 150;
    float fade = 0;
    float slide = 800;
    int a = -1000, b = 2000;
    bool leaving = false;
    float dropAway = 0;
    std::string racesText, scoreText;
};

// A time trial's result: race time, best time, broken and dizzy balls, the four medal times, then the
// medals won with sparkles, on a timeline that the action fast-forwards.
class TimeTrialResultOverlay : public ResultOverlay {
public:
    static constexpr int kEnd = 895;

    TimeTrialResultOverlay(Board* board, PlayerSlot* player);
    void Update() override;
    void Draw(Graphics* graphics) override;
    // One step of the timeline.
    void Step();

    int time = 0;       // the player's race time
    int best = 0;       // the level's best time (after this run)
    int shownTime = 0;
    int shownBest = 0;
    float fade = 0;
    int slide = 800;
    std::string picture;
    bool fastForward = false;
    bool pressNoted = false;
    bool ready = false;
    bool waiting = false;
    bool closing = false;
    EffectList sparkles;
};

// A rumble's winner: the winner's hamster, a band of "Winner2p.png" scrolling right and "PLAYER n"; at age
// 500 every player is done. Its destruction gives the winner 4 party points.
class RumbleEndOverlay : public ResultOverlay {
public:
    RumbleEndOverlay(Board* board, PlayerSlot* player);
    ~RumbleEndOverlay() override;
    void Update() override;
    void Draw(Graphics* graphics) override;

    int slide = 800;
    float veil = 1;
    bool skip = false;
    bool keyArmed = false;
    float rise = 600;
    float scroll = 0;
};
