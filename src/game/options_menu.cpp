// The options and controls menus; see options_menu.h.
#include "game/options_menu.h"

#include <algorithm>
#include <cstdio>

#include "audio/music_system.h"
#include "audio/sound_system.h"
#include "game/game_app.h"
#include "game/tournament_screens.h"
#include "graphics/font.h"
#include "graphics/graphics.h"
#include "graphics/sprite.h"
#include "input/controller.h"
#include "input/input_system.h"
#include "input/joystick.h"
#include "input/keyboard.h"

namespace {

// Runs two settings screens on top of PictureMenu. OptionsMenu fills working copies from the game
// and writes them back in Apply, while each Update passes moved sliders on to sound, music and
// mouse. Its controls row adds a ControlsMenu and disables the options until that menu calls
// ControlsClosed. There a chosen row starts a KeyCapture, Update feeds it the held keys or
// buttons, and Bind stores the code it returns. Whenever one screen replaces another, the
// manager's exclusive slot is passed on if the leaving screen held it.
constexpr const char* kValueFont = "fonts\\myriadpro14bold";
constexpr int kCaretPeriod = 10;
// Navigation delay set after a binding. MenuNavigator ignores pushes while its delay is above 1,
// so a direction key still held from being bound does not scroll the menu; releasing it ends the
// wait early.
constexpr int kNavigationHold = 200;
// The font's picture glyphs for a ticked and an empty box.
constexpr char kGlyphOn[] = {static_cast<char>(0xC1), 0};
constexpr char kGlyphOff[] = {static_cast<char>(0xC2), 0};

// Gives null when there is no graphics object, so the drawing code tests each picture before using
// it.
std::unique_ptr<Sprite> LoadPicture(GameApp* game, const char* file)
{
    Graphics* graphics = game->Gfx();
    return graphics != nullptr ? std::make_unique<Sprite>(graphics, file) : nullptr;
}

MusicSystem* Music(GameApp* game)
{
    return static_cast<MusicSystem*>(game->music.get());
}

// Null when there is no input system; callers must test the result.
Keyboard* GameKeyboard(GameApp* game)
{
    auto* input = static_cast<InputSystem*>(game->input.get());
    return input != nullptr ? input->GetKeyboard() : nullptr;
}

// Takes the centre of the caret, not its corner: a caret 20 wide with cx 100 is drawn from x 90.
void DrawCaret(Sprite* caret, float cx, float cy)
{
    if (caret != nullptr) {
        caret->Draw(cx - static_cast<float>(caret->width) / 2, cy - static_cast<float>(caret->height) / 2);
    }
}

}  // namespace

DisplayMode NextDisplayMode(DisplayMode current, bool has800x600, bool has1024x768, bool has1280x1024)
{
    const DisplayMode kSmallest{640, 480};
    struct Step {
        DisplayMode from;
        DisplayMode to;
        bool available;
    };
    // Each flag tells whether the target of its step is available, not its source. The chain never
    // skips a mode: from 800 x 600 without 1024 x 768 the result is 640 x 480, even if 1280 x 1024
    // is available.
    const Step steps[] = {
        {{640, 480}, {800, 600}, has800x600},
        {{800, 600}, {1024, 768}, has1024x768},
        {{1024, 768}, {1280, 1024}, has1280x1024},
        {{1280, 1024}, kSmallest, true},
    };
    for (const Step& step : steps) {
        if (current == step.from) {
            return step.available ? step.to : kSmallest;
        }
    }
    return kSmallest;
}

Gadget* OpenReturnScreen(GameApp* game, const std::string& tag)
{
    Gadget* screen = nullptr;
    if (tag == "MAIN") {
        screen = new MainMenu(game);
        // The game holds its own pointer to the main menu, which must be renewed for each new one.
        game->mainMenu = screen;
    } else if (tag == "PAUSETOURNEY") {
        screen = new TournamentPauseMenu(game);
    } else if (tag == "PAUSEPRACTICE") {
        screen = new PracticePauseMenu(game);
    } else if (tag == "PAUSETT") {
        screen = new SingleRacePauseMenu(game);
    } else if (tag == "PAUSERR") {
        screen = new RumblePauseMenu(game);
    } else if (tag == "TOURNAMENT") {
        screen = new TournamentScreen(game, true);
    } else {
        // Leaves before Add, so an unknown tag never puts a null gadget in the manager.
        return nullptr;
    }
    game->gadgets->Add(screen);
    return screen;
}

// --- OptionsMenu

OptionsMenu::OptionsMenu(GameApp* owner, const std::string& tag)
    : PictureMenu(owner, "textures\\options.png", menu_layout::kOptionsBackground.x,
                  menu_layout::kOptionsBackground.y),
      returnTag(tag)
{
    name = "Options Menu";
    for (const auto& region : menu_layout::kOptionsRegions) {
        // Activate receives the index in the order added, so the layout table must keep the order
        // of the Row enum.
        AddRegion(region);
    }
    mode = DisplayMode{owner->screenWidth, owner->screenHeight};
    fullScreen = owner->fullscreen;
    if (Graphics* gfx = owner->Gfx()) {
        safeMode = gfx->safeMode;
    }
    rightButtonPause = owner->rightButtonPause;
    // The order here, sound, music, mouse, is the slider index that SliderOfRow and ApplySliders
    // also use. The fixed numbers only place the knobs when a system is absent.
    const float values[kSliders] = {
        owner->Sounds() != nullptr ? owner->Sounds()->masterVolume : 1.0f,
        Music(owner) != nullptr ? Music(owner)->volume : 0.8f,
        owner->mouseSensitivity,
    };
    for (int i = 0; i < kSliders; ++i) {
        const auto& track = menu_layout::kOptionsSliderTracks[static_cast<std::size_t>(i)];
        sliders[i] = std::make_unique<SliderHotspot>(owner, track.x, track.y, track.width, track.height,
                                                     menu_layout::kOptionsKnobWidth);
        sliders[i]->value = std::clamp(values[i], 0.0f, 1.0f);
        // Starting out equal to the slider means that opening the menu writes nothing back. A
        // sensitivity of 1.4 would show as 1.0 but stay 1.4 in the game until the slider is moved.
        appliedValue[i] = sliders[i]->value;
        hotspots.Add(sliders[i].get());
    }
    caretBlinker.period = kCaretPeriod;
    caret = LoadPicture(owner, "textures\\caret.png");
    knob = LoadPicture(owner, "textures\\slider.png");
}

// The hotspot list holds plain pointers to sliders this class owns. They must be taken out here,
// because the unique_ptr members are destroyed before the base class part.
OptionsMenu::~OptionsMenu()
{
    for (auto& slider : sliders) {
        hotspots.Remove(slider.get());
    }
}

// The slider rows are 3, 4 and 6, with the controls row between them, so the index cannot be had
// by subtraction.
int OptionsMenu::SliderOfRow(int row) const
{
    switch (row) {
        case kSound: return 0;
        case kMusic: return 1;
        case kMouse: return 2;
        default: return -1;
    }
}

// Finds moved sliders by comparing with the value last passed on, so SideStep only has to change
// the value. The changed flag forces a write even when the value is equal.
void OptionsMenu::ApplySliders()
{
    for (int i = 0; i < kSliders; ++i) {
        SliderHotspot& slider = *sliders[static_cast<std::size_t>(i)];
        if (slider.value == appliedValue[static_cast<std::size_t>(i)] && !slider.changed) {
            continue;
        }
        slider.changed = false;
        appliedValue[static_cast<std::size_t>(i)] = slider.value;
        switch (i) {
            case 0:
                if (SoundSystem* sounds = game->Sounds()) {
                    sounds->SetMasterVolume(slider.value);
                }
                break;
            case 1:
                if (MusicSystem* music = Music(game)) {
                    music->SetVolume(slider.value);
                }
                break;
            default:
                game->mouseSensitivity = slider.value;
                // The controller has a sensitivity field of its own, so both it and the game's
                // setting are written.
                if (game->controllers[1] != nullptr) {
                    game->controllers[1]->sensitivity = slider.value;
                }
                break;
        }
    }
}

void OptionsMenu::Update()
{
    PictureMenu::Update();
    // The base update can lead through Activate to Leave, which kills this menu; nothing more is
    // done for it then.
    if (killed) {
        return;
    }
    caretBlinker.Tick();
    // Runs after the base update, so a side step made in this tick takes effect in the same tick.
    ApplySliders();
}

void OptionsMenu::MouseDown(int mx, int my, int button)
{
    if (disabled) {
        return;
    }
    // A press on a knob starts its drag; anywhere else it is the menu's click.
    if (button == 0 && hoverHotspot != nullptr) {
        Gadget::MouseDown(mx, my, button);
        return;
    }
    PictureMenu::MouseDown(mx, my, button);
}

void OptionsMenu::SideStep(int direction)
{
    const int slider = SliderOfRow(SelectedIndex());
    if (slider < 0) {
        return;
    }
    SliderHotspot& target = *sliders[static_cast<std::size_t>(slider)];
    // One step is a tenth of the track, held within 0 to 1: from 0.95 a step right gives 1.0, not
    // 1.05.
    target.value = std::clamp(target.value + 0.1f * static_cast<float>(direction), 0.0f, 1.0f);
}

void OptionsMenu::Activate(int region)
{
    switch (region) {
        case kDisplay: {
            // Without a graphics object every mode counts as available. Only the working copy
            // changes here.
            bool has800 = true, has1024 = true, has1280 = true;
            if (Graphics* gfx = game->Gfx()) {
                has800 = gfx->has800x600;
                has1024 = gfx->has1024x768;
                has1280 = gfx->has1280x1024;
            }
            mode = NextDisplayMode(mode, has800, has1024, has1280);
            break;
        }
        case kFullScreen: fullScreen = !fullScreen; break;
        case kSafeMode: safeMode = !safeMode; break;
        case kControls: {
            // Keeps this menu, which stays in the manager underneath, from acting on input until
            // ControlsClosed clears the flag.
            disabled = true;
            auto* controls = new ControlsMenu(game, this);
            game->gadgets->Add(controls);
            // If this menu held the exclusive slot, the new one must take it over; ControlsMenu
            // hands it back when it closes.
            if (manager != nullptr && manager->exclusive == this) {
                manager->exclusive = controls;
            }
            break;
        }
        case kRightPause: rightButtonPause = !rightButtonPause; break;
        case kDone:
            // Apply comes first, so the return screen is built after the new settings are in the
            // game.
            Apply();
            Leave();
            break;
        default: break;  // the slider rows move with left and right
    }
}

void OptionsMenu::Apply()
{
    // Gathers all changes so that the device is reset at most once: a new mode together with a
    // full screen switch still makes one call at the end.
    bool reset = false;
    if (mode.width != game->screenWidth || mode.height != game->screenHeight) {
        game->screenWidth = mode.width;
        game->screenHeight = mode.height;
        reset = true;
    }
    if (fullScreen != game->fullscreen) {
        game->fullscreen = fullScreen;
        reset = true;
    }
    game->rightButtonPause = rightButtonPause;
    if (Graphics* gfx = game->Gfx()) {
        if (safeMode != gfx->safeMode) {
            gfx->safeMode = safeMode;
            // The matrix itself stays the same and is only set again under the new safe mode.
            // Passing a copy keeps the argument separate from gfx->world.
            Matrix4 current = gfx->world;
            gfx->SetWorldTransform(&current);
            reset = true;
        }
    }
    if (reset) {
        // Called with the value already stored, for the sake of the reset; a change of mode alone
        // also comes through here.
        game->SetFullscreen(game->fullscreen);
    }
}

void OptionsMenu::Leave()
{
    // Must be read before the slot is cleared below, as it decides whether the next screen becomes
    // exclusive.
    const bool exclusive = manager != nullptr && manager->exclusive == this;
    if (exclusive) {
        manager->exclusive = nullptr;
    }
    SetFocus(false);
    Kill();
    // Reads game and returnTag after Kill, so this relies on Kill only marking the gadget and not
    // freeing it at once.
    Gadget* next = OpenReturnScreen(game, returnTag);
    // With an unknown tag there is no next screen and the slot stays empty.
    if (exclusive && next != nullptr) {
        game->gadgets->exclusive = next;
    }
}

void OptionsMenu::ControlsClosed()
{
    disabled = false;
    SetFocus(true);
}

// Replaces the base drawing entirely: the background is drawn here, and a blinking caret shows the
// selection. The texts show the working copies, which may differ from the running mode until
// Apply.
void OptionsMenu::Draw(Graphics* graphics)
{
    if (graphics == nullptr) {
        return;
    }
    if (background != nullptr) {
        background->Draw(backgroundX, backgroundY);
    }
    if (Font* font = game->GetFont(kValueFont)) {
        char text[32];
        std::snprintf(text, sizeof text, "%d x %d", mode.width, mode.height);
        font->DrawText(text, menu_layout::kOptionsModeText.x, menu_layout::kOptionsModeText.y);
        font->DrawText(fullScreen ? kGlyphOn : kGlyphOff, menu_layout::kOptionsFullScreenGlyph.x,
                       menu_layout::kOptionsFullScreenGlyph.y);
        font->DrawText(safeMode ? kGlyphOn : kGlyphOff, menu_layout::kOptionsSafeModeGlyph.x,
                       menu_layout::kOptionsSafeModeGlyph.y);
        font->DrawText(rightButtonPause ? kGlyphOn : kGlyphOff, menu_layout::kOptionsRightPauseGlyph.x,
                       menu_layout::kOptionsRightPauseGlyph.y);
    }
    if (knob != nullptr) {
        for (const auto& slider : sliders) {
            // KnobCentre is measured from the slider's left edge, hence the added x.
            const float cx = slider->x + slider->KnobCentre();
            const float cy = slider->y + slider->height / 2;
            knob->Draw(cx - static_cast<float>(knob->width) / 2, cy - static_cast<float>(knob->height) / 2);
        }
    }
    if (selection != nullptr && caretBlinker.state) {
        DrawCaret(caret.get(), selection->x - 10, selection->y + selection->height / 2);
    }
}

// --- KeyCapture

int KeyCapture::Step(const std::uint8_t* state, int count, std::uint8_t heldMask)
{
    if (!waiting) {
        return -1;
    }
    if (waitForRelease) {
        for (int code = 0; code < count; ++code) {
            if ((state[code] & heldMask) != 0) {
                return -1;
            }
        }
        waitForRelease = false;
        return -1;
    }
    for (int code = 0; code < count; ++code) {
        if ((state[code] & heldMask) != 0) {
            waiting = false;
            return code;
        }
    }
    return -1;
}

// --- ControlsMenu

ControlsMenu::ControlsMenu(GameApp* owner, OptionsMenu* options)
    : PictureMenu(owner, "textures\\remap.png", menu_layout::kRemapBackground.x, menu_layout::kRemapBackground.y),
      ownerMenu(options)
{
    name = "Remap Menu";
    for (const auto& region : menu_layout::kRemapRegions) {
        AddRegion(region);
    }
    // Added after the table so that it gets index 7, kPageRow; the table must therefore supply
    // exactly seven regions, the six binding rows and the back row.
    AddRegion(menu_layout::kRemapPageRegion);
    caretBlinker.period = kCaretPeriod;
    caret = LoadPicture(owner, "textures\\caret.png");
    RefreshNames();
}

ControlsMenu::~ControlsMenu() = default;

Joystick* ControlsMenu::PagePad() const
{
    auto* input = static_cast<InputSystem*>(game->input.get());
    // Page 5 is pad slot 1, counted from 0. Null on a key page, without an input system, or when
    // the slot has no pad.
    return input != nullptr && page >= kKeyPages ? input->GetJoystick(page - kKeyPages) : nullptr;
}

bool ControlsMenu::RowEditable(int row) const
{
    if (row < 0 || row >= kKeyRows) {
        return false;
    }
    // Rows 0 to 3 are directions, which a pad takes from its stick, so on page 5 row 2 is refused
    // and row 4 accepted.
    return page < kKeyPages || row >= 4;
}

// The names are cached for Draw, so this must run after each change of page or binding.
void ControlsMenu::RefreshNames()
{
    char text[48];
    if (page < kKeyPages) {
        std::snprintf(text, sizeof text, "PLAYER %d KEYS", page + 1);
        pageTitle = text;
        Keyboard* keyboard = GameKeyboard(game);
        for (int row = 0; row < kKeyRows; ++row) {
            names[static_cast<std::size_t>(row)] = keyboard != nullptr ? keyboard->KeyName(keyboard->Binding(page, row))
                                                                       : "???";
        }
        return;
    }
    const int pad = page - kKeyPages;
    std::snprintf(text, sizeof text, "GAMEPAD %d BUTTONS", pad + 1);
    pageTitle = text;
    auto* input = static_cast<InputSystem*>(game->input.get());
    for (int row = 0; row < kKeyRows; ++row) {
        if (row < 4) {
            names[static_cast<std::size_t>(row)] = "STICK / PAD";
        } else if (input != nullptr) {
            // Buttons count from 0 inside and from 1 on screen; row 5 asks for action 1, and a
            // stored button 0 reads "BUTTON 1".
            std::snprintf(text, sizeof text, "BUTTON %d", input->PadAction(pad, row - 4) + 1);
            names[static_cast<std::size_t>(row)] = text;
        } else {
            names[static_cast<std::size_t>(row)] = "???";
        }
    }
}

void ControlsMenu::SideStep(int direction)
{
    // The page must not change during a capture, because Bind uses the current page to decide
    // where the code goes.
    if (capture.waiting) {
        return;
    }
    // Adding kPages keeps the remainder from going negative: from page 0 a step left gives (0 - 1
    // + 8) % 8 = 7, and from page 7 a step right gives 0.
    page = (page + direction + kPages) % kPages;
    RefreshNames();
}

void ControlsMenu::Activate(int region)
{
    if (region == kBackRow) {
        if (manager != nullptr && manager->exclusive == this) {
            // Handed back before the options menu is enabled again, so it returns with the slot it
            // gave up.
            manager->exclusive = ownerMenu;
        }
        SetFocus(false);
        Kill();
        if (ownerMenu != nullptr) {
            ownerMenu->ControlsClosed();
        }
        return;
    }
    if (region == kPageRow) {
        SideStep(1);
        return;
    }
    if (!RowEditable(region)) {
        return;
    }
    if (page >= kKeyPages && PagePad() == nullptr) {
        return;  // nothing plugged into that slot to press a button on
    }
    // Remembered until Bind or a lost pad resets it to -1; Draw uses it to mark the row being
    // bound.
    slot = region;
    capture.Start();
    // The press that chose an action row must not count as an action when the row is bound.
    if (region >= 4) {
        game->actionLatch[0] = GameApp::kLatchPressed;
    }
}

void ControlsMenu::Bind(int code)
{
    if (page < kKeyPages) {
        if (Keyboard* keyboard = GameKeyboard(game)) {
            // Binding returns a reference, so this assignment changes the keyboard's own table.
            keyboard->Binding(page, slot) = code;
        }
    } else if (auto* input = static_cast<InputSystem*>(game->input.get())) {
        // Rows 4 and 5 are pad actions 0 and 1.
        input->SetPadAction(page - kKeyPages, slot - 4, code);
    }
    slot = -1;
    RefreshNames();
    // The key just bound is still down and may now be the action key. Marking the latch as pressed
    // keeps it from counting as a new press, which would start another capture on the same row.
    game->actionLatch[0] = GameApp::kLatchPressed;
    navigator.delay = kNavigationHold;
}

void ControlsMenu::Update()
{
    caretBlinker.Tick();
    // The base update is skipped while a capture runs, so the key being tried does not also move
    // or activate the selection.
    if (capture.waiting) {
        int code = -1;
        if (page < kKeyPages) {
            if (Keyboard* keyboard = GameKeyboard(game)) {
                code = capture.Step(keyboard->keyState, 256, 0x80);
            }
        } else if (Joystick* pad = PagePad()) {
            // The pad is looked up anew each tick, since it can vanish during the wait. Any
            // nonzero button byte counts as held, whereas a key needs its high bit set.
            code = capture.Step(pad->buttons, Joystick::kButtons, 0xFF);
        } else {
            capture.waiting = false;  // the pad was pulled out while waiting
            slot = -1;
        }
        // Code 0 is a valid capture, the first pad button; only -1 means nothing was taken.
        if (code >= 0) {
            Bind(code);
        }
        previousSelection = selection;
        return;
    }
    PictureMenu::Update();
}

// Hovering must not move the selection while a row waits for its key; clicks and key presses are
// held back in the same way below.
void ControlsMenu::MouseMove(int mx, int my)
{
    if (!capture.waiting) {
        PictureMenu::MouseMove(mx, my);
    }
}

void ControlsMenu::MouseDown(int mx, int my, int button)
{
    if (!capture.waiting) {
        PictureMenu::MouseDown(mx, my, button);
    }
}

void ControlsMenu::KeyPress(int key)
{
    if (!capture.waiting) {
        PictureMenu::KeyPress(key);
    }
}

void ControlsMenu::Draw(Graphics* graphics)
{
    if (graphics == nullptr) {
        return;
    }
    if (background != nullptr) {
        background->Draw(backgroundX, backgroundY);
    }
    if (Font* font = game->GetFont(kValueFont)) {
        const auto& pageRow = menu_layout::kRemapPageRegion;
        font->DrawTextCentred(pageTitle.c_str(), pageRow.x + pageRow.width / 2, pageRow.y - 5, Colour(1, 1, 0.6f, 1));
        for (int row = 0; row < kKeyRows; ++row) {
            const auto& region = menu_layout::kRemapRegions[static_cast<std::size_t>(row)];
            const bool editing = capture.waiting && slot == row;
            // Yellow marks the row waiting for input, white one that can be bound, and grey the
            // direction rows of a pad page.
            const Colour colour = editing ? Colour(1, 1, 0, 1)
                                          : (RowEditable(row) ? Colour(1, 1, 1, 1) : Colour(0.7f, 0.7f, 0.8f, 1));
            const char* text = editing ? "PRESS A KEY..." : names[static_cast<std::size_t>(row)].c_str();
            if (editing && page >= kKeyPages) {
                text = "PRESS A BUTTON...";
            }
            font->DrawText(text, menu_layout::kRemapKeyNameX, region.y - 5, colour);
        }
    }
    if (selection != nullptr && caretBlinker.state) {
        DrawCaret(caret.get(), selection->x + 30, selection->y + selection->height / 2);
    }
}
