// Joysticks through SDL virtual devices: axis scaling, steering, names, buttons, missing slots and hot-plugging.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "input/controller.h"
#include "input/joystick.h"
#include "input_fixture.h"
#include "platform/input/joystick_device.h"
#include "platform/paths.h"
#include "support/test_dir.h"
#include "app/settings_store.h"

namespace {

// SDL axis values that land exactly on the classic range's steps (32767 maps to 1000).
constexpr Sint16 kRaw99 = 3244;    // 3244000 / 32767 = 99.002
// The smallest raw value that reaches 100, since 3276000 / 32767 = 99.98 is cut to 99. Together
// with kRaw99 it straddles the point where steering starts.
constexpr Sint16 kRaw100 = 3277;   // 3277000 / 32767 = 100.009
// The smallest raw value that reaches 500, since 16383000 / 32767 = 499.98 is cut to 499.
constexpr Sint16 kRawHalf = 16384; // 500.015

TEST(JoystickAxis, ScaleAxisAndNames) {
    struct Case {
        int raw;
        int scaled;
    };
    // The result is raw * 1000 / 32767 with the fraction dropped toward zero, held within -1000 to
    // 1000. So -32768 gives -1000.03 and ends at -1000, while 40000 would give 1220 and is limited
    // to 1000.
    const Case cases[] = {{0, 0},        {32767, 1000},  {-32768, -1000}, {kRaw99, 99},   {kRaw100, 100},
                          {3276, 99},    {kRawHalf, 500}, {-16384, -500},  {-3277, -100},  {1, 0},
                          {40000, 1000}, {-40000, -1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(platform::ScaleAxis(c.raw), c.scaled);
    }

    struct NameCase {
        const char* product;
        const char* shown;
    };
    // The name ends just before its second blank, and a leading blank counts as the first. Names
    // with fewer than two blanks stay whole.
    const NameCase names[] = {{"Acme Turbo Stick", "Acme Turbo"}, {"Acme Turbo", "Acme Turbo"},
                              {"Gamepad", "Gamepad"},             {"", ""},
                              {"A B C D", "A B"},                 {" Leading blank", " Leading"}};
    for (const NameCase& c : names) {
        SCOPED_TRACE(c.product);
        EXPECT_EQ(CutAtSecondBlank(c.product), c.shown);
    }
}

// These tests address devices by slot, so a real stick taking the first slot would shift the
// virtual ones.
class JoystickInput : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        // No virtual device is attached yet, so a single real one is enough to skip. A skip in
        // SetUp keeps the test body from running, while TearDown still cleans up.
        if (RealJoysticksPresent()) {
            GTEST_SKIP() << "a real joystick is attached; these tests need the virtual ones alone";
        }
    }
};

// Steering gives a direction, not an amount. An axis below 100 in size counts as 0, and the
// remaining pair is scaled to length 1 and multiplied by the sensitivity, so a half push steers as
// hard as a full one.
TEST_F(JoystickInput, AxesSteerAtFullStrength) {
    const SDL_JoystickID id = AttachJoystick("Acme Turbo Stick", SDL_JOYSTICK_TYPE_UNKNOWN, 4, 16, 1);
    // The device is attached before the start, and the controller finds it in its slot without any
    // Update.
    Start();
    Controller controller(input.get());
    controller.SetKind(Controller::kJoystick1);
    ASSERT_EQ(controller.Kind(), Controller::kJoystick1);
    EXPECT_EQ(controller.Name(), "Acme Turbo");

    struct Case {
        const char* name;
        Sint16 x, y;
        float steerX, steerY;
    };
    // Both axes at 500 have length 707.1, and 500 / 707.1 = 0.7071, the square root of one half.
    const float diagonal = std::sqrt(0.5f);
    // The small-value cut works on each axis before the scaling: (500, -99) becomes (500, 0) and
    // then (1, 0). Scaling first would leave a slight upward drift.
    const Case cases[] = {
        {"centred", 0, 0, 0, 0},
        {"99 reads as centred", kRaw99, 0, 0, 0},
        {"100 is a full push", kRaw100, 0, 1, 0},
        {"full left", -32768, 0, -1, 0},
        {"half down", 0, kRawHalf, 0, 1},
        {"diagonal", kRawHalf, kRawHalf, diagonal, diagonal},
        {"small y dropped, x kept", kRawHalf, -kRaw99, 1, 0},
        {"up and slightly right", kRaw100, -32768, 0.0995037f, -0.9950372f},  // (1, -10) / sqrt(101)
    };
    SDL_Joystick* handle = Handle(id);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_JoystickSetVirtualAxis(handle, 0, c.x);
        SDL_JoystickSetVirtualAxis(handle, 1, c.y);
        // Values set on the virtual device reach the controller through Update, so each change in
        // this test is followed by one.
        input->Update();
        const SteerInput steer = controller.GetSteer();
        EXPECT_NEAR(steer.x, c.steerX, 1e-5f);
        EXPECT_NEAR(steer.y, c.steerY, 1e-5f);
    }

    SDL_JoystickSetVirtualAxis(handle, 2, -16384);
    SDL_JoystickSetVirtualHat(handle, 0, SDL_HAT_RIGHTDOWN);
    input->Update();
    // Later updates change this same object, so the reference shows the new hat position without
    // being fetched again.
    const Joystick& stick = *input->GetJoystick(0);
    EXPECT_EQ(stick.z, -500);
    // The hat is an angle in hundredths of a degree, clockwise from up: right-down is 135 degrees.
    // Centred is -1, because 0 already means up.
    EXPECT_EQ(stick.pov, 13500);
    SDL_JoystickSetVirtualHat(handle, 0, SDL_HAT_CENTERED);
    input->Update();
    EXPECT_EQ(stick.pov, -1);

    // The sensitivity multiplies the finished unit vector, so the result may be longer than 1.
    controller.sensitivity = 2.0f;
    SDL_JoystickSetVirtualAxis(handle, 0, 32767);
    SDL_JoystickSetVirtualAxis(handle, 1, 0);
    input->Update();
    EXPECT_NEAR(controller.GetSteer().x, 2.0f, 1e-6f);
}

// IsDown(-1) asks for any of the first four buttons, while an index from 0 asks for that one
// button. With the default bindings, buttons 0 and 1 answer to their own numbers.
TEST_F(JoystickInput, Buttons) {
    // With 130 buttons, number 128 really exists on the device, so the case below tests the limit
    // of the state that is read and not a missing button.
    const SDL_JoystickID id = AttachJoystick("Plain Pad", SDL_JOYSTICK_TYPE_UNKNOWN, 2, 130, 0);
    Start();
    Controller controller(input.get());
    controller.SetKind(Controller::kJoystick1);
    SDL_Joystick* handle = Handle(id);

    struct Case {
        const char* name;
        int pressed;  // -1: none
        bool any;
        int query;
        bool queried;
    };
    // The last case holds button 2, which makes -1 true, and asks for -2 to show that -1 is the
    // one negative value with a meaning.
    const Case cases[] = {
        {"none", -1, false, 0, false},          {"button 0", 0, true, 0, true},
        {"button 3 counts as any", 3, true, 3, true}, {"button 4 is not any", 4, false, 4, true},
        {"button 127, the last read", 127, false, 127, true},
        {"button 128 is beyond the device state", 128, false, 128, false},
        {"a negative button other than -1", 2, true, -2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.pressed >= 0) SDL_JoystickSetVirtualButton(handle, c.pressed, SDL_PRESSED);
        input->Update();
        EXPECT_EQ(controller.IsDown(-1), c.any);
        EXPECT_EQ(controller.IsDown(c.query), c.queried);
        // Releasing and updating again keeps this press out of the next case, which the check
        // below confirms.
        if (c.pressed >= 0) SDL_JoystickSetVirtualButton(handle, c.pressed, SDL_RELEASED);
        input->Update();
        EXPECT_FALSE(controller.IsDown(-1));
    }
}

// Kinds 4 to 7 select joystick slots 0 to 3. Kind() reports what is usable and not what was asked
// for: a slot without a device, or a number that selects nothing, reads as 0.
TEST_F(JoystickInput, MissingSlotsAreNotConnected) {
    AttachJoystick("Only One", SDL_JOYSTICK_TYPE_UNKNOWN, 2, 4, 0);
    Start();
    struct Case {
        int kind;
        int effective;
        const char* name;
    };
    const Case cases[] = {{Controller::kJoystick1, 4, "Only One"}, {5, 0, "Not Connected"},
                          {7, 0, "Not Connected"},                 {8, 0, "Not Connected"},
                          {3, 0, "Not Connected"},                 {0, 0, "Not Connected"},
                          {Controller::kMouse, 2, "Mouse/Trackball"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Controller controller(input.get());
        controller.SetKind(c.kind);
        EXPECT_EQ(controller.Kind(), c.effective);
        EXPECT_EQ(controller.Name(), c.name);
        if (c.effective == 0) {
            // Kind 0 is neutral: it can be asked for buttons and steering without a check and
            // answers with nothing pressed and no movement.
            EXPECT_FALSE(controller.IsDown(-1));
            EXPECT_EQ(controller.GetSteer().x, 0.0f);
            EXPECT_EQ(controller.GetSteer().y, 0.0f);
        }
    }
    Controller fresh(input.get());
    EXPECT_EQ(fresh.Name(), "Not Connected");
    // Without an input system even the keyboard is unavailable, and Kind() must cope with the null
    // pointer.
    Controller orphan(nullptr);
    orphan.SetKind(Controller::kKeyboard);
    EXPECT_EQ(orphan.Kind(), 0);
}

TEST_F(JoystickInput, HotPlugFillsFreeSlots) {
    const SDL_JoystickID first = AttachJoystick("First Stick Deluxe", SDL_JOYSTICK_TYPE_UNKNOWN, 2, 4, 0);
    Start();
    Controller one(input.get());
    Controller two(input.get());
    one.SetKind(Controller::kJoystick1);
    // Kind 5 has no device yet. The choice is remembered, and the controller comes alive when the
    // second slot is filled, without another SetKind.
    two.SetKind(5);
    EXPECT_EQ(one.Name(), "First Stick");
    EXPECT_EQ(two.Name(), "Not Connected");

    // Plugged in while running: takes the first free slot, 2.
    const SDL_JoystickID second = AttachJoystick("Second Stick", SDL_JOYSTICK_TYPE_UNKNOWN, 2, 4, 0);
    // Newly attached devices are picked up by Update.
    input->Update();
    EXPECT_EQ(two.Kind(), 5);
    EXPECT_EQ(two.Name(), "Second Stick");
    SDL_JoystickSetVirtualButton(Handle(second), 1, SDL_PRESSED);
    input->Update();
    EXPECT_TRUE(two.IsDown(-1));
    // The press on the second stick must not show up in the first slot.
    EXPECT_FALSE(one.IsDown(-1));

    // Pulled out: slot 1 reads as not connected, the other keeps its slot.
    Joystick* slotOne = input->JoystickSlot(0);
    // Unplug closes the test's own handle and detaches the device. The input system learns of it
    // in the next Update.
    Unplug(first);
    input->Update();
    EXPECT_EQ(one.Kind(), 0);
    EXPECT_EQ(one.Name(), "Not Connected");
    // An empty slot gives null here, while a controller set to it falls back to kind 0. Code that
    // uses GetJoystick directly has to check.
    EXPECT_EQ(input->GetJoystick(0), nullptr);
    EXPECT_EQ(two.Name(), "Second Stick");

    // A new device fills the freed slot 1, in the same slot object.
    const SDL_JoystickID third = AttachJoystick("Third", SDL_JOYSTICK_TYPE_UNKNOWN, 2, 4, 0);
    input->Update();
    // SetKind was not called again: the choice of slot outlived the time without a device.
    EXPECT_EQ(one.Kind(), Controller::kJoystick1);
    EXPECT_EQ(one.Name(), "Third");
    EXPECT_EQ(input->JoystickSlot(0), slotOne);
    SDL_JoystickSetVirtualAxis(Handle(third), 0, -32768);
    input->Update();
    EXPECT_EQ(one.GetSteer().x, -1.0f);
}

// Slots are filled in the order the devices were attached. Pads beyond the fourth are left out but
// not forgotten.
TEST_F(JoystickInput, FourSlotsAtMost) {
    const char* names[] = {"Pad 1", "Pad 2", "Pad 3", "Pad 4", "Pad 5"};
    for (const char* name : names) {
        AttachJoystick(name, SDL_JOYSTICK_TYPE_UNKNOWN, 2, 4, 0);
    }
    Start();
    for (int slot = 0; slot < 4; ++slot) {
        ASSERT_NE(input->GetJoystick(slot), nullptr);
        EXPECT_EQ(input->GetJoystick(slot)->name, names[slot]);
    }
    // An index outside 0 to 3 gives null on either side.
    EXPECT_EQ(input->GetJoystick(4), nullptr);
    EXPECT_EQ(input->GetJoystick(-1), nullptr);
    // The fifth pad waits for a free slot.
    Unplug(virtualIds[1]);
    // One Update both frees the slot of Pad 2 and hands it to Pad 5, which was attached long
    // before and is not a new arrival.
    input->Update();
    ASSERT_NE(input->GetJoystick(1), nullptr);
    EXPECT_EQ(input->GetJoystick(1)->name, "Pad 5");
}

// For a device SDL knows as a game controller, buttons and axes are translated to the classic
// joystick numbering, and the d-pad becomes the hat angle.
TEST_F(JoystickInput, GameControllerLayout) {
    const SDL_JoystickID id =
        AttachJoystick("Virtual Game Pad", SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                       SDL_CONTROLLER_BUTTON_MAX, 0);
    SDL_GameController* pad = SDL_GameControllerFromInstanceID(id);
    // SDL_IsGameController takes a device index, not an instance id, so the index is searched for
    // first.
    bool isController = false;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == id) isController = SDL_IsGameController(i) == SDL_TRUE;
    }
    if (!isController) {
        GTEST_SKIP() << "this SDL gives virtual devices no controller mapping";
    }
    (void)pad;
    Start();
    Controller controller(input.get());
    controller.SetKind(Controller::kJoystick1);
    SDL_Joystick* handle = Handle(id);
    // The virtual device's axes and buttons are numbered in the controller's own order.
    SDL_JoystickSetVirtualAxis(handle, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    SDL_JoystickSetVirtualAxis(handle, SDL_CONTROLLER_AXIS_RIGHTY, -16384);
    SDL_JoystickSetVirtualButton(handle, SDL_CONTROLLER_BUTTON_Y, SDL_PRESSED);
    SDL_JoystickSetVirtualButton(handle, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_PRESSED);
    SDL_JoystickSetVirtualButton(handle, SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_PRESSED);
    input->Update();
    const Joystick& stick = *input->GetJoystick(0);
    EXPECT_EQ(stick.x, 1000);
    EXPECT_EQ(stick.ry, -500);
    EXPECT_TRUE(stick.IsHeld(3));   // Y
    EXPECT_TRUE(stick.IsHeld(4));   // left shoulder
    // SDL numbers the left shoulder 9. It shows up as button 4 and not as 9, which proves the
    // translation took place.
    EXPECT_FALSE(stick.IsHeld(9));
    EXPECT_EQ(stick.pov, 27000);    // d-pad left
    // Y is button 3 and so among the four that count as any. The shoulder alone, button 4, would
    // not.
    EXPECT_TRUE(controller.IsDown(-1));
    EXPECT_EQ(controller.GetSteer().x, 1.0f);
}

// A pad SDL has no mapping for, given one by the mapping file in the config directory: its raw button 5 is the
// controller's A (classic button 0) and raw axes 2 and 3 its left stick.
TEST_F(JoystickInput, MappingFileInTheConfigDirectoryMapsAnUnknownPad) {
    TestDir dir;
    const platform::Roots saved = platform::GetRoots();
    // The last root is the config directory. It has to point at the test directory before Start,
    // which reads the mapping file.
    platform::SetRoots({"", "", "", dir.Path().string()});
    const SDL_JoystickID id = AttachJoystick("Odd Pad", SDL_JOYSTICK_TYPE_UNKNOWN, 4, 8, 0, 0x1234, 0x5678);
    int index = -1;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == id) index = i;
    }
    ASSERT_GE(index, 0);
    if (SDL_IsGameController(index)) {
        // The skip below leaves the function at once, so the saved roots must be put back first or
        // later tests would run with this directory.
        platform::SetRoots(saved);
        GTEST_SKIP() << "this SDL already maps the virtual device";
    }
    char guid[64];
    // The GUID is asked from SDL and written into the mapping line, because the line applies only
    // to a device with exactly that GUID.
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid, sizeof guid);
    {
        // The braces close the file, and so write it out, before Start reads it.
        std::ofstream file(dir / InputSystem::kMappingFile);
        file << "# a comment line\n";
        file << "not a mapping at all\n";
        file << "03000000ffffffff0000000000000000,Other OS Pad,a:b0,platform:Windows,\n";
        file << guid << ",Odd Pad,a:b5,b:b6,leftx:a2,lefty:a3,platform:Linux,\n";
    }
    Start();
    platform::SetRoots(saved);
    // Of the four lines only the last counts: the comment, the malformed line and the entry for
    // another platform are passed over without spoiling the rest.
    EXPECT_EQ(input->mappingsAdded, 1);
    EXPECT_TRUE(SDL_IsGameController(index)) << guid;
    Controller controller(input.get());
    controller.SetKind(Controller::kJoystick1);
    SDL_Joystick* handle = Handle(id);
    SDL_JoystickSetVirtualButton(handle, 5, SDL_PRESSED);
    SDL_JoystickSetVirtualAxis(handle, 2, 32767);
    input->Update();
    const Joystick& stick = *input->GetJoystick(0);
    EXPECT_TRUE(stick.IsHeld(0));   // raw 5 is A
    // The raw number no longer answers once the mapping applies.
    EXPECT_FALSE(stick.IsHeld(5));
    EXPECT_EQ(stick.x, 1000);       // raw axis 2 is the left stick's x
    EXPECT_EQ(controller.GetSteer().x, 1.0f);
}

// The two action buttons of a slot may be re-bound; they are saved with the settings and read back.
TEST_F(JoystickInput, ReboundActionButtonsAreReadAndSaved) {
    TestDir dir;
    const platform::Roots saved = platform::GetRoots();
    platform::SetRoots({"", "", "", dir.Path().string()});
    SettingsStore store;
    store.SetKey("Test\\Pads");
    const SDL_JoystickID id = AttachJoystick("Plain Pad", SDL_JOYSTICK_TYPE_UNKNOWN, 2, 12, 0);
    Start(&store);
    // By default the two actions of a slot are buttons 0 and 1.
    EXPECT_EQ(input->PadAction(0, 0), 0);
    EXPECT_EQ(input->PadAction(0, 1), 1);
    input->SetPadAction(0, 0, 7);
    input->SetPadAction(0, 1, 999);  // out of the device's range: kept
    input->SetPadAction(4, 0, 3);    // no such slot
    EXPECT_EQ(input->PadAction(0, 1), 1);
    // A slot that does not exist answers -1, which no button number can be mistaken for.
    EXPECT_EQ(input->PadAction(4, 0), -1);
    Controller controller(input.get());
    controller.SetKind(Controller::kJoystick1);
    SDL_Joystick* handle = Handle(id);
    SDL_JoystickSetVirtualButton(handle, 7, SDL_PRESSED);
    input->Update();
    // IsDown(0) and IsDown(1) go through the slot's action bindings, not straight to the button
    // numbers.
    EXPECT_TRUE(controller.IsDown(0));   // action 1 is button 7 now
    // Button 7 lies outside the first four and counts only because an action is bound to it.
    EXPECT_TRUE(controller.IsDown(-1));  // and counts as any
    EXPECT_FALSE(controller.IsDown(1));
    SDL_JoystickSetVirtualButton(handle, 7, SDL_RELEASED);
    SDL_JoystickSetVirtualButton(handle, 0, SDL_PRESSED);
    input->Update();
    EXPECT_FALSE(controller.IsDown(0));  // button 0 is no longer action 1
    EXPECT_TRUE(controller.IsDown(-1));  // but still one of the four face buttons
    SDL_JoystickSetVirtualButton(handle, 0, SDL_RELEASED);

    // The old input system must be gone before the new one starts: it writes its bindings into the
    // store as it goes, and the new one reads them at its start.
    input.reset();
    Start(&store);
    // The roots are restored only now, so the second start also looks in the test directory and
    // not in the real config directory.
    platform::SetRoots(saved);
    EXPECT_EQ(input->PadAction(0, 0), 7);
    EXPECT_EQ(input->PadAction(0, 1), 1);
    input.reset();  // it writes into the store, which goes first
}

}  // namespace
