#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The stereo output meter. The editor timer writes levels, peaks and holds.
class HorizontalMeter : public juce::Component
{
public:
    float levelLeft = 0.0f, levelRight = 0.0f;
    float peakLeft = 0.0f, peakRight = 0.0f;
    int holdLeft = 0, holdRight = 0;

    void paint (juce::Graphics& g) override
    {
        auto area = getLocalBounds().toFloat();
        g.setColour (juce::Colour (0xff1a1c23));
        g.fillRoundedRectangle (area, 3.0f);
        auto top = area.removeFromTop (area.getHeight() * 0.5f).reduced (2.0f, 2.0f);
        auto bottom = area.reduced (2.0f, 2.0f);
        g.setColour (juce::Colour (0xff45a29e));
        g.fillRect (top.withWidth (top.getWidth() * juce::jlimit (0.0f, 1.0f, levelLeft)));
        g.fillRect (bottom.withWidth (bottom.getWidth() * juce::jlimit (0.0f, 1.0f, levelRight)));
    }
};
