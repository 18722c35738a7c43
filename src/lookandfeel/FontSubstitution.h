#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The looks name the typefaces they were designed with, "Arial" and
// "Avenir Next". Where those are not installed (Linux), a close free
// substitute stands in: Liberation Sans, metric-compatible with Arial, and
// Manrope, a geometric sans of similar proportions, for Avenir Next.
namespace FontSubstitution
{
// The installed family to use for `requested`: the family itself when it is
// installed, else its substitute when that is, else `requested` unchanged.
juce::String familyFor (const juce::String& requested);

// Makes every font lookup of the program go through familyFor, by putting a
// look-and-feel that substitutes the names in as the framework's default.
// Safe to call any number of times; the look-and-feel is released with
// JUCE's other shut-down objects.
void install();
} // namespace FontSubstitution
