// The App with a real (offscreen) SDL window: creation, placement, the
// event pump feeding the window procedure, and the close that ends Run.
#include "app/app.h"

#include <SDL.h>

#include <algorithm>

#include <gtest/gtest.h>

#include "app/app_fixture.h"
#include "platform/paths.h"
#include "support/test_dir.h"

namespace {

class WindowedApp : public App {
public:
    WindowedApp()
    {
        settingsKey = "Velmora\\Window Test";
        screenWidth = 800;
        screenHeight = 600;
        endProcess = [this](int code) { exitCodes.push_back(code); };
    }
    void KeyPress(int key) override
    {
        keys.push_back(key);
        App::KeyPress(key);
    }
    std::vector<int> keys;
    std::vector<int> exitCodes;
};

TEST(AppWindowTest, WindowOpensAndCloseEndsTheLoop)
{
    TestDir dir;
    platform::Roots saved = platform::GetRoots();
    platform::SetRoots({"", "", "", dir.Path().string()});
    platform::LaunchOptions options;
    options.windowed = true;
    {
        WindowedApp app;
        app.Initialize(&options, nullptr);
        if (app.window == nullptr) {
            platform::SetRoots(saved);
            GTEST_SKIP() << "no video driver on this machine";
        }
        EXPECT_TRUE(app.exitCodes.empty());
        int width = 0, height = 0;
        SDL_GetWindowSize(app.window->Handle(), &width, &height);
        EXPECT_EQ(width, 800);
        EXPECT_EQ(height, 600);
        EXPECT_NE(SDL_GetWindowFlags(app.window->Handle()) & SDL_WINDOW_OPENGL, 0u);

        // The pointer crossing the window's edge takes the hover away.
        ScriptedSource crossing;
        crossing.under = app.window->Id();
        app.SetLoopSource(&crossing);
        std::vector<std::string> log;
        RecordingGadget* gadget = new RecordingGadget(&app, "g", 0, 0, 800, 600, &log);
        app.gadgets->Add(gadget);
        app.MouseMove(10, 10);
        app.Update();   // entering: the hover is dropped until the next move
        EXPECT_EQ(app.gadgets->hover, nullptr);
        app.MouseMove(11, 11);
        app.Update();   // still inside: hover stays
        EXPECT_EQ(app.gadgets->hover, gadget);
        crossing.under = 0;
        app.Update();   // left the window
        EXPECT_EQ(app.gadgets->hover, nullptr);
        EXPECT_EQ(std::count(log.begin(), log.end(), "g:MouseLeave"), 2);
        app.gadgets->Remove(gadget);
        delete gadget;
        app.SetLoopSource(nullptr);

        // Alt+Enter through SDL's queue: full screen, then back to the window
        // at its old client size.
        for (int toggle = 0; toggle < 2; ++toggle) {
            SDL_Event down{};
            down.type = SDL_KEYDOWN;
            down.key.windowID = app.window->Id();
            down.key.keysym.sym = SDLK_RETURN;
            down.key.keysym.mod = KMOD_LALT;
            SDL_Event up = down;
            up.type = SDL_KEYUP;
            SDL_PushEvent(&down);
            SDL_PushEvent(&down);   // auto-repeat: no second toggle
            SDL_PushEvent(&up);
            platform::WindowMessage message;
            while (platform::PollWindowMessage(message)) {
                app.WindowProcedure(message);
            }
            EXPECT_EQ(app.fullscreen, toggle == 0);
            bool desktop = (SDL_GetWindowFlags(app.window->Handle()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
            EXPECT_EQ(desktop, toggle == 0);
        }
        SDL_GetWindowSize(app.window->Handle(), &width, &height);
        EXPECT_EQ(width, 800);
        EXPECT_EQ(height, 600);

        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.windowID = app.window->Id();
        key.key.keysym.sym = SDLK_SPACE;
        SDL_PushEvent(&key);
        SDL_Event close{};
        close.type = SDL_WINDOWEVENT;
        close.window.event = SDL_WINDOWEVENT_CLOSE;
        close.window.windowID = app.window->Id();
        SDL_PushEvent(&close);
        app.Run();
        EXPECT_TRUE(app.quit);
        EXPECT_EQ(app.keys, std::vector<int>{0x20});
        app.Quit();
    }
    SettingsStore store;
    store.SetKey("Velmora\\Window Test");
    store.Open();
    EXPECT_EQ(store.ReadInt("Screen Width"), 800);
    EXPECT_FALSE(store.ReadBool("Fullscreen", true));
    store.Close();
    platform::SetRoots(saved);
}

// The pointer reaches what the player sees: at every window size and aspect the picture is letterboxed onto
// the window, and pointer events, taken from SDL's queue by the window code, are mapped back through the
// same letterbox. The points are the middle and the left end of "PLAY!" and a point in a bar.
TEST(AppWindowTest, PointerHitsThePictureAtEveryWindowSizeAndAspect)
{
    TestDir dir;
    platform::Roots saved = platform::GetRoots();
    platform::SetRoots({"", "", "", dir.Path().string()});
    platform::LaunchOptions options;
    options.windowed = true;
    std::vector<std::string> log;
    {
        WindowedApp app;
        app.Initialize(&options, nullptr);
        if (app.window == nullptr) {
            platform::SetRoots(saved);
            GTEST_SKIP() << "no video driver on this machine";
        }
        app.SetLogicalSize(800, 600);
        // The play button of the main menu and the options button below it, in logical pixels.
        app.gadgets->Add(new RecordingGadget(&app, "play", 277, 354, 248, 58, &log));
        app.gadgets->Add(new RecordingGadget(&app, "options", 327, 455, 148, 44, &log));
        struct Case {
            int width, height;   // the window
            int x, y;            // a window point
            const char* want;    // what the gadgets hear ("" for nothing)
        };
        const Case cases[] = {
            {800, 600, 401, 383, "play:MouseMove 124,29"},
            // 1024 x 768 (full screen under a bare X server): everything 1.28 times larger.
            {1024, 768, 513, 490, "play:MouseMove 123,28"},
            {1024, 768, 360, 467, "play:MouseMove 4,10"},      // the left end of "PLAY!", not "OPTIONS"
            {1024, 768, 420, 600, "options:MouseMove 1,13"},
            // 1280 x 720: a picture of 960 x 720 between bars of 160.
            {1280, 720, 641, 460, "play:MouseMove 123,29"},
            {1280, 720, 80, 460, ""},                          // the left bar
            // 600 x 800: a picture of 600 x 450 between bars of 175 above and below.
            {600, 800, 301, 462, "play:MouseMove 124,28"},
            {600, 800, 301, 100, ""},                          // the top bar
            // 1600 x 1200: twice the size.
            {1600, 1200, 802, 766, "play:MouseMove 124,29"},
        };
        for (const Case& c : cases) {
            SDL_SetWindowSize(app.window->Handle(), c.width, c.height);
            int width = 0, height = 0;
            SDL_GetWindowSize(app.window->Handle(), &width, &height);
            ASSERT_EQ(width, c.width);
            ASSERT_EQ(height, c.height);
            platform::WindowMessage message;
            while (platform::PollWindowMessage(message)) {
                app.WindowProcedure(message);
            }
            log.clear();
            SDL_Event motion{};
            motion.type = SDL_MOUSEMOTION;
            motion.motion.windowID = app.window->Id();
            motion.motion.x = c.x;
            motion.motion.y = c.y;
            SDL_PushEvent(&motion);
            while (platform::PollWindowMessage(message)) {
                app.WindowProcedure(message);
            }
            std::vector<std::string> moves;
            for (const std::string& line : log) {
                if (line.find(":MouseMove ") != std::string::npos) {
                    moves.push_back(line);
                }
            }
            std::vector<std::string> want;
            if (c.want[0] != '\0') {
                want.push_back(c.want);
            }
            EXPECT_EQ(moves, want) << c.width << "x" << c.height << " at " << c.x << "," << c.y;
        }
        // A click in the middle of "PLAY!" at 1024 x 768 reaches it.
        SDL_SetWindowSize(app.window->Handle(), 1024, 768);
        log.clear();
        SDL_Event press{};
        press.type = SDL_MOUSEBUTTONDOWN;
        press.button.windowID = app.window->Id();
        press.button.button = SDL_BUTTON_LEFT;
        press.button.state = SDL_PRESSED;
        press.button.clicks = 1;
        press.button.x = 513;
        press.button.y = 490;
        SDL_PushEvent(&press);
        platform::WindowMessage message;
        while (platform::PollWindowMessage(message)) {
            app.WindowProcedure(message);
        }
        EXPECT_NE(std::find(log.begin(), log.end(), "play:MouseDown 123,28 0"), log.end());
        app.CancelMouse();
    }
    platform::SetRoots(saved);
}

}  // namespace
