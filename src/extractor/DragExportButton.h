#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

// A text button that is dragged out of the window to drop one file into
// another application. At the first movement of a press it asks its owner for
// the path of a freshly written file and hands that file to the operating
// system's drag and drop; a plain click stays an ordinary click.
class DragExportButton : public juce::TextButton
{
public:
    explicit DragExportButton (const juce::String& text);

    // The full path of the file to drag, or empty to cancel this press.
    std::function<juce::String()> getDragFilePath;

    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    bool dragStarted = false; // a drag was started (or refused) during this press
};
