// Shared test fixture for the input layer: injected SDL key and mouse events, virtual joysticks.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "input/input_system.h"
#include "platform/input/key_codes.h"

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER), 0)
            << SDL_GetError();
    }

    void TearDown() override {
        input.reset();
        for (SDL_Joystick* handle : handles) {
            SDL_JoystickClose(handle);
        }
        for (SDL_JoystickID id : virtualIds) {
            Detach(id);
        }
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
    }

    // Joystick tests count on seeing only the devices they attach.
    bool RealJoysticksPresent() const { return SDL_NumJoysticks() > static_cast<int>(virtualIds.size()); }

    void Start(SettingsStore* settings = nullptr) { input = std::make_unique<InputSystem>(settings); }

    static void SendKey(std::uint8_t code, bool down) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = static_cast<SDL_Scancode>(platform::ScancodeFromKeyCode(code));
        ASSERT_NE(event.key.keysym.scancode, SDL_SCANCODE_UNKNOWN) << "no scancode for key code " << int(code);
        ASSERT_GE(SDL_PushEvent(&event), 0) << SDL_GetError();
    }

    static void SendFocusLost() {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        ASSERT_GE(SDL_PushEvent(&event), 0);
    }

    // A virtual device; returns its instance id and keeps a handle for setting its values.
    // A device without vendor and product ids gets a GUID made from its name, which SDL finds no mapping for.
    SDL_JoystickID AttachJoystick(const char* name, SDL_JoystickType type, int axes, int buttons, int hats,
                                  Uint16 vendor = 0, Uint16 product = 0) {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = static_cast<Uint16>(type);
        desc.naxes = static_cast<Uint16>(axes);
        desc.nbuttons = static_cast<Uint16>(buttons);
        desc.nhats = static_cast<Uint16>(hats);
        desc.name = name;
        desc.vendor_id = vendor;
        desc.product_id = product;
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(index, 0) << SDL_GetError();
        SDL_Joystick* handle = SDL_JoystickOpen(index);
        EXPECT_NE(handle, nullptr) << SDL_GetError();
        handles.push_back(handle);
        const SDL_JoystickID id = SDL_JoystickInstanceID(handle);
        virtualIds.push_back(id);
        return id;
    }

    void Detach(SDL_JoystickID id) {
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id) {
                SDL_JoystickDetachVirtual(i);
                return;
            }
        }
    }

    // Pulls a virtual device out in the middle of a test.
    void Unplug(SDL_JoystickID id) {
        for (auto it = handles.begin(); it != handles.end(); ++it) {
            if (SDL_JoystickInstanceID(*it) == id) {
                SDL_JoystickClose(*it);
                handles.erase(it);
                break;
            }
        }
        Detach(id);
        std::erase(virtualIds, id);
    }

    static SDL_Joystick* Handle(SDL_JoystickID id) { return SDL_JoystickFromInstanceID(id); }

    std::unique_ptr<InputSystem> input;
    std::vector<SDL_Joystick*> handles;
    std::vector<SDL_JoystickID> virtualIds;
};
