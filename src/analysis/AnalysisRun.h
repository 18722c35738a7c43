#pragma once

#include "analysis/PadRenderer.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <map>

namespace tamril::analysis
{
// What the per-instrument run reads of one instrument: its drum stem, its
// detected hits and its onset envelope (any may be null or empty).
struct InstrumentRunInput
{
    const juce::AudioBuffer<float>* stem = nullptr;
    const juce::Array<double>* peaks = nullptr;
    const juce::Array<double>* onset = nullptr;
};

// The processor's sample caches as the run fills them, keyed by display name.
struct SampleCaches
{
    RawSampleMap raw;
    std::map<juce::String, double> v1Times;
    PadVersionMap versions; // four entries per instrument, empty where not made
};

// The eight instruments the run analyses, AnalysisInstrument order (the
// shaker is never given a sample).
constexpr std::array<const char*, 8> kAnalysedInstruments{"Kick", "Snare", "Hi-Hats", "Toms", "Open Hat", "Ride",
                                                          "Clap", "Crash"};

// Runs the hit analysis for every instrument: a usable instrument gets its
// raw V1 hit, the V1 time and versions V1 to V4; the hi-hats are stored a
// second time under "Hats". Instruments whose stem is too quiet, whose hits
// are all unusable or whose chosen hit is too quiet get no entry at all.
// `inputs` follow AnalysisInstrument order (kick, snare, hi-hats, toms,
// open hat, ride, clap, crash); the first four's hits also tell which hits
// of every instrument carry bleed.
SampleCaches runAnalysisForAllInstruments (const std::array<InstrumentRunInput, 8>& inputs, double sampleRate);
} // namespace tamril::analysis
