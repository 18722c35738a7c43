#pragma once

#include "lookandfeel/SquareButtonLookAndFeel.h"

// The stem mixer's channel switches: the square button's layout with a
// vignetted face that stays put while pressed (only the text moves) and a
// brighter lamp.
class StemButtonLookAndFeel : public SquareButtonLookAndFeel
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool highlighted,
                               bool down) override;
};
