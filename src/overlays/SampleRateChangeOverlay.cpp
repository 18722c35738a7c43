#include "overlays/SampleRateChangeOverlay.h"

SampleRateChangeOverlay::SampleRateChangeOverlay()
    : BlurredModalOverlayBase ("Sample Rate Changed", 458, 220)
{
    closeSessionButton.onClick = [this]
    {
        setVisible (false);
        if (onCloseSession)
            onCloseSession();
    };
    keepOpenButton.onClick = [this]
    {
        setVisible (false);
        if (onClose)
            onClose();
        if (onKeepOpen)
            onKeepOpen();
    };
    addAndMakeVisible (closeSessionButton);
    addAndMakeVisible (keepOpenButton);
}

void SampleRateChangeOverlay::paintContent (juce::Graphics& g, juce::Rectangle<int> panel)
{
    g.setColour (juce::Colour (0xffe0e6ee));
    g.setFont (juce::FontOptions (13.0f));
    g.drawFittedText ("The audio device changed from " + juce::String (previousRate, 0) + " Hz to "
                          + juce::String (newRate, 0) + " Hz.",
                      panel.reduced (24).withTrimmedTop (40).withTrimmedBottom (50), juce::Justification::topLeft, 4);
}

void SampleRateChangeOverlay::layoutContent (juce::Rectangle<int> panel)
{
    auto row = panel.reduced (20).removeFromBottom (30);
    keepOpenButton.setBounds (row.removeFromRight (140));
    row.removeFromRight (10);
    closeSessionButton.setBounds (row.removeFromRight (140));
}
