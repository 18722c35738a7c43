#pragma once

#include "analysis/HitFeatures.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <optional>
#include <vector>

namespace tamril::analysis
{
// Milliseconds of stem kept before and after a hit when its samples are made.
struct HitWindow
{
    double beforeMs, afterMs;
};

// The window the per-instrument run cuts with, chosen on the upper-cased name.
HitWindow analysisWindowFor (const juce::String& instrumentName);

// The loudness threshold the run grades hits with: hats and shakers are
// judged more leniently, as their hits vary more in level.
float analysisSensitivityFor (const juce::String& instrumentName);

// Short linear fades (3 ms in, 10 ms out, each at most half the buffer) on
// every channel, so a cut starts and ends without a click.
void applyVersionFades (juce::AudioBuffer<float>& buffer, double sampleRate);

// Record positions per group, the most populated group first (equal counts
// in ascending group number). Empty when there are no records.
std::vector<std::vector<int>> groupsBySize (const std::vector<HitFeatures>& hits);

// One instrument's sample versions: V1 is its most typical raw hit, V2 to V4
// the averages of its three largest sound groups (empty buffers where a
// group was missing or too quiet).
struct InstrumentSamples
{
    juce::AudioBuffer<float> raw;                     // V1, all channels of the stem
    double v1Time = 0.0;                              // where V1 was cut, seconds
    std::array<juce::AudioBuffer<float>, 4> versions; // V1..V4
};

// Grades, describes, groups and averages one instrument's hits. Nothing
// (no value) when the stem is empty or quieter than `minPeak`, no hit is
// good enough to analyse, or the chosen raw hit is quieter than `minPeak`.
// The other instruments' hit lists decide which hits are free of bleed.
std::optional<InstrumentSamples> buildInstrumentSamples (const juce::String& instrumentName,
                                                         const juce::AudioBuffer<float>& stem,
                                                         double sampleRate,
                                                         float minPeak,
                                                         const juce::Array<double>& peaks,
                                                         const juce::Array<double>& kickPeaks,
                                                         const juce::Array<double>& snarePeaks,
                                                         const juce::Array<double>& hiHatPeaks,
                                                         const juce::Array<double>& tomPeaks,
                                                         const juce::Array<double>& onsetEnvelope);
} // namespace tamril::analysis
