#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The sequencer row buttons of the pattern panel: dark, dim text when muted.
class GridChannelButtonLF : public juce::LookAndFeel_V4
{
public:
    GridChannelButtonLF()
    {
        setColour (juce::TextButton::buttonColourId, juce::Colours::black.withAlpha ((juce::uint8) 0x66));
        setColour (juce::TextButton::textColourOffId, juce::Colours::white.withAlpha ((juce::uint8) 0x40));
        setColour (juce::TextButton::textColourOnId, juce::Colours::white.withAlpha ((juce::uint8) 0xE6));
    }
};
