#pragma once

// Cutting an instrument's raw hit (its V1 one-shot) out of its drum stem at a
// stored source time, as a saved session asks for when it is reopened.

#include <juce_audio_basics/juce_audio_basics.h>

namespace tamril::session
{
// Milliseconds kept before and after the hit time.
struct RawHitWindow
{
    double beforeMs, afterMs;
};

// The window of an instrument by its canonical name; the kick's for any name
// the table does not know.
RawHitWindow rawHitWindowFor (const juce::String& instrumentName);

// Samples [c - before, c + after) around c = truncate(rate x seconds), held to
// the stem, with a 3 ms linear fade-in and a 10 ms linear fade-out (each at
// most half the hit). Empty when the stem is empty, the time lies outside it
// or the window holds no sample.
juce::AudioBuffer<float> cutRawHit (const juce::AudioBuffer<float>& stem, double sampleRate, double seconds,
                                    RawHitWindow window);
} // namespace tamril::session
