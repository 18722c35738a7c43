#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace tamril::bench
{
// Signal-to-distortion ratio of an estimate in dB (no scaling allowed), over
// the channels and samples both buffers have.
inline double sdr (const juce::AudioBuffer<float>& truth, const juce::AudioBuffer<float>& estimate)
{
    double s = 0, e = 0;
    const int n = std::min (truth.getNumSamples(), estimate.getNumSamples());
    for (int c = 0; c < std::min (truth.getNumChannels(), estimate.getNumChannels()); ++c)
        for (int i = 0; i < n; ++i)
        {
            const double t = truth.getSample (c, i), d = t - estimate.getSample (c, i);
            s += t * t;
            e += d * d;
        }
    return 10.0 * std::log10 ((s + 1.0e-12) / (e + 1.0e-12));
}
} // namespace tamril::bench
