#pragma once

#include "lookandfeel/KitLookAndFeel.h"

// A flat tab button: its own button colour, a little brighter while hovered
// or pressed, under a faint white outline. The main window keeps one but
// currently dresses no control with it.
class TabButtonStyleLF : public KitLookAndFeel
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool highlighted,
                               bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
};
