#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The face and text of the one-shot action buttons tinted by an accent
// colour (amber re-analysis, red resets): at rest the recessed face in the
// accent, pressed a solid accent face with a bright outline.
namespace AccentButtonFace
{
// pressedOffset moves the pressed face down (the reset buttons) or not (0).
void draw (juce::Graphics& g, const juce::Button& button, juce::Colour accent, bool highlighted, bool down,
           float pressedOffset);
void drawText (juce::Graphics& g, const juce::Button& button, bool highlighted, bool down, float pressedOffset);
} // namespace AccentButtonFace
