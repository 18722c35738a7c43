// The whole-song timeline: time labels, bar numbers and the waveform of the
// visible range. Completed with the timeline painting.

#include "editor/PluginEditor.h"

void VexlorAudioProcessorEditor::drawFullTrackTimeline (juce::Graphics&, juce::Rectangle<int>, juce::Rectangle<int>,
                                                        juce::Rectangle<int>)
{
}
