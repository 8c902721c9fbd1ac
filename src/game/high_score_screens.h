// The high-score screens: the name entry after a tournament whose score qualifies, and the list of the five
// best scores (reached from the main menu, or after a tournament with its way back to the tournament).
#pragma once

#include <array>
#include <memory>
#include <string>

#include "app/gadget.h"
#include "game/menus.h"

class GameApp;
class Sprite;

// "High Score Entry": types a name of up to 12 characters the font can draw; Enter or the OK picture
// enters it into the table (saved at once) and opens the list, Escape skips the entry; both lead back to the
// tournament through the list.
class HighScoreEntry : public Gadget {
public:
    static constexpr std::size_t kMaxName = 12;

    HighScoreEntry(GameApp* owner, int playerSlot);
    ~HighScoreEntry() override;
    void Update() override;
    void Draw(Graphics* graphics) override;
    void MouseDown(int x, int y, int button) override;
    void KeyChar(int character) override;
    void Added(GadgetManager* manager) override;

    // Whether a character may be typed: below the length limit and drawn by the entry font.
    bool Accepts(int character) const;
    void Accept();
    void Skip();

    GameApp* game;
    int slot;
    std::string typed;
    float alpha = 0;
    float drop = 600;
    int blinkTicks = 0;
    bool cursorOn = true;
    std::unique_ptr<Sprite> bigStar, enterName, okButton, hamster;
    // Which characters the entry font draws (filled from the font; tests may set it).
    std::array<bool, 256> glyphs{};
};

// The list of the five best scores: rows slide in alternately from the right and the left. Its one item,
// "DONE", goes back to the tournament ("BACK2TOURNAMENT") after a tournament, else to the main menu ("BACK").
class HighScoreList : public ListMenu {
public:
    HighScoreList(GameApp* owner, bool fromTournament);
    ~HighScoreList() override;
    void Update() override;
    void Draw(Graphics* graphics) override;
    void Activate(const std::string& id) override;
    void Layout() override;

    bool fromTournament;
    std::unique_ptr<Sprite> stuff, okButton, blot;
    float veil = 0;
    float alpha = 0;
    int counter = 0;
    std::array<float, 5> slide{1800, 2000, 2200, 2400, 2600};
    float panelLow = 310;
    float panelHigh = -310;
};
