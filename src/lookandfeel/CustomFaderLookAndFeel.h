#pragma once

#include "lookandfeel/KitLookAndFeel.h"

namespace TrackLaneLooks
{
// The slim vertical faders of the lanes and the extractor: a dark track
// filled in the slider's thumb colour (from the centre when the range goes
// below zero, with a zero mark), a tick scale and a ribbed cap.
class CustomFaderLookAndFeel : public KitLookAndFeel
{
public:
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
};
} // namespace TrackLaneLooks
