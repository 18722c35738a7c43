/*
 * Drives the tempo box, Match, reset, grid-mode and tap handlers on plain values, with recorders
 * in place of the editor's callbacks. The state handed to a handler is bound to h.v, so a test
 * sets h.v, makes the call and reads the result from h.v, h.log and the tempo lists. One callback
 * leads back in instead: invoking the box's value change runs bpmEdited on the same state. The box
 * holds at most 240 BPM, while the processor can be sent more when a reset or a return to static
 * mode restores a faster tempo.
 */
#include "grid/GridControls.h"

#include <gtest/gtest.h>

namespace
{
// The editor side of the handlers, recorded. The box's onValueChange is the
// BPM edit handler, as the editor wires it.
struct Harness
{
    // v must stay declared before s: members are initialised in this order, and s is bound to v.
    GridControlValues v;
    GridControlState s = v.bind();
    GridControlActions a;

    juce::StringArray log;
    juce::String matchText = "Match";
    bool dynamicToggle = false;
    // Tempos go to their own lists and not to log, so an exact comparison of log says nothing
    // about whether a tempo was sent before or after a recalculation.
    juce::Array<double> processorBpm, drumEditorTempo;

    // The callbacks capture this and s refers to this object's v, so a copied Harness would still
    // act on the one it was copied from. Build each one in place.
    Harness()
    {
        a.recalculateGrid = [this]
        { log.add ("recalculate"); };
        a.setDrumEditorGrid = [this] (double t)
        { drumEditorTempo.add (t); };
        a.setProcessorBpm = [this] (double b)
        { processorBpm.add (b); };
        a.updateUIState = [this]
        { log.add ("updateUI"); };
        a.repaintGridViews = [this]
        { log.add ("repaintGrid"); };
        a.setMatchButtonText = [this] (const juce::String& t)
        { matchText = t; };
        a.setDynamicToggle = [this] (bool on)
        { dynamicToggle = on; };
        a.repaintBpmBox = [this]
        { log.add ("repaintBox"); };
        a.invokeBpmBoxValueChange = [this]
        { GridControls::bpmEdited (s, a); };
        a.refreshDebugWindowPlayhead = [this]
        { log.add ("debugPlayhead"); };
    }

    void results()
    {
        v.appState = 4;
    }
};
} // namespace

TEST (GridControls, TypingATempoInDynamicModeReturnsToTheStaticGrid)
{
    Harness h;
    h.results();
    h.v.dynamicGridMode = true;
    h.dynamicToggle = true;
    h.v.bpmMatchedToDynamic = true;
    h.matchText = "Matched";
    h.v.baseGridBpm = 100;

    h.v.boxValue = 128; // the box has taken the typed value
    GridControls::bpmEdited (h.s, h.a);

    EXPECT_FALSE (h.v.dynamicGridMode);
    EXPECT_FALSE (h.dynamicToggle);
    EXPECT_EQ (h.v.baseGridBpm, 128);
    EXPECT_FALSE (h.v.bpmMatchedToDynamic);
    EXPECT_EQ (h.matchText, "Match");
    EXPECT_TRUE (h.v.hasUnsavedEdits);
    EXPECT_EQ (h.log, juce::StringArray ({"recalculate", "updateUI", "repaintGrid"}));
    EXPECT_EQ (h.drumEditorTempo, juce::Array<double> ({128.0}));
    EXPECT_EQ (h.processorBpm, juce::Array<double> ({128.0}));
}

TEST (GridControls, EditsAreMarkedOnlyInTheResultsStateWhileTracked)
{
    for (auto [appState, suppressed, marked] : {std::tuple{4, false, true}, {4, true, false}, {3, false, false}, {0, false, false}})
    {
        Harness h;
        h.v.appState = appState;
        h.v.suppressEditTracking = suppressed;
        h.v.dynamicGridMode = true;
        h.v.dynamicAverageBpm = 101;
        h.v.analysedBpm = 92.4;
        h.v.gridOffset = 0.3;

        GridControls::bpmEdited (h.s, h.a);
        EXPECT_EQ (h.v.hasUnsavedEdits, marked);
        // The flag is cleared by hand between handlers, since one left set by bpmEdited would make
        // the next check pass without the next handler doing anything.
        h.v.hasUnsavedEdits = false;
        // The order matters: bpmEdited has just left dynamic mode and cleared any match, and
        // matchClicked refuses to run in static mode, so the toggle has to come between them.
        GridControls::dynamicToggled (h.s, h.a, true);
        EXPECT_EQ (h.v.hasUnsavedEdits, marked);
        h.v.hasUnsavedEdits = false;
        ASSERT_TRUE (GridControls::matchClicked (h.s, h.a));
        EXPECT_EQ (h.v.hasUnsavedEdits, marked);
        h.v.hasUnsavedEdits = false;
        ASSERT_TRUE (GridControls::resetGridClicked (h.s, h.a));
        EXPECT_EQ (h.v.hasUnsavedEdits, marked);
    }
}

TEST (GridControls, MatchPutsTheClampedAverageInTheBoxWithoutChangingTheBaseTempo)
{
    Harness h;
    h.results();
    h.v.dynamicGridMode = true;
    h.v.dynamicAverageBpm = 250;
    h.v.baseGridBpm = 100;
    h.v.boxValue = 240;

    ASSERT_TRUE (GridControls::matchClicked (h.s, h.a));
    EXPECT_EQ (h.v.boxValue, 240);
    EXPECT_EQ (h.matchText, "Matched");
    EXPECT_TRUE (h.v.bpmMatchedToDynamic);
    // Left at true, this flag would make later typed tempos behave like a match, with no switch to
    // static mode and no new base tempo.
    EXPECT_FALSE (h.v.suppressBpmBoxCallback);
    // The box callback ran suppressed: no mode change, no base tempo change,
    // but a recalculation and the box value to the drum editor and processor.
    EXPECT_TRUE (h.v.dynamicGridMode);
    EXPECT_EQ (h.v.baseGridBpm, 100);
    EXPECT_EQ (h.drumEditorTempo, juce::Array<double> ({240.0}));
    EXPECT_EQ (h.processorBpm, juce::Array<double> ({240.0}));
    EXPECT_TRUE (h.log.contains ("recalculate"));
    EXPECT_TRUE (h.v.hasUnsavedEdits);

    // Switching to static returns to the old tempo and to "Match".
    GridControls::dynamicToggled (h.s, h.a, false);
    EXPECT_EQ (h.v.boxValue, 100);
    EXPECT_EQ (h.processorBpm.getLast(), 100);
    EXPECT_EQ (h.matchText, "Match");
    EXPECT_FALSE (h.v.bpmMatchedToDynamic);
}

TEST (GridControls, MatchDoesNothingUnlessThereIsAnAverageToMatch)
{
    struct Case
    {
        bool dynamic;
        double average;
        bool alreadyMatched;
    };
    // Each row fails one condition and meets the other two: static mode, then no average, then a
    // match already made.
    for (const auto& c : {Case{false, 120, false}, Case{true, 0, false}, Case{true, 120, true}})
    {
        Harness h;
        h.results();
        h.v.dynamicGridMode = c.dynamic;
        h.v.dynamicAverageBpm = c.average;
        h.v.bpmMatchedToDynamic = c.alreadyMatched;
        h.v.boxValue = 97;
        EXPECT_FALSE (GridControls::matchClicked (h.s, h.a));
        EXPECT_EQ (h.v.boxValue, 97);
        EXPECT_TRUE (h.log.isEmpty());
        EXPECT_FALSE (h.v.hasUnsavedEdits);
    }
}

TEST (GridControls, ResetGridRestoresTheAnalysedTempoAndKeepsTheMode)
{
    Harness h;
    h.results();
    h.v.analysedBpm = 92.4;
    h.v.baseGridBpm = 128;
    h.v.boxValue = 128;
    h.v.bpmMatchedToDynamic = true;
    h.matchText = "Matched";
    h.v.dynamicGridMode = true;
    h.v.gridOffset = 0.2;
    h.v.gridShift = 0.1;
    h.v.gridPivotTime = 3.0;
    h.v.primaryAnchor = 3.0;
    h.v.secondaryAnchors = {5.0, 9.0};

    ASSERT_TRUE (GridControls::resetGridClicked (h.s, h.a));
    EXPECT_EQ (h.v.baseGridBpm, 92.4);
    EXPECT_EQ (h.v.boxValue, 92.4);
    // A single tempo, and a log with one recalculation, show that the reset writes the box without
    // going through bpmEdited, which would also have switched dynamic mode off.
    EXPECT_EQ (h.processorBpm, juce::Array<double> ({92.4}));
    EXPECT_EQ (h.v.gridOffset, 0.0);
    EXPECT_EQ (h.v.gridShift, 0.0);
    // The offset and shift go back to 0 but the pivot and primary anchor go back to -1, so a check
    // for an unset one must not compare with 0.
    EXPECT_EQ (h.v.gridPivotTime, -1.0);
    EXPECT_EQ (h.v.primaryAnchor, -1.0);
    EXPECT_TRUE (h.v.secondaryAnchors.isEmpty());
    EXPECT_FALSE (h.v.bpmMatchedToDynamic);
    EXPECT_EQ (h.matchText, "Match");
    EXPECT_TRUE (h.v.dynamicGridMode);
    EXPECT_TRUE (h.v.hasUnsavedEdits);
    EXPECT_EQ (h.log, juce::StringArray ({"repaintBox", "recalculate", "updateUI", "debugPlayhead", "repaintGrid"}));
}

TEST (GridControls, ResetGridActsOnlyOnAnAnalysedTempoAndThenAlwaysMarksTheSession)
{
    // NaN needs its own care, because a test such as analysed <= 0 is false for it. The 250 used
    // further down is accepted, so the upper limit lies at or above 250 and below 5000.
    for (double analysed : {0.0, -1.0, std::nan (""), 5000.0})
    {
        Harness h;
        h.results();
        h.v.analysedBpm = analysed;
        h.v.gridOffset = 0.5;
        EXPECT_FALSE (GridControls::resetGridClicked (h.s, h.a)) << analysed;
        EXPECT_EQ (h.v.gridOffset, 0.5);
        EXPECT_TRUE (h.log.isEmpty());
        EXPECT_FALSE (h.v.hasUnsavedEdits);
    }

    // Already at the analysed grid: the reset still runs in full and marks
    // the session edited (before, it silently did nothing here).
    for (bool dynamic : {false, true})
    {
        Harness h;
        h.results();
        h.v.analysedBpm = 250;
        h.v.baseGridBpm = 250;
        h.v.boxValue = dynamic ? 131.5 : 240; // in dynamic mode the box shows the average
        h.v.dynamicGridMode = dynamic;
        EXPECT_TRUE (GridControls::resetGridClicked (h.s, h.a)) << dynamic;
        EXPECT_EQ (h.v.boxValue, 240);
        EXPECT_EQ (h.processorBpm, juce::Array<double> ({250.0}));
        EXPECT_TRUE (h.log.contains ("recalculate"));
        EXPECT_TRUE (h.v.hasUnsavedEdits);
        EXPECT_EQ (h.v.dynamicGridMode, dynamic);
    }
}

TEST (GridControls, GridModeStateSwitchesAndRestoresTheBaseTempo)
{
    Harness h;
    h.v.baseGridBpm = 300;
    h.v.boxValue = 118;
    h.v.bpmMatchedToDynamic = true;

    GridControls::applyGridModeState (h.s, h.a, true, false);
    EXPECT_TRUE (h.v.dynamicGridMode);
    EXPECT_TRUE (h.dynamicToggle);
    EXPECT_TRUE (h.v.bpmMatchedToDynamic);
    EXPECT_TRUE (h.log.isEmpty());

    GridControls::applyGridModeState (h.s, h.a, false, true);
    EXPECT_FALSE (h.v.dynamicGridMode);
    EXPECT_FALSE (h.dynamicToggle);
    EXPECT_FALSE (h.v.bpmMatchedToDynamic);
    EXPECT_EQ (h.matchText, "Match");
    EXPECT_EQ (h.v.boxValue, 240);                             // clamped in the box
    EXPECT_EQ (h.processorBpm, juce::Array<double> ({300.0})); // unclamped to the processor
    EXPECT_EQ (h.log, juce::StringArray ({"repaintBox", "recalculate", "updateUI", "repaintGrid"}));
    EXPECT_FALSE (h.v.hasUnsavedEdits);
}

TEST (GridControls, ATapTempoAlwaysUnmatchesAndGoesThroughTheBox)
{
    Harness h;
    h.results();
    h.v.dynamicGridMode = true;
    h.v.bpmMatchedToDynamic = true;
    h.matchText = "Matched";
    h.v.boxValue = 240;

    // 300 becomes 240 in the box, and bpmEdited then reads the box, so the base tempo and the
    // processor get 240 and not the tapped 300. The box held 240 from the start, so the handler
    // must be invoked even when the value stays the same.
    GridControls::tapTempo (h.s, h.a, 300.0);
    EXPECT_EQ (h.v.boxValue, 240);
    EXPECT_FALSE (h.v.bpmMatchedToDynamic);
    EXPECT_EQ (h.matchText, "Match");
    EXPECT_FALSE (h.v.dynamicGridMode); // the BPM edit handler ran
    EXPECT_EQ (h.v.baseGridBpm, 240);
    EXPECT_EQ (h.processorBpm, juce::Array<double> ({240.0}));
}
