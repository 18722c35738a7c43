/*
 * Paints a button as a bare cross made of two lines; the pressed state is ignored, so only
 * hovering changes its look.
 */
#include "overlays/ModalCloseButton.h"

ModalCloseButton::ModalCloseButton()
    : juce::Button ("Close")
{
}

void ModalCloseButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const auto bounds = getLocalBounds().toFloat();
    if (highlighted)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0x14));
        g.fillRect (bounds);
    }
    g.setColour (highlighted ? juce::Colours::white : juce::Colour (0xff7a8494));
    const auto c = bounds.getCentre();
    // The cross spans 9 pixels around the centre whatever the button's size.
    g.drawLine (c.x - 4.5f, c.y - 4.5f, c.x + 4.5f, c.y + 4.5f, 1.5f);
    g.drawLine (c.x + 4.5f, c.y - 4.5f, c.x - 4.5f, c.y + 4.5f, 1.5f);
}
