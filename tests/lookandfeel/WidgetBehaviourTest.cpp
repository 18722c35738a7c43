/*
 * Drives four widgets by handing made-up mouse events straight to their handlers, so no real
 * pointer is involved. Callbacks bump counters or store values in locals, and the checks compare
 * those with what a press, drag and release in that order should produce. The label tests first
 * swap the platform services for a fake and count the file drags it records. OverviewRig plays the
 * owner of the overview bar: it writes a requested range back into the bar, so later moves and the
 * final centre work from the updated window.
 */
#include "lookandfeel/DragDrawableButton.h"
#include "lookandfeel/DragTargetLabel.h"
#include "lookandfeel/MediaButton.h"
#include "lookandfeel/OverviewBar.h"
#include "support/FakePlatformServices.h"
#include "support/MouseEvents.h"

#include <gtest/gtest.h>

using namespace tamril::test;

namespace
{
// Buttons keep their mouse handlers protected; a component's are public.
juce::Component& asComponent (juce::Component& c)
{
    // The call still reaches the button's own override, because the handlers are virtual; access
    // is checked against the static type.
    return c;
}

const juce::ModifierKeys rightButton (juce::ModifierKeys::rightButtonModifier);

// A press and release at (10, 10) with the given buttons.
void click (juce::Component& c, juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier))
{
    c.mouseDown (press (c, 10.0f, 10.0f, mods));
    // Same point and same modifiers as the press, so nothing has moved and a right-click still
    // looks like one on release.
    c.mouseUp (mouseEvent (c, {10.0f, 10.0f}, mods, {10.0f, 10.0f}));
}

TEST (MediaButton, PopupClickGoesToOnRightClickOnlyWhenItIsSet)
{
    MediaButton metronome (MediaButton::Type::Metronome);
    metronome.setSize (30, 30);
    // A JUCE button goes down only while it is visible and enabled; hidden, it would ignore the
    // left click further on.
    metronome.setVisible (true);
    // Gives a second witness: a right-click that leaked through to the normal path would also flip
    // the toggle state.
    metronome.setClickingTogglesState (true);
    int rightClicks = 0, clicks = 0;
    metronome.onRightClick = [&]
    { ++rightClicks; };
    metronome.onClick = [&]
    { ++clicks; };

    click (metronome, rightButton);
    EXPECT_EQ (rightClicks, 1);
    EXPECT_EQ (clicks, 0);
    EXPECT_FALSE (metronome.getToggleState());

    click (metronome); // a left click is an ordinary one
    EXPECT_EQ (rightClicks, 1);
    EXPECT_EQ (clicks, 1);
    EXPECT_TRUE (metronome.getToggleState());

    // Without the callback a right-click presses the button like a left click.
    MediaButton stop (MediaButton::Type::Stop);
    stop.setSize (30, 30);
    stop.setVisible (true);
    int stops = 0;
    stop.onClick = [&]
    { ++stops; };
    click (stop, rightButton);
    EXPECT_EQ (stops, 1);
}

TEST (MediaButton, TakesNoKeyboardFocusAndBuildsTheRepeatArrowsOnlyForRepeat)
{
    MediaButton repeat (MediaButton::Type::Repeat), play (MediaButton::Type::Play);
    EXPECT_FALSE (repeat.getWantsKeyboardFocus());
    EXPECT_EQ (repeat.getName(), "Media");
    EXPECT_FALSE (repeat.repeatPath.isEmpty());
    EXPECT_TRUE (play.repeatPath.isEmpty());

    // The editor's code still speaks of activeState: it is the same flag.
    play.activeState = true;
    EXPECT_TRUE (play.isActive);
}

TEST (DragDrawableButton, FiresOncePerPressAndAgainOnTheNextPress)
{
    DragDrawableButton button ("Export", juce::DrawableButton::ImageOnButtonBackground);
    button.setSize (30, 30);
    button.setVisible (true);
    int drags = 0;
    juce::Point<float> where;
    button.onDragStart = [&] (const juce::MouseEvent& e)
    {
        ++drags;
        where = e.position;
    };

    asComponent (button).mouseDown (press (button, 5.0f, 5.0f));
    button.mouseDrag (dragTo (button, {5.0f, 5.0f}, {5.0f, 5.0f})); // not moved yet
    EXPECT_EQ (drags, 0);
    // x runs 8, 12, ... 36, eight moves in one press. The first is already far enough from (5, 5)
    // to start the drag and the other seven must add nothing.
    for (float x = 8.0f; x < 40.0f; x += 4.0f)
        button.mouseDrag (dragTo (button, {5.0f, 5.0f}, {x, 6.0f}));
    EXPECT_EQ (drags, 1);
    EXPECT_FLOAT_EQ (where.x, 8.0f);
    button.mouseUp (dragTo (button, {5.0f, 5.0f}, {40.0f, 6.0f}));
    EXPECT_FALSE (button.dragStarted);

    asComponent (button).mouseDown (press (button, 5.0f, 5.0f));
    // Moves 7 px on a new press. If the first press still blocked it, the count would stay at 1.
    button.mouseDrag (dragTo (button, {5.0f, 5.0f}, {12.0f, 5.0f}));
    EXPECT_EQ (drags, 2);

    // Owners that ignore the event are accepted as they are.
    DragDrawableButton plain;
    int plainDrags = 0;
    plain.onDragStart = [&]
    { ++plainDrags; };
    asComponent (plain).mouseDown (press (plain, 1.0f, 1.0f));
    plain.mouseDrag (dragTo (plain, {1.0f, 1.0f}, {9.0f, 1.0f}));
    EXPECT_EQ (plainDrags, 1);
}

// A JUCE drag container is found by walking up the parents, so the label needs a parent that is
// one.
struct DropHost : juce::Component, juce::DragAndDropContainer
{
};

TEST (DragTargetLabel, DragsTheSuppliedFilesOncePerPress)
{
    ScopedFakePlatformServices platform;
    DropHost host;
    DragTargetLabel label;
    host.setSize (200, 100);
    host.addAndMakeVisible (label);
    label.setBounds (0, 0, 100, 30);

    int singleAsked = 0;
    // Counting the requests shows whether the supplier was consulted at all, which the number of
    // drags alone could not tell.
    label.getFileToDrag = [&]
    {
        ++singleAsked;
        return juce::String ("/tmp/kick.mid");
    };

    auto drag = [&]
    {
        label.mouseDown (press (label, 5.0f, 5.0f));
        label.mouseDrag (dragTo (label, {5.0f, 5.0f}, {20.0f, 5.0f}));
        label.mouseDrag (dragTo (label, {5.0f, 5.0f}, {40.0f, 5.0f}));
        label.mouseUp (dragTo (label, {5.0f, 5.0f}, {40.0f, 5.0f}));
    };
    drag();
    ASSERT_EQ (platform->count (FakePlatformServices::Kind::drag), 1);
    EXPECT_EQ (platform->lastOf (FakePlatformServices::Kind::drag)->files, juce::StringArray ("/tmp/kick.mid"));
    EXPECT_EQ (singleAsked, 1);

    // The list supplier wins; an empty list starts nothing, even with a path.
    label.getFilesToDrag = []
    { return juce::StringArray(); };
    drag();
    EXPECT_EQ (platform->count (FakePlatformServices::Kind::drag), 1);
    // Still 1: the empty list ends the matter before the single-path supplier is asked.
    EXPECT_EQ (singleAsked, 1);

    label.getFilesToDrag = []
    { return juce::StringArray ("/tmp/a.mid", "/tmp/b.mid"); };
    drag();
    ASSERT_EQ (platform->count (FakePlatformServices::Kind::drag), 2);
    EXPECT_EQ (platform->lastOf (FakePlatformServices::Kind::drag)->files.size(), 2);

    // An empty single path starts nothing either.
    label.getFilesToDrag = nullptr;
    label.getFileToDrag = []
    { return juce::String(); };
    drag();
    EXPECT_EQ (platform->count (FakePlatformServices::Kind::drag), 2);
}

TEST (DragTargetLabel, NoDragOutsideADragAndDropContainerAndNoEditorOnClick)
{
    ScopedFakePlatformServices platform;
    juce::Component plainParent;
    DragTargetLabel label;
    plainParent.addAndMakeVisible (label);
    label.setBounds (0, 0, 100, 30);
    // On a plain JUCE label this would open an editor at a single click.
    label.setEditable (true);
    label.getFileToDrag = []
    { return juce::String ("/tmp/kick.mid"); };

    label.mouseDown (press (label, 5.0f, 5.0f));
    label.mouseDrag (dragTo (label, {5.0f, 5.0f}, {30.0f, 5.0f}));
    label.mouseUp (dragTo (label, {5.0f, 5.0f}, {30.0f, 5.0f}));
    EXPECT_EQ (platform->count (FakePlatformServices::Kind::drag), 0);

    click (label);
    EXPECT_FALSE (label.isBeingEdited());
}

//==============================================================================
struct OverviewRig
{
    OverviewRig (double total, double start, double end, bool labelColumn = false)
    {
        bar.setSize (500, 20);
        bar.showLabelColumn = labelColumn;
        bar.showRange (total, start, end);
        // Installed after showRange, so requests holds just what presses and drags ask for. The
        // lambdas capture this, so a rig must stay where it was built.
        bar.onViewRangeChanged = [this] (double s, double e)
        {
            requests.push_back ({s, e});
            bar.viewStart = s; // as the owner does
            bar.viewEnd = e;
        };
        bar.onDragStart = [this]
        { ++dragStarts; };
        bar.onDragEnd = [this] (double centre)
        { dragEnds.push_back (centre); };
    }

    void pressAt (float x, float y = 10.0f) { bar.mouseDown (press (bar, x, y)); }
    void dragTo (float fromX, float x) { bar.mouseDrag (tamril::test::dragTo (bar, {fromX, 10.0f}, {x, 10.0f})); }
    void release (float x) { bar.mouseUp (press (bar, x, 10.0f)); }

    OverviewBar bar;
    std::vector<std::pair<double, double>> requests;
    int dragStarts = 0;
    std::vector<double> dragEnds;
};

TEST (OverviewBar, AWindowCoveringNearlyEverythingCannotBeMoved)
{
    for (const double end : {99.9, 100.0})
    {
        OverviewRig rig (100.0, 0.0, end);
        rig.pressAt (400.0f);
        rig.dragTo (400.0f, 300.0f);
        rig.release (300.0f);
        EXPECT_TRUE (rig.requests.empty());
        EXPECT_EQ (rig.dragStarts, 0);
        EXPECT_TRUE (rig.dragEnds.empty());
    }
    // The limit lies between 99.8 and 99.9 of 100 s: at 99.8 a press starts a drag, at 99.9 it
    // does nothing.
    OverviewRig movable (100.0, 0.0, 99.8);
    movable.pressAt (499.0f);
    EXPECT_EQ (movable.dragStarts, 1);
}

TEST (OverviewBar, ClickingTheTrackCentresTheWindowWithinTheTimeline)
{
    struct Case
    {
        float x;
        double expectedStart;
    };
    // A 10 s window on 100 s, 5 px per second.
    for (const auto& c : {Case{250.0f, 45.0}, Case{495.0f, 90.0}, Case{3.0f, 0.0}})
    {
        // 250 px is 50 s, less half the window gives 45. 495 px is 99 s, and 94 is pulled back to
        // 90 so the end stays at 100. 3 px is 0.6 s, and -4.4 is raised to 0.
        OverviewRig rig (100.0, 20.0, 30.0);
        rig.pressAt (c.x);
        ASSERT_EQ (rig.requests.size(), 1u);
        EXPECT_NEAR (rig.requests[0].first, c.expectedStart, 1e-9);
        EXPECT_NEAR (rig.requests[0].second, c.expectedStart + 10.0, 1e-9);
        EXPECT_EQ (rig.dragStarts, 1);
        EXPECT_TRUE (rig.bar.dragging);
    }
}

TEST (OverviewBar, DraggingTheWindowKeepsItsLengthAndReportsItsCentre)
{
    OverviewRig rig (100.0, 20.0, 30.0);
    rig.pressAt (110.0f); // on the window (x 100..150)
    EXPECT_TRUE (rig.requests.empty());
    EXPECT_EQ (rig.dragStarts, 1);

    rig.dragTo (110.0f, 160.0f); // +50 px = +10 s
    ASSERT_EQ (rig.requests.size(), 1u);
    EXPECT_NEAR (rig.requests.back().first, 30.0, 1e-9);
    // 490 px is 98 s, but the start can move just 70 s from 20 before the window's end meets the
    // timeline's, so it stops at 90 and the length stays 10 s.
    rig.dragTo (110.0f, 600.0f); // past the end: flush with it
    EXPECT_NEAR (rig.requests.back().first, 90.0, 1e-9);
    EXPECT_NEAR (rig.requests.back().second, 100.0, 1e-9);

    rig.release (600.0f);
    ASSERT_EQ (rig.dragEnds.size(), 1u);
    // Midway between 90 and 100, the range the rig wrote back on the last move.
    EXPECT_NEAR (rig.dragEnds[0], 95.0, 1e-9);
    EXPECT_FALSE (rig.bar.dragging);
}

TEST (OverviewBar, TheLabelColumnTakesNoPressesAndAThinWindowStaysGrabbable)
{
    OverviewRig rig (100.0, 0.0, 10.0, true); // track from x 160, 340 px wide
    rig.pressAt (100.0f);
    EXPECT_EQ (rig.dragStarts, 0);
    EXPECT_EQ (rig.bar.getWindowArea().getX(), 160);
    // 10 s of 100 s on 340 px.
    EXPECT_EQ (rig.bar.getWindowArea().getWidth(), 34);

    OverviewRig thin (1000.0, 500.0, 501.0); // 0.5 px wide
    EXPECT_EQ (thin.bar.getWindowArea(), juce::Rectangle<int> (250, 0, 4, 20));
    // Inside the widened 250 to 254 px but outside the true half pixel. Treated as track, it would
    // have centred the window on 506 s and made a request.
    thin.pressAt (253.0f);
    EXPECT_TRUE (thin.requests.empty()); // a press on the window itself
    EXPECT_EQ (thin.dragStarts, 1);
}
} // namespace
