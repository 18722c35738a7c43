#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <map>

namespace tamril::engine
{
using PadVersionMap = std::map<juce::String, juce::Array<juce::AudioBuffer<float>>>;
using RawSampleMap = std::map<juce::String, juce::AudioBuffer<float>>;

// The one-shot a sequencer lane plays, looked up in the sample caches under
// the lane's instrument names: the current pad versions, then the current raw
// hits, then the copies the analysis produced; each first under the exact
// names in order, then ignoring case. Returns a copy, empty when nothing with
// at least one sample is found.
juce::AudioBuffer<float> findOneShotBuffer (const juce::StringArray& names,
                                            const PadVersionMap& padVersions,
                                            const RawSampleMap& rawSamples,
                                            const PadVersionMap& originalPadVersions,
                                            const RawSampleMap& originalRawSamples);
} // namespace tamril::engine
