#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// LCD-style read-out labels (time, CPU, tempo average, pattern caption).
class DigitalScreenLF : public juce::LookAndFeel_V4
{
};
