#pragma once

#include "lookandfeel/KitLookAndFeel.h"

// A switch-like toggle with rounded corners, kept square on the edges where
// the button joins a neighbour. The main window keeps one but currently
// dresses no control with it.
class ToggleSwitchLF : public KitLookAndFeel
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool highlighted,
                               bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;

    // The outline of `area` with corner radius 4, square where `button` is
    // connected to a neighbour.
    static juce::Path outlineFor (const juce::Button& button, juce::Rectangle<float> area);
};
