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

}  // namespace
