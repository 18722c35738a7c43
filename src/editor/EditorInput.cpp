// Mouse and keyboard on the main window (file drops: EditorImport.cpp).

#include "editor/PluginEditor.h"

void VexlorAudioProcessorEditor::mouseMove (const juce::MouseEvent&) {}
void VexlorAudioProcessorEditor::mouseDown (const juce::MouseEvent& e)
{
    // The library's trash and preview icons, and stopping a running preview.
    if (handleLibraryMouseDown (e))
        return;
}
void VexlorAudioProcessorEditor::mouseDrag (const juce::MouseEvent&) {}
void VexlorAudioProcessorEditor::mouseUp (const juce::MouseEvent&) {}
void VexlorAudioProcessorEditor::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) {}

bool VexlorAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    return handleLibraryShortcut (key);
}
