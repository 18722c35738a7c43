#include "lookandfeel/DragDrawableButton.h"

DragDrawableButton::DragDrawableButton (const juce::String& name, juce::DrawableButton::ButtonStyle style)
    : juce::DrawableButton (name, style)
{
}

void DragDrawableButton::mouseDown (const juce::MouseEvent& e)
{
    dragStarted = false;
    juce::DrawableButton::mouseDown (e);
}

void DragDrawableButton::mouseDrag (const juce::MouseEvent& e)
{
    juce::DrawableButton::mouseDrag (e);
    if (! dragStarted && e.getDistanceFromDragStart() > 4)
    {
        dragStarted = true;
        if (onDragStart)
            onDragStart();
    }
}
