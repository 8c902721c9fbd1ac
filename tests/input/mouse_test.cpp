// The mouse/trackball controller: relative motion between readings and the held buttons, from injected events.
#include <gtest/gtest.h>

#include "input/controller.h"
#include "input_fixture.h"
#include "platform/window.h"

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

// Motion over one of the game's windows is counted in pixels of the picture it shows, so steering is as
// quick at every window size: a window twice the picture's size halves it, a letterboxed one scales by the
// picture's share. Fractions carry over to the next reading.
TEST_F(MouseInput, MotionOverTheWindowIsScaledToThePicture) {
    std::unique_ptr<platform::Window> window = platform::Window::CreateHidden("mouse", 800, 600);
    if (window == nullptr) {
        GTEST_SKIP() << "no video driver on this machine";
    }
    window->SetPictureSize(800, 600);
    Start();
    Controller mouse(input.get());
    mouse.SetKind(Controller::kMouse);
    struct Case {
        int width, height;  // the window
        int dx, dy;         // one motion over it
        float x, y;         // the reading
    };
    const Case cases[] = {
        {800, 600, 10, -6, 10, -6},
        {1600, 1200, 10, -6, 5, -3},
        {1280, 720, 12, 6, 10, 5},    // a picture of 960 x 720: 800 / 960 of a window unit
        {400, 300, 3, 2, 6, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        SDL_SetWindowSize(window->Handle(), c.width, c.height);
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = window->Id();
        event.motion.xrel = c.dx;
        event.motion.yrel = c.dy;
        ASSERT_GE(SDL_PushEvent(&event), 0);
        input->Update();
        const SteerInput steer = mouse.GetSteer();
        EXPECT_EQ(steer.x, c.x);
        EXPECT_EQ(steer.y, c.y);
    }
    // Half pixels add up instead of being lost.
    SDL_SetWindowSize(window->Handle(), 1600, 1200);
    for (int i = 0; i < 2; ++i) {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = window->Id();
        event.motion.xrel = 1;
        ASSERT_GE(SDL_PushEvent(&event), 0);
    }
    input->Update();
    EXPECT_EQ(mouse.GetSteer().x, 1.0f);
    input.reset();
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
