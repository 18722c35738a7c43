#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The plain buttons of the overlays.
class SiliconeTabLF : public juce::LookAndFeel_V4
{
};
