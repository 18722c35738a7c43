#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The stereo output meter: two horizontal bars (left on top) on a decibel
// scale from -48 dB to +6 dB with peak-hold markers. The owner writes the
// fields (the editor timer decays levels and holds peaks) and repaints.
class HorizontalMeter : public juce::Component
{
public:
    float levelLeft = 0.0f, levelRight = 0.0f; // linear gain
    float peakLeft = 0.0f, peakRight = 0.0f;   // linear gain
    int peakHoldLeft = 0, peakHoldRight = 0;   // timer ticks of hold left, for the owner

    int& holdLeft = peakHoldLeft; // the names the editor's timer uses
    int& holdRight = peakHoldRight;

    // A linear gain as a fraction of the bar: nothing at -48 dB and below,
    // the whole bar at +6 dB, eased by a power of 1.8.
    static float scaleOf (float gain);

    void paint (juce::Graphics&) override;
};
