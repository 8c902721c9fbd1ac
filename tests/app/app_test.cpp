// The App's start-up, settings, window procedure and mouse routing.
#include "app/app.h"
#include "app/splash_gadget.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "app/app_fixture.h"
#include "platform/message_box.h"
#include "platform/paths.h"
#include "platform/virtual_keys.h"
#include "support/test_dir.h"

namespace fs = std::filesystem;
using platform::MessageType;
using platform::WindowMessage;

namespace {

// Fields not set here keep the defaults of WindowMessage, among them the window id. Close messages
// are built with this too, with key 0.
WindowMessage Key(MessageType type, int key)
{
    WindowMessage message;
    message.type = type;
    message.key = key;
    return message;
}

// Coordinates are window pixels, as they would come from the platform; the App does the scaling.
// Moves leave button at 0.
WindowMessage Mouse(MessageType type, int x, int y, int button = 0)
{
    WindowMessage message;
    message.type = type;
    message.x = x;
    message.y = y;
    message.button = button;
    return message;
}

// An App whose graphics are recorded and whose start-up steps are traced.
class StartupApp : public App {
public:
    StartupApp()
    {
        settingsKey = "Velmora\\Frame Test";
        // Replaces the real process exit, which would take the test program down with it.
        // Initialize therefore returns to the test after a failure, and the exit code can be read
        // from exitCodes.
        endProcess = [this](int code) { exitCodes.push_back(code); };
    }
    // Each Create override stores the step text that Initialize had set by the time of the call,
    // so steps shows how far start-up had come at each of them.
    void CreateGraphics() override
    {
        steps.push_back(stepText);
        auto device = std::make_unique<RecordingGraphics>();
        device->fail = failGraphics;
        // The raw pointer is taken before the move, because graphics becomes the owner. It stays
        // valid as long as the App keeps this device.
        device_ = device.get();
        graphics = std::move(device);
    }
    void CreateInput() override { steps.push_back(stepText); }
    void CreateSound() override { steps.push_back(stepText); }
    void CreateMusic() override { steps.push_back(stepText); }
    void CreateExtras() override { steps.push_back(stepText); }
    // Valid only once Initialize has called CreateGraphics; before that device_ is null.
    RecordingGraphics& Device() { return *device_; }

    // Has to be set before Initialize, since CreateGraphics copies it into the new device.
    bool failGraphics = false;
    std::vector<std::string> steps;
    std::vector<int> exitCodes;

private:
    RecordingGraphics* device_ = nullptr;
};

// Gives each test its own content, user and config folders under a test directory, so settings
// written by one App can be read by the next App of the same test without touching real ones.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The roots are process-wide, so the old ones are saved before they are replaced and go
        // back in TearDown.
        saved = platform::GetRoots();
        platform::SetRoots({(dir.Path() / "content").string(), (dir.Path() / "user").string(), "",
                            (dir.Path() / "config").string()});
        options.headless = true;
    }
    void TearDown() override
    {
        platform::SetRoots(saved);
        // Initialize with headless options changes a setting that outlives the App, so it is
        // switched off again for the tests that follow.
        platform::SetHeadless(false);
    }
    // The settings key becomes the file name with its backslash turned into a dot.
    std::string SettingsFile() { return (dir.Path() / "config" / "Velmora.Frame Test.settings").string(); }

    TestDir dir;
    platform::Roots saved;
    platform::LaunchOptions options;
};

TEST_F(AppTest, ConstructionDefaults)
{
    App app;
    EXPECT_STREQ(app.stepText, "(none)");
    EXPECT_STREQ(app.operationText, "Startup");
    EXPECT_STREQ(app.objectText, "");
    EXPECT_EQ(app.screenWidth, 640);
    EXPECT_EQ(app.logicalWidth, 640);
    EXPECT_EQ(app.mouseScaleX, 1.0f);
    EXPECT_EQ(app.updatesPerSecond, 100);
    EXPECT_EQ(app.cursor, app.arrowCursor.get());
    EXPECT_TRUE(app.active);
    EXPECT_EQ(app.loadTotal, 1);
    EXPECT_EQ(app.GetStep(), "(none)");
    // One load step is the default total, so a single FinishLoad brings loadedCount to 1 and
    // completes the load.
    app.FinishLoad();
    EXPECT_TRUE(app.loadFinished);
    EXPECT_EQ(app.loadedCount, 1);
}

TEST_F(AppTest, StartupStepsInOrderAndOptionText)
{
    StartupApp app;
    app.Initialize(&options, "quorbit -textures\\hi -x");
    EXPECT_EQ(app.steps, (std::vector<std::string>{"App::Initialize(6)", "App::Initialize(7)", "App::Initialize(8)",
                                                   "App::Initialize(9)", "App::Initialize(10)"}));
    EXPECT_STREQ(app.stepText, "App::Initialize(Ok)");
    // The option text is everything after the first dash; the later "-x" stays part of it.
    EXPECT_EQ(app.Device().optionText, "textures\\hi -x");
    EXPECT_TRUE(app.Device().initialized);
    EXPECT_EQ(app.Device().lastWidth, 640);
    EXPECT_EQ(*app.commandLine, "quorbit -textures\\hi -x");
    EXPECT_EQ(app.window, nullptr);   // headless

    StartupApp plain;
    plain.Initialize(&options, "no dash");
    EXPECT_EQ(plain.Device().optionText, "");
    StartupApp none;
    // A null command line is kept as null, not turned into an empty string.
    none.Initialize(&options, nullptr);
    EXPECT_EQ(none.commandLine, nullptr);
}

TEST_F(AppTest, GraphicsFailureShowsTheMessageAndEndsTheProcess)
{
    StartupApp app;
    app.failGraphics = true;
    ::testing::internal::CaptureStderr();
    app.Initialize(&options, "-opt");
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(app.exitCodes, std::vector<int>{1});
    EXPECT_STREQ(app.stepText, "App::Initialize(11)");
    EXPECT_EQ(err, std::string(App::kGraphicsErrorCaption) + ": " + App::kGraphicsErrorText + "\n");
    // "-opt" was given, yet nothing arrived: the failure branch is taken before the option text is
    // handed to the device.
    EXPECT_EQ(app.Device().optionText, "");
    EXPECT_FALSE(fs::exists(SettingsFile()));   // nothing saved
}

// The blocks are successive runs on one settings file: Quit writes it and the next Initialize
// reads it, so their order matters.
TEST_F(AppTest, WindowSettingsSurviveAQuitAndBadValuesKeepDefaults)
{
    {
        StartupApp app;
        app.Initialize(&options, nullptr);
        app.screenWidth = 1024;
        app.screenHeight = 768;
        app.fullscreen = true;
        app.Quit();
        EXPECT_TRUE(app.quit);
    }
    {
        StartupApp app;
        app.Initialize(&options, nullptr);
        EXPECT_EQ(app.screenWidth, 1024);
        EXPECT_EQ(app.screenHeight, 768);
        EXPECT_TRUE(app.fullscreen);
        EXPECT_FLOAT_EQ(app.mouseScaleX, 1.6f);   // 1024 / 640
    }
    {
        // The saved value is still full screen here, so a windowed result can only come from the
        // launch option.
        platform::LaunchOptions windowed = options;
        windowed.windowed = true;
        StartupApp app;
        app.Initialize(&windowed, nullptr);
        EXPECT_FALSE(app.fullscreen);
    }
    // Width 0 and height 99999999 are out of range, and Fullscreen is stored as an int where the
    // App expects the "bin" form, so all three fall back. The temporary stream closes at the end
    // of this statement, before Initialize reads the file.
    std::ofstream(SettingsFile()) << "int 0 Screen Width\nint 99999999 Screen Height\nint 1 Fullscreen\n";
    StartupApp app;
    app.Initialize(&options, nullptr);
    EXPECT_EQ(app.screenWidth, 640);
    EXPECT_EQ(app.screenHeight, 480);
    EXPECT_FALSE(app.fullscreen);
}

// --windowed is for its own run: the saved display mode stays the player's, which only their own switch
// (Alt+Enter) changes.
TEST_F(AppTest, WindowedFromTheCommandLineIsNotSaved)
{
    // No earlier run has created the config folder in this test, and a file stream does not create
    // folders by itself.
    fs::create_directories(dir.Path() / "config");
    std::ofstream(SettingsFile()) << "bin 01 Fullscreen\n";
    platform::LaunchOptions windowed = options;
    windowed.windowed = true;
    {
        StartupApp app;
        app.Initialize(&windowed, nullptr);
        EXPECT_FALSE(app.fullscreen);
        // The App is windowed at this point, but this save must leave the stored full-screen value
        // as it was; the next run checks that.
        app.Quit();
    }
    {
        StartupApp app;
        app.Initialize(&options, nullptr);
        EXPECT_TRUE(app.fullscreen);
        // The player's own switch is kept, also in a run started windowed.
        app.SetFullscreen(false);
        // This time the mode was changed through SetFullscreen, so Quit has to store it.
        app.Quit();
    }
    StartupApp app;
    app.Initialize(&options, nullptr);
    EXPECT_FALSE(app.fullscreen);
}

TEST_F(AppTest, AltEnterHeldTogglesOnce)
{
    StartupApp app;
    app.Initialize(&options, nullptr);
    // A held key repeats its key-down message. Only the first of the five may toggle; otherwise
    // the odd count would still end in full screen, and the reset count below is what tells the
    // two apart.
    for (int repeat = 0; repeat < 5; ++repeat) {
        app.WindowProcedure(Key(MessageType::SysKeyDown, platform::kVkReturn));
    }
    EXPECT_TRUE(app.fullscreen);
    EXPECT_EQ(app.Device().resets, 1);
    app.WindowProcedure(Key(MessageType::SysKeyDown, 'A'));   // another Alt combination
    EXPECT_TRUE(app.fullscreen);
    // The release arms the toggle again, so the next key-down counts as a new press.
    app.WindowProcedure(Key(MessageType::SysKeyUp, platform::kVkReturn));
    app.WindowProcedure(Key(MessageType::SysKeyDown, platform::kVkReturn));
    EXPECT_FALSE(app.fullscreen);
    EXPECT_EQ(app.Device().resets, 3);   // leaving full screen resets twice
    EXPECT_FALSE(app.Device().lastFullscreen);
}

TEST_F(AppTest, WindowProcedureTable)
{
    std::vector<std::string> log;   // outlives the App, whose gadgets write to it
    StartupApp app;
    app.Initialize(&options, nullptr);
    // Placed at the origin and as large as the logical screen, so gadget coordinates equal window
    // coordinates and every position below hits it. Focus is what brings the key events here.
    RecordingGadget* gadget = new RecordingGadget(&app, "g", 0, 0, 640, 480, &log);
    app.gadgets->Add(gadget);
    gadget->SetFocus(true);
    app.WindowProcedure(Mouse(MessageType::MouseMove, 10, 20));   // resting pointer before the test
    // Set directly rather than through SetFullscreen, so the device is not reset; activation
    // restores the device only in full screen.
    app.fullscreen = true;
    log.clear();

    WindowMessage typed;
    typed.type = MessageType::Char;
    typed.character = 'q';
    WindowMessage wheel;
    wheel.type = MessageType::MouseWheel;
    wheel.delta = -120;
    WindowMessage deactivate;
    deactivate.type = MessageType::ActivateApp;
    deactivate.active = false;
    WindowMessage activate = deactivate;
    activate.active = true;
    WindowMessage elsewhere = deactivate;
    elsewhere.active = true;
    elsewhere.windowId = 77;   // not the main window

    // The order carries the test: the press turns the next move into a drag, the release turns
    // moves back into plain ones, and the wheel message, which sets no position, is reported at
    // the last pointer position, 37,47.
    for (const WindowMessage& m :
         {Key(MessageType::KeyDown, 'A'), typed, Mouse(MessageType::ButtonDown, 30, 40, 1),
          Mouse(MessageType::MouseMove, 35, 45), Mouse(MessageType::ButtonUp, 36, 46, 1),
          Mouse(MessageType::MouseMove, 37, 47), wheel, deactivate, activate, elsewhere}) {
        app.WindowProcedure(m);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"g:KeyPress 65", "g:KeyChar 113", "g:MouseDown 30,40 1",
                                             "g:MouseDrag 35,45 1", "g:MouseUp 36,46 1", "g:MouseMove 37,47",
                                             "g:MouseWheel 37,47 -120", "g:AppActivated 0", "g:AppActivated 1",
                                             "g:AppActivated 0"}));
    EXPECT_EQ(app.Device().restores, 1);   // full screen and activated again
    // The activation with the foreign window id reached the gadgets as 0 but did not change the
    // App's own flag.
    EXPECT_TRUE(app.active);
    // The last move went to 37 and the move before it to 35; the release at 36 does not count as a
    // move.
    EXPECT_EQ(app.previousMouseX, 35);

    app.WindowProcedure(Key(MessageType::Close, 0));
    EXPECT_TRUE(app.quit);
    log.clear();
    app.WindowProcedure(deactivate);   // ignored once quitting
    EXPECT_TRUE(log.empty());
}

TEST_F(AppTest, FilterMessageSkipsAllHandling)
{
    // A true result from FilterMessage means the message is dealt with, so the Close never reaches
    // the code that sets quit.
    struct Filtering : StartupApp {
        bool FilterMessage(platform::Window*, const WindowMessage& message) override
        {
            return message.type == MessageType::Close;
        }
    } app;
    app.Initialize(&options, nullptr);
    app.WindowProcedure(Key(MessageType::Close, 0));
    EXPECT_FALSE(app.quit);
}

TEST_F(AppTest, LogicalSizeScalesTheMouse)
{
    std::vector<std::string> log;   // outlives the App, whose gadgets write to it
    App app;
    // The screen size must be in place first, because SetLogicalSize works out the scale from it:
    // 1024 / 800 and 768 / 600 both give 1.28.
    app.screenWidth = 1024;
    app.screenHeight = 768;
    app.SetLogicalSize(800, 600);
    EXPECT_FLOAT_EQ(app.mouseScaleX, 1.28f);
    EXPECT_FLOAT_EQ(app.mouseScaleY, 1.28f);
    app.gadgets->Add(new RecordingGadget(&app, "g", 300, 200, 200, 200, &log));
    log.clear();
    // 512 / 1.28 = 400 and 384 / 1.28 = 300 in logical units; less the gadget's corner at 300,200
    // this leaves 100,100.
    app.MouseDown(512, 384, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"g:MouseDown 100,100 0"}));
    EXPECT_EQ(app.mouseX, 400);
    EXPECT_EQ(app.mouseY, 300);
    app.MouseUp(512, 384, 0);

    // Without a usable screen size the scale falls back to 1 instead of turning negative.
    app.screenWidth = -1;
    app.screenHeight = -1;
    app.RefreshScale();
    EXPECT_EQ(app.mouseScaleX, 1.0f);
}

TEST_F(AppTest, CaptureCountAndDragsFollowTheHeldButtons)
{
    std::vector<std::string> log;   // outlives the App, whose gadgets write to it
    App app;
    app.gadgets->Add(new RecordingGadget(&app, "g", 0, 0, 640, 480, &log));
    app.MouseDown(10, 10, 0);
    app.MouseDown(10, 10, 2);
    EXPECT_EQ(app.captureCount, 2);
    log.clear();
    // With two buttons held, one move becomes one drag per button, in ascending button order, and
    // no MouseMove.
    app.WindowProcedure(Mouse(MessageType::MouseMove, 12, 13));
    EXPECT_EQ(log, (std::vector<std::string>{"g:MouseDrag 12,13 0", "g:MouseDrag 12,13 2"}));
    app.MouseUp(12, 13, 2);
    app.MouseUp(12, 13, 0);
    // The count is already 0 and must not drop below it, or the next press would not bring it back
    // to 1.
    app.MouseUp(12, 13, 0);   // a release without a press (the second click of a double click)
    EXPECT_EQ(app.captureCount, 0);
    app.MouseDown(10, 10, 1);
    // Ends the press without a MouseUp from the window: capture, held flag and pressed gadget are
    // all cleared.
    app.CancelMouse();
    EXPECT_EQ(app.captureCount, 0);
    EXPECT_FALSE(app.buttonHeld[1]);
    EXPECT_EQ(app.mouseDownGadget, nullptr);
}

TEST_F(AppTest, InterceptorTakesMouseTrafficInWindowPixels)
{
    std::vector<std::string> log;   // outlives the App, whose gadgets write to it
    struct Recorder : MouseInterceptor {
        std::vector<std::string> events;
        void MouseMove(int x, int y) override { events.push_back("move " + std::to_string(x) + "," + std::to_string(y)); }
        void MouseDrag(int x, int y) override { events.push_back("drag " + std::to_string(x) + "," + std::to_string(y)); }
        void MouseDown(int x, int y, int b) override
        {
            events.push_back("down " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(b));
        }
        void MouseUp() override { events.push_back("up"); }
    } interceptor;
    App app;
    app.screenWidth = 1280;
    app.screenHeight = 960;
    // The scale is 2, so 100,50 would be 50,25 in logical units. The interceptor must still get
    // 100,50.
    app.SetLogicalSize(640, 480);
    app.gadgets->Add(new RecordingGadget(&app, "g", 0, 0, 640, 480, &log));
    log.clear();
    app.mouseInterceptor = &interceptor;
    app.MouseMove(100, 50);
    app.MouseDown(100, 50, 0);
    EXPECT_STREQ(app.objectText, "Mouse Interceptor");
    app.MouseDrag(120, 60);
    app.MouseUp(120, 60, 0);
    // The button is already up, yet the interceptor is told once more, hence the second "up" in
    // the list.
    app.CancelMouse();
    EXPECT_EQ(interceptor.events, (std::vector<std::string>{"move 100,50", "down 100,50 0", "drag 120,60", "up", "up"}));
    // The gadget covers the whole logical screen, so an empty log shows that the interceptor
    // replaces gadget routing and does not just listen in.
    EXPECT_TRUE(log.empty());
    app.mouseInterceptor = nullptr;
}

TEST_F(AppTest, SplashSequence)
{
    App app;
    app.SetLogicalSize(800, 600);
    struct Case {
        bool brand;
        int updatesToEnd;
    } cases[] = {
        // Counted in float steps as the gadget counts them. brand: 50 hold + 125 fade in + 150 hold + 13 fade out; then the logo
        // 44 shrinking + 201 text fading + 101 counting.
        {true, 50 + 125 + 150 + 13 + 44 + 201 + 101},
        {false, 44 + 201 + 101},
    };
    // The brand case runs 684 updates and the plain one 346. The picture must be created or
    // removed before ShowSplash, which settles hasBrand. Its content is no real image; being there
    // is enough.
    for (const Case& c : cases) {
        if (c.brand) {
            fs::create_directories(dir.Path() / "content" / "Textures");
            std::ofstream(dir.Path() / "content" / "Textures" / "BRAND.png") << "x";
        } else {
            fs::remove_all(dir.Path() / "content" / "Textures");
        }
        struct Counting : App {
            int done = 0;
            void SplashDone() override { ++done; }
        } counting;
        counting.SetLogicalSize(800, 600);
        counting.ShowSplash();
        // Stops the test before Get(0) if the splash was not added.
        ASSERT_EQ(counting.gadgets->gadgets.Count(), 1);
        // Good only until the splash finishes and is removed, so the loop below fetches the gadget
        // afresh instead of using this pointer.
        auto* splash = counting.gadgets->gadgets.Get<SplashGadget>(0);
        EXPECT_EQ(splash->hasBrand, c.brand);
        EXPECT_EQ(splash->width, 800.0f);
        int updates = 0;
        bool sawBrand = false;
        // The limit of 2000 lies well above the longer case and keeps a splash that never ends
        // from hanging the test.
        while (counting.gadgets->gadgets.Count() > 0 && updates < 2000) {
            counting.Update();
            ++updates;
            // The update just made may have removed the splash, so the count is checked again
            // before it is asked anything.
            sawBrand = sawBrand || (counting.gadgets->gadgets.Count() > 0 &&
                                    counting.gadgets->gadgets.Get<SplashGadget>(0)->DrawsBrand());
        }
        EXPECT_EQ(updates, c.updatesToEnd) << c.brand;
        EXPECT_EQ(counting.done, 1);
        EXPECT_EQ(sawBrand, c.brand);
    }
}

}  // namespace
