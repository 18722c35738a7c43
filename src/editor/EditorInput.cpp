// Mouse, keyboard and file drops on the main window.

#include "editor/PluginEditor.h"

void VexlorAudioProcessorEditor::mouseMove (const juce::MouseEvent&) {}
void VexlorAudioProcessorEditor::mouseDown (const juce::MouseEvent&) {}
void VexlorAudioProcessorEditor::mouseDrag (const juce::MouseEvent&) {}
void VexlorAudioProcessorEditor::mouseUp (const juce::MouseEvent&) {}
void VexlorAudioProcessorEditor::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) {}

bool VexlorAudioProcessorEditor::keyPressed (const juce::KeyPress&)
{
    return false;
}

// Imports by drop arrive with the main window's import code.
bool VexlorAudioProcessorEditor::isInterestedInFileDrag (const juce::StringArray&)
{
    return false;
}

void VexlorAudioProcessorEditor::filesDropped (const juce::StringArray&, int, int) {}
void VexlorAudioProcessorEditor::fileDragEnter (const juce::StringArray&, int, int) {}
void VexlorAudioProcessorEditor::fileDragExit (const juce::StringArray&) {}

// The start page's import card opens the chooser; completed with the import.
void VexlorAudioProcessorEditor::openFileBrowser() {}
