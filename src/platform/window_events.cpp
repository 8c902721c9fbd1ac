// Event translation; see window_events.h.
#include "platform/window_events.h"

#include <SDL.h>

#include <deque>

#include "platform/virtual_keys.h"

namespace platform {
namespace {

// Turns SDL events into the flat messages the application reads one at a time. PollWindowMessage
// serves this queue first; when it is empty, it takes SDL events until TranslateEvent makes at
// least one message of one, queues the result and hands out the front. An event that gives several
// messages is therefore delivered over several calls, in the order they were appended. The queue
// is shared by all windows and has no lock, and SDL wants its events polled on the thread that
// started video.
std::deque<WindowMessage> gPending;

// Buttons beyond the three known ones give -1, and TranslateEvent then drops both their press and
// their release.
int ButtonIndex(Uint8 sdlButton)
{
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
    }
}

// Characters a key press types that SDL does not report as text.
int ControlCharacter(SDL_Keycode key)
{
    // These codes all lie below 32, the lowest code the text branch of TranslateEvent lets
    // through, so a character cannot arrive by both ways.
    switch (key) {
    case SDLK_BACKSPACE: return 8;
    case SDLK_TAB: return 9;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return 13;
    case SDLK_ESCAPE: return 27;
    default: return 0;
    }
}

// Decodes one UTF-8 sequence at text[i]; advances i. -1 for a bad sequence.
int DecodeUtf8(const char* text, std::size_t& i)
{
    unsigned char lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80) {
        return lead;
    }
    // The lead byte tells how many bytes follow. 0x80 to 0xBF can only continue a sequence, so as
    // a lead it is bad; it has been stepped over already, which lets the caller go on.
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0) {
        return -1;
    }
    // The mask keeps the payload bits of the lead: 0x1F, 0x0F or 0x07 for one, two or three
    // following bytes. For C3 A9, C3 gives 3, and 3 * 64 + 0x29 is 233.
    int code = lead & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        unsigned char next = static_cast<unsigned char>(text[i]);
        // The offending byte is not consumed, so decoding resumes at it. A terminating zero also
        // fails this test, which keeps a cut-off sequence from running past the end of the text.
        if ((next & 0xC0) != 0x80) {
            return -1;
        }
        ++i;
        code = (code << 6) | (next & 0x3F);
    }
    return code;
}

}  // namespace

int VirtualKeyFromKeycode(int keycode)
{
    if (keycode >= 'a' && keycode <= 'z') {
        // SDL names letter keys by their lower-case character, virtual keys by the upper-case one:
        // 'a' (97) becomes 65.
        return keycode - 'a' + 'A';
    }
    if (keycode >= '0' && keycode <= '9') {
        return keycode;
    }
    if (keycode >= SDLK_F1 && keycode <= SDLK_F12) {
        return kVkF1 + (keycode - SDLK_F1);
    }
    if (keycode >= SDLK_KP_1 && keycode <= SDLK_KP_9) {
        // SDL numbers keypad 1 to 9 in a row with 0 after 9, so keypad 0 has its own case below.
        // Keypad 5 gives kVkNumpad0 + 5.
        return kVkNumpad0 + 1 + (keycode - SDLK_KP_1);
    }
    // Left and right Shift, Control and Alt fall together here, as do the two Enter keys, so a
    // receiver cannot tell them apart.
    switch (keycode) {
    case SDLK_BACKSPACE: return kVkBack;
    case SDLK_TAB: return kVkTab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return kVkReturn;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return kVkShift;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return kVkControl;
    case SDLK_LALT:
    case SDLK_RALT: return kVkMenu;
    case SDLK_PAUSE: return kVkPause;
    case SDLK_CAPSLOCK: return kVkCapital;
    case SDLK_ESCAPE: return kVkEscape;
    case SDLK_SPACE: return kVkSpace;
    case SDLK_PAGEUP: return kVkPrior;
    case SDLK_PAGEDOWN: return kVkNext;
    case SDLK_END: return kVkEnd;
    case SDLK_HOME: return kVkHome;
    case SDLK_LEFT: return kVkLeft;
    case SDLK_UP: return kVkUp;
    case SDLK_RIGHT: return kVkRight;
    case SDLK_DOWN: return kVkDown;
    case SDLK_PRINTSCREEN: return kVkSnapshot;
    case SDLK_INSERT: return kVkInsert;
    case SDLK_DELETE: return kVkDelete;
    case SDLK_KP_0: return kVkNumpad0;
    case SDLK_KP_MULTIPLY: return kVkMultiply;
    case SDLK_KP_PLUS: return kVkAdd;
    case SDLK_KP_MINUS: return kVkSubtract;
    case SDLK_KP_PERIOD: return kVkDecimal;
    case SDLK_KP_DIVIDE: return kVkDivide;
    case SDLK_NUMLOCKCLEAR: return kVkNumLock;
    case SDLK_SCROLLLOCK: return kVkScroll;
    case SDLK_SEMICOLON: return kVkOem1;
    case SDLK_EQUALS: return kVkOemPlus;
    case SDLK_COMMA: return kVkOemComma;
    case SDLK_MINUS: return kVkOemMinus;
    case SDLK_PERIOD: return kVkOemPeriod;
    case SDLK_SLASH: return kVkOem2;
    case SDLK_BACKQUOTE: return kVkOem3;
    case SDLK_LEFTBRACKET: return kVkOem4;
    case SDLK_BACKSLASH: return kVkOem5;
    case SDLK_RIGHTBRACKET: return kVkOem6;
    case SDLK_QUOTE: return kVkOem7;
    default: return 0;
    }
}

void TranslateEvent(const SDL_Event& event, std::vector<WindowMessage>& out)
{
    // Fields a branch does not set keep their defaults; a quit event thus goes out with window id
    // 0.
    WindowMessage message;
    switch (event.type) {
    case SDL_QUIT:
        message.type = MessageType::Close;
        out.push_back(message);
        break;
    case SDL_WINDOWEVENT:
        message.windowId = event.window.windowID;
        switch (event.window.event) {
        case SDL_WINDOWEVENT_MOVED:
            message.type = MessageType::Move;
            out.push_back(message);
            break;
        // SDL sends this for size changes by the program as well as by the user. The message
        // carries no size, so the receiver has to ask the window.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            message.type = MessageType::Size;
            out.push_back(message);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            message.type = MessageType::Close;
            out.push_back(message);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            message.type = MessageType::ActivateApp;
            message.active = true;
            out.push_back(message);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            message.type = MessageType::ActivateApp;
            message.active = false;
            out.push_back(message);
            // The same message goes out a second time with only its type changed: deactivation
            // first, then the loss of focus.
            message.type = MessageType::KillFocus;
            out.push_back(message);
            break;
        default:
            break;
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        bool down = event.type == SDL_KEYDOWN;
        SDL_Keycode keycode = event.key.keysym.sym;
        // The modifier state may no longer include Alt when Alt itself is released, so the key is
        // tested as well.
        bool alt = (event.key.keysym.mod & KMOD_ALT) != 0 || keycode == SDLK_LALT || keycode == SDLK_RALT;
        message.windowId = event.key.windowID;
        message.key = VirtualKeyFromKeycode(keycode);
        // A key without a virtual-key code is dropped whole.
        if (message.key == 0) {
            break;
        }
        message.type = down ? (alt ? MessageType::SysKeyDown : MessageType::KeyDown)
                            : (alt ? MessageType::SysKeyUp : MessageType::KeyUp);
        out.push_back(message);
        int character = ControlCharacter(keycode);
        // Only presses type. SDL's repeats of a held key come as further presses and are not
        // filtered, so a held Backspace gives a key message and a character each time.
        if (down && !alt && character != 0) {
            WindowMessage typed;
            typed.type = MessageType::Char;
            typed.windowId = event.key.windowID;
            typed.character = character;
            out.push_back(typed);
        }
        break;
    }
    case SDL_TEXTINPUT: {
        const char* text = event.text.text;
        std::size_t i = 0;
        // The size test guards against text that fills the array; DecodeUtf8 consumes at least one
        // byte a turn, so the loop ends.
        while (i < sizeof event.text.text && text[i] != '\0') {
            int code = DecodeUtf8(text, i);
            // Drops control codes, DEL, bad sequences (-1) and whatever does not fit Latin-1: 233
            // passes, the euro sign (8364) does not.
            if (code >= 32 && code <= 255 && code != 127) {
                WindowMessage typed;
                typed.type = MessageType::Char;
                typed.windowId = event.text.windowID;
                typed.character = code;
                out.push_back(typed);
            }
        }
        break;
    }
    case SDL_MOUSEMOTION:
        message.windowId = event.motion.windowID;
        // Sent before the position is filled in, so its x and y are 0.
        message.type = MessageType::SetCursor;
        out.push_back(message);
        message.type = MessageType::MouseMove;
        message.x = event.motion.x;
        message.y = event.motion.y;
        out.push_back(message);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        int button = ButtonIndex(event.button.button);
        bool down = event.type == SDL_MOUSEBUTTONDOWN;
        // The second press of a double click is not a press.
        if (button < 0 || (down && event.button.clicks >= 2 && event.button.clicks % 2 == 0)) {
            // Presses with click count 1 and 3 go through, 2 and 4 stop here; a release is not
            // held back by its count.
            break;
        }
        message.type = down ? MessageType::ButtonDown : MessageType::ButtonUp;
        message.windowId = event.button.windowID;
        message.x = event.button.x;
        message.y = event.button.y;
        message.button = button;
        out.push_back(message);
        break;
    }
    case SDL_MOUSEWHEEL: {
        int notches = event.wheel.y;
        // With flipped scrolling SDL reports the opposite sign; negating it restores the usual
        // direction.
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
            notches = -notches;
        }
        // A purely sideways scroll has no vertical notches and gives no message.
        if (notches == 0) {
            break;
        }
        message.type = MessageType::MouseWheel;
        message.windowId = event.wheel.windowID;
        // Two notches away from the user give 240, one towards the user -120.
        message.delta = notches * 120;
        out.push_back(message);
        break;
    }
    default:
        break;
    }
}

bool PollWindowMessage(WindowMessage& message)
{
    if (gPending.empty() && SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        std::vector<WindowMessage> translated;
        SDL_Event event;
        // Events without a message are skipped in the same call, so false means SDL's queue ran
        // dry. Later events stay with SDL until this batch is used up.
        while (translated.empty() && SDL_PollEvent(&event) != 0) {
            TranslateEvent(event, translated);
        }
        gPending.insert(gPending.end(), translated.begin(), translated.end());
    }
    if (gPending.empty()) {
        return false;
    }
    // The caller's message is written only when the result is true.
    message = gPending.front();
    gPending.pop_front();
    return true;
}

std::uint32_t WindowUnderPointer()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return 0;
    }
    SDL_Window* window = SDL_GetMouseFocus();
    return window != nullptr ? SDL_GetWindowID(window) : 0;
}

void CaptureMouse(bool on)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
    }
}

void EnableTextInput()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        SDL_StartTextInput();
    }
}

}  // namespace platform
