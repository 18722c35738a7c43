#pragma once

#include "lookandfeel/KitLookAndFeel.h"

// The top menu bar's text buttons ("File", "Settings", "Library", "Help",
// "About"): no face at rest, a faint white wash while hovered and a stronger
// one while pressed or open.
class MenuBarButtonStyleLF : public KitLookAndFeel
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool highlighted,
                               bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
};
