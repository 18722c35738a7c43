/*
 * Turns audio into network activations, picks each instrument's peaks as hits, and derives the
 * envelopes and peak lists from those hits alone. The activations and the envelopes each have
 * their own frame rate, so hits carry seconds between the two. Hits are gathered instrument by
 * instrument and must be sorted by time before the peak lists are built.
 */
#include "dsp/DrumTranscriber.h"

#include "dsp/ActivationPeaks.h"
#include "dsp/DrumFeatures.h"

#include <algorithm>
#include <cmath>

namespace tamril::service
{
namespace
{
constexpr int kClasses = drums::numInstruments;
// Hits of different instruments this close are one moment of the drum mix.
constexpr double kSameMomentSeconds = 0.015;

void normalise (std::vector<float>& v)
{
    const float top = v.empty() ? 0.0f : *std::max_element (v.begin(), v.end());
    if (top > 0.0f && std::isfinite (top))
        for (auto& s : v)
            s = std::isfinite (s) ? s / top : 0.0f;
    else
        std::fill (v.begin(), v.end(), 0.0f);
}
} // namespace

// For example 2 s gives 375 frames; a negative duration counts as zero and gives 1.
int DrumTranscriber::numFramesFor (double seconds)
{
    return std::max (1, (int)std::lround (std::max (0.0, seconds) * frameRate));
}

DrumTranscriber::Result DrumTranscriber::transcribe (const DrumNet& net, const float* mono, juce::int64 numSamples, double sampleRate)
{
    // A sample rate of zero or less makes the duration 0, and then no peak passes the time check
    // in fromActivations.
    const double seconds = sampleRate > 0.0 ? (double)numSamples / sampleRate : 0.0;
    const auto features = DrumFeatures::compute (mono, numSamples, sampleRate);
    return fromActivations (net, net.run (features, DrumFeatures::numFramesFor (numSamples, sampleRate)), seconds);
}

DrumTranscriber::Result DrumTranscriber::fromActivations (const DrumNet& net, DrumNet::Activations activations, double seconds)
{
    Result result;
    result.numFrames = numFramesFor (seconds);
    const int frames = result.numFrames;
    result.onsetEnv.assign ((size_t)frames, 0.0f);
    for (auto& o : result.onsets)
        o.assign ((size_t)frames, 0.0f);

    for (int c = 0; c < kClasses && activations.numFrames > 0; ++c)
    {
        const auto& a = activations.outputs[(size_t)c];
        for (const auto& p : ActivationPeaks::pick (a.data(), activations.numFrames, DrumFeatures::frameRate, net.threshold (c)))
            if (p.time >= 0.0 && p.time < seconds)
                result.hits.push_back ({p.time, p.height, c});
    }
    // The peak lists below rely on this order; the instrument breaks ties so that equal times sort
    // the same way each run.
    std::sort (result.hits.begin(), result.hits.end(), [] (const Hit& a, const Hit& b)
               { return a.time < b.time || (a.time == b.time && a.instrument < b.instrument); });

    // Onset envelopes: a short pulse at each hit, as strong as the hit against
    // its instrument's strongest; the drum mix's envelope sums the instruments.
    std::array<float, kClasses> strongest{};
    for (const auto& h : result.hits)
        strongest[(size_t)h.instrument] = std::max (strongest[(size_t)h.instrument], h.strength);
    for (const auto& h : result.hits)
    {
        auto& env = result.onsets[(size_t)h.instrument];
        // Rounding can land one past the end: in 2 s (375 frames) a hit at 1.999 s gives 375,
        // hence the bounds check below.
        const int k = (int)std::lround (h.time * frameRate);
        const float v = strongest[(size_t)h.instrument] > 0.0f ? h.strength / strongest[(size_t)h.instrument] : 0.0f;
        float pulse = 0.5f * v;
        // For v = 1 the frames from k - 1 on get 0.5, 1, 0.6, 0.36 and so on. Overlapping pulses
        // keep the larger value instead of adding up.
        for (int j = k - 1; j <= k + 6; ++j, pulse = j == k ? v : pulse * 0.6f)
            if (j >= 0 && j < frames)
                env[(size_t)j] = std::max (env[(size_t)j], pulse);
    }
    for (auto& o : result.onsets)
    {
        // Scaled before summing, so a loud instrument does not outweigh a soft one in the mix
        // envelope.
        normalise (o);
        for (int j = 0; j < frames; ++j)
            result.onsetEnv[(size_t)j] += o[(size_t)j];
    }
    normalise (result.onsetEnv);

    for (const auto& h : result.hits)
    {
        result.peaks[(size_t)h.instrument].push_back (h.time);
        // Measured from the last time kept, not the last hit: hits at 0, 10 and 20 ms leave 0 and
        // 20.
        if (result.rawPeaks.empty() || h.time - result.rawPeaks.back() > kSameMomentSeconds)
            result.rawPeaks.push_back (h.time);
    }
    result.activations = std::move (activations);
    return result;
}
} // namespace tamril::service
