#pragma once

#include "lookandfeel/KitLookAndFeel.h"

// The main window's tooltips: a dark translucent box centred 36 px above the
// pointer and kept inside the window, with bold white text on one line.
class CustomTooltipLF : public KitLookAndFeel
{
public:
    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;
};
