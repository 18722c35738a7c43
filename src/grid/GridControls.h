#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// The handlers of the tempo and grid controls (the BPM box, "Match",
// "DYNAMIC GRID", "RESET GRID", the tapper's tempo) and the grid mode switch,
// as plain state transitions. The editor binds GridControlState to its own
// members and GridControlActions to its own operations; tests bind both to a
// GridControlValues and recording callbacks.

// The editor members the handlers read and write (all message thread).
struct GridControlState
{
    double& boxValue; // the BPM box value
    double& baseGridBpm;
    double& dynamicAverageBpm;
    double& analysedBpm;
    double& gridOffset;
    double& gridShift;
    double& gridPivotTime;
    double& primaryAnchor;
    juce::Array<double>& secondaryAnchors;
    bool& dynamicGridMode;
    bool& bpmMatchedToDynamic;
    bool& suppressBpmBoxCallback; // set by Match around its call into the box callback
    bool& hasUnsavedEdits;
    bool& suppressEditTracking;
    int& appState; // 4 = results shown
};

// What the handlers ask of the editor; an empty callback is skipped.
struct GridControlActions
{
    std::function<void()> recalculateGrid;
    // DrumEditorComponent::setGridInfo with this tempo, the song length and the
    // active grid with its first bar start.
    std::function<void (double tempo)> setDrumEditorGrid;
    std::function<void (double bpm)> setProcessorBpm; // the processor's tempo (atomic)
    std::function<void()> updateUIState;
    std::function<void()> repaintGridViews;                       // the two timeline areas
    std::function<void (const juce::String&)> setMatchButtonText; // repaint only when it changed
    std::function<void (bool on)> setDynamicToggle;               // without notification, then repaint
    std::function<void()> repaintBpmBox;
    std::function<void()> invokeBpmBoxValueChange;    // the box's onValueChange, when assigned
    std::function<void()> refreshDebugWindowPlayhead; // setPlayheadTime on a visible debug window
};

// Owns one of each member, for tests and for code that has no editor.
struct GridControlValues
{
    double boxValue = 120.0;
    double baseGridBpm = 0.0;
    double dynamicAverageBpm = 0.0;
    double analysedBpm = 0.0;
    double gridOffset = 0.0;
    double gridShift = 0.0;
    double gridPivotTime = -1.0;
    double primaryAnchor = -1.0;
    juce::Array<double> secondaryAnchors;
    bool dynamicGridMode = false;
    bool bpmMatchedToDynamic = false;
    bool suppressBpmBoxCallback = false;
    bool hasUnsavedEdits = false;
    bool suppressEditTracking = false;
    int appState = 0;

    GridControlState bind()
    {
        return {boxValue, baseGridBpm, dynamicAverageBpm, analysedBpm, gridOffset, gridShift,
                gridPivotTime, primaryAnchor, secondaryAnchors, dynamicGridMode, bpmMatchedToDynamic,
                suppressBpmBoxCallback, hasUnsavedEdits, suppressEditTracking, appState};
    }
};

namespace GridControls
{
// Sets the session's modified flag, only in the results state and while
// edits are tracked.
void markEdited (GridControlState&);

// Clears the matched-to-dynamic state; the Match button reads "Match" again.
void unmatch (GridControlState&, const GridControlActions&);

// Switches between the static and the dynamic grid; switching to static
// returns the box and the processor to the base tempo.
void applyGridModeState (GridControlState&, const GridControlActions&, bool dynamic, bool recalculate);

// The box's onValueChange: a tempo typed or dragged returns to the static grid
// at that tempo. While suppressBpmBoxCallback is set (Match) it changes no
// user state but still recalculates and republishes the tempo.
void bpmEdited (GridControlState&, const GridControlActions&);

// "Match": the box and the processor take the dynamic average; returns
// whether it acted (only in dynamic mode with an average, not yet matched).
bool matchClicked (GridControlState&, const GridControlActions&);

// "DYNAMIC GRID", given the button's new toggle state.
void dynamicToggled (GridControlState&, const GridControlActions&, bool nowOn);

// "RESET GRID": back to the analysed tempo without offsets or anchors; the
// grid mode stays. It marks the session edited even when nothing differed, as
// any press of a grid control does. Returns whether it acted: only a missing
// (or unusable) analysed tempo stops it.
bool resetGridClicked (GridControlState&, const GridControlActions&);

// A tempo from the tempo tapper, handled as if it was typed into the box.
void tapTempo (GridControlState&, const GridControlActions&, double bpm);
} // namespace GridControls
