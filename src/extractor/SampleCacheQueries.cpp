/*
 * Answers whether an instrument has a playable one-shot and which of its versions exist. A caption
 * is first reduced to its instrument name, which sourceKeysFor turns into the keys to try in order
 * in the caches. The functions only read the maps passed in and keep nothing between calls.
 */
#include "extractor/SampleCacheQueries.h"

#include "extractor/InstrumentNames.h"

namespace tamril::extractor
{
juce::String reduceSampleCaption (const juce::String& caption)
{
    auto name = caption;
    if (name.contains (" - Variation "))
        name = name.upToFirstOccurrenceOf (" - Variation ", false, false).trim();
    if (name.contains (" (Raw Hit @"))
        name = name.upToFirstOccurrenceOf (" (Raw Hit @", false, false).trim();
    return name;
}

float bufferPeak (const juce::AudioBuffer<float>& buffer)
{
    if (buffer.hasBeenCleared())
        return 0.0f;
    float peak = 0.0f;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        peak = juce::jmax (peak, buffer.getMagnitude (ch, 0, buffer.getNumSamples()));
    return peak;
}

bool hasUsableSample (const tamril::analysis::PadVersionMap& versions, const tamril::analysis::RawSampleMap& raw,
                      const juce::String& caption)
{
    const auto name = reduceSampleCaption (caption);
    if (canonicalInstrumentName (name).equalsIgnoreCase ("Shaker"))
        return false;
    const float threshold = minValidSamplePeak (name);
    const auto keys = tamril::analysis::sourceKeysFor (name);
    auto loudEnough = [threshold] (const juce::AudioBuffer<float>& b)
    { return isUsable (b) && bufferPeak (b) >= threshold; };

    // Every key is tried among the raw hits before any version is looked at. A raw hit that is too
    // quiet does not end the search; a peak exactly on the threshold passes.
    for (const auto& key : keys)
        if (auto it = raw.find (key); it != raw.end() && loudEnough (it->second))
            return true;
    // Only index 0 counts here, and the emptiness test must come before getReference, which needs
    // a valid index.
    for (const auto& key : keys)
        if (auto it = versions.find (key); it != versions.end() && !it->second.isEmpty() && loudEnough (it->second.getReference (0)))
            return true;
    return false;
}

std::array<bool, 4> versionSlots (const tamril::analysis::PadVersionMap& versions, const juce::String& caption)
{
    for (const auto& key : tamril::analysis::sourceKeysFor (reduceSampleCaption (caption)))
    {
        auto it = versions.find (key);
        if (it == versions.end())
            continue;
        // Starts afresh for each key, so slots stored under two spellings are never mixed. A key
        // with only empty buffers falls through to the next one.
        std::array<bool, 4> slots{};
        for (int v = 0; v < 4 && v < it->second.size(); ++v)
            slots[(size_t)v] = isUsable (it->second.getReference (v));
        if (versionCount (slots) > 0)
            return slots;
    }
    return {};
}

int versionCount (const std::array<bool, 4>& slots)
{
    int n = 0;
    for (bool s : slots)
        n += s ? 1 : 0;
    return n;
}
} // namespace tamril::extractor
