/*
 * Picks a time window for an instrument and cuts that stretch of its drum stem into a new buffer
 * with short fades. rawHitWindowFor supplies the window; cutRawHit turns it into sample positions,
 * holds them to the stem and copies each channel, leaving the stem unchanged.
 */
#include "session/RawHitCut.h"

#include <cmath>

namespace tamril::session
{
RawHitWindow rawHitWindowFor (const juce::String& name)
{
    if (name == "Snare")
        return {40.0, 230.0};
    if (name == "Clap")
        return {40.0, 200.0};
    if (name == "Open Hat")
        return {30.0, 600.0};
    if (name == "Ride")
        return {30.0, 600.0};
    if (name == "Hi-Hats")
        return {30.0, 100.0};
    if (name == "Toms")
        return {40.0, 300.0};
    if (name == "Crash")
        return {40.0, 600.0};
    if (name == "Shaker")
        return {30.0, 120.0};
    return {40.0, 200.0};
}

juce::AudioBuffer<float> cutRawHit (const juce::AudioBuffer<float>& stem, double R, double t, RawHitWindow window)
{
    const auto length = (juce::int64)stem.getNumSamples();
    // The form !(R > 0.0) also turns away a rate that is NaN, which R <= 0.0 would let through.
    if (length <= 0 || stem.getNumChannels() <= 0 || !std::isfinite (t) || t < 0.0 || !(R > 0.0))
        return {};

    // A time at or beyond the stem's end has no hit to cut (and a huge one
    // must not overflow the sample arithmetic).
    if (R * t >= (double)length)
        return {};
    const auto c = (juce::int64) (R * t);
    auto start = c - (juce::int64) (window.beforeMs / 1000.0 * R);
    auto end = c + (juce::int64) (window.afterMs / 1000.0 * R);
    // At 48000 Hz with a 40/200 ms window, t = 0.01 gives c = 480, start = -1440 and end = 10080;
    // start becomes 0, so 10080 samples are kept.
    start = juce::jmin (start, length - 1);
    end = juce::jmin (end, length);
    start = juce::jmax ((juce::int64)0, start);
    end = juce::jmax ((juce::int64)0, end);
    const auto n = (int)(end - start);
    if (n <= 0)
        return {};

    juce::AudioBuffer<float> hit (stem.getNumChannels(), n);
    for (int ch = 0; ch < stem.getNumChannels(); ++ch)
        hit.copyFrom (ch, 0, stem, ch, (int)start, n);

    const int fadeIn = juce::jmin ((int)(R * 0.003), n / 2);
    const int fadeOut = juce::jmin ((int)(R * 0.01), n / 2);
    for (int ch = 0; ch < hit.getNumChannels(); ++ch)
    {
        auto* d = hit.getWritePointer (ch);
        // A one-sample hit gets two fades of length 0, so neither loop runs and nothing is divided
        // by zero.
        for (int k = 0; k < fadeIn; ++k)
            d[k] *= (float)k / (float)fadeIn;
        for (int k = 0; k < fadeOut; ++k)
            d[n - 1 - k] *= (float)k / (float)fadeOut;
    }
    return hit;
}
} // namespace tamril::session
