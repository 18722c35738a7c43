#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Transport media buttons.
class MediaButtonStyleLF : public juce::LookAndFeel_V4
{
};
