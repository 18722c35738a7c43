#include "extractor/DragExportButton.h"
#include "platform/PlatformServices.h"

DragExportButton::DragExportButton (const juce::String& text)
    : juce::TextButton (text)
{
}

void DragExportButton::mouseDrag (const juce::MouseEvent& e)
{
    if (dragStarted || e.getDistanceFromDragStart() == 0)
        return;

    // One try per press, whatever the owner answers.
    dragStarted = true;
    if (!getDragFilePath)
        return;
    const auto path = getDragFilePath();
    if (path.isEmpty())
        return;

    // Only a window that can host an outgoing drag starts one.
    for (auto* c = getParentComponent(); c != nullptr; c = c->getParentComponent())
        if (dynamic_cast<juce::DragAndDropContainer*> (c) != nullptr)
        {
            tamril::platform::PlatformServices::get().dragFilesOut ({path}, false, this);
            return;
        }
}

void DragExportButton::mouseUp (const juce::MouseEvent& e)
{
    juce::TextButton::mouseUp (e);
    dragStarted = false;
}
