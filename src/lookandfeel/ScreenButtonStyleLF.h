#pragma once

#include "lookandfeel/KitLookAndFeel.h"

// The small image buttons that page and shift the pattern and drum-editor
// views: the recessed face in a fixed dark colour, lit teal while pressed,
// the same whether or not the button is enabled.
class ScreenButtonStyleLF : public KitLookAndFeel
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool highlighted,
                               bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
};
