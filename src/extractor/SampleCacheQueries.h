#pragma once

#include "analysis/PadRenderer.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

// What the extractor asks about the processor's sample caches: whether an
// instrument has a usable one-shot, and which of its four versions exist.
// Every lookup goes through the instrument's ordered cache-key list, so the
// same instrument is found under any of the spellings it was stored with.
namespace tamril::extractor
{
// A browser caption reduced to its instrument: "Kick - Variation 3" and
// "Kick (Raw Hit @ 1.20s)" both give "Kick"; plain names pass unchanged.
juce::String reduceSampleCaption (const juce::String& caption);

// The largest absolute sample over all channels; 0 for a buffer marked clear.
float bufferPeak (const juce::AudioBuffer<float>& buffer);

// A usable one-shot: at least one sample.
inline bool isUsable (const juce::AudioBuffer<float>& buffer)
{
    return buffer.getNumSamples() > 0 && buffer.getNumChannels() > 0;
}

// True when a raw hit, or else a V1 in the version map, is usable and at
// least as loud as the instrument's minimum peak. The shaker never has one.
bool hasUsableSample (const tamril::analysis::PadVersionMap& versions, const tamril::analysis::RawSampleMap& raw,
                      const juce::String& name);

// Which of V1..V4 hold a usable buffer, from the first cache key whose
// vector has any: {usable, empty, usable, usable} gives V1, V3 and V4.
std::array<bool, 4> versionSlots (const tamril::analysis::PadVersionMap& versions, const juce::String& name);

// The number of usable versions (0..4): three for {usable, empty, usable,
// usable}. A count is no prefix: ask versionSlots which ones exist.
int versionCount (const std::array<bool, 4>& slots);
} // namespace tamril::extractor
