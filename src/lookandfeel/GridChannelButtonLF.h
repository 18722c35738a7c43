#pragma once

#include "lookandfeel/KitLookAndFeel.h"

// The pattern sequencer's nine instrument switches: the square button's
// layout (lamp strip on the left) with a face tinted by the button colour.
class GridChannelButtonLF : public KitLookAndFeel
{
public:
    GridChannelButtonLF();

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool highlighted,
                               bool down) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
};
