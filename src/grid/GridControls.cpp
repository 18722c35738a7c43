/*
 * Carries out the tempo and grid controls as changes to a bound state followed by calls to the
 * editor. Each handler first settles mode, tempo and anchors, then asks for a recalculation, and
 * only after that for the interface update and repaint, since the recalculation reads the state
 * just written. Match and the tapper write the box value and then go through the box's callback,
 * which leads to bpmEdited.
 */
#include "grid/GridControls.h"

#include "grid/BeatGrid.h"

namespace
{
// Calling an empty std::function would throw, so unset actions are skipped here.
template <typename Fn, typename... Args>
void call (const Fn& fn, Args&&... args)
{
    if (fn)
        fn (std::forward<Args> (args)...);
}

// The base tempo back in the box and the processor (switching to static).
void restoreBaseTempo (GridControlState& s, const GridControlActions& a)
{
    if (!isUsableTempo (s.baseGridBpm))
        return;
    // The box gets the tempo clamped to its range, while the processor gets the base tempo
    // unclamped.
    s.boxValue = clampBoxBpm (s.baseGridBpm);
    call (a.repaintBpmBox);
    call (a.setProcessorBpm, s.baseGridBpm);
}
} // namespace

namespace GridControls
{
void markEdited (GridControlState& s)
{
    if (!s.suppressEditTracking && s.appState == 4)
        s.hasUnsavedEdits = true;
}

void unmatch (GridControlState& s, const GridControlActions& a)
{
    s.bpmMatchedToDynamic = false;
    call (a.setMatchButtonText, juce::String ("Match"));
}

void applyGridModeState (GridControlState& s, const GridControlActions& a, bool dynamic, bool recalculate)
{
    s.dynamicGridMode = dynamic;
    call (a.setDynamicToggle, dynamic);

    if (!dynamic)
    {
        unmatch (s, a);
        restoreBaseTempo (s, a);
    }

    if (recalculate)
    {
        call (a.recalculateGrid);
        call (a.updateUIState);
        call (a.repaintGridViews);
    }
}

void bpmEdited (GridControlState& s, const GridControlActions& a)
{
    if (!s.suppressBpmBoxCallback)
    {
        markEdited (s);
        unmatch (s, a);
        // Must precede the recalculation, which takes the base tempo as input.
        s.baseGridBpm = s.boxValue;
        if (s.dynamicGridMode)
        {
            s.dynamicGridMode = false;
            call (a.setDynamicToggle, false);
        }
    }

    call (a.recalculateGrid);
    // The recalculation gave the drum editor the grid tempo; the box value
    // replaces it (it differs after a match).
    call (a.setDrumEditorGrid, s.boxValue);
    if (s.boxValue > 0.0)
        call (a.setProcessorBpm, s.boxValue);
    call (a.updateUIState);
    call (a.repaintGridViews);
}

bool matchClicked (GridControlState& s, const GridControlActions& a)
{
    // Written as a negated comparison so that a NaN average is refused too.
    if (!s.dynamicGridMode || !(s.dynamicAverageBpm > 0.0) || s.bpmMatchedToDynamic)
        return false;

    s.bpmMatchedToDynamic = true;
    // Set before the box callback and cleared after it. Otherwise bpmEdited would undo the match
    // and leave the dynamic grid.
    s.suppressBpmBoxCallback = true;
    call (a.setMatchButtonText, juce::String ("Matched"));

    s.boxValue = clampBoxBpm (s.dynamicAverageBpm);
    call (a.invokeBpmBoxValueChange);
    call (a.repaintBpmBox);

    s.suppressBpmBoxCallback = false;
    markEdited (s);
    call (a.updateUIState);
    return true;
}

void dynamicToggled (GridControlState& s, const GridControlActions& a, bool nowOn)
{
    s.dynamicGridMode = nowOn;
    if (!nowOn)
    {
        unmatch (s, a);
        restoreBaseTempo (s, a);
    }
    markEdited (s);
    call (a.recalculateGrid);
    call (a.updateUIState);
    call (a.repaintGridViews);
}

bool resetGridClicked (GridControlState& s, const GridControlActions& a)
{
    if (!isUsableTempo (s.analysedBpm))
        return false;

    unmatch (s, a);
    s.baseGridBpm = s.analysedBpm;
    s.boxValue = clampBoxBpm (s.analysedBpm);
    call (a.repaintBpmBox);
    call (a.setProcessorBpm, s.analysedBpm);

    s.gridOffset = 0.0;
    s.gridShift = 0.0;
    s.gridPivotTime = -1.0;
    s.primaryAnchor = -1.0;
    s.secondaryAnchors.clearQuick();

    markEdited (s);
    call (a.recalculateGrid);
    call (a.updateUIState);
    call (a.refreshDebugWindowPlayhead);
    call (a.repaintGridViews);
    return true;
}

void tapTempo (GridControlState& s, const GridControlActions& a, double bpm)
{
    unmatch (s, a);
    s.boxValue = clampBoxBpm (bpm);
    // The suppress flag is not raised here, so bpmEdited makes the clamped tempo the new base and
    // returns to the static grid.
    call (a.invokeBpmBoxValueChange);
    call (a.repaintBpmBox);
}
} // namespace GridControls
