// Key codes of the keyboard device: the classic PC scan-code numbering (0x01 Esc ... 0xED media select, extended
// keys with bit 7 set), so that bindings, key names and stored settings keep their meaning on every platform.
//
// The mapping from SDL scancodes is a fixed table; keys without a code map to 0 and are never reported held.
#pragma once

#include <cstdint>

namespace platform {

inline constexpr int kKeyCodeCount = 256;

// The key code of an SDL scancode (SDL_Scancode value), 0 when the key has none.
std::uint8_t KeyCodeFromScancode(int scancode);

// The SDL scancode that produces a key code, 0 (unknown) when none does.
int ScancodeFromKeyCode(std::uint8_t code);

}  // namespace platform
