#pragma once

#include "lookandfeel/LenientCallback.h"

#include <juce_gui_basics/juce_gui_basics.h>

// An icon button that is also a drag handle: moving the mouse while it is
// pressed calls onDragStart once for that press, so the owner can hand files
// to another application. A press that ends without moving stays an ordinary
// click.
class DragDrawableButton : public juce::DrawableButton
{
public:
    explicit DragDrawableButton (const juce::String& name = {},
                                 juce::DrawableButton::ButtonStyle style = juce::DrawableButton::ImageFitted);

    // The owner supplies the files here (it may ignore the mouse event).
    LenientCallback<const juce::MouseEvent&> onDragStart;
    bool dragStarted = false; // the callback already ran for this press

    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DragDrawableButton)
};
