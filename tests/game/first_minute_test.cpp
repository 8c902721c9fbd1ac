// What a new player meets in the first minute, played on the generated content with keys typed as a player
// types them: restarting a practice race, and starting a race again after quitting one.
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ball/ball.h"
#include "game/menus.h"
#include "live_game.h"

namespace {

constexpr int kTicksPerSecond = 88;

bool BallOnBoard(Board& board, Ball* ball)
{
    for (Ball* rolling : board.balls) {
        if (rolling == ball) {
            return true;
        }
    }
    return false;
}

TEST(FirstMinute, RestartRaceFromThePauseMenuGivesAFreshRace)
{
    LiveGame live(1);
    ASSERT_TRUE(live.RunUntil([&] { return live.CurrentBoard() != nullptr; }, 20 * kTicksPerSecond));
    Board* first = live.CurrentBoard();
    live.Run(10 * kTicksPerSecond);
    ASSERT_GT(live.game.players[0].clock, 850);
    // Escape, Down, Return: the practice pause menu's "RESTART RACE".
    live.Tap(SDLK_ESCAPE);
    ASSERT_TRUE(first->paused);
    live.Tap(SDLK_DOWN);
    live.Tap(SDLK_RETURN);
    live.Run(kTicksPerSecond);
    Board* second = live.CurrentBoard();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_FALSE(second->paused);
    EXPECT_EQ(live.game.gadgets->focus, second);
    // The new race has its player's ball, rolling on its own board, and a clock that started again.
    Ball* ball = live.game.players[0].ball;
    ASSERT_NE(ball, nullptr);
    EXPECT_TRUE(BallOnBoard(*second, ball));
    EXPECT_LT(live.game.players[0].clock, 2 * 100);
    const int clockThen = live.game.players[0].clock;
    live.Run(kTicksPerSecond);
    EXPECT_GT(live.game.players[0].clock, clockThen);  // the race runs
    EXPECT_EQ(live.game.players[0].ball, ball);
}

TEST(FirstMinute, APracticeRaceStartedAgainStartsAtItsOwnStartTime)
{
    LiveGame live(1);
    ASSERT_TRUE(live.RunUntil([&] { return live.CurrentBoard() != nullptr; }, 20 * kTicksPerSecond));
    live.Run(14 * kTicksPerSecond);
    // Quit the race at 14 s, then start Warm-Up again from the practice menu.
    live.Tap(SDLK_ESCAPE);
    live.Tap(SDLK_UP);  // from "RESUME" up to the last line, "QUIT THIS RACE"
    live.Tap(SDLK_RETURN);
    live.Run(kTicksPerSecond);
    ASSERT_EQ(live.game.series, nullptr);
    ASSERT_TRUE(live.RunUntil(
        [&] {
            for (int i = 0; i < live.game.gadgets->gadgets.Count(); ++i) {
                if (auto* menu = dynamic_cast<PracticeMenu*>(live.game.gadgets->gadgets.Get<Gadget>(i))) {
                    return !menu->killed;
                }
            }
            return false;
        },
        kTicksPerSecond));
    live.Tap(SDLK_RETURN);  // the first entry, Warm-Up
    ASSERT_TRUE(live.RunUntil([&] { return live.CurrentBoard() != nullptr; }, kTicksPerSecond));
    live.Run(kTicksPerSecond / 2);
    // Half a second in, not 14.5 s: nothing of the quit race's clock was carried over.
    EXPECT_LT(live.game.players[0].clock, 100);
    EXPECT_EQ(live.game.players[0].extraTime, 0);
}

template <class T>
T* Find(LiveGame& live)
{
    for (int i = 0; i < live.game.gadgets->gadgets.Count(); ++i) {
        if (auto* found = dynamic_cast<T*>(live.game.gadgets->gadgets.Get<Gadget>(i)); found != nullptr && !found->killed) {
            return found;
        }
    }
    return nullptr;
}

// A direction still held from the race (steering) when a menu opens waits for its release, however long it
// is held: in the pause menu, and in the practice menu that follows the finish.
TEST(FirstMinute, ADirectionHeldFromTheRaceWaitsForItsRelease)
{
    LiveGame live(1);
    ASSERT_TRUE(live.RunUntil([&] { return live.CurrentBoard() != nullptr; }, 20 * kTicksPerSecond));
    live.Run(kTicksPerSecond);
    LiveGame::Key(SDLK_DOWN, true);
    live.Run(kTicksPerSecond / 2);
    live.Tap(SDLK_ESCAPE);
    PracticePauseMenu* pause = Find<PracticePauseMenu>(live);
    ASSERT_NE(pause, nullptr);
    const int first = pause->selection;
    live.Run(3 * kTicksPerSecond);
    EXPECT_EQ(pause->selection, first);
    LiveGame::Key(SDLK_DOWN, false);
    live.Run(10);
    live.Tap(SDLK_DOWN);  // a new press moves at once
    EXPECT_NE(pause->selection, first);
    // Resume, then finish the race on the autopilot while Down is held: the practice menu stays put.
    live.Tap(SDLK_UP);
    live.Tap(SDLK_RETURN);
    ASSERT_TRUE(live.RunUntil([&] { return !live.CurrentBoard()->paused; }, kTicksPerSecond));
    live.CurrentBoard()->EnableAutopilot();
    LiveGame::Key(SDLK_DOWN, true);
    ASSERT_TRUE(live.RunUntil([&] { return Find<PracticeMenu>(live) != nullptr; }, 120 * kTicksPerSecond));
    PracticeMenu* menu = Find<PracticeMenu>(live);
    const int opened = menu->selection;
    live.Run(3 * kTicksPerSecond);
    EXPECT_EQ(menu->selection, opened);
    LiveGame::Key(SDLK_DOWN, false);
    live.Run(10);
}

// Quitting writes the settings file once, with every subsystem's values, by renaming one temporary into
// place, and takes away the temporaries that interrupted saves of earlier runs left.
TEST(FirstMinute, QuitWritesTheSettingsOnceAndClearsStaleTemporaries)
{
    LiveGame live;
    ASSERT_TRUE(live.RunUntil([&] { return live.game.mainMenu != nullptr; }, 20 * kTicksPerSecond));
    const std::string config = live.dir / "config";
    const std::string file = config + "/Velmora.Nibbly Pets.settings";
    // A temporary of a process that has ended, and one of a process still running (this test's parent).
    pid_t child = fork();
    if (child == 0) {
        _exit(0);
    }
    ASSERT_GT(child, 0);
    waitpid(child, nullptr, 0);
    const std::string stale = file + ".tmp" + std::to_string(child);
    const std::string running = file + ".tmp" + std::to_string(getppid());

    std::filesystem::create_directories(config);
    int watch = inotify_init1(IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, config.c_str(), IN_MOVED_TO), 0);
    std::ofstream(stale) << "int 1 Half";
    std::ofstream(running) << "int 1 Half";
    live.game.Quit();
    live.Destroy();
    int renames = 0;
    alignas(inotify_event) char buffer[8192];
    for (ssize_t got; (got = read(watch, buffer, sizeof buffer)) > 0;) {
        for (char* at = buffer; at < buffer + got;) {
            auto* event = reinterpret_cast<inotify_event*>(at);
            if ((event->mask & IN_MOVED_TO) != 0 && event->len > 0 &&
                std::string(event->name) == "Velmora.Nibbly Pets.settings") {
                ++renames;
            }
            at += sizeof(inotify_event) + event->len;
        }
    }
    close(watch);
    EXPECT_EQ(renames, 1);
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    // The frame's, the game's, the graphics', the sound's, the music's and the keyboard's values.
    for (const char* name : {" Fullscreen\n", " MouseSensitivity\n", " SafeMode\n", " Sound Volume\n", " Music Volume\n", " KeyUp\n"}) {
        EXPECT_NE(text.str().find(name), std::string::npos) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(running));
}

}  // namespace
