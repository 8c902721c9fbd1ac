// The tournament screens: the race list between races (TournamentScreen), the hamster chooser (also used by
// the time trials), the help picture and the winner screen after the last race.
#pragma once

#include <memory>
#include <string>

#include "app/gadget.h"
#include "game/menus.h"

class GameApp;
class Sprite;

// The tournament picture of race number 1-15 (a resource-table sprite name), null for another number.
const char* TournamentRacePicture(int race);

// The race list between races: the fifteen race pictures, bursts over the races played with the clock left
// after each, the next race pulsing, the clock and the score; go, help, take back, save and quit and the
// hamster picture. Creating it removes the series' board and saves the tournament.
class TournamentScreen : public PictureMenu {
public:
    enum Region { kGo = 0, kHelp, kTakeBack, kSaveQuit, kHamster };

    TournamentScreen(GameApp* owner, bool startMusic);
    ~TournamentScreen() override;
    void Update() override;
    void Draw(Graphics* graphics) override;
    void Activate(int region) override;
    void DialogResult(const std::string& result) override;

    // A finished series (the last race won) has only the quit region.
    bool Finished() const;
    bool TakenBack() const;
    void LoadHamster();
    // Draws the six digits or clock figures over a glow of 18 copies 3 pixels around.
    void DrawGlow(const char* fontName, const char* text, float x, float y, bool right, const Colour& glow);

    std::unique_ptr<Sprite> winner, hamster;
    float fade = 0;
    bool fadingIn = false;   // opened by a take-back: the white veil clears
    bool starting = false;   // go was chosen: the veil rises, then the race is built
    enum class Pending { None, Lost, TakeBack, Saved, Hamster, Help };
    Pending pending = Pending::None;
};

// Chooses the hamster of a player: nine pictures; the choice is stored in the game's hamster choices, the
// owner hears "HAMSTER<n>" as its dialog result, and the chooser goes.
class HamsterChooser : public PictureMenu {
public:
    HamsterChooser(GameApp* owner, PictureMenu* ownerScreen, int playerSlot);
    ~HamsterChooser() override;
    void Draw(Graphics* graphics) override;
    void Activate(int region) override;
    void Added(GadgetManager* manager) override;

    PictureMenu* ownerScreen;
    int slot;
    std::unique_ptr<Sprite> pictures[9];
};

// The help picture over a screen; closes on the first action press after the opening press is released, or
// a click.
class HelpScreen : public Gadget {
public:
    HelpScreen(GameApp* owner, PictureMenu* ownerScreen);
    ~HelpScreen() override;
    void Update() override;
    void Draw(Graphics* graphics) override;
    void MouseDown(int x, int y, int button) override;
    void Added(GadgetManager* manager) override;
    void Close();

    GameApp* game;
    PictureMenu* ownerScreen;
    std::unique_ptr<Sprite> picture;
    bool arming = true;
};

// The winner screen after the last race: the win bonus and the skill bonus (fewer broken balls, more bonus)
// are counted into the score; the mirror tournament is unlocked and the save deleted; a press at the end
// leads to the high scores.
class WinnerScreen : public Gadget {
public:
    explicit WinnerScreen(GameApp* owner);
    ~WinnerScreen() override;
    void Update() override;
    void Draw(Graphics* graphics) override;
    void Added(GadgetManager* manager) override;

    // The title of a final score ("HAMSTER PELLET" ... "LORD OF THE CHEESE").
    static const char* RankTitle(int score);

    GameApp* game;
    int winBonus = 0;     // W still to count
    int skillBonus = 0;   // K still to count
    int breaks = 0;
    float intro = 1200;
    int tick = 0;
    float veil = 0;
    bool fadingOut = false;
    float bounce = 0;
    float bounceSpeed = -3;
    float spin = 0;
    float captionSlide = 800;
    std::unique_ptr<Sprite> band, title, stuff, star, congratulations, youHaveWon, scoreCaption, winBonusCaption,
        brokenCaption, skillCaption, pressKey;
};
