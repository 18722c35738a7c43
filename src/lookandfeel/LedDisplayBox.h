#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// An LED-style read-out. The owner assigns text and repaints.
class LedDisplayBox : public juce::Component
{
public:
    juce::String text;

    void setText (const juce::String& newText)
    {
        if (newText != text)
        {
            text = newText;
            repaint();
        }
    }

    void paint (juce::Graphics& g) override
    {
        auto area = getLocalBounds().toFloat().reduced (0.5f);
        g.setColour (juce::Colour (0xff0b0d12));
        g.fillRoundedRectangle (area, 3.0f);
        g.setColour (juce::Colour (0xff45a29e).withAlpha (0.6f));
        g.drawRoundedRectangle (area, 3.0f, 1.0f);
        g.setColour (juce::Colour (0xff66fcf1));
        g.setFont (juce::FontOptions (12.0f, juce::Font::bold));
        g.drawFittedText (text, getLocalBounds().reduced (3, 0), juce::Justification::centred, 1);
    }
};
