#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The time-signature combo box of the pattern panel and its popup.
class TimeSigComboLF : public juce::LookAndFeel_V4
{
public:
    TimeSigComboLF()
    {
        setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff030406));
        setColour (juce::PopupMenu::textColourId, juce::Colour (0xffc0c8d0));
    }
};
