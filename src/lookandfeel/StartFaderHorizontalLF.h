#pragma once

#include "lookandfeel/KitLookAndFeel.h"

// A hardware-like horizontal fader with a tick scale above and below the
// track, a ridged cap, and a recessed value box on its right (the settings
// overlay's metronome volume).
class StartFaderHorizontalLF : public KitLookAndFeel
{
public:
    void drawLabel (juce::Graphics&, juce::Label&) override;
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;
};
