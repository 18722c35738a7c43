#pragma once

#include "lookandfeel/KitLookAndFeel.h"

// The text buttons of the overlays (and the settings overlay's tabs): the
// silicone face of the toggles, with text colours that also serve plain
// buttons carrying their own text colour.
class SiliconeTabLF : public KitLookAndFeel
{
public:
    SiliconeTabLF();

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool highlighted,
                               bool down) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
};
