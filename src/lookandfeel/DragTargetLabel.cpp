/*
 * Starts an outgoing file drag from a label: the first movement of a press asks the owner's
 * callbacks for paths and hands them to the platform service, and mouseUp makes the next press
 * ready. Entering and leaving only repaint, because paint takes the outline's strength from the
 * hover state.
 */
#include "lookandfeel/DragTargetLabel.h"
#include "lookandfeel/InsetFrame.h"
#include "platform/PlatformServices.h"

void DragTargetLabel::mouseEnter (const juce::MouseEvent&)
{
    repaint();
}

void DragTargetLabel::mouseExit (const juce::MouseEvent&)
{
    repaint();
}

void DragTargetLabel::mouseDrag (const juce::MouseEvent& e)
{
    if (!e.mouseWasDraggedSinceMouseDown() || dragStarted)
        return;
    // Set before the checks below, so a press that finds no container or no files is not tried
    // again until the button is released.
    dragStarted = true;

    // Only a window that can host an outgoing drag starts one.
    if (findParentComponentOfClass<juce::DragAndDropContainer>() == nullptr)
        return;

    juce::StringArray files;
    if (getFilesToDrag)
    {
        files = getFilesToDrag();
    }
    else if (getFileToDrag)
    {
        const auto path = getFileToDrag();
        if (path.isNotEmpty())
            files.add (path);
    }
    if (files.isEmpty())
        return;

    tamril::platform::PlatformServices::get().dragFilesOut (files, false, this);
}

void DragTargetLabel::mouseUp (const juce::MouseEvent&)
{
    // Deliberately not the label's own handling: a click must not start editing.
    dragStarted = false;
}

void DragTargetLabel::paint (juce::Graphics& g)
{
    const auto w = (float)getWidth(), h = (float)getHeight();
    InsetFrame::draw (g, w, h);
    InsetFrame::drawInnerOutline (g, w, h,
                                  highlightColour.withAlpha ((juce::uint8) (isMouseOver() ? 0x40 : 0x1A)));
    setColour (juce::Label::textColourId, juce::Colours::white);
    juce::Label::paint (g);
}
