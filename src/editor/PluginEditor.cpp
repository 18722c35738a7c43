#include "editor/PluginEditor.h"
#include "app/PluginProcessor.h"

VexlorAudioProcessorEditor::VexlorAudioProcessorEditor (VexlorAudioProcessor& p)
    : juce::AudioProcessorEditor (p), audioProcessor (p)
{
    setResizable (true, true);
    setResizeLimits (1000, 650, 2500, 1500);
    startTimer (16);
    setSize (1000, 650);
}

VexlorAudioProcessorEditor::~VexlorAudioProcessorEditor()
{
    audioProcessor.stopAllPlayback();
    stopTimer();
}

void VexlorAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff030406));
}

void VexlorAudioProcessorEditor::resized() {}

void VexlorAudioProcessorEditor::timerCallback() {}
