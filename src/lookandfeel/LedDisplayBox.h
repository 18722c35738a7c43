#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A small recessed read-out showing one centred text in white.
class LedDisplayBox : public juce::Component
{
public:
    juce::String text;

    // Stores the text and repaints, only when it differs from the current one.
    void setText (const juce::String& newText);

    void paint (juce::Graphics&) override;
};
