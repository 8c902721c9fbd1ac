// The options menu and the controls menu.
//
// OptionsMenu edits working copies of the display mode, full screen, safe mode and right-button pause, and
// three live sliders (sound volume, music volume, mouse sensitivity) that take effect at once. "Done" applies
// the working copies (resetting the device only when the mode, full screen or safe mode changed) and returns
// to the screen named by the return tag it was opened with.
//
// ControlsMenu ("Remap Menu") re-binds the six keys of a keyboard key set. While it waits for a key it ignores
// the mouse and the keys: it first waits until no key is held, then takes the first key held, lowest code
// first. Left and right (or the page row below the keys) change the page: the key sets of players 1-4, then
// the two action buttons of each of the four gamepad slots. The bindings live in the input layer, which saves them with the settings.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "app/gadget.h"
#include "app/text_buffer.h"
#include "game/menus.h"

class Joystick;

// The display modes the options cycle through.
struct DisplayMode {
    int width;
    int height;
    bool operator==(const DisplayMode&) const = default;
};

// The next mode after `current`: 640 x 480, 800 x 600, 1024 x 768, 1280 x 1024, then 640 x 480 again. A step to
// one of the three larger modes that the display lacks goes to 640 x 480 instead; a mode outside the four
// steps to 640 x 480.
DisplayMode NextDisplayMode(DisplayMode current, bool has800x600, bool has1024x768, bool has1280x1024);

// Opens the screen a return tag names ("MAIN", "PAUSETOURNEY", "PAUSEPRACTICE", "PAUSETT", "PAUSERR",
// "TOURNAMENT") and gives it the focus; the gadget added, or null for any other tag.
Gadget* OpenReturnScreen(GameApp* game, const std::string& tag);

class OptionsMenu : public PictureMenu {
public:
    enum Row { kDisplay, kFullScreen, kSafeMode, kSound, kMusic, kControls, kMouse, kRightPause, kDone };
    static constexpr int kSliders = 3;

    OptionsMenu(GameApp* owner, const std::string& returnTag);
    ~OptionsMenu() override;

    void Update() override;
    void Draw(Graphics* graphics) override;
    void MouseDown(int x, int y, int button) override;
    void Activate(int region) override;
    void SideStep(int direction) override;

    // Copies the working values into the game; resets the device when the mode, full screen or safe mode
    // changed.
    void Apply();
    // Removes the menu and opens the screen of the return tag.
    void Leave();
    // Back from the controls menu: enabled again, with the focus.
    void ControlsClosed();

    std::string returnTag;
    DisplayMode mode{640, 480};
    bool fullScreen = false;
    bool safeMode = false;
    bool rightButtonPause = true;
    // Sound volume, music volume, mouse sensitivity; hotspots of this gadget.
    std::array<std::unique_ptr<SliderHotspot>, kSliders> sliders;
    std::array<float, kSliders> appliedValue{};
    Blinker caretBlinker;
    std::unique_ptr<Sprite> caret;
    std::unique_ptr<Sprite> knob;

private:
    void ApplySliders();
    int SliderOfRow(int row) const;
};

// Waits for a key to bind: first until nothing is held, then for the first held code (lowest first).
class KeyCapture {
public:
    void Start() {
        waiting = true;
        waitForRelease = true;
    }
    // One tick over the held flags of codes 0..count-1 (bit 7 or any nonzero value counts as held, per
    // heldMask); the captured code, or -1.
    int Step(const std::uint8_t* state, int count, std::uint8_t heldMask);

    bool waiting = false;
    bool waitForRelease = false;
};

class ControlsMenu : public PictureMenu {
public:
    // Pages: 0-3 the key sets of players 1-4, 4-7 the buttons of gamepad slots 1-4.
    static constexpr int kKeyPages = 4;
    static constexpr int kPages = 8;
    static constexpr int kKeyRows = 6;
    static constexpr int kBackRow = 6;
    static constexpr int kPageRow = 7;

    ControlsMenu(GameApp* owner, OptionsMenu* ownerMenu);
    ~ControlsMenu() override;

    void Update() override;
    void Draw(Graphics* graphics) override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int button) override;
    void KeyPress(int key) override;
    void Activate(int region) override;
    void SideStep(int direction) override;

    // The names shown on the six rows for the current page.
    void RefreshNames();
    // Binding rows of the current page: six on a key page, the two action rows on a gamepad page.
    bool RowEditable(int row) const;
    // Whether a capture is running (the menu ignores the mouse and the keys meanwhile).
    bool Waiting() const { return capture.waiting; }

    OptionsMenu* ownerMenu;
    int page = 0;
    int slot = -1;  // the row being re-bound
    KeyCapture capture;
    std::array<std::string, kKeyRows> names;
    std::string pageTitle;
    Blinker caretBlinker;
    std::unique_ptr<Sprite> caret;

private:
    void Bind(int code);
    Joystick* PagePad() const;
};
