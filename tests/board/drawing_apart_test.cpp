// Drawing never changes the race: the same seed and input give the same race tick for tick whether or not the
// board is drawn between its updates (and however often), through a device.
#include <gtest/gtest.h>

#include <sstream>

#include "board_fixture.h"
#include "graphics/graphics.h"
#include "math/random.h"
#include "platform/gpu/gpu_device.h"

namespace {

class DrawnGame : public FakeGame {
public:
    explicit DrawnGame(Graphics* g) : graphics(g) {}
    Graphics* GetGraphics() override { return graphics; }
    Graphics* graphics;
};

// A strip of floor with a camera path and safe spots; player 1 steers off its side again and again, falls,
// is judged lost once off the screen and comes back. Every tick's state as text.
std::vector<std::string> Race(FakeGame& game, Graphics* graphics, int drawsPerUpdate) {
    gRandom.Seed(5);
    gPresentationRandom.Seed(static_cast<std::uint32_t>(drawsPerUpdate) + 1);
    game.practice = true;
    game.steer[0] = SteerReading{1.0f, 0.3f, false};
    LevelSpec spec;
    spec.points = {{"START1-1", {0, 0, 0}, {}, {}}, {"SAFESPOT1", {0, 0, 300}, {}, {}},
                   {"SAFESPOT2", {-100, 0, 900}, {}, {}}};
    spec.paths = {{"CAMERALOCUS", {{0, 0, -200}, {0, 0, 800}, {0, 0, 1800}}}};
    TestBoard board(&game);
    board.SetLevel(BuildLevel(spec));
    board.Start();
    board.PlaceBalls();
    std::vector<std::string> ticks;
    for (int tick = 0; tick < 700; ++tick) {
        board.Update();
        for (int draw = 0; draw < drawsPerUpdate; ++draw) board.Draw(graphics);
        const Ball& ball = *game.slots[0].ball;
        std::ostringstream state;
        state << ball.position.x << " " << ball.position.y << " " << ball.position.z << " | "
              << ball.look.follow.point.x << " " << ball.look.follow.point.y << " " << ball.look.follow.point.z
              << " | " << board.follower.t << " " << board.follower.snapCounter << " | " << board.camera.target.x
              << " " << board.camera.target.y << " " << board.camera.target.z;
        ticks.push_back(state.str());
    }
    int respawns = 0;
    for (std::size_t i = 1; i < ticks.size(); ++i) respawns += ticks[i].rfind("0 26 300 ", 0) == 0 && ticks[i - 1].rfind("0 26 300 ", 0) != 0;
    EXPECT_GT(respawns, 0) << "the ball never came back to a safe spot: " << ticks.back();
    return ticks;
}

}  // namespace

TEST(DrawingApart, ADrawnRaceAndAnUndrawnOneAreTheSameTickForTick) {
    FakeGame headless;
    const std::vector<std::string> undrawn = Race(headless, nullptr, 0);
    Graphics graphics(nullptr, true);
    graphics.SetDeviceFactory([](platform::Window*, int w, int h, std::string*) { return platform::CreateNullDevice(w, h); });
    graphics.Initialize(nullptr, 800, 600, false);
    ASSERT_NE(graphics.Device(), nullptr);
    for (int draws : {1, 3}) {
        DrawnGame game(&graphics);
        const std::vector<std::string> drawn = Race(game, &graphics, draws);
        ASSERT_EQ(drawn.size(), undrawn.size());
        for (std::size_t tick = 0; tick < drawn.size(); ++tick) {
            ASSERT_EQ(drawn[tick], undrawn[tick]) << "tick " << tick << " with " << draws << " draws an update";
        }
    }
}
