#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Square-cornered text and toggle buttons (the grid and debug tool buttons).
class SquareButtonLookAndFeel : public juce::LookAndFeel_V4
{
};
