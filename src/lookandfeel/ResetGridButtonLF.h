#pragma once

#include "lookandfeel/KitLookAndFeel.h"

// The red reset buttons (grid, all, and the drum editor's). Face and text
// move 1 px down while pressed.
class ResetGridButtonLF : public KitLookAndFeel
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool highlighted,
                               bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
};
