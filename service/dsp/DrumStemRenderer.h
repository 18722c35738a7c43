#pragma once

#include "dsp/DrumTranscriber.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <functional>

namespace tamril::service
{
// Cuts the nine per-instrument drum stems out of the drum signal with soft
// masks of the fitted drum model: in every bin each instrument takes the
// share its part of the model (its adapted template times its activation,
// only around its own hits) has of the whole model, squared (Wiener-style);
// what the model gives to the background goes to none of them. An instrument
// without hits gets silence.
class DrumStemRenderer
{
public:
    // Receives channels[instrument * numChannels + c] (AnalysisInstrument order).
    using Sink = std::function<void (const float* const* channels, juce::int64 start, int count)>;

    static void render (const juce::AudioBuffer<float>& drums, double sampleRate,
                        const DrumTranscriber::Model& model, const Sink& sink,
                        const std::function<void (double)>& progress = {},
                        const std::atomic<bool>* cancelled = nullptr);
};
} // namespace tamril::service
