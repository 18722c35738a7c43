#pragma once

#include "lookandfeel/KitLookAndFeel.h"

namespace TrackLaneLooks
{
// The rotary knobs of the lanes, the stem mixer and the extractor: a dark
// ring with a glowing value arc (a pan knob fills from its centre), a metal
// body, a pointer, an optional caption from the slider's name, and a sunken
// display-style value box.
class CustomRotaryKnobLookAndFeel : public KitLookAndFeel
{
public:
    void drawLabel (juce::Graphics&, juce::Label&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
};
} // namespace TrackLaneLooks
