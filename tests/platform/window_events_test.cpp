/*
 * Checks the translation of SDL events into the platform's window messages, and of SDL keycodes
 * into virtual keys. The events are built in memory by small helpers, so no window is opened.
 * TranslateEvent fills a list from one event, and Describe flattens that list to a string, so a
 * single comparison covers the number of messages, their order and their main fields. An event may
 * yield no message, one or two, and text input one per accepted character.
 */
#include "platform/window_events.h"

#include <SDL.h>

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "platform/virtual_keys.h"

namespace {

using platform::MessageType;

// A compact picture of a message list: "type(fields)" joined by blanks.
std::string Describe(const std::vector<platform::WindowMessage>& messages)
{
    // Indexed by the numeric value of MessageType, so the names must stay in the enumerators'
    // order. A new enumerator needs its name at the same position, or later types are mislabelled
    // or read past the end.
    static const char* const kNames[] = {"Move",  "Size",       "Close",    "ActivateApp", "KillFocus",
                                         "SetCursor", "KeyDown", "KeyUp",   "Char",        "SysKeyDown",
                                         "SysKeyUp",  "MouseMove", "ButtonDown", "ButtonUp", "MouseWheel"};
    std::string out;
    for (const platform::WindowMessage& m : messages) {
        if (!out.empty()) {
            out += ' ';
        }
        out += kNames[static_cast<int>(m.type)];
        // Types without a case, such as Move and Size, print their bare name, so their fields go
        // unchecked by these tests.
        switch (m.type) {
        case MessageType::KeyDown:
        case MessageType::KeyUp:
        case MessageType::SysKeyDown:
        case MessageType::SysKeyUp: out += "(" + std::to_string(m.key) + ")"; break;
        case MessageType::Char: out += "(" + std::to_string(m.character) + ")"; break;
        case MessageType::ActivateApp: out += m.active ? "(1)" : "(0)"; break;
        case MessageType::MouseMove: out += "(" + std::to_string(m.x) + "," + std::to_string(m.y) + ")"; break;
        case MessageType::ButtonDown:
        case MessageType::ButtonUp:
            out += "(" + std::to_string(m.x) + "," + std::to_string(m.y) + "," + std::to_string(m.button) + ")";
            break;
        case MessageType::MouseWheel: out += "(" + std::to_string(m.delta) + ")"; break;
        default: break;
        }
    }
    return out;
}

// Only the keycode and modifier state are filled in; scancode and repeat count stay 0. mod is the
// state reported with the event, which is how the table expresses a held Alt.
SDL_Event KeyEvent(Uint32 type, SDL_Keycode key, Uint16 mod = 0)
{
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = key;
    event.key.keysym.mod = mod;
    return event;
}

// clicks is SDL's running count for quick presses: 1 for a single click, 2 for the second press of
// a double click, 3 for the third.
SDL_Event ButtonEvent(Uint32 type, Uint8 button, Uint8 clicks, int x, int y)
{
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.clicks = clicks;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event WindowEvent(Uint8 what)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    return event;
}

SDL_Event TextEvent(const char* utf8)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // Copies at most one byte less than the buffer holds; the zeroed event supplies the
    // terminator.
    std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
    return event;
}

TEST(WindowEventsTest, EventsBecomeMessagesInOrder)
{
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = -12;   // captured pointer left of the window
    motion.motion.y = 40;
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -2;
    // One wheel step is 120 units, so -2 becomes -240. The flipped event scrolls +1 but is marked
    // as reversed, so the sign is turned back and -120 is expected.
    SDL_Event flipped = wheel;
    flipped.wheel.y = 1;
    flipped.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // An empty expected string means the event is swallowed. Alt+Enter gives a system key without
    // a Char, and releasing Alt is a system key even with no modifier set. In the text case é
    // (U+00E9) arrives as 233, while the euro sign (U+20AC) is dropped without stopping the "!"
    // after it. A double click loses its second press but keeps the release. Buttons are
    // renumbered to left 0, right 1, middle 2.
    struct Case {
        const char* label;
        SDL_Event event;
        const char* expected;
    } cases[] = {
        {"letter", KeyEvent(SDL_KEYDOWN, SDLK_a), "KeyDown(65)"},
        {"release", KeyEvent(SDL_KEYUP, SDLK_LEFT), "KeyUp(37)"},
        {"enter types a character", KeyEvent(SDL_KEYDOWN, SDLK_RETURN), "KeyDown(13) Char(13)"},
        {"backspace", KeyEvent(SDL_KEYDOWN, SDLK_BACKSPACE), "KeyDown(8) Char(8)"},
        {"escape", KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE), "KeyDown(27) Char(27)"},
        {"alt+enter", KeyEvent(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT), "SysKeyDown(13)"},
        {"enter up with alt", KeyEvent(SDL_KEYUP, SDLK_RETURN, KMOD_RALT), "SysKeyUp(13)"},
        {"alt released", KeyEvent(SDL_KEYUP, SDLK_LALT), "SysKeyUp(18)"},
        {"function key", KeyEvent(SDL_KEYDOWN, SDLK_F5), "KeyDown(116)"},
        {"keypad", KeyEvent(SDL_KEYDOWN, SDLK_KP_7), "KeyDown(103)"},
        {"unmapped key", KeyEvent(SDL_KEYDOWN, SDLK_APPLICATION), ""},
        {"text", TextEvent("a\xc3\xa9\xe2\x82\xac!"), "Char(97) Char(233) Char(33)"},
        {"bad utf-8", TextEvent("\xff" "b"), "Char(98)"},
        {"motion", motion, "SetCursor MouseMove(-12,40)"},
        {"press", ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 5, 6), "ButtonDown(5,6,1)"},
        {"double click second press", ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 2, 5, 6), ""},
        {"double click release", ButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 2, 5, 6), "ButtonUp(5,6,0)"},
        {"triple click third press", ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 3, 1, 2),
         "ButtonDown(1,2,2)"},
        {"extra button", ButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 1, 1, 2), ""},
        {"wheel", wheel, "MouseWheel(-240)"},
        {"flipped wheel", flipped, "MouseWheel(-120)"},
        {"focus lost", WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), "ActivateApp(0) KillFocus"},
        {"focus gained", WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), "ActivateApp(1)"},
        {"close", WindowEvent(SDL_WINDOWEVENT_CLOSE), "Close"},
        {"moved", WindowEvent(SDL_WINDOWEVENT_MOVED), "Move"},
        {"resized", WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED), "Size"},
        {"quit", quit, "Close"},
    };
    for (const Case& c : cases) {
        // A fresh list per case, so messages of an earlier event cannot show up in the
        // description.
        std::vector<platform::WindowMessage> messages;
        platform::TranslateEvent(c.event, messages);
        EXPECT_EQ(Describe(messages), c.expected) << c.label;
    }
}

TEST(WindowEventsTest, VirtualKeysOfThePrintableKeys)
{
    // Letters map to their capital's code: SDLK_z is 122, the result 'Z' is 90. Left Shift and
    // right Ctrl give the codes shared by both sides, and 0 stands for a key without a mapping.
    struct Case {
        SDL_Keycode key;
        int vk;
    } cases[] = {{SDLK_z, 'Z'},           {SDLK_0, '0'},           {SDLK_SPACE, platform::kVkSpace},
                 {SDLK_F12, 0x7B},        {SDLK_KP_0, 0x60},       {SDLK_MINUS, platform::kVkOemMinus},
                 {SDLK_LSHIFT, 0x10},     {SDLK_RCTRL, 0x11},      {SDLK_DOWN, platform::kVkDown},
                 {SDLK_DELETE, 0x2E},     {SDLK_SLASH, 0xBF},      {SDLK_UNKNOWN, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(platform::VirtualKeyFromKeycode(c.key), c.vk) << c.key;
    }
}

TEST(WindowEventsTest, NoVideoNoMessages)
{
    // The other tests here only translate hand-made events and queue nothing, so polling must
    // report no message, and 0 is the answer for no window under the pointer.
    platform::WindowMessage message;
    EXPECT_FALSE(platform::PollWindowMessage(message));
    EXPECT_EQ(platform::WindowUnderPointer(), 0u);
}

}  // namespace
