/*
 * Makes the click sounds and works out at which sample of a block they start. Both placement
 * methods pick beats in the half-open range from start to end, so a beat on the border of two
 * adjoining blocks sounds once, in the later one.
 */
#include "app/MetronomeClicks.h"

#include <cmath>

namespace tamril::engine
{
juce::AudioBuffer<float> MetronomeClicks::synthesise (bool downbeat, double sampleRate)
{
    const int n = juce::jmax (1, (int)std::round (sampleRate / 44100.0 * 4410.0));
    // Rescales the per-sample constants from 44.1 kHz, so pitch and decay time stay the same: at
    // 88.2 kHz r is 0.5 and the buffer has 8820 samples.
    const double r = 44100.0 / sampleRate;
    const double decay = downbeat ? 0.003 : 0.004;
    const double step = downbeat ? 0.25 : 0.15;

    juce::AudioBuffer<float> b (1, n);
    auto* d = b.getWritePointer (0);
    for (int k = 0; k < n; ++k)
        d[k] = (float)(std::exp (-k * decay * r) * std::sin (k * step * r));
    return b;
}

int MetronomeClicks::sampleIndex (double t, double start, double sampleRate, int numSamples) noexcept
{
    // A beat less than half a sample before the block's end rounds to numSamples; the limit keeps
    // it on the last sample.
    const auto idx = (juce::int64)std::round ((t - start) * sampleRate);
    return (int)juce::jlimit ((juce::int64)0, (juce::int64)numSamples - 1, idx);
}

MetronomeClicks::Placement MetronomeClicks::fromBeatTimes (const double* beatTimes, int numBeats, double offset,
                                                           double start, double end, double sampleRate, int numSamples) noexcept
{
    Placement p;
    for (int s = 0; s < numBeats; ++s)
    {
        const double t = beatTimes[s] + offset;
        if (start <= t && t < end)
        {
            const int idx = sampleIndex (t, start, sampleRate, numSamples);
            (s % 4 == 0 ? p.high : p.low) = idx;
        }
    }
    return p;
}

MetronomeClicks::Placement MetronomeClicks::fromTempo (double bpm, double start, double end, double sampleRate, int numSamples) noexcept
{
    Placement p;
    if (!(bpm > 30.0))
        return p;
    const double beatLength = 60.0 / bpm;
    // At 120 BPM a block starting at 1.9 s begins from 1.5 and steps to 2.0, which is beat 4 and
    // so a downbeat.
    double nb = std::floor (start / beatLength) * beatLength;
    while (nb < start)
        nb += beatLength;
    if (nb < end)
    {
        const int idx = sampleIndex (nb, start, sampleRate, numSamples);
        const auto beat = (juce::int64)std::round (nb / beatLength);
        (beat % 4 == 0 ? p.high : p.low) = idx;
    }
    return p;
}
} // namespace tamril::engine
