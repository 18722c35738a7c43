#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The song title label; its sparkle animation can be switched off in the
// settings ("diamond_sparkles").
class DiamondLabelLF : public juce::LookAndFeel_V4
{
public:
    bool sparklesEnabled = true;
};
