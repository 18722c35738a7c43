/*
 * Limits every numeric pad setting on a copy, one field at a time, so the renderer can compute
 * lengths and filters without checking them again.
 */
#include "analysis/PadSettings.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace tamril::analysis
{
namespace
{
template <typename T>
void hold (T& value, T low, T high, T fallback)
{
    // The finite test comes first because a NaN fails every comparison and would pass through the
    // limiter. Infinities also take the fallback, not the nearest limit.
    value = std::isfinite (value) ? juce::jlimit (low, high, value) : fallback;
}
} // namespace

PadSettings withinControlRanges (const PadSettings& settings)
{
    const PadSettings d;
    // The copy carries reverse and normalize over unchanged.
    PadSettings s = settings;
    hold (s.start, 0.0, 100.0, d.start);
    // Start and length are limited separately, so the end may still lie before the start; the
    // renderer's crop then keeps one sample.
    hold (s.length, 0.0, 100.0, d.length);
    hold (s.gain, -24.0, 48.0, d.gain);
    hold (s.pan, -100.0, 100.0, d.pan);
    hold (s.delay, 0.0, 5000.0, d.delay);
    // REVERSE swaps attack and release, so attack may carry a release time.
    hold (s.attack, 0.0, 10000.0, d.attack);
    hold (s.hold, 5.0, 5000.0, d.hold);
    hold (s.decay, 2.0, 5000.0, d.decay);
    hold (s.sustain, 0.0, 100.0, d.sustain);
    hold (s.release, 5.0, 10000.0, d.release);
    hold (s.pitch, -12.0, 12.0, d.pitch);
    hold (s.fine, -100.0, 100.0, d.fine);
    hold (s.drive, 0.0, 100.0, d.drive);
    hold (s.punch, 0.0, 100.0, d.punch);
    hold (s.tone, -50.0, 50.0, d.tone);
    hold (s.width, 0.0, 100.0, d.width);
    // The equaliser's nodes move between 20 Hz and 20 kHz and +/-15 dB.
    hold (s.eqLowFreq, 20.0f, 20000.0f, d.eqLowFreq);
    hold (s.eqMidFreq, 20.0f, 20000.0f, d.eqMidFreq);
    hold (s.eqHighFreq, 20.0f, 20000.0f, d.eqHighFreq);
    hold (s.eqLowGain, -15.0f, 15.0f, d.eqLowGain);
    hold (s.eqMidGain, -15.0f, 15.0f, d.eqMidGain);
    hold (s.eqHighGain, -15.0f, 15.0f, d.eqHighGain);
    return s;
}
} // namespace tamril::analysis
