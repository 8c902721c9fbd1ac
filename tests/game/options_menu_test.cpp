// The options and controls menus: the display-mode cycle with missing modes, the sliders' side steps, where
// every return tag leads, and re-binding keys and gamepad buttons (waiting for release, the first key held,
// saved with the settings and read back).
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "app/settings_store.h"
#include "game/game_app.h"
#include "game/menus.h"
#include "game/options_menu.h"
#include "game/tournament_screens.h"
#include "input/input_system.h"
#include "input/keyboard.h"
#include "platform/paths.h"
#include "support/test_dir.h"

namespace {

// Drives the options and controls menus directly, calling Activate, SideStep and Update instead of
// sending real input, then reads back the game's state and the list of open gadgets. OptionsTest
// supplies a new GameApp for each test, and RemapTest adds an input system with temporary settings
// on top of it. A menu choice ends in one of two visible ways: another screen appears in
// game.gadgets, or a working value reaches the game or the keyboard bindings. Capture tests depend
// on the order of key changes and Update calls, as a held key must be seen released before a new
// one counts.
TEST(DisplayModeCycle, StepsThroughTheModesAndSkipsTheMissingOnes)
{
    struct Case {
        DisplayMode from;
        bool has800, has1024, has1280;
        DisplayMode to;
    };
    // A missing next size sends the cycle back to 640 x 480, not on to a larger size that is
    // present: from 640 x 480 without 800 x 600 the answer is 640 x 480, although 1024 and 1280
    // are available.
    const Case cases[] = {
        {{640, 480}, true, true, true, {800, 600}},
        {{800, 600}, true, true, true, {1024, 768}},
        {{1024, 768}, true, true, true, {1280, 1024}},
        {{1280, 1024}, true, true, true, {640, 480}},
        // No 1024 x 768: 640 -> 800 -> 640.
        {{640, 480}, true, false, true, {800, 600}},
        {{800, 600}, true, false, true, {640, 480}},
        {{1024, 768}, true, true, false, {640, 480}},
        {{640, 480}, false, true, true, {640, 480}},
        // A hand-edited mode outside the four.
        {{1920, 1080}, true, true, true, {640, 480}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NextDisplayMode(c.from, c.has800, c.has1024, c.has1280), c.to)
            << c.from.width << "x" << c.from.height << " " << c.has800 << c.has1024 << c.has1280;
    }
}

class OptionsTest : public ::testing::Test {
protected:
    // The top gadget of the list (the one added last).
    Gadget* Top()
    {
        int count = game.gadgets->gadgets.Count();
        // Walks down from the end because a killed gadget can still be in the list. Null means
        // that no live gadget is left.
        for (int i = count - 1; i >= 0; --i) {
            auto* gadget = game.gadgets->gadgets.Get<Gadget>(i);
            if (!gadget->killed) {
                return gadget;
            }
        }
        return nullptr;
    }

    GameApp game;
};

TEST_F(OptionsTest, EveryReturnTagLeavesForItsScreen)
{
    struct Case {
        const char* tag;
        const char* screenName;  // null: nothing opens
    };
    const Case cases[] = {
        {"MAIN", "Main Menu"},       {"PAUSETOURNEY", "Pause Menu"}, {"PAUSEPRACTICE", "Pause Menu"},
        {"PAUSETT", "Pause Menu"},   {"PAUSERR", "Pause Menu"},      {"TOURNAMENT", "Tournament"},
        {"BOGUS", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        // The menu is read again after it closes, so the test counts on a killed gadget staying
        // allocated until the list is next updated.
        auto* options = new OptionsMenu(&game, c.tag);
        game.gadgets->Add(options);
        options->Activate(OptionsMenu::kDone);
        EXPECT_TRUE(options->killed);
        Gadget* top = Top();
        // An unknown tag still closes the options menu, but no screen takes its place.
        if (c.screenName == nullptr) {
            EXPECT_EQ(top, nullptr);
            continue;
        }
        ASSERT_NE(top, nullptr);
        EXPECT_STREQ(top->name, c.screenName);
        EXPECT_EQ(game.gadgets->focus, top);
        // A std::string makes the comparisons below go by text, not by pointer.
        const std::string tag = c.tag;
        if (tag == "MAIN") {
            EXPECT_NE(dynamic_cast<MainMenu*>(top), nullptr);
            EXPECT_EQ(game.mainMenu, top);
        } else if (tag == "PAUSETOURNEY") {
            EXPECT_NE(dynamic_cast<TournamentPauseMenu*>(top), nullptr);
        } else if (tag == "PAUSEPRACTICE") {
            EXPECT_NE(dynamic_cast<PracticePauseMenu*>(top), nullptr);
        } else if (tag == "PAUSETT") {
            EXPECT_NE(dynamic_cast<SingleRacePauseMenu*>(top), nullptr);
        } else if (tag == "TOURNAMENT") {
            EXPECT_NE(dynamic_cast<TournamentScreen*>(top), nullptr);
        } else {
            // Only PAUSERR gets here, since BOGUS has already left through the continue above.
            EXPECT_NE(dynamic_cast<RumblePauseMenu*>(top), nullptr);
        }
        // Clears this case's screen so that the next Top() cannot find it, and drops the mainMenu
        // pointer, which would otherwise still refer to the menu killed here.
        top->Kill();
        game.gadgets->UpdateAll();
        game.mainMenu = nullptr;
    }
}

TEST_F(OptionsTest, PauseMenuOptionsComeBackToThatPauseMenuWithTheRaceStillPaused)
{
    // A stand-in for the paused board under the menu.
    auto* board = new Gadget(&game);
    board->paused = true;
    game.gadgets->Add(board);
    auto* pause = new SingleRacePauseMenu(&game);
    game.gadgets->Add(pause);
    pause->Activate(2);  // options
    auto* options = dynamic_cast<OptionsMenu*>(Top());
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->returnTag, "PAUSETT");
    EXPECT_TRUE(pause->killed);
    options->Activate(OptionsMenu::kDone);
    EXPECT_NE(dynamic_cast<SingleRacePauseMenu*>(Top()), nullptr);
    EXPECT_TRUE(board->paused);

    // The main menu's options region opens them with "MAIN".
    auto* main = new MainMenu(&game);
    game.mainMenu = main;
    game.gadgets->Add(main);
    main->Activate(2);
    // The pause menu reopened above is still alive in the list. Top() finds the options menu
    // because it was added later.
    auto* fromMain = dynamic_cast<OptionsMenu*>(Top());
    ASSERT_NE(fromMain, nullptr);
    EXPECT_EQ(fromMain->returnTag, "MAIN");
    EXPECT_EQ(game.mainMenu, nullptr);
}

TEST_F(OptionsTest, SideStepsMoveTheSliderOfTheRowAndApplyAtOnce)
{
    OptionsMenu options(&game, "MAIN");
    // The setting, the slider and its last applied value all start at 0.5, so whatever Update
    // applies can come only from the side steps.
    game.mouseSensitivity = 0.5f;
    options.sliders[2]->value = 0.5f;
    options.appliedValue[2] = 0.5f;
    options.Select(OptionsMenu::kMusic);
    options.sliders[1]->value = 0.6f;
    // Each step moves the slider by 0.1: three take it from 0.6 to 0.9, and the next two would
    // reach 1.1 but stop at 1.0.
    for (int i = 0; i < 3; ++i) {
        options.SideStep(1);
    }
    EXPECT_NEAR(options.sliders[1]->value, 0.9f, 1e-5f);
    options.SideStep(1);
    options.SideStep(1);
    EXPECT_FLOAT_EQ(options.sliders[1]->value, 1.0f);  // clamped

    options.Select(OptionsMenu::kMouse);
    options.SideStep(-1);
    options.SideStep(-1);
    // Update is what carries the slider's value into the game: 0.5 less two steps gives 0.3.
    options.Update();
    EXPECT_NEAR(game.mouseSensitivity, 0.3f, 1e-5f);

    // A row without a slider does nothing sideways.
    options.Select(OptionsMenu::kFullScreen);
    options.SideStep(1);
    EXPECT_NEAR(options.sliders[2]->value, 0.3f, 1e-5f);
}

TEST_F(OptionsTest, DoneAppliesTheWorkingCopies)
{
    // These are set before the menu is built because it works on copies: one step of the display
    // row from 800 x 600 has to give 1024 x 768.
    game.rightButtonPause = true;
    game.screenWidth = 800;
    game.screenHeight = 600;
    OptionsMenu options(&game, "BOGUS");
    options.Activate(OptionsMenu::kRightPause);
    options.Activate(OptionsMenu::kDisplay);  // without a device every mode counts as present
    EXPECT_EQ(options.mode, (DisplayMode{1024, 768}));
    EXPECT_TRUE(game.rightButtonPause);  // not before done
    options.Apply();
    EXPECT_FALSE(game.rightButtonPause);
    EXPECT_EQ(game.screenWidth, 1024);
    EXPECT_EQ(game.screenHeight, 768);
}

TEST(KeyCapture, WaitsForEveryKeyReleasedThenTakesTheLowestHeld)
{
    std::uint8_t state[256] = {};
    KeyCapture capture;
    capture.Start();
    state[0x1C] = 0x80;  // the Enter that chose the row, still held
    EXPECT_EQ(capture.Step(state, 256, 0x80), -1);
    EXPECT_EQ(capture.Step(state, 256, 0x80), -1);
    EXPECT_TRUE(capture.waiting);
    state[0x1C] = 0;
    EXPECT_EQ(capture.Step(state, 256, 0x80), -1);  // all released: now it waits for a key
    EXPECT_EQ(capture.Step(state, 256, 0x80), -1);
    state[0x2C] = 0x80;
    // Both keys go down between two steps, so the lower index, 0x10, wins over 0x2C whatever the
    // order in which they were set.
    state[0x10] = 0x80;
    state[0x05] = 0x01;  // not held: bit 7 is clear
    EXPECT_EQ(capture.Step(state, 256, 0x80), 0x10);
    EXPECT_FALSE(capture.waiting);
    EXPECT_EQ(capture.Step(state, 256, 0x80), -1);  // done: nothing more is taken
}

// Gives the game a real InputSystem whose settings live under a temporary config root, so bindings
// can be changed and saved without touching the user's own.
class RemapTest : public OptionsTest {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        saved = platform::GetRoots();
        platform::SetRoots({"", "", "", (dir.Path() / "config").string()});
        store.SetKey("Test\\Remap");
        game.input = std::make_unique<InputSystem>(&store);
    }
    void TearDown() override
    {
        // The input system saves its bindings as it goes, so it must go while the test's roots and
        // SDL events are still in place. It also uses store, a member of this class that is
        // destroyed before the base class's game.
        game.input.reset();
        platform::SetRoots(saved);
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }
    // The cast is valid because SetUp always creates an InputSystem. The keyboard pointer is
    // dereferenced unchecked, so the first test that uses this asserts that it is not null.
    Keyboard& Keys() { return *static_cast<InputSystem*>(game.input.get())->GetKeyboard(); }

    TestDir dir;
    platform::Roots saved;
    SettingsStore store;
};

TEST_F(RemapTest, ActionRowBindsTheNextKeyAfterReleaseAndTheBindingIsSaved)
{
    ASSERT_NE(static_cast<InputSystem*>(game.input.get())->GetKeyboard(), nullptr);
    OptionsMenu options(&game, "MAIN");
    ControlsMenu controls(&game, &options);
    EXPECT_STREQ(controls.name, "Remap Menu");
    EXPECT_EQ(controls.names[4], "ENTER");
    Keys().keyState[0x1C] = 0x80;  // Enter chose the action 1 row
    controls.Activate(4);
    EXPECT_TRUE(controls.Waiting());
    EXPECT_EQ(game.actionLatch[0], GameApp::kLatchPressed);
    controls.Update();
    controls.Update();
    EXPECT_EQ(Keys().keyAction1, 28);  // the choosing press is not bound
    // Keys and the mouse are ignored while waiting.
    controls.KeyPress(kMenuKeyDown);
    EXPECT_EQ(controls.SelectedIndex(), 0);
    Keys().keyState[0x1C] = 0;
    // This update only sees that all keys are up. Z has to go down after it to be taken by the
    // next one.
    controls.Update();
    Keys().keyState[0x2C] = 0x80;  // Z
    controls.Update();
    EXPECT_FALSE(controls.Waiting());
    EXPECT_EQ(Keys().keyAction1, 0x2C);
    EXPECT_EQ(controls.names[4], "Z");
    EXPECT_EQ(controls.navigator.delay, 200);

    // Player 2's page binds that player's own set.
    Keys().keyState[0x2C] = 0;
    controls.SideStep(1);
    EXPECT_EQ(controls.pageTitle, "PLAYER 2 KEYS");
    EXPECT_EQ(controls.names[0], "W");
    controls.Activate(0);
    controls.Update();
    Keys().keyState[0xC8] = 0x80;  // up arrow
    controls.Update();
    EXPECT_EQ(Keys().Binding(1, 0), 0xC8);
    // Player 1's up key is also 200 (0xC8) and keeps its binding: giving a key to one player does
    // not take it from the other.
    EXPECT_EQ(Keys().keyUp, 200);

    // Saved when the input system goes, read back by the next one.
    game.input.reset();
    game.input = std::make_unique<InputSystem>(&store);
    EXPECT_EQ(Keys().keyAction1, 0x2C);
    EXPECT_EQ(Keys().Binding(1, 0), 0xC8);
    // A binding that was never edited comes through the save and reload with its value unchanged.
    EXPECT_EQ(Keys().keyAction2, 57);
}

TEST_F(RemapTest, BackReturnsToTheOptionsMenuEnabled)
{
    auto* options = new OptionsMenu(&game, "MAIN");
    game.gadgets->Add(options);
    // The options menu stays alive but disabled beneath the controls menu, so going back enables
    // the same object and returns the focus to it.
    options->Activate(OptionsMenu::kControls);
    EXPECT_TRUE(options->disabled);
    auto* controls = dynamic_cast<ControlsMenu*>(Top());
    ASSERT_NE(controls, nullptr);
    controls->Activate(ControlsMenu::kBackRow);
    EXPECT_TRUE(controls->killed);
    EXPECT_FALSE(options->disabled);
    EXPECT_EQ(game.gadgets->focus, options);
}

TEST_F(RemapTest, GamepadPageEditsOnlyTheActionRowsAndNeedsAPad)
{
    OptionsMenu options(&game, "MAIN");
    ControlsMenu controls(&game, &options);
    controls.SideStep(-1);  // wraps to the last gamepad page
    EXPECT_EQ(controls.pageTitle, "GAMEPAD 4 BUTTONS");
    // Row 0, a direction, is fixed on a gamepad page, while row 4, the first action, can be
    // edited.
    EXPECT_FALSE(controls.RowEditable(0));
    EXPECT_TRUE(controls.RowEditable(4));
    EXPECT_EQ(controls.names[4], "BUTTON 1");
    controls.Activate(4);  // nothing plugged in: no capture starts
    EXPECT_FALSE(controls.Waiting());
}

}  // namespace
