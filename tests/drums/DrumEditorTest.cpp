// The drum editor component: its range controls, view, undo history, keys
// and the stack of lanes.

#include "drums/DrumEditorComponent.h"
#include "drums/DrumInstruments.h"
#include "support/MouseEvents.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tamril::drums;

namespace
{
juce::Array<double> beatsEveryHalfSecond (int count)
{
    juce::Array<double> beats;
    for (int i = 0; i < count; ++i)
        beats.add (0.5 * i);
    return beats;
}

// A drum editor on a 7.5-second song at 120 BPM, recording its callbacks.
struct Editor
{
    DrumEditorComponent editor;
    juce::Array<double> beats = beatsEveryHalfSecond (17);
    std::vector<std::pair<double, double>> ranges;
    std::vector<std::pair<bool, bool>> undoStates;
    int changes = 0;

    Editor()
    {
        editor.onViewRangeChanged = [this] (double s, double e)
        { ranges.emplace_back (s, e); };
        editor.onUndoRedoStateChanged = [this] (bool u, bool r)
        { undoStates.emplace_back (u, r); };
        editor.onChanged = [this]
        { ++changes; };
        editor.setSize (1200, 700);
        editor.setGridInfo (120.0, 7.5, 0.0, &beats);
    }

    TrackLaneComponent& lane (InstrumentLane l) { return *editor.lanes[indexOf (l)]; }
    std::vector<double> times (InstrumentLane l)
    {
        std::vector<double> t;
        for (const auto& n : lane (l).notes)
            t.push_back (n.time);
        return t;
    }
    // One recorded hit edit the way a lane makes it: the snapshot first.
    void addHit (InstrumentLane l, double t)
    {
        editor.pushUndoState();
        lane (l).notes.push_back ({t, 1, 0.25});
        editor.notifyPeaksEdited();
    }
};
} // namespace

TEST (DrumEditor, RangeCaptionNavigationAndFreeMode)
{
    Editor e;
    auto& d = e.editor;
    EXPECT_EQ (d.measureLabel.getText(), "Bars 1.1-3.1 (0:00 - 0:04)");
    EXPECT_TRUE (d.nextButton.isEnabled());
    EXPECT_FALSE (d.prevButton.isEnabled());
    ASSERT_FALSE (e.ranges.empty());
    EXPECT_EQ (e.ranges.back(), (std::pair<double, double>{0.0, 4.0}));

    d.nextButton.onClick();
    EXPECT_EQ (d.measureLabel.getText(), "Bars 3.1-5.1 (0:04 - 0:08)");
    EXPECT_FALSE (d.nextButton.isEnabled());
    EXPECT_TRUE (d.prevButton.isEnabled());
    EXPECT_EQ (d.rangeBeatIndex, 8);
    EXPECT_DOUBLE_EQ (d.rangeStartSeconds, 4.0);
    EXPECT_DOUBLE_EQ (d.rangeEndSeconds, 8.0);
    EXPECT_EQ (e.changes, 1);
    // The lanes and rulers show the new range whole.
    EXPECT_DOUBLE_EQ (e.lane (laneKick).viewStartSeconds, 4.0);
    EXPECT_DOUBLE_EQ (d.timelineRuler.visibleEnd, 8.0);

    d.shiftLeftButton.onClick();
    EXPECT_EQ (d.measureLabel.getText(), "Bars 2.4-4.4 (0:03 - 0:07)");
    d.prevButton.onClick();
    EXPECT_EQ (d.rangeBeatIndex, 0); // never below the first beat

    // A stored index past the song is pulled back to its last beat.
    d.rangeBeatIndex = 20;
    d.updateMeasureView();
    EXPECT_EQ (d.rangeBeatIndex, 14);
    EXPECT_EQ (d.measureLabel.getText(), "Bars 4.3-6.3 (0:07 - 0:11)");
    EXPECT_FALSE (d.nextButton.isEnabled());
    EXPECT_FALSE (d.shiftRightButton.isEnabled());

    d.rangeCombo.setSelectedId (5, juce::sendNotificationSync);
    EXPECT_EQ (d.measureLabel.getText(), "All Bars (0:00 - 0:07)");
    EXPECT_EQ (d.rangeBeatIndex, 0);
    for (auto* b : {&d.prevButton, &d.nextButton, &d.shiftLeftButton, &d.shiftRightButton})
        EXPECT_FALSE (b->isEnabled()) << b->getName();
    EXPECT_DOUBLE_EQ (d.rangeEndSeconds, 7.5);
    EXPECT_DOUBLE_EQ (d.viewLimitEndSeconds, 7.5);
    EXPECT_DOUBLE_EQ (d.overviewBar.totalEnd, 7.5);

    // Before the first grid the range keeps its first values and caption.
    DrumEditorComponent fresh;
    fresh.setGridInfo (0.0, 0.0, 0.0, nullptr);
    EXPECT_EQ (fresh.bpm, 120.0);
    EXPECT_EQ (fresh.measureLabel.getText(), "Bar 1.1 (0:00 - 0:02)");
    EXPECT_DOUBLE_EQ (fresh.rangeEndSeconds, 10.0);
}

// Before, the bar ruler always subdivided in sixteenths: nothing handed it
// the snap selection.
TEST (DrumEditor, TheBarRulerSubdividesByTheSnapSelection)
{
    Editor e;
    auto& d = e.editor;
    EXPECT_EQ (d.timelineRuler.stepsPerBar, 16);
    d.snapCombo.setSelectedId (10, juce::sendNotificationSync); // 1/2 Beat
    EXPECT_EQ (d.timelineRuler.stepsPerBar, 8);
    EXPECT_EQ (e.changes, 1);
    d.setGridInfo (100.0, 7.5, 0.0, &e.beats);
    EXPECT_EQ (d.timelineRuler.stepsPerBar, 8);
    d.snapCombo.setSelectedId (1, juce::sendNotificationSync); // (none)
    EXPECT_EQ (d.timelineRuler.stepsPerBar, 0);
    EXPECT_EQ (d.timelineRuler.gridMapper.beatTimes, e.beats);
}

TEST (DrumEditor, WheelZoomScrollOverviewDragAndPlayhead)
{
    Editor e;
    auto& d = e.editor;
    auto& kick = e.lane (laneKick);

    // Over a lane, 1 s into the 0..4 s range: the time under the pointer stays.
    kick.onMouseWheel (1.0, 0.0f, 0.5f);
    EXPECT_DOUBLE_EQ (d.viewStartSeconds, 0.75);
    EXPECT_DOUBLE_EQ (d.viewEndSeconds, 1.75);
    for (auto l : allOf<InstrumentLane>)
        EXPECT_DOUBLE_EQ (e.lane (l).viewEndSeconds, 1.75);
    EXPECT_DOUBLE_EQ (d.overviewBar.viewStart, 0.75);
    EXPECT_DOUBLE_EQ (d.overviewBar.totalEnd, 4.0);

    d.secondsRuler.onMouseWheel (1.0, 0.0f, 0.6f);
    EXPECT_NEAR (d.viewEndSeconds - d.viewStartSeconds, 0.3, 1e-12);
    EXPECT_NEAR ((1.0 - d.viewStartSeconds) / 0.3, 0.25, 1e-9);
    d.timelineRuler.onMouseWheel (1.0, 0.0f, -10.0f);
    EXPECT_DOUBLE_EQ (d.viewStartSeconds, 0.0);
    EXPECT_DOUBLE_EQ (d.viewEndSeconds, 4.0);
    EXPECT_EQ (d.rangeEndSeconds, 4.0); // zoom never moves the range
    const auto rangesBefore = e.ranges.size();

    // The overview's drag sets the view as given, without clamping.
    d.overviewBar.onViewRangeChanged (3.5, 4.5);
    EXPECT_DOUBLE_EQ (d.viewStartSeconds, 3.5);
    EXPECT_DOUBLE_EQ (kick.viewEndSeconds, 4.5);
    EXPECT_DOUBLE_EQ (d.rangeEndSeconds, 4.0);
    EXPECT_EQ (e.ranges.size(), rangesBefore);

    // The playhead: lanes take only a real move, the ruler every call.
    d.setPlayheadPosition (2.0);
    d.setPlayheadPosition (2.0 + 5e-6);
    EXPECT_EQ (kick.playheadSeconds, 2.0);
    EXPECT_EQ (d.timelineRuler.playheadTime, 2.0 + 5e-6);
    d.setPlayheadPosition (2.1);
    EXPECT_EQ (kick.playheadSeconds, 2.1);
}

TEST (DrumEditor, UndoAndRedoOfLaneHits)
{
    Editor e;
    auto& d = e.editor;
    e.lane (laneSnare).setPeaks ({1.0});

    // Both buttons wear the editor's vector-arrow look.
    EXPECT_EQ (&d.undoButton.getLookAndFeel(), &d.undoRedoLF);
    EXPECT_EQ (&d.redoButton.getLookAndFeel(), &d.undoRedoLF);

    e.addHit (laneSnare, 2.0);
    EXPECT_TRUE (d.undoButton.isEnabled());
    EXPECT_FALSE (d.redoButton.isEnabled());

    e.changes = 0;
    e.undoStates.clear();
    d.undo();
    EXPECT_EQ (e.times (laneSnare), (std::vector<double>{1.0}));
    EXPECT_FALSE (d.undoButton.isEnabled());
    EXPECT_TRUE (d.redoButton.isEnabled());
    EXPECT_EQ (e.undoStates, (std::vector<std::pair<bool, bool>>{{false, true}}));
    EXPECT_EQ (e.changes, 1);

    d.redo();
    EXPECT_EQ (e.times (laneSnare), (std::vector<double>{1.0, 2.0}));
    EXPECT_TRUE (d.undoButton.isEnabled());
    EXPECT_FALSE (d.redoButton.isEnabled());

    // After an undo a new edit clears the redo stack.
    e.addHit (laneKick, 3.0);
    d.undo();
    ASSERT_EQ (d.redoStack.size(), 1u);
    e.addHit (laneKick, 3.5);
    EXPECT_TRUE (d.redoStack.empty());
    EXPECT_FALSE (d.redoButton.isEnabled());
    EXPECT_EQ (d.undoStack.size(), 2u);

    // Pushes with no edit between them store one state; one equal to the
    // top keeps a pending redo.
    d.pushUndoState();
    d.pushUndoState();
    EXPECT_EQ (d.undoStack.size(), 3u);
    d.undo();
    EditorHistoryState now;
    for (int i = 0; i < numInstruments; ++i)
        now.lanes[(size_t)i] = d.lanes[i]->notes;
    d.undoStack.push_back (now);
    d.pushUndoState();
    EXPECT_EQ (d.undoStack.size(), 3u);
    EXPECT_EQ (d.redoStack.size(), 1u);

    // Equality is exact: a user flag, a grid value or the last bit of a time.
    for (auto change : {+[] (DrumNote& n)
                        { n.user = 0; },
                        +[] (DrumNote& n)
                        { n.grid = 0.5; },
                        +[] (DrumNote& n)
                        { n.time = std::nextafter (n.time, 10.0); }})
    {
        const auto before = d.undoStack.size();
        change (e.lane (laneKick).notes.back());
        d.pushUndoState();
        EXPECT_EQ (d.undoStack.size(), before + 1);
    }

    // Empty stacks do nothing and tell no one.
    DrumEditorComponent empty;
    int calls = 0;
    empty.onUndoRedoStateChanged = [&] (bool, bool)
    { ++calls; };
    empty.onChanged = [&]
    { ++calls; };
    empty.undo();
    empty.redo();
    EXPECT_EQ (calls, 0);
}

TEST (DrumEditor, AThresholdDragIsNotRecorded)
{
    Editor e;
    auto& d = e.editor;
    d.setSize (1400, 78 + 1872);
    auto& ride = e.lane (laneRide);
    ride.setPeaks ({1.0});
    const float lineY = 144.0f - 83.0f * ride.threshold;
    ride.mouseDown (tamril::test::press (ride, 600.0f, lineY));
    ride.mouseDrag (tamril::test::dragTo (ride, {600.0f, lineY}, {600.0f, 80.0f}));
    ride.mouseUp (tamril::test::dragTo (ride, {600.0f, lineY}, {600.0f, 80.0f}));
    EXPECT_GT (ride.threshold, 0.5f);
    EXPECT_TRUE (d.undoStack.empty());
    EXPECT_FALSE (d.undoButton.isEnabled());

    // An undo after it restores hits only.
    e.addHit (laneRide, 2.0);
    const auto threshold = ride.threshold;
    d.undo();
    EXPECT_EQ (e.times (laneRide), (std::vector<double>{1.0}));
    EXPECT_EQ (ride.threshold, threshold);
}

TEST (DrumEditor, UndoAndRedoKeys)
{
    const auto cmd = juce::ModifierKeys::commandModifier, ctrl = juce::ModifierKeys::ctrlModifier,
               shift = juce::ModifierKeys::shiftModifier;
    struct Case
    {
        int mods;
        int key;
        bool handled;
        size_t undoEntries; // after two edits and one undo: 0 undone again, 2 redone
    };
    const Case cases[] = {
        {cmd, 'Z', true, 0},
        {ctrl, 'z', true, 0},
        {cmd | shift, 'Z', true, 2},
        {ctrl | shift, 'z', true, 2},
        {ctrl, 'Y', true, 2},
        {cmd, 'y', true, 2},
        {0, 'Z', false, 1},
        {shift, 'Z', false, 1},
        {ctrl, 'X', false, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String::charToString ((juce::juce_wchar)c.key) + " mods " + juce::String (c.mods));
        Editor e;
        e.addHit (laneKick, 1.0);
        e.addHit (laneKick, 2.0);
        e.editor.undo();
        EXPECT_EQ (e.editor.keyPressed (juce::KeyPress (c.key, juce::ModifierKeys (c.mods), 0)), c.handled);
        EXPECT_EQ (e.editor.undoStack.size(), c.undoEntries);
    }
}

TEST (DrumEditor, ResetEditorIsOneUndoStep)
{
    Editor e;
    auto& d = e.editor;
    e.lane (laneKick).setPeaks ({0.5, 1.0});
    e.lane (laneHiHats).setPeaks ({0.25});
    e.addHit (laneKick, 1.5);
    e.addHit (laneHiHats, 0.75);
    e.lane (laneKick).notes.erase (e.lane (laneKick).notes.begin()); // a delete, recorded below
    const auto edited = e.times (laneKick);
    d.pushUndoState();

    e.changes = 0;
    d.resetEditorButton.onClick();
    EXPECT_EQ (e.times (laneKick), (std::vector<double>{0.5, 1.0}));
    EXPECT_EQ (e.times (laneHiHats), (std::vector<double>{0.25}));
    EXPECT_EQ (e.changes, 1);
    EXPECT_TRUE (d.undoButton.isEnabled());

    d.undo();
    EXPECT_EQ (e.times (laneKick), edited);
    EXPECT_EQ (e.times (laneHiHats), (std::vector<double>{0.25, 0.75}));
}

TEST (DrumEditor, LanesStackInRowOrderUnderTheRulers)
{
    DrumEditorComponent d;
    d.setSize (1200, 700);
    const int lw = 1200 - d.laneViewport.getScrollBarThickness();
    EXPECT_EQ (d.secondsRuler.getBounds(), juce::Rectangle<int> (0, 5, lw, 20));
    EXPECT_EQ (d.overviewBar.getBounds(), juce::Rectangle<int> (0, 25, lw, 20));
    EXPECT_EQ (d.timelineRuler.getBounds(), juce::Rectangle<int> (0, 45, lw, 25));
    EXPECT_EQ (d.laneViewport.getBounds(), juce::Rectangle<int> (0, 78, 1200, 622));
    EXPECT_EQ (d.laneContainer.getHeight(), 1872);

    const std::pair<const char*, int> order[] = {{"KICK", 0}, {"SNARE", 208}, {"CLAP", 416}, {"HI-HATS", 624}, {"OPEN HAT", 832}, {"CRASH", 1040}, {"RIDE", 1248}, {"TOMS", 1456}, {"SHAKER", 1664}};
    for (auto [name, y] : order)
    {
        const auto it = std::find_if (d.lanes.begin(), d.lanes.end(), [name = name] (auto* l)
                                      { return l->laneName == name; });
        ASSERT_NE (it, d.lanes.end()) << name;
        EXPECT_EQ ((*it)->getBounds(), juce::Rectangle<int> (0, y, lw, 200)) << name;
    }

    // A squeezed editor never gives a ruler a negative height.
    d.setSize (300, 30);
    EXPECT_EQ (d.overviewBar.getHeight(), 5);
    EXPECT_EQ (d.timelineRuler.getHeight(), 0);
    EXPECT_EQ (d.laneViewport.getHeight(), 0);
}
