#pragma once

#include "lookandfeel/KitLookAndFeel.h"

// A vertical channel fader with a dB scale from -60 to +6 and a ridged cap.
// The main window keeps one but currently dresses no slider with it.
class MixerFaderLookAndFeel : public KitLookAndFeel
{
public:
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;
};
