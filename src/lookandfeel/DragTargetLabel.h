#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

// A recessed text label that is dragged out of the window to drop one or
// more files into another application. The owner sets its text, font,
// justification and cursor and supplies the files when a drag begins; a
// click never opens the label's editor.
class DragTargetLabel : public juce::Label
{
public:
    DragTargetLabel() = default;

    // Full paths of the files to drag; wins when set. An empty list starts
    // no drag.
    std::function<juce::StringArray()> getFilesToDrag;
    // One full path; used only when getFilesToDrag is empty.
    std::function<juce::String()> getFileToDrag;

    bool dragStarted = false; // one drag per press
    // The inner outline's colour; the drum lanes give it their own.
    juce::Colour highlightColour{0xff66fcf1};

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DragTargetLabel)
};
