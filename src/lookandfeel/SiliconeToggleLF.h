#pragma once

#include "lookandfeel/KitLookAndFeel.h"

// Moulded toggle buttons: the result tabs and sub-tabs, the pattern pages and
// preview switches, the jump buttons and the extractor's version cards and
// actions. Switched on or pressed they show a lit teal face; at rest the
// recessed face. A button marked "unavailable" is drawn like a disabled one
// but keeps taking clicks.
class SiliconeToggleLF : public KitLookAndFeel
{
public:
    SiliconeToggleLF();

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool highlighted,
                               bool down) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
};
