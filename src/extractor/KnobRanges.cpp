#include "extractor/KnobRanges.h"

#include <cmath>

namespace tamril::extractor
{
namespace
{
// The largest absolute sample, or nothing for a buffer without audio.
std::optional<float> peakOf (const juce::AudioBuffer<float>& b)
{
    if (b.getNumSamples() == 0 || b.getNumChannels() == 0 || b.hasBeenCleared())
        return std::nullopt;
    float peak = 0.0f;
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        peak = std::max (peak, b.getMagnitude (ch, 0, b.getNumSamples()));
    return peak;
}

// A knob's top for a window that may be shorter than its bottom: the window,
// or one step above the bottom, so that the range never ends where it starts
// (the framework refuses such a range).
double reachAbove (double windowMs, double bottomMs)
{
    return windowMs > bottomMs ? windowMs : bottomMs + knobStepMs;
}
} // namespace

double sampleLengthMs (int numSamples, double rate)
{
    return numSamples / (rate > 0.0 ? rate : 44100.0) * 1000.0;
}

EnvelopeRanges envelopeRangesFor (std::optional<double> lengthMs, bool longDecay, double startPct, double endPct)
{
    EnvelopeRanges r;
    const double length = lengthMs ? *lengthMs : (longDecay ? 640.0 : 500.0);
    r.full = std::max (1.0, length);
    r.cropped = std::max (1.0, (endPct - startPct) / 100.0 * r.full);
    r.delayMax = r.cropped;
    r.attackMax = std::max (r.cropped, 0.0);
    r.holdMax = reachAbove (r.cropped, 5.0);
    r.decayMax = reachAbove (r.cropped, 2.0);
    r.releaseMax = reachAbove (r.full, 5.0);
    return r;
}

LongDecayCorrection longDecayCorrection (bool longDecay, double croppedMs, double attackMs, double holdMs,
                                         double decayMs, double releaseMs)
{
    LongDecayCorrection c;
    if (!longDecay || croppedMs <= 70.0)
        return c;
    if (!(std::abs (releaseMs - 50.0) <= 5.0 || releaseMs < 45.0))
        return c;
    c.release = 50.0;
    const double hold = std::max (5.0, croppedMs - (decayMs + 50.0 + attackMs));
    if (std::abs (holdMs - hold) > 1.0)
        c.hold = hold;
    return c;
}

double normalizeGainDb (const juce::AudioBuffer<float>& sample)
{
    const auto peak = peakOf (sample);
    if (!peak || *peak <= 1.0e-4f)
        return 24.0;
    const float g = std::max (-100.0f, 20.0f * std::log10 (1.0f / *peak));
    const double clamped = juce::jlimit (0.0, 48.0, (double)g);
    return std::round (clamped * 10.0) / 10.0; // halves away from zero
}

bool isGainNormalized (const juce::AudioBuffer<float>& sample, double gainDb)
{
    const auto peak = peakOf (sample);
    if (!peak || *peak <= 1.0e-4f)
        return false;
    return std::abs (gainDb - normalizeGainDb (sample)) < 0.05;
}
} // namespace tamril::extractor
