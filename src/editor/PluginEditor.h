#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_extra/juce_gui_extra.h>

class VexlorAudioProcessor;

// The whole user interface: the processor builds one whenever the host asks
// for an editor; it never outlives the processor.
class VexlorAudioProcessorEditor : public juce::AudioProcessorEditor,
                                   private juce::Timer
{
public:
    explicit VexlorAudioProcessorEditor (VexlorAudioProcessor&);
    ~VexlorAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // Session snapshot exchanged with the processor (defined with the session code).
    void exportSnapshotToProcessor();
    void restoreSnapshotFromProcessor();

    VexlorAudioProcessor& audioProcessor;
    int appState = 0;
    bool hasUnsavedEdits = false;

private:
    void timerCallback() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VexlorAudioProcessorEditor)
};
