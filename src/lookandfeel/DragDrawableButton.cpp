/*
 * Turns the first real movement of a press into a single onDragStart call, guarded by dragStarted
 * until mouseUp clears it, while the base button still receives both events.
 */
#include "lookandfeel/DragDrawableButton.h"

DragDrawableButton::DragDrawableButton (const juce::String& name, juce::DrawableButton::ButtonStyle style)
    : juce::DrawableButton (name, style)
{
}

void DragDrawableButton::mouseDrag (const juce::MouseEvent& e)
{
    if (onDragStart && e.mouseWasDraggedSinceMouseDown() && !dragStarted)
    {
        dragStarted = true;
        onDragStart (e);
    }
    juce::DrawableButton::mouseDrag (e);
}

void DragDrawableButton::mouseUp (const juce::MouseEvent& e)
{
    dragStarted = false;
    juce::DrawableButton::mouseUp (e);
}
