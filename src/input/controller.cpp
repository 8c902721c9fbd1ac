// Steering and buttons per controller kind.
#include "input/controller.h"

#include "input/input_system.h"
#include "input/joystick.h"
#include "input/keyboard.h"
#include "math/vector3.h"

// Reads a keyboard, mouse or joystick through InputSystem and presents it as one steering vector
// and a set of buttons. Name, GetSteer and IsDown each begin with Kind, which checks the chosen
// device at that moment, so unplugging or plugging in a joystick changes their answers without
// another SetKind. Past that check they use the device without testing it for null. Steering with
// the mouse also changes the input system, because it takes the pending motion.
Controller::Controller(InputSystem* inputSystem) : input(inputSystem) {}

void Controller::SetKind(std::int32_t kind) {
    chosenKind = kind;
    sensitivity = 1.0f;
}

std::int32_t Controller::Kind() const {
    if (input == nullptr) {
        return kNotConnected;
    }
    switch (chosenKind) {
        case kKeyboard:
            return input->GetKeyboard() != nullptr ? kKeyboard : kNotConnected;
        case kMouse:
            return input->HasMouse() ? kMouse : kNotConnected;
        default:
            // Kinds 4 to 7 map to slots 0 to 3, so kind 6 asks for slot 2. A value that names no
            // device, such as 3, falls through to not connected.
            if (chosenKind >= kJoystick1 && chosenKind <= kJoystick4 &&
                input->GetJoystick(chosenKind - kJoystick1) != nullptr) {
                return chosenKind;
            }
            return kNotConnected;
    }
}

std::string Controller::Name() const {
    switch (Kind()) {
        case kKeyboard: return "Keyboard";
        case kMouse: return "Mouse/Trackball";
        case kNotConnected: return "Not Connected";
        default: return input->GetJoystick(chosenKind - kJoystick1)->name;
    }
}

SteerInput Controller::GetSteer() {
    SteerInput steer;
    switch (Kind()) {
        case kKeyboard: {
            const Keyboard& keys = *input->GetKeyboard();
            // Down is tested after up and overwrites it; for the sideways keys the else gives
            // right the same priority over left.
            if (keys.IsHeld(keys.Binding(keySet, 0))) steer.y = -1.0f;
            if (keys.IsHeld(keys.Binding(keySet, 1))) steer.y = 1.0f;
            if (keys.IsHeld(keys.Binding(keySet, 3))) {
                steer.x = 1.0f;
            } else if (keys.IsHeld(keys.Binding(keySet, 2))) {
                steer.x = -1.0f;
            }
            break;
        }
        case kMouse: {
            int dx = 0;
            int dy = 0;
            // Taking the motion also marks the mouse as steering, which InputSystem::Update needs
            // to see to keep the pointer captured.
            input->TakeMouseMotion(dx, dy);
            steer.x = static_cast<float>(dx);
            steer.y = static_cast<float>(dy);
            break;
        }
        case kNotConnected:
            break;
        default: {
            const Joystick& stick = *input->GetJoystick(chosenKind - kJoystick1);
            // Integer division: deflections under a tenth of the range read as centred.
            Vector3 direction(static_cast<float>(stick.x / 100), static_cast<float>(stick.y / 100), 0.0f);
            // Only the direction survives: a stick at (300, 400) becomes (3, 4) and then (0.6,
            // 0.8), however far it is pushed.
            direction.SetLength(1.0f);
            steer.x = direction.x;
            steer.y = direction.y;
            break;
        }
    }
    steer.x *= sensitivity;
    steer.y *= sensitivity;
    return steer;
}

bool Controller::IsDown(std::int32_t button) const {
    switch (Kind()) {
        case kKeyboard: {
            const Keyboard& keys = *input->GetKeyboard();
            const bool ownSet = keySet > 0;
            if (button == -1) return ownSet ? keys.AnyOfSetHeld(keySet) : keys.AnyHeld();
            // Key set 0 has Space fixed for button 0, whereas button 1 goes through the bindings
            // in every set.
            if (button == 0) return keys.IsHeld(ownSet ? keys.Binding(keySet, 4) : Keyboard::kSpace);
            if (button == 1) return keys.IsHeld(keys.Binding(keySet, 4)) || keys.IsHeld(keys.Binding(keySet, 5));
            return keys.IsHeld(button);
        }
        case kMouse: {
            const unsigned held = input->HeldMouseButtons();
            if (button == -1) return held != 0;
            // The range check also keeps the shift valid; button 2 tests mask 4.
            if (button >= 0 && button <= 2) return (held & (1u << button)) != 0;
            return false;
        }
        case kNotConnected:
            return false;
        default: {
            const int slot = chosenKind - kJoystick1;
            const Joystick& stick = *input->GetJoystick(slot);
            // Bindings belong to the slot, not the device, so a replacement joystick in the same
            // slot keeps them.
            const std::int32_t action1 = input->PadAction(slot, 0);
            const std::int32_t action2 = input->PadAction(slot, 1);
            if (button == -1) {
                return stick.IsHeld(0) || stick.IsHeld(1) || stick.IsHeld(2) || stick.IsHeld(3) ||
                       stick.IsHeld(action1) || stick.IsHeld(action2);
            }
            if (button == 0 || button == 1) {
                return stick.IsHeld(button == 0 ? action1 : action2);
            }
            return stick.IsHeld(button);
        }
    }
}
