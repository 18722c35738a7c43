#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The base of every look-and-feel of the kit: LookAndFeel_V4, plus the
// guarantee that the typefaces the looks name ("Arial", "Avenir Next")
// resolve to installed stand-ins wherever the looks are in use.
class KitLookAndFeel : public juce::LookAndFeel_V4
{
public:
    KitLookAndFeel();
};
