// Gadgets: everything on screen that is updated, drawn or clicked.
//
// The App owns one GadgetManager, an ordered list of live gadgets: each fixed
// update it updates them in list order and deletes the killed ones; each draw
// it draws them in list order (later ones on top). Mouse events go to the
// topmost gadget under the pointer (or only to the exclusive gadget while one
// is set), keys to the focus gadget. A gadget may own Hotspots: clickable
// regions the base class hit-tests for hover, cursor and presses. A
// MouseInterceptor, while installed in the App, takes all mouse traffic (a
// slider being dragged uses one).
//
// Ownership: a gadget is created with new and handed to GadgetManager::Add;
// from then on the manager owns it. Kill() asks the manager to delete it at
// the next update; Remove() hands it back to the caller. A gadget's children
// are separate gadgets that join and leave the manager with it; its hotspots
// are members of its subclass. Neither list owns its elements.
//
// Coordinates given to a gadget's mouse operations are logical pixels
// relative to its top-left corner; keys are virtual-key codes.
#pragma once

#include "app/pointer_list.h"

class App;
class GadgetManager;
class Graphics;
class Hotspot;

namespace platform {
class Cursor;
}

// The common root of gadgets and hotspots: a rectangle in logical pixels.
class Rect {
public:
    Rect() = default;
    Rect(float left, float top, float w, float h) : x(left), y(top), width(w), height(h) {}
    virtual ~Rect() = default;

    // left <= px < left + width and top <= py < top + height.
    bool PointIn(float px, float py) const { return px >= x && py >= y && px < x + width && py < y + height; }

    float x = 0, y = 0, width = 0, height = 0;
};

class Gadget : public Rect {
public:
    explicit Gadget(App* app);
    // Frees both lists; deletes neither children nor hotspots.
    ~Gadget() override;                                   // slot 0
    virtual void Update();                                // 1: nothing
    virtual void Draw(Graphics* graphics);                // 2: nothing
    // Hover hotspot and cursor: the last enabled hotspot containing the point
    // is hovered and picks the cursor; then App::SetCursor.
    virtual void MouseMove(int x, int y);                 // 3
    virtual void MouseDrag(int x, int y, int button);     // 4: the hovered hotspot's MouseDrag
    // The hovered hotspot's MouseDown, in hotspot-relative coordinates.
    virtual void MouseDown(int x, int y, int button);     // 5
    virtual void MouseUp(int x, int y, int button);       // 6: the hovered hotspot's MouseUp
    virtual void MouseWheel(int x, int y, int delta);     // 7: nothing
    virtual void KeyPress(int key);                       // 8: nothing
    virtual void KeyRelease(int key);                     // 9: nothing
    virtual void KeyChar(int character);                  // 10: nothing
    virtual void MouseEnter();                            // 11: hoverHotspot = null
    virtual void MouseLeave();                            // 12: hoverHotspot = null
    virtual void AppActivated(bool active);               // 13: nothing
    // Adds every child to the manager, in list order.
    virtual void Added(GadgetManager* manager);           // 14
    // Removes every child from the manager, in list order.
    virtual void Removed(GadgetManager* manager);         // 15
    virtual void Kill();                                  // 16: killed = true
    // The manager's SetFocus with this gadget.
    virtual void SetFocus(bool on);                       // 17

    App* app;
    Rect area2;                          // a second rectangle for subclasses
    bool killed = false;
    GadgetManager* manager = nullptr;    // set while in a manager
    PointerList children;                // of Gadget
    PointerList hotspots;                // of Hotspot, gadget-relative
    Hotspot* hoverHotspot = nullptr;
    const char* name = "Generic Gadget"; // shown in the trace texts; a literal
    bool buttonDown[3] = {};             // left, right, middle went down here
    platform::Cursor* cursor;            // shown over the gadget; the App's arrow
    bool paused = false;                 // true: not updated (still drawn)
};

// A clickable region of a gadget, in gadget-relative coordinates.
class Hotspot : public Rect {
public:
    Hotspot() = default;
    Hotspot(float left, float top, float w, float h) : Rect(left, top, w, h) {}
    ~Hotspot() override;                                  // slot 0
    virtual bool Contains(float px, float py);            // 1: the rectangle test
    virtual void MouseDown(int x, int y, int button);     // 2: nothing
    virtual void MouseUp();                               // 3: nothing
    virtual void MouseDrag();                             // 4: nothing

    bool showHand = true;    // the hand cursor over it
    bool showText = false;   // the I-beam cursor over it (wins over showHand)
    bool enabled = true;     // only enabled hotspots are hit-tested
    int userValue = 0;       // for the owner; the framework never reads it
};

class CircleHotspot : public Hotspot {
public:
    CircleHotspot() = default;
    CircleHotspot(float cx, float cy, float r);
    // Strictly closer to the centre than the radius.
    bool Contains(float px, float py) override;

    float centreX = 0, centreY = 0, radius = 0;
};

// Takes every mouse event, in window pixels, while installed in the App.
class MouseInterceptor {
public:
    virtual ~MouseInterceptor();                          // slot 0
    virtual void MouseMove(int x, int y);                 // 1
    virtual void MouseDrag(int x, int y);                 // 2
    virtual void MouseDown(int x, int y, int button);     // 3
    virtual void MouseUp();                               // 4
};

// A horizontal slider; its rectangle is the track, value runs 0..1. Only the
// knob is hit. Dragging goes through an interceptor, so the knob follows the
// pointer anywhere on screen and stops at either end. The hotspot's x is
// taken as a logical screen position: use sliders in gadgets placed at the
// logical origin.
class SliderHotspot : public Hotspot {
public:
    SliderHotspot(App* app, float left, float top, float trackWidth, float trackHeight, float knobWidth);
    ~SliderHotspot() override;
    // Inside the track and within the knob's left and right edges (inclusive).
    bool Contains(float px, float py) override;
    // Remembers where on the knob it was grabbed and installs the interceptor.
    void MouseDown(int x, int y, int button) override;

    // Distance of the knob centre from the track's left edge.
    float KnobCentre() const { return knobWidth / 2 + (width - knobWidth) * value; }

    App* app;
    float value = 0;
    float knobWidth;
    float grabOffset = 0;
    bool changed = false;   // a drag changed the value; the owner clears it

    class Interceptor : public MouseInterceptor {
    public:
        explicit Interceptor(SliderHotspot* owner) : slider(owner) {}
        // value from the window x, clamped to 0..1; changed = true.
        void MouseDrag(int x, int y) override;
        // Removes itself from the App.
        void MouseUp() override;
        SliderHotspot* slider;
    };
    Interceptor interceptor{this};
};

class GadgetManager {
public:
    explicit GadgetManager(App* app);
    // Deletes every gadget still in the list, in list order.
    ~GadgetManager();
    GadgetManager(const GadgetManager&) = delete;
    GadgetManager& operator=(const GadgetManager&) = delete;

    // Appends the gadget (once), then RefreshMouse and its Added.
    void Add(Gadget* gadget);
    // Takes the gadget out (not deleted: the caller owns it again), fixing
    // hover, focus and history; then RefreshMouse and its Removed.
    void Remove(Gadget* gadget);
    // Updates every live, unpaused gadget, then deletes the killed ones.
    void UpdateAll();
    // Draws every gadget that is not killed, paused ones included.
    void DrawAll(Graphics* graphics);
    // The exclusive gadget if the point is in it; else the topmost gadget
    // containing the point; else null.
    Gadget* GadgetAt(float x, float y);
    // Moves hover to the gadget at the point (MouseLeave, then MouseEnter).
    Gadget* UpdateHover(float x, float y);
    // The pointer left the window: MouseLeave to the hover gadget.
    void PointerLeft();
    // on: remember the old focus, focus the gadget. off: only if it is the
    // focus, return focus to the one before it.
    void SetFocus(Gadget* gadget, bool on);
    void KeyPress(int key);
    void KeyRelease(int key);
    void KeyChar(int character);
    void AppActivated(bool active);
    bool Contains(const Gadget* gadget) const { return gadgets.Contains(gadget); }

    PointerList gadgets;            // draw order, last = topmost
    Gadget* hover = nullptr;
    Gadget* exclusive = nullptr;    // set and cleared by modal gadgets
    Gadget* focus = nullptr;
    GadgetStack focusHistory;
    App* app;

private:
    void Unlink(Gadget* gadget);
};
