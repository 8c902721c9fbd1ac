// Keyboard: key codes and names, steering and buttons from injected key events, bindings in the settings.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <set>

#include "app/settings_store.h"
#include "input/controller.h"
#include "input/keyboard.h"
#include "input_fixture.h"
#include "platform/input/keyboard_device.h"
#include "platform/paths.h"
#include "support/test_dir.h"

namespace {

// Exercises the keyboard path by injecting key events: input->Update() turns them into the current
// key state, and a Controller of the keyboard kind reads steering and buttons from it. The code
// and name tables are checked on their own first. The binding tests use a settings store whose
// roots point into a test directory: Start(&store) loads the key codes and destroying input writes
// them back. So a test fills the store before Start and resets input before it looks at what was
// saved. Some checks give codes in decimal: 200 is kUp, 0xC8.
constexpr std::uint8_t kUp = 0xC8, kDown = 0xD0, kLeft = 0xCB, kRight = 0xCD, kEnter = 0x1C, kSpace = 0x39;
constexpr std::uint8_t kKeyA = 0x1E, kKeyW = 0x11, kEsc = 0x01;

TEST(KeyCodes, ScancodesMapOntoTheClassicCodes) {
    struct Case {
        int scancode;
        int code;
    };
    // The last three rows are the failing inputs: an unknown, a negative and a far too large
    // scancode must give 0, the value for no key, and not index outside the table.
    const Case cases[] = {
        {SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_1, 0x02},      {SDL_SCANCODE_0, 0x0B},
        {SDL_SCANCODE_Q, 0x10},      {SDL_SCANCODE_A, 0x1E},      {SDL_SCANCODE_M, 0x32},
        {SDL_SCANCODE_RETURN, 0x1C}, {SDL_SCANCODE_SPACE, 0x39},  {SDL_SCANCODE_F10, 0x44},
        {SDL_SCANCODE_F11, 0x57},    {SDL_SCANCODE_KP_ENTER, 0x9C}, {SDL_SCANCODE_RCTRL, 0x9D},
        {SDL_SCANCODE_UP, 0xC8},     {SDL_SCANCODE_DOWN, 0xD0},   {SDL_SCANCODE_LEFT, 0xCB},
        {SDL_SCANCODE_RIGHT, 0xCD},  {SDL_SCANCODE_PAUSE, 0xC5},  {SDL_SCANCODE_AUDIOPLAY, 0xA2},
        {SDL_SCANCODE_KP_DIVIDE, 0xB5}, {SDL_SCANCODE_RALT, 0xB8}, {SDL_SCANCODE_MEDIASELECT, 0xED},
        {SDL_SCANCODE_UNKNOWN, 0},   {-5, 0}, {100000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scancode " << c.scancode);
        EXPECT_EQ(platform::KeyCodeFromScancode(c.scancode), c.code);
    }
}

TEST(KeyCodes, NamesTable) {
    // Only the name lookup is used here, which needs neither of the two objects passed as null.
    Keyboard keyboard(nullptr, nullptr);
    int named = 0;
    // Collects the codes that fail, so that one comparison at the end shows exactly which keys
    // broke.
    std::set<int> unreachable;
    for (int code = 0; code < 255; ++code) {
        if (std::strcmp(keyboard.KeyName(code), "???") != 0) {
            ++named;
            // Every named key can be typed, except the wake key (no keyboard reports it to SDL).
            const int scancode = platform::ScancodeFromKeyCode(static_cast<std::uint8_t>(code));
            // The round trip must return the same code, not just one with the same name: 0xA2 and
            // 0xC5 are both called PAUSE, yet come from different scancodes.
            if (scancode == 0 || platform::KeyCodeFromScancode(scancode) != code) {
                unreachable.insert(code);
            }
        }
    }
    EXPECT_EQ(named, 129);
    EXPECT_EQ(unreachable, std::set<int>{0xE3});

    struct Case {
        int code;
        const char* name;
    };
    // The rows from 254 on guard the ends of the table: 255 lies just past the loop above, and -1
    // and 100000 are no key codes at all, but still get the placeholder name.
    const Case cases[] = {
        {0x01, "ESC"}, {0x0C, "-"}, {0x1C, "ENTER"}, {0x2B, "\\"}, {0x33, ","}, {0x37, "* (KEYPAD)"},
        {0x39, "SPACE"}, {0x53, ". (KEYPAD)"}, {0xA2, "PAUSE"}, {0xC5, "PAUSE"}, {0xC8, "UP ARROW"},
        {0xE3, "WAKE"}, {0xED, "MEDIA SELECT"}, {0x00, "???"}, {0x54, "???"}, {0xEE, "???"}, {254, "???"},
        {255, "???"}, {-1, "???"}, {100000, "???"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code);
        EXPECT_STREQ(keyboard.KeyName(c.code), c.name);
    }
}

class KeyboardSteer : public InputTest {
protected:
    // Sends the whole chord before a single update, so the keys show up together in one state.
    void Hold(std::initializer_list<std::uint8_t> keys) {
        for (std::uint8_t key : keys) SendKey(key, true);
        input->Update();
    }
    // Takes the same list as Hold. A key left out would stay down and leak into the next case.
    void ReleaseAll(std::initializer_list<std::uint8_t> keys) {
        for (std::uint8_t key : keys) SendKey(key, false);
        input->Update();
    }
};

TEST_F(KeyboardSteer, HeldKeysSteer) {
    Start();
    Controller controller(input.get());
    controller.SetKind(Controller::kKeyboard);
    ASSERT_EQ(controller.Kind(), Controller::kKeyboard);
    EXPECT_EQ(controller.Name(), "Keyboard");

    struct Case {
        const char* name;
        // The lists last as long as the cases array, because the braces that initialise it extend
        // the life of their backing arrays. Copying a Case elsewhere would copy only a pointer to
        // them.
        std::initializer_list<std::uint8_t> keys;
        float x, y;
    };
    // Opposite keys do not cancel: right beats left and down beats up, so all four give (1, 1). Up
    // is negative y. A diagonal is not shortened to unit length; up and left give the full (-1,
    // -1).
    const Case cases[] = {
        {"nothing", {}, 0, 0},
        {"left", {kLeft}, -1, 0},
        {"right", {kRight}, 1, 0},
        {"left and right steer right", {kLeft, kRight}, 1, 0},
        {"up", {kUp}, 0, -1},
        {"down", {kDown}, 0, 1},
        {"up and down steer down", {kUp, kDown}, 0, 1},
        {"up and left", {kUp, kLeft}, -1, -1},
        {"all four", {kUp, kDown, kLeft, kRight}, 1, 1},
        {"unbound keys do nothing", {kKeyA, kKeyW}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hold(c.keys);
        const SteerInput steer = controller.GetSteer();
        EXPECT_EQ(steer.x, c.x);
        EXPECT_EQ(steer.y, c.y);
        ReleaseAll(c.keys);
        // Without held keys the steering drops to zero at once, with no easing back over later
        // updates.
        const SteerInput released = controller.GetSteer();
        EXPECT_EQ(released.x, 0.0f);
        EXPECT_EQ(released.y, 0.0f);
    }

    // Sensitivity multiplies the finished reading: right and up, (1, -1), become (0.5, -0.5).
    controller.sensitivity = 0.5f;
    Hold({kRight, kUp});
    const SteerInput scaled = controller.GetSteer();
    EXPECT_EQ(scaled.x, 0.5f);
    EXPECT_EQ(scaled.y, -0.5f);
    // Choosing a kind resets the sensitivity to 1, even if the kind stays the same, so a custom
    // value has to be set after SetKind.
    controller.SetKind(Controller::kKeyboard);
    EXPECT_EQ(controller.sensitivity, 1.0f);
}

TEST_F(KeyboardSteer, ButtonsAndFocusLoss) {
    Start();
    Controller controller(input.get());
    controller.SetKind(Controller::kKeyboard);

    struct Case {
        const char* name;
        std::initializer_list<std::uint8_t> keys;
        // Expected answers for IsDown(-1), IsDown(0), IsDown(1) and IsDown(kKeyA), in that order.
        bool any, space, action, keyA;
    };
    const Case cases[] = {
        {"nothing", {}, false, false, false, false},
        {"space is button 0 and an action key", {kSpace}, true, true, true, false},
        {"enter is an action key", {kEnter}, true, false, true, false},
        {"a plain key is only itself", {kKeyA}, true, false, false, true},
        // Button 1 means the action keys, so Esc (code 1) is not reachable as a button of its own.
        {"escape", {kEsc}, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hold(c.keys);
        EXPECT_EQ(controller.IsDown(-1), c.any);
        EXPECT_EQ(controller.IsDown(0), c.space);
        EXPECT_EQ(controller.IsDown(1), c.action);
        EXPECT_EQ(controller.IsDown(kKeyA), c.keyA);
        // Numbers that fit no key code, above a byte or below the special -1, read as not pressed.
        EXPECT_FALSE(controller.IsDown(300));
        EXPECT_FALSE(controller.IsDown(-7));
        ReleaseAll(c.keys);
        EXPECT_FALSE(controller.IsDown(-1));
    }

    // The state is taken once per update: a press shows only after the next update.
    SendKey(kKeyA, true);
    EXPECT_FALSE(controller.IsDown(kKeyA));
    input->Update();
    EXPECT_TRUE(controller.IsDown(kKeyA));
    // In the raw state a held key is marked by the high bit of its byte.
    EXPECT_TRUE(input->GetKeyboard()->keyState[kKeyA] & 0x80);

    // Losing the focus releases every key, as a device that has lost its input.
    SendFocusLost();
    // No key-up was sent for kKeyA, so only the focus loss can clear it, and like a key event it
    // takes effect at the update.
    input->Update();
    EXPECT_FALSE(controller.IsDown(-1));
}

class KeyboardBindings : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        // Must be read before SetRoots replaces the roots, or TearDown would have nothing to put
        // back.
        saved = platform::GetRoots();
        platform::SetRoots({"", "", "", (dir.Path() / "config").string()});
        store.SetKey("Test\\Input");
    }
    void TearDown() override {
        // The base is torn down first, while the test's roots are still set, so anything saved at
        // that point stays out of the real settings.
        InputTest::TearDown();
        platform::SetRoots(saved);
    }

    // Declared before store and so destroyed after it: the directory outlives the store that is
    // kept in it.
    TestDir dir;
    platform::Roots saved;
    SettingsStore store;
};

TEST_F(KeyboardBindings, StoredBindingReplacesTheDefault) {
    // Written and closed before Start, because the bindings are read while the input is being
    // started.
    store.Open();
    store.WriteInt("KeyUp", kKeyW);
    store.WriteInt("KeyAction2", kKeyA);
    store.Close();

    Start(&store);
    const Keyboard& keys = *input->GetKeyboard();
    EXPECT_EQ(keys.keyUp, kKeyW);
    EXPECT_EQ(keys.keyAction2, kKeyA);
    // The four keys without a stored value keep their defaults; a partly filled store is valid.
    EXPECT_EQ(keys.keyDown, 208);
    EXPECT_EQ(keys.keyLeft, 203);
    EXPECT_EQ(keys.keyRight, 205);
    EXPECT_EQ(keys.keyAction1, 28);
    // The store was handed over closed, so loading has to open it and close it again.
    EXPECT_FALSE(store.IsOpen());

    Controller controller(input.get());
    controller.SetKind(Controller::kKeyboard);
    SendKey(kKeyW, true);
    SendKey(kKeyA, true);
    input->Update();
    EXPECT_EQ(controller.GetSteer().y, -1.0f);
    // Button 1 follows the bindings: kKeyA now counts as an action key through keyAction2.
    EXPECT_TRUE(controller.IsDown(1));
    SendKey(kKeyW, false);
    SendKey(kKeyA, false);
    SendKey(kUp, true);
    input->Update();
    EXPECT_EQ(controller.GetSteer().y, 0.0f);  // the arrow is no longer bound
    SendKey(kUp, false);
}

TEST_F(KeyboardBindings, DefaultsWithoutSettingsAndRemappedBindingsAreSaved) {
    Start(&store);
    EXPECT_EQ(input->GetKeyboard()->keyUp, 200);
    EXPECT_EQ(input->GetKeyboard()->keyAction2, 57);
    input->GetKeyboard()->keyLeft = kKeyA;
    input->GetKeyboard()->keyAction1 = kEsc;
    // Destroying the input is what saves the bindings, so this has to come before the reread.
    input.reset();

    // A second store object shows that the values really reached the settings and are not just
    // held in memory by the first one.
    SettingsStore reread;
    reread.SetKey("Test\\Input");
    reread.Open();
    struct Case {
        const char* name;
        int value;
    };
    // The four untouched defaults are expected as well: the full set is saved, not only the two
    // changed keys.
    const Case cases[] = {{"KeyUp", 200},       {"KeyDown", 208},     {"KeyLeft", kKeyA},
                          {"KeyRight", 205},    {"KeyAction1", kEsc}, {"KeyAction2", 57}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(reread.Exists(c.name));
        // The fallback of -1 is no key code, so a value that cannot be read fails the comparison.
        EXPECT_EQ(reread.ReadInt(c.name, -1), c.value);
    }
    reread.Close();
}

TEST_F(KeyboardBindings, AStoreHeldOpenStaysOpen) {
    store.Open();
    store.WriteInt("KeyRight", kKeyA);
    // The opposite of a closed store: one that its owner already has open is used as it is and
    // left open, both after loading and after saving.
    Start(&store);
    EXPECT_EQ(input->GetKeyboard()->keyRight, kKeyA);
    EXPECT_TRUE(store.IsOpen());
    input.reset();
    EXPECT_TRUE(store.IsOpen());
    EXPECT_EQ(store.ReadInt("KeyRight", -1), kKeyA);
    store.Close();
}

// A keyboard controller of another player slot reads that slot's own key set, and "any" means only its keys,
// so players sharing the keyboard do not press for each other.
TEST_F(KeyboardBindings, EachKeySetSteersItsOwnControllerAndIsSaved) {
    Start(&store);
    Controller first(input.get());
    Controller second(input.get());
    first.SetKind(Controller::kKeyboard);
    second.SetKind(Controller::kKeyboard);
    // The first controller is left on its initial set, the one steered by the arrow keys.
    second.keySet = 1;
    SendKey(kKeyW, true);  // player 2's up by default
    input->Update();
    EXPECT_EQ(second.GetSteer().y, -1.0f);
    EXPECT_EQ(first.GetSteer().y, 0.0f);
    EXPECT_TRUE(second.IsDown(-1));
    EXPECT_TRUE(first.IsDown(-1));  // player 1's any is any key, as before
    SendKey(kKeyW, false);
    SendKey(kUp, true);
    input->Update();
    // The arrow is down, but it is not in the second controller's set, so even its "any" stays
    // false.
    EXPECT_FALSE(second.IsDown(-1));
    EXPECT_EQ(first.GetSteer().y, -1.0f);
    SendKey(kUp, false);
    input->Update();

    // Binding returns a reference, so assigning to it rebinds the key in place. The first argument
    // picks the set, the second the key within it.
    input->GetKeyboard()->Binding(3, 5) = kKeyA;
    input.reset();
    // Starts a fresh input on the same store, so the binding can only have come back through the
    // settings.
    Start(&store);
    EXPECT_EQ(input->GetKeyboard()->Binding(3, 5), kKeyA);
    EXPECT_EQ(input->GetKeyboard()->Binding(2, 0), 0x17);  // untouched sets keep their defaults
}

}  // namespace

