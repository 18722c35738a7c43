#pragma once

#include <juce_graphics/juce_graphics.h>

// Colours are written in the looks as text, "#" and eight hexadecimal digits
// (alpha, red, green, blue), and parsed where they are used. Six digits give
// an opaque colour. Anything else reads as transparent black, so a typo shows
// as a missing colour rather than as a random one.
namespace ColourText
{
juce::Colour fromText (juce::StringRef text);
} // namespace ColourText
