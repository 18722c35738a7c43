#pragma once

#include "lookandfeel/KitLookAndFeel.h"

// A flat bevelled background for transport-style buttons. The main window
// keeps one but currently dresses no control with it.
class MediaButtonStyleLF : public KitLookAndFeel
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool highlighted,
                               bool down) override;
};
