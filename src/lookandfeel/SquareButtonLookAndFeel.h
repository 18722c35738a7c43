#pragma once

#include "lookandfeel/KitLookAndFeel.h"

// Toggle buttons with a small red indicator lamp in an 18-px strip on their
// left (the grid mode and tempo debug switches). Only the toggle state lights
// the lamp; pressing alone moves the face, lamp and text 1 px down.
class SquareButtonLookAndFeel : public KitLookAndFeel
{
public:
    SquareButtonLookAndFeel();

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool highlighted,
                               bool down) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;

    // The width of the indicator strip of a button `w` wide.
    static float stripWidth (float w) { return juce::jmin (w, 18.0f); }
    // The top of the 8 x 8 lamp of a button `h` high.
    static float lampTop (float h, float pressedOffset) { return pressedOffset + h / 2.0f - 4.0f; }
};
