#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Action pad buttons.
class ActionPadButtonLF : public juce::LookAndFeel_V4
{
};
