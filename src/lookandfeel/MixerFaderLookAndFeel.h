#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Faders of the stem mixer.
class MixerFaderLookAndFeel : public juce::LookAndFeel_V4
{
};
