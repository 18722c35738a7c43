#pragma once

#include <juce_core/juce_core.h>

// One drum instrument's analysis: its hit times (seconds) and its onset
// envelope (one value per 512 samples at 96000 Hz).
struct InstrumentAnalysis
{
    juce::Array<double> peaks;
    juce::Array<double> onset;
};
