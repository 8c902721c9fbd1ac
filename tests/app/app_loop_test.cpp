// The main loop driven tick by tick through a scripted clock.
#include "app/app.h"

#include <algorithm>
#include <csignal>

#include <gtest/gtest.h>

#include "app/app_fixture.h"
#include "platform/stop_signal.h"

namespace {

// Records 'U' per update and 'D' per presented frame.
class LoopApp : public App {
public:
    LoopApp()
    {
        updatesPerSecond = 88;
        drawsPerSecond = 75;
        auto device = std::make_unique<RecordingGraphics>();
        device->onPresent = [this] { trace.push_back('D'); };
        device_ = device.get();
        graphics = std::move(device);
        SetLoopSource(&source);
        App::nextFpsTick = 0;
    }
    void Update() override
    {
        trace.push_back('U');
        App::Update();
    }
    RecordingGraphics& Device() { return *device_; }

    ScriptedSource source;
    std::string trace;

private:
    RecordingGraphics* device_;
};

TEST(AppLoopTest, TenDueUpdatesGiveNineThenADrawThenMore)
{
    LoopApp app;
    app.source.now = 1000;
    app.source.onYield = [&] {
        if (app.source.passes == 1) {
            app.source.now = 1000 + 110;   // ten intervals of 11 ms are due at once
        }
        if (app.source.passes == 20) {
            app.quit = true;
        }
    };
    app.Run();
    EXPECT_EQ(app.updateInterval, 11);
    EXPECT_EQ(app.trace, "UUUUUUUUUDU");
    EXPECT_EQ(app.updateCount, 10);
    EXPECT_EQ(app.updateClock, 1110u);
    EXPECT_STREQ(app.operationText, "Background");
}

TEST(AppLoopTest, LongRunRateAndIntervals)
{
    struct Case {
        int updatesPerSecond;
        int interval;
        int updatesInTenSeconds;
    } cases[] = {{88, 11, 909}, {100, 10, 1000}, {60, 16, 625}};
    for (const Case& c : cases) {
        LoopApp app;
        app.updatesPerSecond = c.updatesPerSecond;
        app.source.onYield = [&] {
            ++app.source.now;   // one millisecond per pass
            if (app.source.now == 10000) {
                app.quit = true;
            }
        };
        app.Run();
        EXPECT_EQ(app.updateInterval, c.interval);
        EXPECT_NEAR(app.updateCount, c.updatesInTenSeconds, 2) << c.updatesPerSecond;
    }
}

TEST(AppLoopTest, AStallReplaysAtMostOneSecond)
{
    LoopApp app;
    std::uint32_t stallEnd = 0;
    int updatesBefore = 0;
    app.source.onYield = [&] {
        if (stallEnd == 0) {
            ++app.source.now;
            if (app.source.now == 500) {
                updatesBefore = app.updateCount;
                app.source.now += 5000;   // the process stood still for five seconds
                stallEnd = app.source.now;
            }
        } else if (app.source.passes > 2000) {
            app.quit = true;
        }
    };
    app.Run();
    // Time stands still after the stall: the first update pulls the clock to
    // one second behind, then 91 more run until it is within 5 ms of now.
    EXPECT_EQ(app.updateCount - updatesBefore, 92);
    EXPECT_GE(static_cast<std::int32_t>(stallEnd - app.updateClock), -5);
    EXPECT_LT(static_cast<std::int32_t>(stallEnd - app.updateClock), 6);
}

TEST(AppLoopTest, FrameRateTextOncePerSecondOnlyWithComputeFps)
{
    for (bool compute : {false, true}) {
        LoopApp app;
        app.computeFps = compute;
        int previous = 0;
        int samples = 0;
        std::vector<std::string> expectedTexts, texts;
        app.source.onYield = [&] {
            if (app.framesThisSecond < previous) {
                ++samples;
                expectedTexts.push_back(std::to_string(previous));
                texts.push_back(app.fpsText);
            }
            previous = app.framesThisSecond;
            ++app.source.now;
            if (app.source.now == 3500) {
                app.quit = true;
            }
        };
        app.Run();
        EXPECT_EQ(samples, 3) << compute;   // at about 1 s, 2 s and 3 s
        if (compute) {
            EXPECT_EQ(texts, expectedTexts);
            EXPECT_GT(std::stoi(texts.back()), 50);
        } else {
            EXPECT_EQ(texts, std::vector<std::string>(3, ""));
        }
    }
}

// Draws are capped at drawsPerSecond counted from each draw's start, so a
// draw that takes most of its interval still comes round 75 times a second
// (a cap counted from the draw's end would give 1000 / (draw + 8) a second),
// and an instant draw is not repeated more often than that. Updates keep
// their own rate whatever the draws cost; a draw longer than its interval
// comes as soon as the updates due after it have run.
TEST(AppLoopTest, DrawsCappedAtTheirRateFromEachDrawsStart)
{
    struct Case {
        std::uint32_t drawMs;
        int minDraws, maxDraws;   // in ten seconds
    } cases[] = {{0, 745, 770}, {5, 745, 770}, {10, 745, 770}, {20, 420, 500}};
    for (const Case& c : cases) {
        LoopApp app;
        app.Device().onPresent = [&] { app.source.now += c.drawMs; };
        app.source.onYield = [&] {
            ++app.source.now;
            if (app.source.now >= 10000) {
                app.quit = true;
            }
        };
        app.Run();
        EXPECT_GE(app.Device().presents, c.minDraws) << c.drawMs;
        EXPECT_LE(app.Device().presents, c.maxDraws) << c.drawMs;
        EXPECT_NEAR(app.updateCount, 909, 3) << c.drawMs;
    }
}

TEST(AppLoopTest, NoDrawingWhileAFullScreenApplicationIsInactive)
{
    struct Case {
        bool fullscreen, active;
        bool draws;
    } cases[] = {{true, false, false}, {true, true, true}, {false, false, true}};
    for (const Case& c : cases) {
        LoopApp app;
        app.fullscreen = c.fullscreen;
        app.active = c.active;
        app.source.onYield = [&] {
            if (++app.source.now == 300) {
                app.quit = true;
            }
        };
        app.Run();
        EXPECT_GT(app.updateCount, 20);
        EXPECT_EQ(app.Device().presents > 0, c.draws);
        EXPECT_EQ(app.Device().scenes, app.Device().presents);
        EXPECT_EQ(app.Device().clears, app.Device().presents);
        EXPECT_EQ(app.Device().identities, app.updateCount + app.Device().presents);
    }
}

TEST(AppLoopTest, CloseEndsTheLoopAtTheNextMessageCheck)
{
    std::vector<std::string> log;   // outlives the App, whose gadgets write to it
    LoopApp app;
    app.source.onYield = [&] {
        ++app.source.now;
        if (app.source.passes == 100) {
            app.source.messages.push_back({platform::MessageType::Close});
            app.source.messages.push_back({platform::MessageType::KeyDown, 0, 65});
        }
    };
    RecordingGadget* focus = new RecordingGadget(&app, "focus", 500, 500, 1, 1, &log);
    app.gadgets->Add(focus);
    focus->SetFocus(true);
    int updatesBefore = 0;
    app.source.onYield = [&, first = app.source.onYield]() {
        first();
        updatesBefore = app.updateCount;
    };
    app.Run();
    EXPECT_TRUE(app.quit);
    EXPECT_EQ(app.source.passes, 100);
    EXPECT_EQ(app.updateCount, updatesBefore);   // no update after the close
    EXPECT_TRUE(app.source.messages.empty());
    // The key taken after the close is never dispatched.
    EXPECT_EQ(std::count(log.begin(), log.end(), "focus:KeyPress 65"), 0);
}

TEST(AppLoopTest, FramesLimitQuitsAfterThatManyUpdates)
{
    LoopApp app;
    app.updateLimit = 37;
    app.source.onYield = [&] { ++app.source.now; };
    app.Run();
    EXPECT_EQ(app.updateCount, 37);
}

// Ctrl-C and SIGTERM only set a flag; the loop sees it at its next pass and ends as a close would.
TEST(AppLoopTest, InterruptAndTerminateSignalsEndTheLoopAtTheNextPass)
{
    platform::InstallStopSignals();
    for (int signalNumber : {SIGINT, SIGTERM}) {
        platform::ClearStopRequest();
        LoopApp app;
        app.source.onYield = [&] {
            ++app.source.now;
            if (app.source.passes == 50) {
                std::raise(signalNumber);
            }
        };
        app.Run();
        EXPECT_TRUE(app.quit) << signalNumber;
        EXPECT_EQ(app.source.passes, 50) << signalNumber;
    }
    platform::ClearStopRequest();
}

TEST(AppLoopTest, UpdateOrderIsSoundMusicInputGadgets)
{
    std::string order;
    struct Sound : AppSound {
        std::string* order;
        void Update() override { *order += 's'; }
    };
    struct Music : AppMusic {
        std::string* order;
        void Update() override { *order += 'm'; }
        void Activate(bool on) override { *order += on ? 'A' : 'a'; }
    };
    struct Input : AppInput {
        std::string* order;
        void Update() override { *order += 'i'; }
    };
    App app;
    auto sound = std::make_unique<Sound>();
    sound->order = &order;
    auto music = std::make_unique<Music>();
    music->order = &order;
    auto input = std::make_unique<Input>();
    input->order = &order;
    app.sound = std::move(sound);
    app.music = std::move(music);
    app.input = std::move(input);
    RecordingGadget* gadget = new RecordingGadget(&app, "g", 500, 500, 1, 1, nullptr);
    gadget->onUpdate = [&](RecordingGadget&) { order += 'g'; };
    app.gadgets->Add(gadget);
    app.Update();
    app.Activate(false);
    EXPECT_EQ(order, "smiga");
}

}  // namespace
