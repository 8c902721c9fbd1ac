// The mouse/trackball controller: relative motion between readings and the held buttons, from injected events.
#include <gtest/gtest.h>

#include "input/controller.h"
#include "input_fixture.h"

namespace {

class MouseInput : public InputTest {
protected:
    static void Move(int dx, int dy) {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.xrel = dx;
        event.motion.yrel = dy;
        ASSERT_GE(SDL_PushEvent(&event), 0);
    }
    static void Button(Uint8 button, bool down) {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.button = button;
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        ASSERT_GE(SDL_PushEvent(&event), 0);
    }
};

TEST_F(MouseInput, EachReadingIsTheMotionSinceThePrevious) {
    Start();
    Controller mouse(input.get());
    mouse.SetKind(Controller::kMouse);
    EXPECT_EQ(mouse.Name(), "Mouse/Trackball");

    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> moves;
        float x, y;
    };
    const Case cases[] = {
        {"still", {}, 0, 0},
        {"one move", {{5, -3}}, 5, -3},
        {"moves add up", {{5, 0}, {-2, 4}, {10, 10}}, 13, 14},
        {"back and forth cancel", {{7, 7}, {-7, -7}}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [dx, dy] : c.moves) Move(dx, dy);
        input->Update();
        const SteerInput steer = mouse.GetSteer();
        EXPECT_EQ(steer.x, c.x);
        EXPECT_EQ(steer.y, c.y);
        const SteerInput again = mouse.GetSteer();
        EXPECT_EQ(again.x, 0.0f);
        EXPECT_EQ(again.y, 0.0f);
    }

    mouse.sensitivity = 0.25f;
    Move(8, -4);
    const SteerInput scaled = mouse.GetSteer();
    EXPECT_EQ(scaled.x, 2.0f);
    EXPECT_EQ(scaled.y, -1.0f);
}

TEST_F(MouseInput, Buttons) {
    Start();
    Controller mouse(input.get());
    mouse.SetKind(Controller::kMouse);
    struct Case {
        Uint8 sdlButton;
        int button;
    };
    const Case cases[] = {{SDL_BUTTON_LEFT, 0}, {SDL_BUTTON_RIGHT, 1}, {SDL_BUTTON_MIDDLE, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        EXPECT_FALSE(mouse.IsDown(-1));
        Button(c.sdlButton, true);
        EXPECT_TRUE(mouse.IsDown(-1));
        for (int other = 0; other < 3; ++other) {
            EXPECT_EQ(mouse.IsDown(other), other == c.button);
        }
        EXPECT_FALSE(mouse.IsDown(3));
        Button(c.sdlButton, false);
        EXPECT_FALSE(mouse.IsDown(c.button));
    }
    // Extra buttons are not reported.
    Button(SDL_BUTTON_X1, true);
    EXPECT_FALSE(mouse.IsDown(-1));
}

}  // namespace
