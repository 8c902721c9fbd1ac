/*
 * Sends input to an App that has not been initialized and checks which gadget, hotspot or
 * interceptor hears it. The recording gadgets write "label:event" lines into one shared log, which
 * the tests compare whole or filter by label. The events pass through the manager's exclusive,
 * hover and focus state, so the order of adding, removing and killing gadgets decides who gets
 * them. Kill does not delete at once: the gadget goes in an update pass, and several tests look at
 * both sides of that moment.
 */
#include "app/gadget.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "app/app_fixture.h"

namespace {

using Log = std::vector<std::string>;

// Gives each test a fresh App and log. Gadgets from Make are raw pointers: those still in the
// manager at the end are deleted along with the App, while a test that takes one out with Remove
// must delete it itself.
class GadgetTest : public ::testing::Test {
protected:
    RecordingGadget* Make(const char* label, float x, float y, float w, float h)
    {
        return new RecordingGadget(&app, label, x, y, w, h, &log);
    }
    // Log lines of one gadget only.
    Log Of(const std::string& label) const
    {
        Log out;
        for (const std::string& line : log) {
            // rfind from position 0 is a prefix test, and the colon keeps the label "a" from
            // matching "above:".
            if (line.rfind(label + ":", 0) == 0) {
                out.push_back(line.substr(label.size() + 1));
            }
        }
        return out;
    }

    Log log;   // outlives the App, whose gadgets write to it when deleted
    App app;
};

TEST_F(GadgetTest, PressesGoToTheTopmostGadgetOrOnlyTheExclusiveOne)
{
    RecordingGadget* below = Make("below", 0, 0, 200, 200);
    RecordingGadget* above = Make("above", 50, 50, 100, 100);
    RecordingGadget* modal = Make("modal", 300, 300, 50, 50);
    app.gadgets->Add(below);
    app.gadgets->Add(above);
    app.gadgets->Add(modal);
    // A gadget added later lies on top: 60,70 is inside both below and above, and above gets the
    // press. An exclusive gadget shuts out the others even where they cover it, so the same point
    // goes to below when that is exclusive and to nobody when modal is.
    struct Case {
        Gadget* exclusive;
        int x, y;
        const char* expected;   // gadget that gets the press, "" for none
    } cases[] = {
        {nullptr, 60, 70, "above"}, {nullptr, 10, 10, "below"},   {nullptr, 250, 250, ""},
        {modal, 60, 70, ""},        {modal, 310, 320, "modal"},   {below, 60, 70, "below"},
    };
    for (const Case& c : cases) {
        app.gadgets->exclusive = c.exclusive;
        log.clear();
        app.MouseDown(c.x, c.y, 0);
        app.MouseUp(c.x, c.y, 0);
        // Stays empty when no gadget logged a press, which matches the "" of the table.
        std::string got;
        for (const std::string& line : log) {
            if (line.find(":MouseDown") != std::string::npos) {
                got = line.substr(0, line.find(':'));
            }
        }
        EXPECT_EQ(got, c.expected) << c.x << "," << c.y;
        // Each press is paired with its release, so the capture count must return to 0 even when
        // no gadget was hit.
        EXPECT_EQ(app.captureCount, 0);
    }
    // The last case left below exclusive, which would take the next press away from above.
    app.gadgets->exclusive = nullptr;
    log.clear();
    app.MouseDown(60, 70, 1);
    // above starts at 50,50, so 60,70 becomes 10,20.
    EXPECT_EQ(Of("above"), (Log{"MouseDown 10,20 1"}));   // gadget-relative
    EXPECT_STREQ(app.operationText, "MouseDown");
    EXPECT_STREQ(app.objectText, "above");
    EXPECT_TRUE(above->buttonDown[1]);
}

TEST_F(GadgetTest, ReleaseReachesThePressedGadgetUnlessItWasRemoved)
{
    RecordingGadget* left = Make("left", 0, 0, 100, 100);
    RecordingGadget* right = Make("right", 100, 0, 100, 100);
    app.gadgets->Add(left);
    app.gadgets->Add(right);
    log.clear();
    app.MouseDown(10, 10, 0);
    app.MouseUp(150, 20, 0);   // released over the other gadget
    // left starts at 0,0, so its relative coordinates equal the window's. The release at x 150 is
    // outside its width of 100 and is still delivered to it.
    EXPECT_EQ(Of("left"), (Log{"MouseDown 10,10 0", "MouseUp 150,20 0"}));
    EXPECT_TRUE(Of("right").empty());
    EXPECT_FALSE(left->buttonDown[0]);

    log.clear();
    app.MouseDown(10, 10, 0);
    // Taken out while pressed, the gadget must get no release, although the pointer is still over
    // its old place.
    app.gadgets->Remove(left);
    app.MouseUp(10, 10, 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "left:MouseUp 10,10 0"), 0);
    EXPECT_EQ(app.mouseDownGadget, nullptr);
    delete left;
}

TEST_F(GadgetTest, GadgetKilledInItsOwnMouseDown)
{
    RecordingGadget* victim = Make("victim", 0, 0, 100, 100);
    // The handler runs while the press is being delivered, so the gadget has to outlive the call;
    // it is deleted only in the next Update.
    victim->onMouseDown = [](RecordingGadget& g) { g.Kill(); };
    app.gadgets->Add(victim);

    // Released before the next update: the release still arrives.
    app.MouseDown(5, 5, 0);
    app.MouseUp(6, 6, 0);
    EXPECT_EQ(Of("victim").back(), "MouseUp 6,6 0");
    app.Update();
    EXPECT_EQ(Of("victim").back(), "deleted");

    // Released after the update: the gadget is gone and nobody gets it.
    RecordingGadget* second = Make("second", 0, 0, 100, 100);
    second->onMouseDown = [](RecordingGadget& g) { g.Kill(); };
    app.gadgets->Add(second);
    app.MouseDown(5, 5, 0);
    app.Update();
    // The Update that deletes the gadget also clears this pointer; otherwise the release below
    // would go to a deleted object.
    EXPECT_EQ(app.mouseDownGadget, nullptr);
    log.clear();
    app.MouseUp(6, 6, 0);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(app.gadgets->gadgets.Count(), 0);
}

TEST_F(GadgetTest, DeletingTheHoverGadgetMovesThePointerOffEverything)
{
    RecordingGadget* below = Make("below", 0, 0, 100, 100);
    RecordingGadget* top = Make("top", 0, 0, 100, 100);
    app.gadgets->Add(below);
    app.gadgets->Add(top);
    app.MouseMove(20, 20);
    ASSERT_EQ(app.gadgets->hover, top);
    log.clear();
    top->Kill();
    app.Update();
    EXPECT_EQ(app.gadgets->hover, nullptr);
    // below is now directly under the pointer at 20,20, but it is not entered until the pointer
    // moves again.
    EXPECT_EQ(std::count(log.begin(), log.end(), "below:MouseEnter"), 0);
    EXPECT_STREQ(app.operationText, "Update");
    app.MouseMove(21, 21);
    // The leading Update comes from the pass that deleted top; the hover events belong to the move
    // to 21,21.
    EXPECT_EQ(Of("below"), (Log{"Update", "MouseEnter", "MouseMove 21,21"}));
}

TEST_F(GadgetTest, UpdatePassOrderKillsPausesAndAdditions)
{
    // Away from the pointer, so adding them sends no hover events.
    RecordingGadget* a = Make("a", 500, 0, 1, 1);
    RecordingGadget* b = Make("b", 500, 0, 1, 1);
    RecordingGadget* c = Make("c", 500, 0, 1, 1);
    RecordingGadget* late = Make("late", 500, 0, 1, 1);
    a->onUpdate = [&](RecordingGadget&) {
        b->Kill();                 // not reached yet: still updated this pass
        app.gadgets->Add(late);    // appended: reached in this pass
    };
    c->paused = true;
    app.gadgets->Add(a);
    app.gadgets->Add(b);
    app.gadgets->Add(c);
    app.gadgets->UpdateAll();
    // Once killed, b gets no Update, and its deletion waits until the pass has also reached late.
    // c is paused and is passed over.
    EXPECT_EQ(log, (Log{"a:Update", "late:Update", "b:deleted"}));
    log.clear();
    // The handler uses b, which has just been deleted, so it must not run again.
    a->onUpdate = nullptr;
    app.gadgets->DrawAll(nullptr);
    // Pausing holds back updates only: c is still drawn, in the order of adding.
    EXPECT_EQ(log, (Log{"a:Draw", "c:Draw", "late:Draw"}));
}

TEST_F(GadgetTest, FocusHistory)
{
    RecordingGadget* a = Make("a", 500, 0, 1, 1);
    RecordingGadget* b = Make("b", 500, 0, 1, 1);
    RecordingGadget* c = Make("c", 500, 0, 1, 1);
    GadgetManager& m = *app.gadgets;
    m.Add(a);
    m.Add(b);
    m.Add(c);
    a->SetFocus(true);
    b->SetFocus(true);
    // a had the focus before b, so taking out the focused b hands it back to a.
    m.Remove(b);
    EXPECT_EQ(m.focus, a);
    m.Add(b);
    b->SetFocus(true);
    c->SetFocus(true);
    b->SetFocus(false);   // not the focus: nothing changes
    EXPECT_EQ(m.focus, c);
    m.Remove(b);          // in the history only: dropped from it
    c->SetFocus(false);
    // With b gone from the history, the focus that c gives up falls back to a.
    EXPECT_EQ(m.focus, a);
    a->SetFocus(false);
    EXPECT_EQ(m.focus, nullptr);
    c->SetFocus(true);
    app.KeyPress(65);
    app.KeyChar(97);
    EXPECT_EQ(Of("c"), (Log{"KeyPress 65", "KeyChar 97"}));
    delete b;
}

TEST_F(GadgetTest, ChildrenJoinAndLeaveWithTheirParent)
{
    RecordingGadget* parent = Make("parent", 0, 0, 10, 10);
    RecordingGadget* child = Make("child", 0, 0, 10, 10);
    RecordingGadget* other = Make("other", 0, 0, 10, 10);
    // The child is never added to the manager by itself; it comes in with its parent, directly
    // behind it at index 2.
    parent->children.Add(child);
    app.gadgets->Add(other);
    app.gadgets->Add(parent);
    app.gadgets->Add(parent);   // already in: nothing
    GadgetManager& m = *app.gadgets;
    EXPECT_EQ(m.gadgets.Count(), 3);
    EXPECT_EQ(m.gadgets.At(1), parent);
    EXPECT_EQ(m.gadgets.At(2), child);
    m.Remove(parent);
    EXPECT_FALSE(m.Contains(child));
    EXPECT_EQ(child->manager, nullptr);
    // The parent does not delete its children, so both are deleted here.
    delete parent;
    delete child;
}

TEST_F(GadgetTest, LaterHotspotWinsHoverAndCursor)
{
    RecordingGadget* g = Make("g", 100, 100, 200, 200);
    Hotspot hand(10, 10, 50, 50);
    Hotspot text(30, 30, 50, 50);
    text.showText = true;
    CircleHotspot circle(150, 150, 20);
    circle.showHand = false;
    g->hotspots.Add(&hand);
    g->hotspots.Add(&text);
    g->hotspots.Add(&circle);
    app.gadgets->Add(g);
    // Hotspots are placed relative to the gadget at 100,100. Window 140,140 is 40,40 inside it,
    // which lies in both hand (10 to 60) and text (30 to 80), and text wins as the later one. The
    // circle's centre is at window 250,250 with radius 20: 269 is 19 away and hits, 270 is exactly
    // 20 away and misses.
    struct Case {
        int x, y;   // window = logical
        Hotspot* hovered;
        platform::Cursor* cursor;
    } cases[] = {
        {115, 115, &hand, app.handCursor.get()},    {140, 140, &text, app.textCursor.get()},
        {170, 170, &text, app.textCursor.get()},    {250, 250, &circle, app.arrowCursor.get()},
        {269, 250, &circle, app.arrowCursor.get()}, {270, 250, nullptr, app.arrowCursor.get()},
        {90, 90, nullptr, app.arrowCursor.get()},
    };
    for (const Case& c : cases) {
        app.MouseMove(c.x, c.y);
        EXPECT_EQ(g->hoverHotspot, c.hovered) << c.x << "," << c.y;
        EXPECT_EQ(app.cursor, c.cursor) << c.x << "," << c.y;
    }
    // A disabled hotspot lets the one beneath it through: 140,140 is also inside hand.
    text.enabled = false;
    app.MouseMove(140, 140);
    EXPECT_EQ(g->hoverHotspot, &hand);
    app.SetBusy(true);
    app.MouseMove(141, 141);
    // While busy, the wait cursor takes the place of the one the hotspot asks for.
    EXPECT_EQ(app.cursor, app.waitCursor.get());
    app.SetBusy(false);
    // One call more than needed must not take the count below 0.
    app.SetBusy(false);
    EXPECT_EQ(app.busyCount, 0);
    // The hotspots are locals of this test, so the gadget that points to them has to go first.
    app.gadgets->Remove(g);
    delete g;
}

TEST_F(GadgetTest, SliderDragClampsAtBothEndsAndReleaseEndsIt)
{
    app.screenWidth = 1280;
    app.screenHeight = 960;
    app.SetLogicalSize(640, 480);   // scale 2
    RecordingGadget* panel = Make("panel", 0, 0, 640, 480);
    SliderHotspot slider(&app, 100, 200, 220, 20, 20);   // travel 200 logical pixels
    slider.value = 0.5f;
    panel->hotspots.Add(&slider);
    app.gadgets->Add(panel);

    // Knob spans 200..220 logical (window 400..440); grab it at its centre.
    app.MouseMove(420, 410);
    ASSERT_EQ(panel->hoverHotspot, &slider);
    app.MouseDown(420, 410, 0);
    ASSERT_EQ(app.mouseInterceptor, &slider.interceptor);
    EXPECT_FLOAT_EQ(slider.grabOffset, 0.0f);

    // The value is the pointer's logical x less the 110 where the knob's centre starts, over the
    // travel of 200, clamped to 0..1. Window 500 is logical 250, and (250 - 110) / 200 = 0.7;
    // window 260 is logical 130, which gives 0.1.
    struct Case {
        int windowX;
        float value;
    } cases[] = {{420, 0.5f}, {500, 0.7f}, {-300, 0.0f}, {220, 0.0f}, {620, 1.0f}, {5000, 1.0f}, {260, 0.1f}};
    for (const Case& c : cases) {
        // Reset for each message, because a move must set it even when the value stays the same,
        // as in the first case.
        slider.changed = false;
        // Window y 900 is far below the slider: during a drag only x counts, wherever the pointer
        // is.
        app.WindowProcedure({platform::MessageType::MouseMove, 0, 0, 0, c.windowX, 900});
        EXPECT_FLOAT_EQ(slider.value, c.value) << c.windowX;
        EXPECT_TRUE(slider.changed);
    }
    EXPECT_STREQ(app.objectText, "Mouse Interceptor");
    app.MouseUp(9000, 9000, 0);
    EXPECT_EQ(app.mouseInterceptor, nullptr);
    // After the release, a move across the slider must leave the value alone.
    float kept = slider.value;
    app.MouseMove(600, 410);
    EXPECT_FLOAT_EQ(slider.value, kept);
    app.gadgets->Remove(panel);
    delete panel;
}

TEST_F(GadgetTest, SliderGrabbedOffCentreKeepsItsOffset)
{
    RecordingGadget* panel = Make("panel", 0, 0, 640, 480);
    SliderHotspot slider(&app, 0, 0, 110, 10, 10);   // travel 100
    slider.value = 0.25f;                            // knob 25..35
    panel->hotspots.Add(&slider);
    app.gadgets->Add(panel);
    app.MouseMove(35, 5);   // right edge of the knob: inclusive
    ASSERT_EQ(panel->hoverHotspot, &slider);
    app.MouseMove(36, 5);
    // 36 is still within the slider's width of 110, but only the knob counts as a hit.
    EXPECT_EQ(panel->hoverHotspot, nullptr);
    app.MouseMove(34, 5);
    app.MouseDown(34, 5, 0);
    // The knob's centre is at 30, so grabbing at 34 is 4 of 100 pixels off, or 0.04. At 84 the
    // pointer alone would give 0.79; less the offset it is 0.75, and the knob does not jump.
    EXPECT_FLOAT_EQ(slider.grabOffset, 0.04f);
    app.MouseDrag(84, 5);   // moved 50: value 0.75
    EXPECT_NEAR(slider.value, 0.75f, 1e-6);
    app.CancelMouse();      // losing the activation ends the drag too
    EXPECT_EQ(app.mouseInterceptor, nullptr);
    app.gadgets->Remove(panel);
    delete panel;
}

}  // namespace
