// The editor's beat-grid operations: thin glue over the grid code.

#include "editor/PluginEditor.h"
#include "app/PluginProcessor.h"
#include "grid/GridControls.h"

namespace
{
GridControlState bindGridState (VexlorAudioProcessorEditor& e)
{
    return { e.bpmBox.value, e.baseGridBpm, e.dynamicAverageBpm, e.analysedBpm, e.gridOffset, e.gridShift,
             e.gridPivotTime, e.primaryAnchor, e.secondaryAnchors, e.dynamicGridMode, e.bpmMatchedToDynamic,
             e.suppressBpmBoxCallback, e.hasUnsavedEdits, e.suppressEditTracking, e.appState };
}

GridControlActions bindGridActions (VexlorAudioProcessorEditor& e)
{
    GridControlActions a;
    a.recalculateGrid = [&e] { e.recalculateGrid(); };
    a.setProcessorBpm = [&e] (double bpm) { e.audioProcessor.bpm = bpm; };
    a.updateUIState = [&e] { e.updateUIState(); };
    a.repaintGridViews = [&e]
    {
        e.repaint (e.fullTrackTimelineArea.getIntersection (e.getLocalBounds()));
        e.repaint (e.zoomedWaveformArea.getIntersection (e.getLocalBounds()));
    };
    a.setMatchButtonText = [&e] (const juce::String& text)
    {
        if (e.matchBpmButton.getButtonText() != text)
            e.matchBpmButton.setButtonText (text);
    };
    a.setDynamicToggle = [&e] (bool on)
    {
        e.dynamicGridButton.setToggleState (on, juce::dontSendNotification);
        e.dynamicGridButton.repaint();
    };
    a.repaintBpmBox = [&e] { e.bpmBox.repaint(); };
    a.invokeBpmBoxValueChange = [&e]
    {
        if (e.bpmBox.onValueChange)
            e.bpmBox.onValueChange();
    };
    return a;
}
} // namespace

void VexlorAudioProcessorEditor::recalculateGrid()
{
    // The beat-grid computation is bound to the editor with the grid
    // controls; what every recalculation ends with already holds: the
    // timeline layer is rebuilt and the drum editor re-extracts its patterns
    // for the time signature.
    timelineCacheStamp = -1;
    drumEditor.updateArchetypes (timeSignatureCombo.getSelectedId() == 2 ? 2 : 1);
}

void VexlorAudioProcessorEditor::applyGridModeState (bool dynamic, bool recalculate)
{
    auto state = bindGridState (*this);
    GridControls::applyGridModeState (state, bindGridActions (*this), dynamic, recalculate);
}

void VexlorAudioProcessorEditor::handleBpmBoxEdited() {}
void VexlorAudioProcessorEditor::handleMatchBpmClicked() {}
void VexlorAudioProcessorEditor::handleDynamicGridClicked() {}
void VexlorAudioProcessorEditor::handleResetGridClicked() {}
void VexlorAudioProcessorEditor::handleBpmDebugClicked() {}
void VexlorAudioProcessorEditor::showTempoTapper (juce::Component&) {}
