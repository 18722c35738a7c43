// The lanes inside the drum editor and the main window: the bleed predicates
// over the other lanes, and what the end of a hit edit sets off.

#include "drums/DrumEditorComponent.h"
#include "drums/DrumInstruments.h"
#include "editor/AppState.h"
#include "support/EditorSupport.h"
#include "support/MouseEvents.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tamril::drums;

TEST (DrumLanesEditor, EachLaneAsksTheOtherLanesAboutBleed)
{
    DrumEditorComponent editor;
    auto& kick = *editor.lanes[indexOf (laneKick)];
    auto& snare = *editor.lanes[indexOf (laneSnare)];
    auto& clap = *editor.lanes[indexOf (laneClap)];
    auto& hats = *editor.lanes[indexOf (laneHiHats)];

    // No stem thumbnails: every level is 0, so a tie decides.
    kick.setPeaks ({1.0});
    snare.setPeaks ({1.02, 3.0});
    clap.setPeaks ({0.99, 2.0});
    hats.setPeaks ({1.0});

    EXPECT_TRUE (kick.isAiPeakVisible (kick.notes[0]));    // louder than 0 it must be
    EXPECT_FALSE (snare.isAiPeakVisible (snare.notes[0])); // at least as loud counts
    EXPECT_FALSE (clap.isAiPeakVisible (clap.notes[0]));   // a kick hit near it is enough
    EXPECT_TRUE (hats.isAiPeakVisible (hats.notes[0]));
    EXPECT_EQ (snare.getQuantizedEvents (true).size(), 1);
    EXPECT_EQ (clap.getQuantizedEvents (true).size(), 1);

    // The answers follow edits of the other lane at once: a kick hit the
    // user moved makes no bleed.
    kick.notes[0].user = 1;
    EXPECT_TRUE (snare.isAiPeakVisible (snare.notes[0]));
    EXPECT_TRUE (clap.isAiPeakVisible (clap.notes[0]));
    EXPECT_EQ (snare.getQuantizedEvents (true).size(), 2);
}

// Before, a mouse edit told no one when it ended: the main window's copy of
// the hits went stale and the session was not marked edited.
TEST (DrumLanesEditor, AFinishedHitEditReachesTheMainWindow)
{
    tamril::test::ScopedTestHome home;
    VexlorAudioProcessor p;
    auto ed = tamril::test::makeEditor (p);
    ed->appState = AppState::results;
    ed->hasUnsavedEdits = false;

    auto& drums = ed->drumEditor;
    auto& lane = *drums.lanes[indexOf (laneToms)];
    auto& other = *drums.lanes[indexOf (laneRide)];
    lane.setBounds (0, 0, 1160, 200);
    lane.viewStartSeconds = 0.0;
    lane.viewEndSeconds = 2.0;
    other.setBounds (0, 0, 1160, 200);
    other.paintCache = juce::Image (juce::Image::ARGB, 4, 4, true);

    // A click at 1 s adds a hit there; the release ends the edit.
    const float x = 160.0f + 500.0f * 1.0f + 2.0f;
    lane.mouseDown (tamril::test::press (lane, x, 170.0f));
    EXPECT_FALSE (ed->hasUnsavedEdits);
    EXPECT_EQ (drums.undoStack.size(), 1u);
    lane.mouseUp (tamril::test::dragTo (lane, {x, 170.0f}, {x, 170.0f}));

    EXPECT_TRUE (ed->hasUnsavedEdits);
    EXPECT_EQ (ed->instrumentAnalysis[analysisToms].peaks, (juce::Array<double>{1.0}));
    EXPECT_FALSE (other.paintCache.isValid()); // its bleed answers may have changed
    EXPECT_TRUE (drums.undoButton.isEnabled());

    // A right-click delete ends its edit at once.
    ed->hasUnsavedEdits = false;
    lane.mouseDown (tamril::test::press (lane, x, 170.0f, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
    EXPECT_TRUE (lane.notes.empty());
    EXPECT_TRUE (ed->hasUnsavedEdits);
    EXPECT_TRUE (ed->instrumentAnalysis[analysisToms].peaks.isEmpty());
}
