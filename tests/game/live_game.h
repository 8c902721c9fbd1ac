// The whole game on the generated content, headless: the real loading screen, menus and boards, driven by
// the main loop on a simulated clock, with keys typed through SDL's event queue (the keyboard device watches
// it, the window procedure receives it), as a player's keys arrive.
#pragma once

#include <SDL.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/board.h"
#include "game/game_app.h"
#include "platform/paths.h"
#include "platform/window_events.h"
#include "support/test_dir.h"

// Simulated time (1 ms per yield, as headless runs have) and the messages of the events in SDL's queue,
// translated by the window code (a headless run has no video, so the window pump would not take them).
class LiveLoopSource : public LoopSource {
public:
    std::uint32_t Now() override { return now; }
    void Yield() override { ++now; }
    bool PollMessage(platform::WindowMessage& message) override
    {
        SDL_Event event;
        while (pending.empty() && SDL_PollEvent(&event) != 0) {
            platform::TranslateEvent(event, pending);
        }
        if (pending.empty()) {
            return false;
        }
        message = pending.front();
        pending.erase(pending.begin());
        return true;
    }
    std::uint32_t WindowUnderPointer() override { return 0; }
    std::uint32_t now = 0;
    std::vector<platform::WindowMessage> pending;
};

class LiveGame {
public:
    // practice: the race started straight after loading (--practice), 0 for the title and main menu.
    explicit LiveGame(int practice = 0)
    {
        saved = platform::GetRoots();
        platform::SetRoots({QUORBIT_CONTENT_DIR, dir / "user", dir / "cache", dir / "config"});
        options.headless = true;
        options.practice = practice > 0 ? practice : -1;
        game.reportLine = [](const std::string&) {};
        game.Initialize(&options, "");
        game.SetLoopSource(&source);
    }
    ~LiveGame()
    {
        Destroy();
        platform::SetRoots(saved);
    }
    // Deletes the game (as the entry point does after Quit), while the test's roots are still set.
    void Destroy() { owned.reset(); }

    // Runs the main loop for this many more updates.
    void Run(int updates)
    {
        game.updateLimit = game.updateCount + updates;
        game.quit = false;
        game.Run();
    }
    // Runs until the condition holds (checked every 10 updates) or the limit passes; whether it held.
    template <class Condition>
    bool RunUntil(Condition condition, int limit)
    {
        for (int done = 0; done < limit; done += 10) {
            if (condition()) {
                return true;
            }
            Run(10);
        }
        return condition();
    }
    Board* CurrentBoard() const
    {
        return game.series != nullptr ? dynamic_cast<Board*>(game.series->board) : nullptr;
    }
    // A key pressed (down) or released through SDL's queue, as the window system would send it.
    static void Key(SDL_Keycode key, bool down)
    {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = key;
        event.key.keysym.scancode = ScancodeOf(key);
        SDL_PushEvent(&event);
    }
    static SDL_Scancode ScancodeOf(SDL_Keycode key)
    {
        switch (key) {
            case SDLK_ESCAPE: return SDL_SCANCODE_ESCAPE;
            case SDLK_RETURN: return SDL_SCANCODE_RETURN;
            case SDLK_DOWN: return SDL_SCANCODE_DOWN;
            case SDLK_UP: return SDL_SCANCODE_UP;
            case SDLK_LEFT: return SDL_SCANCODE_LEFT;
            case SDLK_RIGHT: return SDL_SCANCODE_RIGHT;
            default: return SDL_SCANCODE_UNKNOWN;
        }
    }
    // Pressed, held for a few updates, released.
    void Tap(SDL_Keycode key)
    {
        Key(key, true);
        Run(4);
        Key(key, false);
        Run(4);
    }

    TestDir dir;
    platform::Roots saved;
    platform::LaunchOptions options;
    LiveLoopSource source;
    std::unique_ptr<GameApp> owned = std::make_unique<GameApp>();
    GameApp& game = *owned;
};
