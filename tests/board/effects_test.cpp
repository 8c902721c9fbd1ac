// The board's effects: how long each lives, how it moves and fades, and the states it leaves behind when it
// draws (depth writes off for a billboard only while it draws, translucent once it fades).
#include "board/effects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

#include "graphics/graphics_fixture.h"
#include "graphics/sprite.h"
#include "math/random.h"

namespace {

// Ticks until Update first answers false.
int Lifetime(Effect& effect) {
    int ticks = 0;
    while (effect.Update()) {
        ++ticks;
        if (ticks > 100000) break;
    }
    return ticks + 1;
}

TEST(Effects, BillboardsLiveAsLongAsTheirFadeAllows) {
    // A star fades 0.02, 0.03 or 0.04 a tick; dust and dark sparks half as fast again.
    struct Case {
        const char* what;
        std::function<std::unique_ptr<BillboardEffect>(const EffectArt&, Random&)> make;
        float lowFade;
        float highFade;
    };
    const Vector3 at(10.0f, 20.0f, 30.0f);
    const Vector3 v(1.0f, 0.5f, -2.0f);
    const std::vector<Case> cases = {
        {"star puff", [&](const EffectArt& a, Random& r) { return MakeStarPuff(a, r, at, v); }, 0.02f, 0.04f},
        {"smoke puff", [&](const EffectArt& a, Random& r) { return MakeSmokePuff(a, r, at, v); }, 0.02f, 0.04f},
        {"dust spark", [&](const EffectArt& a, Random& r) { return MakeDustSpark(a, r, at, v); }, 0.03f, 0.06f},
        {"dark spark", [&](const EffectArt& a, Random& r) { return MakeDarkSpark(a, r, at, v); }, 0.03f, 0.06f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Random random;
        random.Seed(11);
        std::set<int> fades;
        for (int i = 0; i < 60; ++i) {
            auto effect = c.make(EffectArt{}, random);
            ASSERT_GE(effect->fade, c.lowFade - 1e-6f);
            ASSERT_LE(effect->fade, c.highFade + 1e-6f);
            fades.insert(static_cast<int>(std::lround(effect->fade * 1000.0f)));
            const float fade = effect->fade;
            const int life = Lifetime(*effect);
            EXPECT_NEAR(static_cast<float>(life), std::ceil(1.0f / fade), 1.0f);
            // It moved by its velocity on every tick it lived.
            EXPECT_NEAR(effect->position.x, at.x + v.x * static_cast<float>(life), 1e-3f);
            EXPECT_NEAR(effect->position.z, at.z + v.z * static_cast<float>(life), 1e-3f);
        }
        EXPECT_EQ(fades.size(), 3u) << "all three fades are picked";
    }
}

TEST(Effects, TarBubbleWaitsThenSinksTenTimesItsSize) {
    Random random;
    random.Seed(5);
    for (int i = 0; i < 40; ++i) {
        TarBubble bubble(nullptr, random, Vector3(0.0f, 100.0f, 0.0f));
        ASSERT_GE(bubble.delay, 200);
        ASSERT_LT(bubble.delay, 300);
        ASSERT_GE(bubble.size, 0.5f - 1e-6f);
        ASSERT_LE(bubble.size, 0.99f + 1e-6f);
        const int delay = bubble.delay;
        const float size = bubble.size;
        int ticks = 0;
        while (bubble.Update()) {
            ++ticks;
            if (ticks <= delay) {
                ASSERT_EQ(bubble.sink, 0.0f) << "nothing moves while it waits";
            }
        }
        // delay + 1 waiting ticks, then one tenth a tick until the sink passes size * 10.
        EXPECT_NEAR(static_cast<float>(ticks + 1), static_cast<float>(delay + 1) + size * 100.0f, 2.0f);
    }
}

class EffectDraw : public GraphicsFixture {
protected:
    void SetUp() override {
        GraphicsFixture::SetUp();
        MakeGraphics(800, 600);
        WriteImage("star.png", 8, 8, 255, 255, 255, 255);
        star = std::make_unique<Sprite>(graphics.get(), "star.png");
        art.star = star.get();
        graphics->Set3D();
    }
    void TearDown() override {
        star.reset();
        GraphicsFixture::TearDown();
    }
    std::unique_ptr<Sprite> star;
    EffectArt art;
};

TEST_F(EffectDraw, BillboardTurnsDepthWritesOffOnlyWhileItDrawsAndFadesOut) {
    Random random;
    random.Seed(3);
    auto puff = MakeStarPuff(art, random, Vector3(0.0f, 0.0f, 0.0f), Vector3());
    for (bool depthOnBefore : {true, false}) {
        SCOPED_TRACE(depthOnBefore ? "depth writes on" : "depth writes off");
        graphics->Device()->SetDepthWrite(depthOnBefore);
        recorder->draws.clear();
        puff->Draw(graphics.get());
        ASSERT_FALSE(recorder->draws.empty());
        EXPECT_FALSE(recorder->draws.back().state.depthWrite);
        EXPECT_EQ(graphics->Device()->State().depthWrite, depthOnBefore) << "left as it was found";
    }
    // At full life the material is opaque; once the life is below 1 its alpha follows it.
    graphics->Device()->SetDepthWrite(true);
    recorder->draws.clear();
    puff->Draw(graphics.get());
    EXPECT_NEAR(recorder->draws.back().material.diffuse.a, 1.0f, 1e-6f);
    for (int i = 0; i < 10; ++i) puff->Update();
    recorder->draws.clear();
    puff->Draw(graphics.get());
    EXPECT_NEAR(recorder->draws.back().material.diffuse.a, puff->life, 1e-4f);
    EXPECT_LT(puff->life, 1.0f);
}

TEST_F(EffectDraw, EffectsWithoutTheirPictureDrawNothing) {
    Random random;
    auto spark = MakeDustSpark(EffectArt{}, random, Vector3(), Vector3());
    TarBubble bubble(nullptr, random, Vector3());
    recorder->draws.clear();
    spark->Draw(graphics.get());
    bubble.Draw(graphics.get());
    EXPECT_TRUE(recorder->draws.empty());
}

}  // namespace

// On a board: a ball with a trail leaves a star puff every tick, the puffs fade and leave, and making them
// never draws from the simulation's generator.
#include "board_fixture.h"
#include "math/random.h"

TEST(BoardEffects, ATrailLeavesPuffsThatFadeAwayWithoutTouchingTheSimulationsDice) {
    FakeGame game;
    game.practice = true;  // no clock runs out: a frozen ball would stop the effects with the race
    TestBoard board(&game);
    board.SetLevel(BuildLevel(LevelSpec{}));
    board.Start();
    board.PlaceBalls();
    ASSERT_FALSE(board.balls.empty());
    Ball& ball = *board.balls[0];
    ball.trailTimer = 30;
    std::size_t most = 0;
    for (int tick = 0; tick < 30; ++tick) {
        gRandom.Seed(77);
        const int expected = Random(77).Next(1000);
        board.AddStarPuff(ball.position, Vector3());
        board.AddTarBubble(ball.position);
        EXPECT_EQ(gRandom.Next(1000), expected) << "effects draw from the presentation's own generator";
        board.Update();
        most = std::max(most, board.effects.Count());
    }
    EXPECT_GE(most, 30u) << "the trail and the puffs added by hand are all alive at once";
    ball.trailTimer = 0;
    for (int tick = 0; tick < 1000; ++tick) board.Update();
    EXPECT_EQ(board.effects.Count(), 0u) << "every puff and bubble has gone";
}

namespace {

// A game that keeps the volumes the board gives its looping voices.
class LoopGame : public FakeGame {
public:
    int StartLoop(std::string_view sound) override {
        started.emplace_back(sound);
        volumes.push_back(0.0f);
        return static_cast<int>(volumes.size()) - 1;
    }
    void SetLoopVolume(int loop, float volume, const Vector3*) override {
        if (loop >= 0) volumes[static_cast<std::size_t>(loop)] = volume;
    }
    void StopLoop(int loop) override {
        if (loop >= 0) stopped.push_back(loop);
    }
    std::vector<std::string> started;
    std::vector<float> volumes;
    std::vector<int> stopped;
};

}  // namespace

TEST(BoardSounds, TheRollingLoopRisesWithGroundSpeedIsSilentInTheAirAndStopsWithTheBoard) {
    LoopGame game;
    game.practice = true;
    {
        TestBoard board(&game);
        board.SetLevel(BuildLevel(LevelSpec{}));
        board.Start();
        board.PlaceBalls();
        for (int tick = 0; tick < 2000 && !board.started; ++tick) board.Update();
        ASSERT_TRUE(board.started);
        Ball& ball = *board.balls[0];
        ball.waiting = false;
        // Rolling ever faster along the strip: the loop's level follows the speed up.
        std::vector<float> levels;
        for (int tick = 0; tick < 120; ++tick) {
            ball.Steer(0.0f, 0.0f, 1.0f);
            board.Update();
            board.PresentLoops();
            if (tick % 30 == 29) levels.push_back(game.volumes.empty() ? 0.0f : game.volumes[0]);
        }
        ASSERT_EQ(game.started.size(), 1u);
        EXPECT_EQ(game.started[0], "sounds\\roll");
        ASSERT_EQ(levels.size(), 4u);
        EXPECT_GT(levels[0], 0.0f);
        EXPECT_GT(levels[1], levels[0]) << "louder as it speeds up";
        // Lifted high above the course it falls through the air: the loop fades to nothing.
        ball.position.y += 2000.0f;
        for (int tick = 0; tick < 60; ++tick) {
            board.Update();
            board.PresentLoops();
        }
        EXPECT_LT(game.volumes[0], 0.02f);
        EXPECT_TRUE(game.stopped.empty());
    }
    EXPECT_EQ(game.stopped.size(), 1u) << "the board's end stops its loop";
}

namespace {

class ReflectionBoard : public GraphicsFixture {};

}  // namespace

TEST_F(ReflectionBoard, MirrorImagesNeedAShinyFloorTheSettingAndAStencil) {
    MakeGraphics(800, 600);
    class DrawnGame : public FakeGame {
    public:
        Graphics* GetGraphics() override { return graphics; }
        Graphics* graphics = nullptr;
    };
    struct Case {
        bool shiny, setting, stencil, want;
    };
    const Case cases[] = {
        {true, true, true, true},
        {false, true, true, false},
        {true, false, true, false},
        {true, true, false, false},
    };
    for (const Case& c : cases) {
        DrawnGame game;
        game.graphics = graphics.get();
        graphics->reflections = c.setting;
        graphics->hasStencil = c.stencil;
        TestBoard board(&game);
        board.shinyFloor = c.shiny;
        EXPECT_EQ(board.Reflections(), c.want) << c.shiny << c.setting << c.stencil;
    }
}
