// Test doubles for the frame: a recording gadget, recording graphics and a
// scripted loop source that tests drive tick by tick.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/app.h"

// Appends "<name>:<event>" lines to a shared log.
class RecordingGadget : public Gadget {
public:
    // The log is borrowed and may be null, which turns recording off. Otherwise it must outlive
    // the gadget, because the destructor still writes to it.
    RecordingGadget(App* app, const char* label, float x, float y, float w, float h, std::vector<std::string>* log)
        : Gadget(app), log_(log)
    {
        name = label;
        this->x = x;
        this->y = y;
        width = w;
        height = h;
    }
    // Puts the deletion itself in the log, so a test can see when its owner let the gadget go.
    ~RecordingGadget() override { Note("deleted"); }
    void Update() override
    {
        Note("Update");
        // The hook runs after the note, so whatever it logs follows this gadget's own "Update"
        // entry.
        if (onUpdate) {
            onUpdate(*this);
        }
    }
    void Draw(Graphics*) override { Note("Draw"); }
    void MouseMove(int px, int py) override
    {
        Note("MouseMove " + std::to_string(px) + "," + std::to_string(py));
        // The mouse overrides note the event first and then pass it to the base class, so the
        // normal gadget behaviour still takes place. The wheel and key overrides only take a note.
        Gadget::MouseMove(px, py);
    }
    void MouseDrag(int px, int py, int button) override
    {
        Note("MouseDrag " + std::to_string(px) + "," + std::to_string(py) + " " + std::to_string(button));
        Gadget::MouseDrag(px, py, button);
    }
    void MouseDown(int px, int py, int button) override
    {
        Note("MouseDown " + std::to_string(px) + "," + std::to_string(py) + " " + std::to_string(button));
        Gadget::MouseDown(px, py, button);
        // Runs after the base class has handled the press, so the hook sees the gadget in its
        // pressed state.
        if (onMouseDown) {
            onMouseDown(*this);
        }
    }
    void MouseUp(int px, int py, int button) override
    {
        Note("MouseUp " + std::to_string(px) + "," + std::to_string(py) + " " + std::to_string(button));
        Gadget::MouseUp(px, py, button);
    }
    void MouseWheel(int px, int py, int delta) override
    {
        Note("MouseWheel " + std::to_string(px) + "," + std::to_string(py) + " " + std::to_string(delta));
    }
    void KeyPress(int key) override { Note("KeyPress " + std::to_string(key)); }
    void KeyChar(int character) override { Note("KeyChar " + std::to_string(character)); }
    void MouseEnter() override
    {
        Note("MouseEnter");
        Gadget::MouseEnter();
    }
    void MouseLeave() override
    {
        Note("MouseLeave");
        Gadget::MouseLeave();
    }
    void AppActivated(bool on) override { Note(on ? "AppActivated 1" : "AppActivated 0"); }

    std::function<void(RecordingGadget&)> onUpdate;
    std::function<void(RecordingGadget&)> onMouseDown;

private:
    void Note(const std::string& event)
    {
        if (log_ != nullptr) {
            log_->push_back(std::string(name) + ":" + event);
        }
    }
    std::vector<std::string>* log_;
};

// Counts what the App asks of the graphics device.
class RecordingGraphics : public AppGraphics {
public:
    // Only stores what was asked for, even when fail is set; the App learns the outcome from
    // InitializeFailed.
    void Initialize(platform::Window*, int width, int height, bool fullscreen) override
    {
        initialized = true;
        lastWidth = width;
        lastHeight = height;
        lastFullscreen = fullscreen;
    }
    bool InitializeFailed() const override { return fail; }
    // The size passed here is not kept: lastWidth and lastHeight still hold the values from
    // Initialize, while lastFullscreen follows each reset.
    void Reset(platform::Window*, int, int, bool fullscreen) override
    {
        ++resets;
        lastFullscreen = fullscreen;
    }
    void Restore() override { ++restores; }
    void SetWorldIdentity() override { ++identities; }
    void BeginScene() override { ++scenes; }
    void ClearToFogColour() override { ++clears; }
    void EndScene() override { ++endScenes; }
    void PresentFrame() override
    {
        // Counted before the hook, so a hook that reads presents finds the current frame included.
        ++presents;
        if (onPresent) {
            onPresent();
        }
    }
    // A null text is stored as "(null)", which keeps it distinct from an empty text and from no
    // call at all, both of which leave optionText empty.
    void SetOptionText(const char* text) override { optionText = text != nullptr ? text : "(null)"; }
    // Null is enough with these doubles, since RecordingGadget::Draw ignores its argument.
    Graphics* DrawTarget() override { return nullptr; }

    bool fail = false;
    bool initialized = false;
    int lastWidth = 0, lastHeight = 0;
    bool lastFullscreen = false;
    int resets = 0, restores = 0, identities = 0, scenes = 0, clears = 0, endScenes = 0, presents = 0;
    std::string optionText;
    std::function<void()> onPresent;
};

// Time stands still except when a test moves it; onYield runs at the start
// of every pass of the loop.
class ScriptedSource : public LoopSource {
public:
    std::uint32_t Now() override { return now; }
    void Yield() override
    {
        // Raised before the hook, so a hook that tests passes == 1 acts in the very first pass.
        ++passes;
        if (onYield) {
            onYield();
        }
    }
    // Hands out one message per call, oldest first. With an empty queue it returns false and
    // leaves the caller's message untouched. Hooks may append to messages between calls.
    bool PollMessage(platform::WindowMessage& message) override
    {
        if (messages.empty()) {
            return false;
        }
        message = messages.front();
        messages.erase(messages.begin());
        return true;
    }
    std::uint32_t WindowUnderPointer() override { return under; }

    std::uint32_t now = 0;
    std::uint32_t under = 0;   // window id under the pointer
    int passes = 0;
    std::function<void()> onYield;
    std::vector<platform::WindowMessage> messages;
};
