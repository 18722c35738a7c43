#pragma once

#include "dsp/OverlapAdd.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <functional>

namespace tamril::service
{
// Splits a full mix into drums, bass, other and vocals. Drums are the
// percussive part of a harmonic/percussive separation (median filtering of
// the magnitude spectrogram across time and across frequency, soft masks);
// bass and vocals are cut from the harmonic part by frequency and, for
// vocals, by how centred a component is between the channels; other is what
// remains, so the four stems add up to the mix sample for sample.
class StemSeparator
{
public:
    enum Stem { drums = 0, bass, other, vocals, numStems };

    // Receives every stem's samples in order (see OverlapAdd::Sink), for all
    // four stems at once: channels[stem * numChannels + c].
    using Sink = std::function<void (const float* const* channels, juce::int64 start, int count)>;

    struct Result
    {
        juce::AudioBuffer<float> drums;      // the drum stem, kept for the drum analysis
        std::array<double, 12> chroma {};    // pitch-class energy of the harmonic part (C first)
    };

    // progress receives values in [0, 1]; cancelled stops early (the result is then partial).
    static Result separate (const juce::AudioBuffer<float>& mix, double sampleRate, const Sink& sink,
                            const std::function<void (double)>& progress = {},
                            const std::atomic<bool>* cancelled = nullptr);

    // The FFT order used at a sample rate (about 46 ms frames).
    static int fftOrderFor (double sampleRate);
};
} // namespace tamril::service
