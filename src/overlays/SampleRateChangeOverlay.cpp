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
    drawBodyText (g, panel,
                  "The audio device changed from " + juce::String (previousRate, 0) + " Hz to " + juce::String (newRate, 0)
                      + " Hz.",
                  4);
}

void SampleRateChangeOverlay::layoutContent (juce::Rectangle<int> panel)
{
    auto row = buttonRow (panel);
    keepOpenButton.setBounds (row.removeFromRight (140));
    row.removeFromRight (10);
    closeSessionButton.setBounds (row.removeFromRight (140));
}
