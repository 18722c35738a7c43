// The editor's beat-grid operations.

#include "editor/PluginEditor.h"
#include "app/PluginProcessor.h"

void VexlorAudioProcessorEditor::recalculateGrid()
{
    // The beat-grid computation arrives with the grid code; what every
    // recalculation ends with already holds: the timeline layer is rebuilt
    // and the drum editor re-extracts its patterns for the time signature.
    timelineCacheStamp = -1;
    drumEditor.updateArchetypes (timeSignatureCombo.getSelectedId() == 2 ? 2 : 1);
}

void VexlorAudioProcessorEditor::applyGridModeState (bool dynamic, bool recalculate)
{
    dynamicGridMode = dynamic;
    dynamicGridButton.setToggleState (dynamic, juce::dontSendNotification);
    dynamicGridButton.repaint();

    if (! dynamic)
    {
        bpmMatchedToDynamic = false;
        if (matchBpmButton.getButtonText() != "Match")
            matchBpmButton.setButtonText ("Match");
        if (baseGridBpm > 0.0)
        {
            const auto tempo = juce::jlimit (30.0, 240.0, baseGridBpm);
            bpmBox.setValue (tempo, juce::dontSendNotification);
            audioProcessor.bpm = tempo;
        }
    }

    if (recalculate)
    {
        recalculateGrid();
        updateUIState();
        repaint (fullTrackTimelineArea.getIntersection (getLocalBounds()));
        repaint (zoomedWaveformArea.getIntersection (getLocalBounds()));
    }
}
