// Device ownership, refresh order and joystick hot-plugging.
#include "input/input_system.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/settings_store.h"

#include "input/joystick.h"
#include "input/keyboard.h"
#include "platform/input/joystick_device.h"
#include "platform/input/keyboard_device.h"
#include "platform/input/mouse_device.h"
#include "platform/paths.h"

namespace {

// Opens the input devices, refreshes them in a fixed order and keeps each joystick slot's action
// bindings in the settings store. The constructor opens what exists and loads the bindings; the
// destructor writes them back. Update is meant to run regularly: it frees the slots of unplugged
// joysticks, fills free slots and then reads the devices. Mouse capture works across calls, as
// TakeMouseMotion sets mouseSteered and the next Update acts on it and clears it.
std::string PadActionName(int slot, int action) {
    char name[32];
    // Both numbers count from one in the stored name: slot 0, action 1 gives "Pad1Action2".
    // Loading and saving share this name, so changing the format would orphan bindings already
    // stored.
    std::snprintf(name, sizeof name, "Pad%dAction%d", slot + 1, action + 1);
    return name;
}

}  // namespace

InputSystem::InputSystem(SettingsStore* settingsStore) : settings(settingsStore) {
    std::unique_ptr<platform::KeyboardDevice> keyboardDevice = platform::KeyboardDevice::Create();
    if (keyboardDevice != nullptr) {
        keyboard = std::make_unique<Keyboard>(settings, std::move(keyboardDevice));
    }
    mouse = platform::MouseDevice::Create();
    joystickSystem = platform::JoystickSystem::Start();
    if (joystickSystem != nullptr) {
        const std::string& config = platform::GetRoots().config;
        if (!config.empty()) {
            const std::string file = (std::filesystem::path(config) / kMappingFile).string();
            std::error_code error;
            if (std::filesystem::exists(file, error)) {
                // Mappings are added before the first FillFreeSlots, so they are in place when
                // devices are opened. A negative return counts as zero.
                mappingsAdded = std::max(0, joystickSystem->AddMappingsFromFile(file));
            }
        }
        joystickSystem->Update();
        FillFreeSlots();
    }
    if (settings != nullptr) {
        // Remembers whether the store was already open, so that it is closed only if it was opened
        // here.
        const bool wasOpen = settings->IsOpen();
        settings->Open();
        for (int slot = 0; slot < kJoystickSlots; ++slot) {
            for (int action = 0; action < kPadActions; ++action) {
                // The current binding serves as the default, so a name missing from the store
                // leaves it unchanged.
                std::int32_t stored = settings->ReadInt(PadActionName(slot, action).c_str(), PadAction(slot, action));
                SetPadAction(slot, action, stored);
            }
        }
        if (!wasOpen) {
            settings->Close();
        }
    }
}

InputSystem::~InputSystem() {
    if (settings != nullptr) {
        const bool wasOpen = settings->IsOpen();
        settings->Open();
        // Writes the bindings of every slot, including those that hold no joystick, because they
        // live in padActions and not in the device.
        for (int slot = 0; slot < kJoystickSlots; ++slot) {
            for (int action = 0; action < kPadActions; ++action) {
                settings->WriteInt(PadActionName(slot, action).c_str(), PadAction(slot, action));
            }
        }
        if (!wasOpen) {
            settings->Close();
        }
    }
    // Devices close before the subsystem that opened them.
    for (std::unique_ptr<Joystick>& slot : slots) {
        slot.reset();
    }
    joystickSystem.reset();
    keyboard.reset();
}

void InputSystem::Update() {
    if (keyboard != nullptr) {
        keyboard->Refresh();
    }
    if (joystickSystem != nullptr) {
        // The order matters: the system update comes before the Connected tests, slots are freed
        // before they are refilled, and refilling precedes Refresh, so a newly attached joystick
        // is read in the same call.
        joystickSystem->Update();
        for (std::unique_ptr<Joystick>& slot : slots) {
            if (slot != nullptr && slot->DeviceId() >= 0 && !slot->Connected()) {
                slot->Attach(nullptr);  // pulled out: the slot is free again
            }
        }
        FillFreeSlots();
    }
    for (std::unique_ptr<Joystick>& slot : slots) {
        if (slot != nullptr) {
            slot->Refresh();
        }
    }
    if (mouse != nullptr) {
        // Capture lasts only while someone keeps steering with the mouse: without a
        // TakeMouseMotion between two updates, the second one releases the pointer.
        mouse->Capture(mouseSteered && mouse->ApplicationActive());
    }
    mouseSteered = false;
}

// Gives each newly found device the lowest free slot: with slots 0 and 2 taken, the next one goes
// to slot 1. Callers must have checked that joystickSystem is not null.
void InputSystem::FillFreeSlots() {
    const int count = joystickSystem->DeviceCount();
    for (int index = 0; index < count; ++index) {
        // Looked up again for each device, since the previous turn may have filled the slot. A
        // Joystick whose device was detached counts as free and is reused.
        auto freeSlot = std::find_if(slots.begin(), slots.end(), [](const std::unique_ptr<Joystick>& slot) {
            return slot == nullptr || slot->DeviceId() < 0;
        });
        if (freeSlot == slots.end()) {
            return;
        }
        const std::int32_t id = joystickSystem->InstanceIdAt(index);
        if (id < 0) {
            continue;
        }
        // Devices are recognised by instance id rather than by index, so one that already sits in
        // a slot is not opened twice.
        const bool open = std::any_of(slots.begin(), slots.end(), [id](const std::unique_ptr<Joystick>& slot) {
            return slot != nullptr && slot->DeviceId() == id;
        });
        if (open || std::find(failedDevices.begin(), failedDevices.end(), id) != failedDevices.end()) {
            continue;
        }
        std::unique_ptr<platform::JoystickDevice> device = platform::JoystickDevice::Open(index);
        if (device == nullptr) {
            // Remembered so that Update does not try to open the same failing device on every
            // call.
            failedDevices.push_back(id);
            continue;
        }
        if (*freeSlot == nullptr) {
            *freeSlot = std::make_unique<Joystick>();
        }
        (*freeSlot)->Attach(std::move(device));
    }
}

Joystick* InputSystem::JoystickSlot(int slot) const {
    if (slot < 0 || slot >= kJoystickSlots) {
        return nullptr;
    }
    return slots[static_cast<std::size_t>(slot)].get();
}

// Unlike JoystickSlot, this hides a joystick whose device is gone, which is how Controller::Kind
// learns that the slot is not connected.
Joystick* InputSystem::GetJoystick(int slot) const {
    Joystick* joystick = JoystickSlot(slot);
    return joystick != nullptr && joystick->Connected() ? joystick : nullptr;
}

void InputSystem::TakeMouseMotion(int& dx, int& dy) {
    // Cleared first, so the caller gets zero motion when there is no mouse.
    dx = 0;
    dy = 0;
    if (mouse != nullptr) {
        mouse->TakeMotion(dx, dy);
        mouseSteered = true;
    }
}

unsigned InputSystem::HeldMouseButtons() const { return mouse != nullptr ? mouse->HeldButtons() : 0u; }

std::int32_t InputSystem::PadAction(int slot, int action) const {
    if (slot < 0 || slot >= kJoystickSlots || action < 0 || action >= kPadActions) {
        // Controller::IsDown passes this result straight on as a button number, so -1 stands for
        // no binding.
        return -1;
    }
    return padActions[static_cast<std::size_t>(slot)][static_cast<std::size_t>(action)];
}

void InputSystem::SetPadAction(int slot, int action, std::int32_t button) {
    // A stored button outside the device's range keeps the binding it had.
    if (slot < 0 || slot >= kJoystickSlots || action < 0 || action >= kPadActions || button < 0 ||
        button >= Joystick::kButtons) {
        return;
    }
    padActions[static_cast<std::size_t>(slot)][static_cast<std::size_t>(action)] = button;
}
