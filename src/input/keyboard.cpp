// Key state refresh, key names and the bindings' settings.
#include "input/keyboard.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>
#include <string>

#include "app/settings_store.h"
#include "platform/input/keyboard_device.h"

namespace {

// Holds one update's key state and the key codes bound for four players. The constructor loads the
// bindings from the settings store over their defaults, and the destructor writes them back. In
// between, Refresh replaces the key state, and the held-key queries answer from that copy until
// the next Refresh. Set 0 lives in named fields and the other sets in an array; Binding hides that
// split, so loading, saving and querying of the extra sets go through it.
struct KeyName {
    std::uint8_t code;
    const char* name;
};

// The 129 keys that have a name; both the media play/pause key and the Pause key are "PAUSE".
constexpr KeyName kKeyNames[] = {
    {0x01, "ESC"}, {0x02, "1"}, {0x03, "2"}, {0x04, "3"}, {0x05, "4"}, {0x06, "5"}, {0x07, "6"}, {0x08, "7"},
    {0x09, "8"}, {0x0A, "9"}, {0x0B, "0"}, {0x0C, "-"}, {0x0D, "="}, {0x0E, "BACKSPACE"}, {0x0F, "TAB"},
    {0x10, "Q"}, {0x11, "W"}, {0x12, "E"}, {0x13, "R"}, {0x14, "T"}, {0x15, "Y"}, {0x16, "U"}, {0x17, "I"},
    {0x18, "O"}, {0x19, "P"}, {0x1A, "["}, {0x1B, "]"}, {0x1C, "ENTER"}, {0x1D, "LEFT CTRL"}, {0x1E, "A"},
    {0x1F, "S"}, {0x20, "D"}, {0x21, "F"}, {0x22, "G"}, {0x23, "H"}, {0x24, "J"}, {0x25, "K"}, {0x26, "L"},
    {0x27, ";"}, {0x28, "'"}, {0x29, "`"}, {0x2A, "LEFT SHIFT"}, {0x2B, "\\"}, {0x2C, "Z"}, {0x2D, "X"},
    {0x2E, "C"}, {0x2F, "V"}, {0x30, "B"}, {0x31, "N"}, {0x32, "M"}, {0x33, ","}, {0x34, "."}, {0x35, "/"},
    {0x36, "RIGHT SHIFT"}, {0x37, "* (KEYPAD)"}, {0x38, "LEFT ALT"}, {0x39, "SPACE"}, {0x3A, "CAPS LOCK"},
    {0x3B, "F1"}, {0x3C, "F2"}, {0x3D, "F3"}, {0x3E, "F4"}, {0x3F, "F5"}, {0x40, "F6"}, {0x41, "F7"},
    {0x42, "F8"}, {0x43, "F9"}, {0x44, "F10"}, {0x45, "NUMLOCK"}, {0x46, "SCROLL LOCK"}, {0x47, "7 (KEYPAD)"},
    {0x48, "8 (KEYPAD)"}, {0x49, "9 (KEYPAD)"}, {0x4A, "- (KEYPAD)"}, {0x4B, "4 (KEYPAD)"}, {0x4C, "5 (KEYPAD)"},
    {0x4D, "6 (KEYPAD)"}, {0x4E, "+ (KEYPAD)"}, {0x4F, "1 (KEYPAD)"}, {0x50, "2 (KEYPAD)"}, {0x51, "3 (KEYPAD)"},
    {0x52, "0 (KEYPAD)"}, {0x53, ". (KEYPAD)"}, {0x57, "F11"}, {0x58, "F12"}, {0x64, "F13"}, {0x65, "F14"},
    {0x66, "F15"}, {0x8D, "= (KEYPAD)"}, {0x90, "PREVIOUS"}, {0x99, "NEXT TRACK"}, {0x9C, "ENTER (KEYPAD)"},
    {0x9D, "RIGHT CTRL"}, {0xA0, "MUTE"}, {0xA1, "CALCULATOR"}, {0xA2, "PAUSE"}, {0xA4, "MEDIA STOP"},
    {0xAE, "VOLUME DOWN"}, {0xB0, "VOLUME UP"}, {0xB2, "WEB HOME"}, {0xB3, ", (KEYPAD)"}, {0xB5, "/ (KEYPAD)"},
    {0xB8, "RIGHT ALT"}, {0xC5, "PAUSE"}, {0xC7, "HOME"}, {0xC8, "UP ARROW"}, {0xC9, "PAGE UP"},
    {0xCB, "LEFT ARROW"}, {0xCD, "RIGHT ARROW"}, {0xCF, "END"}, {0xD0, "DOWN ARROW"}, {0xD1, "PAGE DOWN"},
    {0xD2, "INSERT"}, {0xD3, "DELETE"}, {0xDB, "LEFT WIN"}, {0xDC, "RIGHT WIN"}, {0xDD, "APPLICATION"},
    {0xDE, "POWER"}, {0xDF, "SLEEP"}, {0xE3, "WAKE"}, {0xE5, "WEB SEARCH"}, {0xE6, "FAVORITES"},
    {0xE7, "WEB REFRESH"}, {0xE8, "WEB STOP"}, {0xE9, "WEB FORWARD"}, {0xEA, "WEB BACK"}, {0xEB, "MY COMPUTER"},
    {0xEC, "MAIL"}, {0xED, "MEDIA SELECT"},
};
// Ties the table to the count stated above it, so adding or dropping a key fails the build until
// both agree.
static_assert(sizeof(kKeyNames) / sizeof(kKeyNames[0]) == 129);

const std::array<const char*, Keyboard::kKeyNameCount>& KeyNames() {
    // Built once, on the first call. The highest named code is 0xED (237), which fits the 255
    // entries.
    static const std::array<const char*, Keyboard::kKeyNameCount> names = [] {
        std::array<const char*, Keyboard::kKeyNameCount> table;
        // The local array starts with indeterminate pointers, so it is filled before names are
        // placed; a code without a name, such as 0x54, keeps this text.
        table.fill("???");
        for (const KeyName& key : kKeyNames) {
            table[key.code] = key.name;
        }
        return table;
    }();
    return names;
}

struct StoredBinding {
    const char* setting;
    std::int32_t Keyboard::*field;
};

// The position in this table is the row number used by Binding and by the extra sets, so the order
// must match the columns of extraSets. Row 4, for example, is action 1 in every set.
constexpr StoredBinding kSetZeroBindings[] = {
    {"KeyUp", &Keyboard::keyUp},           {"KeyDown", &Keyboard::keyDown},
    {"KeyLeft", &Keyboard::keyLeft},       {"KeyRight", &Keyboard::keyRight},
    {"KeyAction1", &Keyboard::keyAction1}, {"KeyAction2", &Keyboard::keyAction2},
};

// The settings name of row `row` of key set 1-3: "Player2KeyUp" ...
std::string ExtraSetName(int set, int row) {
    // The longest result, "Player4KeyAction2", has 17 characters and fits with its terminator.
    char name[32];
    std::snprintf(name, sizeof name, "Player%d%s", set + 1, kSetZeroBindings[row].setting);
    return name;
}

}  // namespace

Keyboard::Keyboard(SettingsStore* settingsStore, std::unique_ptr<platform::KeyboardDevice> keyboardDevice)
    : settings(settingsStore), device(std::move(keyboardDevice)) {
    // The member initialisers have already run, so the default bindings are in place when there is
    // no store.
    if (settings == nullptr) {
        return;
    }
    // A store somebody else holds open stays open.
    const bool wasOpen = settings->IsOpen();
    settings->Open();
    for (const StoredBinding& binding : kSetZeroBindings) {
        if (settings->Exists(binding.setting)) {
            // The field still holds its default here and is passed along as the fallback value.
            this->*binding.field = settings->ReadInt(binding.setting, this->*binding.field);
        }
    }
    for (int set = 1; set < kKeySets; ++set) {
        for (int row = 0; row < kBindings; ++row) {
            // A reference, so the assignment below changes the stored binding itself.
            std::int32_t& key = Binding(set, row);
            key = settings->ReadInt(ExtraSetName(set, row).c_str(), key);
        }
    }
    if (!wasOpen) {
        settings->Close();
    }
}

Keyboard::~Keyboard() {
    if (settings == nullptr) {
        return;
    }
    // Asked again rather than remembered from the constructor, because the store may have been
    // opened or closed since.
    const bool wasOpen = settings->IsOpen();
    settings->Open();
    for (const StoredBinding& binding : kSetZeroBindings) {
        // Written even when the value was absent at load, so defaults are stored too.
        settings->WriteInt(binding.setting, this->*binding.field);
    }
    for (int set = 1; set < kKeySets; ++set) {
        for (int row = 0; row < kBindings; ++row) {
            settings->WriteInt(ExtraSetName(set, row).c_str(), Binding(set, row));
        }
    }
    if (!wasOpen) {
        settings->Close();
    }
}

void Keyboard::Refresh() {
    if (device != nullptr) {
        device->ReadState(keyState);
    } else {
        std::fill(std::begin(keyState), std::end(keyState), std::uint8_t{0});
    }
}

bool Keyboard::IsHeld(std::int32_t code) const {
    // The range test must come before the array access, since a binding read from the settings can
    // be any integer. Only bit 7 counts: 0x80 and 0x81 are held, 0x01 is not.
    return code >= 0 && code < 256 && (keyState[code] & 0x80) != 0;
}

bool Keyboard::AnyHeld() const {
    // Looks at all 256 codes, including those without a name.
    for (std::uint8_t state : keyState) {
        if ((state & 0x80) != 0) {
            return true;
        }
    }
    return false;
}

const char* Keyboard::KeyName(std::int32_t code) const {
    // The name table ends at 254, so code 255 is valid for IsHeld but gets the placeholder here.
    if (code < 0 || code >= kKeyNameCount) {
        return "???";
    }
    return KeyNames()[static_cast<std::size_t>(code)];
}

// Returns the binding itself, so a write through the reference takes effect at the next query and
// is saved by the destructor.
std::int32_t& Keyboard::Binding(int set, int row) {
    // Clamping keeps both indexes valid: set 7, row 9 becomes set 3, row 5, which is
    // extraSets[2][5].
    row = std::clamp(row, 0, kBindings - 1);
    set = std::clamp(set, 0, kKeySets - 1);
    if (set == 0) {
        return this->*kSetZeroBindings[row].field;
    }
    return extraSets[static_cast<std::size_t>(set - 1)][static_cast<std::size_t>(row)];
}

std::int32_t Keyboard::Binding(int set, int row) const {
    // Casting away const is harmless here because the other overload only selects an element, and
    // the value is returned as a copy.
    return const_cast<Keyboard*>(this)->Binding(set, row);
}

bool Keyboard::AnyOfSetHeld(int set) const {
    for (int row = 0; row < kBindings; ++row) {
        // An out-of-range set is clamped by Binding, so -1 reports on set 0.
        if (IsHeld(Binding(set, row))) {
            return true;
        }
    }
    return false;
}
