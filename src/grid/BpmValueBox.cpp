#include "grid/BpmValueBox.h"

BpmValueBox::BpmValueBox() = default;

void BpmValueBox::setValue (double newValue, juce::NotificationType notification)
{
    value = newValue;
    repaint();
    if (notification != juce::dontSendNotification && onValueChange)
        onValueChange();
}

void BpmValueBox::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::white);
    g.drawText (juce::String (value, 2), getLocalBounds(), juce::Justification::centred);
}
