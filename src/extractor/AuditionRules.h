#pragma once

#include "analysis/PadSettings.h"

#include <juce_audio_basics/juce_audio_basics.h>

// What an audition plays and how: the version a browser caption asks for,
// the click-free start of every preview, the hit window cut around a hit,
// and the knob values an inspected hit gets when it becomes V1.
namespace tamril::extractor
{
// A caption reduced to its instrument, and the version it names: "Kick -
// Variation 3" asks for V3 (index 2); -1 when it names none (the toggled
// version button decides).
struct AuditionItem
{
    juce::String instrument;
    int version = -1;
};
AuditionItem parseAuditionItem (const juce::String& caption);

// The preview's fade-in length: 4 ms at the rate (at least 16 samples; 176
// without a rate), at most a quarter of the buffer; 0 below 5 samples.
int previewFadeInLength (int numSamples, double rate);

// Ramps the first previewFadeInLength samples of every channel up from
// silence. A buffer marked clear is left alone.
void applyPreviewFadeIn (juce::AudioBuffer<float>& buffer, double rate);

// The samples [first, end) of a source cut around a hit at `seconds`;
// empty (end <= first) when the window lies outside the source.
struct SampleRange
{
    juce::int64 first = 0, end = 0;
};
SampleRange hitWindowRange (double seconds, double preMs, double postMs, double rate, juce::int64 sourceLength);

// The knobs of an inspected hit made V1: the slice as the crop, a short
// attack, the envelope by instrument (cymbals ring), HOLD filling the slice
// (the whole window for a slice under 10 ms), everything else neutral. The
// equaliser and NORMALIZE are not set here.
tamril::analysis::PadSettings rawVersionSettings (const juce::String& instrument, double sliceStart, double sliceEnd,
                                                  int windowSamples, double rate,
                                                  const tamril::analysis::PadSettings& current);
} // namespace tamril::extractor
