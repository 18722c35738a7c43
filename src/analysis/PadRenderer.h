#pragma once

#include "analysis/PadSettings.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <map>

namespace tamril::analysis
{
// The processor's sample caches, keyed by instrument name: the four versions
// of each instrument, and its raw hit.
using PadVersionMap = std::map<juce::String, juce::Array<juce::AudioBuffer<float>>>;
using RawSampleMap = std::map<juce::String, juce::AudioBuffer<float>>;

// The one-shot a pad plays: version `versionIndex` (0 for V1 .. 3 for V4; a
// negative index takes the raw hit) of the instrument's cached sample, or
// its raw hit when that version was not made, through the pad's chain: crop,
// reverse, pitch, equaliser, tone, punch, drive, stereo, width, gain and pan,
// envelope. At least two channels; empty when no cached sample is found.
// `sampleRate` is the device rate (44100 when not positive). Settings are
// first held to their controls' ranges.
juce::AudioBuffer<float> renderPadAudio (const PadVersionMap& padVersions,
                                         const RawSampleMap& rawSamples,
                                         const juce::String& instrumentName,
                                         int versionIndex,
                                         const PadSettings& settings,
                                         double sampleRate);

// The cache keys tried for an instrument name (a display name or pad label),
// in order.
juce::StringArray sourceKeysFor (const juce::String& instrumentName);

// One equaliser band's biquad, divided through by a0.
struct BiquadCoefficients
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
};

enum class EqBand
{
    lowShelf,
    peak,
    highShelf
};

// The band at Q 0.5. The frequency is held between 2 Hz and 0.45 x the
// sample rate, where the filter stays stable whatever the device rate.
BiquadCoefficients makeEqCoefficients (EqBand band, double sampleRate, double frequency, double gainDb);
} // namespace tamril::analysis
