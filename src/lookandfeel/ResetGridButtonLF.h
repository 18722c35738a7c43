#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The reset tool buttons of the transport strip.
class ResetGridButtonLF : public juce::LookAndFeel_V4
{
};
