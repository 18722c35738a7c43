#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Arrow buttons beside LCD read-outs.
class ScreenButtonStyleLF : public juce::LookAndFeel_V4
{
};
