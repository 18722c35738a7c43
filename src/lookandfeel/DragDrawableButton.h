#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

// A drawable button that starts an outgoing drag: onDragStart runs once per
// press when the mouse is dragged.
class DragDrawableButton : public juce::DrawableButton
{
public:
    explicit DragDrawableButton (const juce::String& name = {},
                                 juce::DrawableButton::ButtonStyle style = juce::DrawableButton::ImageFitted);

    std::function<void()> onDragStart;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;

private:
    bool dragStarted = false;
};
