#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Tooltips of the main window.
class CustomTooltipLF : public juce::LookAndFeel_V4
{
};
