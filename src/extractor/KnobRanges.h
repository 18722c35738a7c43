#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>

// How far the sample extractor's envelope and gain controls reach: the
// envelope knobs follow the cropped part of the sample being edited, the
// release its whole length, and the gain tops out where the sample's peak
// reaches full scale.
namespace tamril::extractor
{
// A sample's length in milliseconds at `rate` (44100 when not positive).
double sampleLengthMs (int numSamples, double rate);

// The step of the envelope knobs.
constexpr double knobStepMs = 0.1;

// Each maximum lies above its knob's minimum (DELAY and ATT 0, HOLD 5, DEC 2,
// REL 5 ms), by one step when the window is no longer than the minimum.
struct EnvelopeRanges
{
    double full = 1.0, cropped = 1.0; // ms
    double delayMax = 1.0, attackMax = 1.0, holdMax = 5.0, decayMax = 2.0, releaseMax = 5.0;
};

// `lengthMs` is the sample's length, or nothing without a sample (then 640 ms
// for a long-decay instrument, 500 ms otherwise); START and END in percent.
EnvelopeRanges envelopeRangesFor (std::optional<double> lengthMs, bool longDecay, double startPct, double endPct);

// A ringing instrument's envelope kept audible after its window changed: a
// release that is about the 50 ms default or shorter becomes 50 ms, and HOLD
// fills what is left of the cropped window. Nothing to change: empty members.
struct LongDecayCorrection
{
    std::optional<double> release, hold;
};
LongDecayCorrection longDecayCorrection (bool longDecay, double croppedMs, double attackMs, double holdMs,
                                         double decayMs, double releaseMs);

// The gain in dB, within 0..48 and to 0.1 dB, that brings the sample's peak to
// full scale; 24 for a missing or (near) silent sample.
double normalizeGainDb (const juce::AudioBuffer<float>& sample);

// Whether `gainDb` sits at the normalising gain (within 0.05 dB); never for a
// missing or silent sample.
bool isGainNormalized (const juce::AudioBuffer<float>& sample, double gainDb);
} // namespace tamril::extractor
