#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The two-pass text of the silicone buttons: a dark shadow copy one pixel
// off, then the text, both centred in (0, pressedOffset, w, h) in the
// current font.
namespace SiliconeText
{
// A switched-on button's shadow falls below the text, an off one's above.
void draw (juce::Graphics& g, const juce::Button& button, float pressedOffset, bool toggledOn, juce::Colour text);

// Disabled (or unavailable): dark grey text under a near-black shadow above.
void drawDimmed (juce::Graphics& g, const juce::Button& button);
} // namespace SiliconeText
