// Menus and dialogs: the picture menus, the list menus, the two dialogs, the input rules they share, and
// the screens built on them (main menu, game menu, skill menu, the pause menus, the practice menu, the quit
// question).
//
// Every screen is a full-screen gadget that takes the focus when added and removes itself (Kill) when the
// player leaves it. Only the focus gadget reacts to input. Directions come from every controller that is
// not the mouse, polled each tick with a navigation delay (MenuNavigator); the action comes from
// GameApp::ActionPressed(2); the mouse acts through hover and clicks. Regions come from menu_layout.h.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/gadget.h"
#include "game/menu_layout.h"
#include "graphics/graphics.h"
#include "input/controller.h"

class Font;
class GameApp;
class Sprite;

// Key codes the navigation sends to a menu's key slot.
inline constexpr int kMenuKeyLeft = 1037;
inline constexpr int kMenuKeyUp = 1038;
inline constexpr int kMenuKeyRight = 1039;
inline constexpr int kMenuKeyDown = 1040;

// The direction-navigation rule: a push held when the menu opens waits for its release (however long it
// is held: a key or stick still held from steering in a race must not scroll the menu that follows); then
// the delay starts at 75; a tick with nothing pushed while the delay runs resets it to 0; the controllers
// count only while the delay is 0 or 1, and a sent code sets it to the repeat interval. So a first push
// moves at once and a held push repeats every `repeat` ticks.
class MenuNavigator {
public:
    static constexpr int kOpeningDelay = 75;

    // One tick over the directions of the non-mouse controllers; the key code to send, or 0.
    int Step(const std::vector<SteerInput>& pushes, int repeat);

    int delay = kOpeningDelay;
    bool heldOver = true;  // until the first tick with nothing pushed
};

// The key code of one controller's direction: straight down, up, left or right; 0 for none or a diagonal.
int DirectionCode(const SteerInput& push);

// One selectable area of a picture menu.
class MenuRegion : public Rect {
public:
    MenuRegion(float left, float top, float w, float h, float scale = 1.0f) : Rect(left, top, w, h), markerScale(scale) {}
    float markerScale = 1.0f;
};

// The region reached from `from` by moving in direction (dx, dy) in 10-pixel steps over the 800 x 600 screen,
// wrapping at the edges; null when there is nothing to reach.
const MenuRegion* FindRegionInDirection(const std::vector<std::unique_ptr<MenuRegion>>& regions,
                                        const MenuRegion* from, int dx, int dy);

class PictureMenu : public Gadget {
public:
    PictureMenu(GameApp* owner, const char* backgroundFile, float backgroundX, float backgroundY);
    ~PictureMenu() override;

    void Update() override;
    void Draw(Graphics* graphics) override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int button) override;
    void KeyPress(int key) override;
    void Added(GadgetManager* manager) override;
    // What activating a region does (index in the order added).
    virtual void Activate(int region);
    // "YES", "NO" or "OK" from a dialog this screen opened.
    virtual void DialogResult(const std::string& result);
    virtual void SideStep(int direction);
    virtual bool LeaveTop();
    virtual bool LeaveBottom();

    MenuRegion* AddRegion(const menu_layout::Region& region);
    int SelectedIndex() const;
    void Select(int index);
    // Opens a choice dialog over this screen and disables it until the result arrives.
    void OpenChoice(const char* picture, bool yesNo);

    GameApp* game;
    std::unique_ptr<Sprite> background;
    std::unique_ptr<Sprite> marker;
    float backgroundX, backgroundY;
    std::vector<std::unique_ptr<MenuRegion>> regions;
    MenuRegion* selection = nullptr;
    MenuRegion* previousSelection = nullptr;
    MenuNavigator navigator;
    bool disabled = false;
    bool edgeFlag = false;
};

// A yes/no or OK question drawn over its owner screen.
class ChoiceDialog : public PictureMenu {
public:
    ChoiceDialog(GameApp* owner, const char* picture, bool yesNo, PictureMenu* ownerScreen);
    ~ChoiceDialog() override;
    void Draw(Graphics* graphics) override;
    void Activate(int region) override;
    void Added(GadgetManager* manager) override;

    PictureMenu* ownerScreen;
    bool yesNo;
    std::unique_ptr<Sprite> highlight, yesButton, noButton, okButton;
};

// The main menu: game menu, high scores, options, quit.
class MainMenu : public PictureMenu {
public:
    explicit MainMenu(GameApp* owner);
    void Activate(int region) override;
    void DialogResult(const std::string& result) override;
};

// The game menu: tournament, mirror tournament, time trials, party, back, and practice.
class GameMenu : public PictureMenu {
public:
    static constexpr int kPracticeRegion = 5;
    explicit GameMenu(GameApp* owner);
    void Activate(int region) override;
    void DialogResult(const std::string& result) override;
    void OpenSkillMenu();

    enum class Pending { None, Locked, Continue };
    Pending pending = Pending::None;
};

// The skill menu: normal, easy, hard; each sets the skill.
class SkillMenu : public PictureMenu {
public:
    explicit SkillMenu(GameApp* owner);
    void Activate(int region) override;
};

// The pause menu of a single race (time trial or party race): resume, restart, options, quit.
class SingleRacePauseMenu : public PictureMenu {
public:
    explicit SingleRacePauseMenu(GameApp* owner);
    void Activate(int region) override;
};

// The pause menu of a tournament race: resume, options, quit (behind a question).
class TournamentPauseMenu : public PictureMenu {
public:
    explicit TournamentPauseMenu(GameApp* owner);
    void Activate(int region) override;
    void DialogResult(const std::string& result) override;
};

// The pause menu of a rumble arena: resume, options, quit the arena.
class RumblePauseMenu : public PictureMenu {
public:
    explicit RumblePauseMenu(GameApp* owner);
    void Activate(int region) override;
};

// A text list in a box at the bottom right of the screen.
class ListMenu : public Gadget {
public:
    struct Item {
        std::string label;
        std::string id;
        Colour colour;
        std::unique_ptr<Sprite> picture;
        float height = 0;
        bool spacer = false;
        Rect rect;
    };

    explicit ListMenu(GameApp* owner);
    ~ListMenu() override;

    void Update() override;
    void Draw(Graphics* graphics) override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int button) override;
    void KeyPress(int key) override;
    void Added(GadgetManager* manager) override;
    virtual void Activate(const std::string& id);
    virtual void SideStep(const std::string& id, int direction);
    virtual void Layout();

    // picture: a file name or null.
    void AddItem(const char* label, const char* id, const Colour& colour, const char* picture = nullptr);
    void AddSpacer(float height);
    void SetHeader(const char* text) { header = text; }
    int SelectedIndex() const { return selection; }
    void Select(int index) { selection = index; }
    // The item under a screen point (with the scroll offset), or -1; only lines in the window count.
    int ItemAt(float px, float py) const;
    // The line lies wholly in the window (a scrolling list shows only those).
    bool ItemShown(const Item& item) const;
    float HeaderStripHeight() const;

    GameApp* game;
    Font* font = nullptr;
    std::string header;
    std::vector<Item> items;
    float totalHeight = 0;
    float widest = 0;
    float minimumWidth = 0;
    bool layoutNeeded = true;
    int selection = -1;
    float scrollOffset = 0;
    float scrollTop = 0, scrollBottom = 0;
    bool scrollUp = false, scrollDown = false;
    bool scrolling = false;
    Rect upArrow, downArrow;
    bool arming = true;
    MenuNavigator navigator;
    float blockX = 0, blockTop = 0;
    // The lines' window (between the title picture's motto and the bottom), the header strip, and where
    // the labels' letters lie on a line (their top below the y drawn at, and their height).
    float windowTop = 0, windowBottom = 0;
    float headerHeight = 0;
    float inkTop = 0, inkHeight = 0;
    bool scrollPlaced = false;
};

// The practice pause menu: resume, restart, options, quit the race.
class PracticePauseMenu : public ListMenu {
public:
    explicit PracticePauseMenu(GameApp* owner);
    void Activate(const std::string& id) override;
};

// The practice menu: every race, locked ones in grey behind a notice, and the previous menu.
class PracticeMenu : public ListMenu {
public:
    explicit PracticeMenu(GameApp* owner);
    void Activate(const std::string& id) override;
};

// A notice with a title, a wrapped message and an "OKAY!" button.
class OkayDialog : public Gadget {
public:
    OkayDialog(GameApp* owner, const char* title, const char* message, float wrapWidth);
    void Update() override;
    void Draw(Graphics* graphics) override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int button) override;
    void Added(GadgetManager* manager) override;
    void Close();

    GameApp* game;
    std::string title;
    std::vector<std::string> lines;
    Rect box;
    Rect button;
    bool buttonSelected = false;
    bool arming = true;
};

// The message of the practice menu's notice for a locked race of that short name.
std::string LockedRaceMessage(const std::string& shortName);
