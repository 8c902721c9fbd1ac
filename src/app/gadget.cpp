// Gadgets, hotspots, the slider and the gadget manager; see gadget.h.
#include "app/gadget.h"

#include <cmath>

#include "app/app.h"

// Carries updates, drawing and input to the gadgets on screen. The manager updates its list in
// order, then deletes what was killed; it draws in the same order but looks for the gadget under
// the pointer from the far end. A gadget hands presses, drags and releases to the hotspot its last
// MouseMove found, so a move has to come before a press for a hotspot to react. A dragged slider
// leaves this path: it installs its own interceptor in the App and works from window positions.
Gadget::Gadget(App* owner) : app(owner), cursor(owner != nullptr ? owner->arrowCursor.get() : nullptr) {}

Gadget::~Gadget() = default;

void Gadget::Update() {}

void Gadget::Draw(Graphics*) {}

void Gadget::MouseMove(int x, int y)
{
    platform::Cursor* shown = cursor;
    hoverHotspot = nullptr;
    for (PointerListWalk walk(hotspots); Hotspot* hotspot = walk.Next<Hotspot>();) {
        if (!hotspot->enabled || !hotspot->Contains(static_cast<float>(x), static_cast<float>(y))) {
            continue;
        }
        // The loop does not stop at the first hit, so where hotspots overlap the last one in the
        // list is hovered. If that one has neither flag set, the cursor chosen by an earlier hit
        // stays.
        if (hotspot->showHand) {
            shown = app->handCursor.get();
        }
        if (hotspot->showText) {
            shown = app->textCursor.get();
        }
        hoverHotspot = hotspot;
    }
    app->SetCursor(shown);
}

void Gadget::MouseDrag(int, int, int)
{
    if (hoverHotspot != nullptr) {
        hoverHotspot->MouseDrag();
    }
}

void Gadget::MouseDown(int x, int y, int button)
{
    // x, y are gadget-relative already; the hotspot's own position is the
    // only offset left to take away.
    if (hoverHotspot != nullptr) {
        hoverHotspot->MouseDown(static_cast<int>(static_cast<float>(x) - hoverHotspot->x),
                                static_cast<int>(static_cast<float>(y) - hoverHotspot->y), button);
    }
}

void Gadget::MouseUp(int, int, int)
{
    if (hoverHotspot != nullptr) {
        hoverHotspot->MouseUp();
    }
}

void Gadget::MouseWheel(int, int, int) {}
void Gadget::KeyPress(int) {}
void Gadget::KeyRelease(int) {}
void Gadget::KeyChar(int) {}

void Gadget::MouseEnter()
{
    hoverHotspot = nullptr;
}

void Gadget::MouseLeave()
{
    hoverHotspot = nullptr;
}

void Gadget::AppActivated(bool) {}

// The manager has already appended this gadget when it calls here, so newly added children land
// behind it in the list: they are drawn over it and hit before it.
void Gadget::Added(GadgetManager* owner)
{
    for (PointerListWalk walk(children); Gadget* child = walk.Next<Gadget>();) {
        owner->Add(child);
    }
}

void Gadget::Removed(GadgetManager* owner)
{
    for (PointerListWalk walk(children); Gadget* child = walk.Next<Gadget>();) {
        owner->Remove(child);
    }
}

// Only sets a mark. The object lives on until the second pass of UpdateAll, so a gadget may kill
// itself from inside its own Update.
void Gadget::Kill()
{
    killed = true;
}

void Gadget::SetFocus(bool on)
{
    // A gadget in no manager goes to the App's one instead, so it can still take or give up focus
    // before Add or after Unlink has cleared the pointer.
    if (manager != nullptr) {
        manager->SetFocus(this, on);
    } else if (app != nullptr && app->gadgets != nullptr) {
        app->gadgets->SetFocus(this, on);
    }
}

Hotspot::~Hotspot() = default;

bool Hotspot::Contains(float px, float py)
{
    return PointIn(px, py);
}

void Hotspot::MouseDown(int, int, int) {}
void Hotspot::MouseUp() {}
void Hotspot::MouseDrag() {}

// The base rectangle stays at zero, so a circle's MouseDown gets gadget-relative coordinates, not
// ones measured from the circle.
CircleHotspot::CircleHotspot(float cx, float cy, float r) : centreX(cx), centreY(cy), radius(r) {}

bool CircleHotspot::Contains(float px, float py)
{
    float dx = px - centreX;
    float dy = py - centreY;
    return std::sqrt(dx * dx + dy * dy) < radius;
}

MouseInterceptor::~MouseInterceptor() = default;
void MouseInterceptor::MouseMove(int, int) {}
void MouseInterceptor::MouseDrag(int, int) {}
void MouseInterceptor::MouseDown(int, int, int) {}
void MouseInterceptor::MouseUp() {}

SliderHotspot::SliderHotspot(App* owner, float left, float top, float trackWidth, float trackHeight, float knob)
    : Hotspot(left, top, trackWidth, trackHeight), app(owner), knobWidth(knob)
{
}

SliderHotspot::~SliderHotspot()
{
    // A slider destroyed mid-drag must not leave the App pointing at it.
    if (app != nullptr && app->mouseInterceptor == &interceptor) {
        app->mouseInterceptor = nullptr;
    }
}

bool SliderHotspot::Contains(float px, float py)
{
    if (!PointIn(px, py)) {
        return false;
    }
    // With a track 200 wide, a knob of 20 and value 0.5, the left edge is 180 * 0.5 = 90, so the
    // knob is hit from 90 to 110.
    float knobLeft = (width - knobWidth) * value;
    float along = px - x;
    return along >= knobLeft && along <= knobLeft + knobWidth;
}

void SliderHotspot::MouseDown(int px, int, int)
{
    float travel = width - knobWidth;
    // The distance from the knob's centre is kept as a share of the travel, so the drag can
    // subtract it and the knob does not jump to centre on the pointer. With track 200, knob 20 and
    // value 0.5, a press at 109 gives (109 - 100) / 180 = 0.05. A knob as wide as its track has no
    // travel to divide by.
    grabOffset = travel > 0 ? (static_cast<float>(px) - KnobCentre()) / travel : 0;
    app->mouseInterceptor = &interceptor;
}

void SliderHotspot::Interceptor::MouseDrag(int windowX, int)
{
    SliderHotspot& s = *slider;
    float scale = s.app->mouseScaleX;
    float travel = s.width - s.knobWidth;
    if (travel <= 0 || scale <= 0) {
        return;
    }
    // The track's start, half a knob in, is scaled to window pixels before it is subtracted. With
    // x 0, scale 2 and the grab above, window x 218 gives 218 - 20 = 198, then 198 / 360 - 0.05 =
    // 0.5: the value has not moved.
    float offset = std::trunc(static_cast<float>(windowX) - (s.knobWidth / 2 + s.x) * scale);
    float value = offset / (scale * travel) - s.grabOffset;
    s.value = value < 0 ? 0 : value > 1 ? 1 : value;
    s.changed = true;
}

void SliderHotspot::Interceptor::MouseUp()
{
    // Clears the slot only if it still holds this interceptor, so one installed since then is left
    // in place.
    if (slider->app->mouseInterceptor == this) {
        slider->app->mouseInterceptor = nullptr;
    }
}

GadgetManager::GadgetManager(App* owner) : app(owner) {}

GadgetManager::~GadgetManager()
{
    // Removed is not called here; children are reached because they sit in the same list. Deleted
    // gadgets stay listed until Clear below, so a gadget's destructor must not look into this
    // list.
    for (PointerListWalk walk(gadgets); Gadget* gadget = walk.Next<Gadget>();) {
        gadget->manager = nullptr;
        delete gadget;
    }
    gadgets.Clear();
    focusHistory.Clear();
}

void GadgetManager::Add(Gadget* gadget)
{
    if (gadget == nullptr || gadgets.Contains(gadget)) {
        return;
    }
    // The gadget is in the list and knows its manager before RefreshMouse and Added run, so both
    // find it as a full member.
    gadgets.Add(gadget);
    gadget->manager = this;
    app->RefreshMouse();
    gadget->Added(this);
}

void GadgetManager::Unlink(Gadget* gadget)
{
    // The history is purged before the Pop, or focus could go straight back to the gadget being
    // taken out. The gadget must still be alive here, since its Removed is called last.
    focusHistory.RemoveAll(gadget);
    if (focus == gadget) {
        focus = static_cast<Gadget*>(focusHistory.Pop());
    }
    gadgets.Remove(gadget);
    gadget->manager = nullptr;
    app->RefreshMouse();
    gadget->Removed(this);
}

void GadgetManager::Remove(Gadget* gadget)
{
    if (gadget == nullptr) {
        return;
    }
    if (hover == gadget) {
        hover = nullptr;
    }
    Unlink(gadget);
}

void GadgetManager::UpdateAll()
{
    for (PointerListWalk walk(gadgets); Gadget* gadget = walk.Next<Gadget>();) {
        if (!gadget->killed && !gadget->paused) {
            app->objectText = gadget->name;
            gadget->Update();
        }
    }
    // Deleting waits for a second pass so that no gadget is freed while the first is still calling
    // Update. Paused gadgets are checked too, so a killed one goes even if it was never updated.
    for (PointerListWalk walk(gadgets); Gadget* gadget = walk.Next<Gadget>();) {
        if (!gadget->killed) {
            continue;
        }
        app->objectText = gadget->name;
        app->operationText = "Remove Object";
        if (hover == gadget) {
            app->MouseMove(-9999, -9999);
            gadget->MouseLeave();
            hover = nullptr;
        }
        if (exclusive == gadget) {
            exclusive = nullptr;
        }
        if (app->mouseDownGadget == gadget) {
            app->CancelMouse();
        }
        Unlink(gadget);
        // The trace texts must never point into a deleted gadget.
        app->objectText = "";
        delete gadget;
        app->operationText = "Update";
    }
}

void GadgetManager::DrawAll(Graphics* graphics)
{
    for (PointerListWalk walk(gadgets); Gadget* gadget = walk.Next<Gadget>();) {
        if (!gadget->killed) {
            app->objectText = gadget->name;
            gadget->Draw(graphics);
        }
    }
}

Gadget* GadgetManager::GadgetAt(float x, float y)
{
    // While a gadget is exclusive, a point outside it finds nothing, even if another gadget lies
    // there.
    if (exclusive != nullptr) {
        return exclusive->PointIn(x, y) ? exclusive : nullptr;
    }
    for (int i = gadgets.Count() - 1; i >= 0; --i) {
        Gadget* gadget = gadgets.Get<Gadget>(i);
        if (gadget->PointIn(x, y)) {
            return gadget;
        }
    }
    return nullptr;
}

Gadget* GadgetManager::UpdateHover(float x, float y)
{
    Gadget* under = GadgetAt(x, y);
    // Staying on the same gadget calls neither handler. During both calls hover still names the
    // old gadget; it changes only afterwards.
    if (under != hover) {
        if (hover != nullptr) {
            hover->MouseLeave();
        }
        if (under != nullptr) {
            under->MouseEnter();
        }
    }
    hover = under;
    return under;
}

void GadgetManager::PointerLeft()
{
    if (hover != nullptr) {
        hover->MouseLeave();
    }
    hover = nullptr;
}

void GadgetManager::SetFocus(Gadget* gadget, bool on)
{
    if (on) {
        if (focus != nullptr) {
            focusHistory.Push(focus);
        }
        focus = gadget;
    } else if (focus == gadget) {
        // If A had focus when B took it, turning B off gives it back to A. With an empty history
        // focus becomes null and keys go nowhere.
        focus = static_cast<Gadget*>(focusHistory.Pop());
    }
}

void GadgetManager::KeyPress(int key)
{
    if (focus != nullptr) {
        focus->KeyPress(key);
    }
}

void GadgetManager::KeyRelease(int key)
{
    if (focus != nullptr) {
        focus->KeyRelease(key);
    }
}

void GadgetManager::KeyChar(int character)
{
    if (focus != nullptr) {
        focus->KeyChar(character);
    }
}

void GadgetManager::AppActivated(bool isActive)
{
    for (PointerListWalk walk(gadgets); Gadget* gadget = walk.Next<Gadget>();) {
        gadget->AppActivated(isActive);
    }
}
