#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A stem level meter. The editor timer writes level and sparklePhase.
class VolumeMeter : public juce::Component
{
public:
    float level = 0.0f;        // displayed level, 0..1
    float sparklePhase = 0.0f; // animation phase of the sparkles
    juce::Colour colour { 0xff45a29e };

    void paint (juce::Graphics& g) override
    {
        auto area = getLocalBounds().toFloat();
        g.setColour (juce::Colour (0xff0b0d12));
        g.fillRoundedRectangle (area, 4.0f);
        const auto h = area.getHeight() * juce::jlimit (0.0f, 1.0f, level);
        g.setColour (colour.withAlpha (0.35f));
        g.fillRoundedRectangle (area.removeFromBottom (h), 4.0f);
    }
};
