#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Tab buttons.
class TabButtonStyleLF : public juce::LookAndFeel_V4
{
};
