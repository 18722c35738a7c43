#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The header menu bar buttons.
class MenuBarButtonStyleLF : public juce::LookAndFeel_V4
{
};
