#pragma once

#include "lookandfeel/KitLookAndFeel.h"

// Pad-like switches with a round indicator lamp on the right (the sample
// extractor's REVERSE and NORMALIZE). They light while pressed or switched
// on; strip, lamp and lettering scale with the button's height.
class ActionPadButtonLF : public KitLookAndFeel
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool highlighted,
                               bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;

    struct Layout
    {
        float strip; // width of the lamp strip on the right
        float lampDiameter;
        float fontHeight;
        juce::Rectangle<float> face; // the face, also the text area
        juce::Rectangle<float> lamp; // the lamp's square
    };
    static Layout layout (float w, float h, float pressedOffset);
};
