#pragma once

#include "dsp/DrumTranscriber.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>

namespace tamril::service
{
// Cuts the nine per-instrument drum stems out of the drum signal: each
// instrument takes its own frequency region, and only while its gate is open
// (from just before each of its hits until its sound has died away or another
// instrument of its family strikes). Where two open gates share frequencies
// they share the energy, so no sound is counted twice. An instrument without
// hits gets silence.
class DrumStemRenderer
{
public:
    // Receives channels[instrument * numChannels + c] (AnalysisInstrument order).
    using Sink = std::function<void (const float* const* channels, juce::int64 start, int count)>;

    static void render (const juce::AudioBuffer<float>& drums, double sampleRate,
                        const std::vector<DrumTranscriber::Hit>& hits, const Sink& sink,
                        const std::function<void (double)>& progress = {},
                        const std::atomic<bool>* cancelled = nullptr);
};
} // namespace tamril::service
