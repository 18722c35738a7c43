#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Sliding on/off switches.
class ToggleSwitchLF : public juce::LookAndFeel_V4
{
};
