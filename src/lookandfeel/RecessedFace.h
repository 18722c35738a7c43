#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The moulded, slightly recessed face that most custom buttons show at rest,
// and the lit face they show while switched on. Both are drawn from the
// button's own colour; the colour the framework passes to
// drawButtonBackground plays no part.
namespace RecessedFace
{
// The rectangle shrunk by n on every side, its size never below zero.
juce::Rectangle<float> inset (juce::Rectangle<float> r, float n);

// The recessed face over `outer`: a black rim, a gradient from a cool grey
// at the top to the button colour darkened to `brightness` at the bottom, and
// an inner face mixed from both. Hovering tints the inner face with the
// button colour; a dimmed face (disabled or unavailable) is darker and never
// shows the hover tint.
void draw (juce::Graphics& g, juce::Rectangle<float> outer, juce::Colour buttonColour, bool hovered, bool dimmed,
           float brightness = 0.18f);

// The lit face of the silicone buttons: the button colour under a dark teal
// inner face with a faint teal outline, moved down by `pressedOffset`.
void drawLit (juce::Graphics& g, float w, float h, juce::Colour buttonColour, float pressedOffset);

// True when the button carries the "unavailable" property: it is drawn like
// a disabled one but still takes clicks, so it can explain why it cannot act.
bool isUnavailable (const juce::Component& c);
} // namespace RecessedFace
