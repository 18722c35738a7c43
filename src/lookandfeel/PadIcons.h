#pragma once

#include <juce_graphics/juce_graphics.h>

// The instrument icons of the sample extractor's pads, chosen from the pad's
// name. The tests run in a fixed order and the first match wins: "KICK",
// "SNARE", "C HAT", "O HAT", "TOM", "CLAP", "SHAKER", then "CRASH", "RIDE"
// or "SPLASH"; anything else is percussion.
namespace PadIcons
{
struct Icon
{
    const char* data;
    int size;
    const char* name; // the embedded resource's name, e.g. "tom_png"
};

Icon forPadName (const juce::String& padName);

// The decoded icon, from JUCE's image cache so repeated paints decode
// nothing; an invalid image when the data does not decode.
juce::Image imageForPadName (const juce::String& padName);
} // namespace PadIcons
