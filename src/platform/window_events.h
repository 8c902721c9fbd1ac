// SDL events turned into the App's window messages.
//
// One SDL event can give several messages, in the order the App expects
// them: a key press gives its key message and then, for Backspace, Tab,
// Enter and Escape, the character it types; typed text gives one character
// message per character; a pointer motion gives the set-cursor message and
// then the move. Keys pressed with Alt held (and Alt itself) come as system
// key messages. The second press of a double click gives no message (its
// release does). Keys are Windows virtual-key codes (virtual_keys.h), so key
// names and stored bindings keep their meaning.
#pragma once

#include <cstdint>
#include <vector>

union SDL_Event;

namespace platform {

enum class MessageType {
    Move,         // the window moved
    Size,         // the window's size changed
    Close,        // the user asked to close the window (or the process to end)
    ActivateApp,  // active: the application gained (true) or lost the activation
    KillFocus,    // the window lost the keyboard focus
    SetCursor,    // the pointer is over the window: show the current cursor
    KeyDown,      // key
    KeyUp,        // key
    Char,         // character (Latin-1, or a control character)
    SysKeyDown,   // key, with Alt held
    SysKeyUp,     // key, with Alt held or Alt itself
    MouseMove,    // x, y in window pixels
    ButtonDown,   // x, y, button 0 left, 1 right, 2 middle
    ButtonUp,     // x, y, button
    MouseWheel,   // delta: 120 per notch, positive away from the user
};

struct WindowMessage {
    MessageType type = MessageType::Move;
    std::uint32_t windowId = 0;   // SDL window id, 0 when not tied to a window
    int key = 0;
    int character = 0;
    int x = 0, y = 0;              // signed: a captured pointer may leave the window
    int button = 0;
    int delta = 0;
    bool active = false;
};

// Appends the messages one SDL event stands for (none for most events).
void TranslateEvent(const SDL_Event& event, std::vector<WindowMessage>& out);

// Virtual-key code of an SDL key code; 0 when the key has none.
int VirtualKeyFromKeycode(int keycode);

// The next waiting message, from SDL's queue; false when none is waiting or
// there is no video.
bool PollWindowMessage(WindowMessage& message);

// SDL id of the window under the pointer, 0 when it is over none of ours.
std::uint32_t WindowUnderPointer();

// Keeps pointer events coming to our window while a button is held.
void CaptureMouse(bool on);

// Typed characters are delivered only while text input is on.
void EnableTextInput();

}  // namespace platform
