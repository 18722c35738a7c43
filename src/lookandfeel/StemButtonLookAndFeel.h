#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The channel toggles of the stem mixer.
class StemButtonLookAndFeel : public juce::LookAndFeel_V4
{
};
