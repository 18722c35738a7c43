#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Popup menus of the main window (File, Library, Help).
class CustomMenuLF : public juce::LookAndFeel_V4
{
public:
    CustomMenuLF()
    {
        setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff030406));
        setColour (juce::PopupMenu::textColourId, juce::Colour (0xffc0c8d0));
        setColour (juce::PopupMenu::headerTextColourId, juce::Colours::white);
    }
};
