/*
 * Searches four caches in a fixed order and copies the first buffer that has audio. One search
 * routine serves both map shapes: the pick function passed in turns a map entry into a buffer, or
 * into null when the entry has no samples, and null lets the search go on.
 */
#include "app/OneShotLookup.h"

namespace tamril::engine
{
namespace
{
const juce::AudioBuffer<float>* firstVersionWithAudio (const juce::Array<juce::AudioBuffer<float>>& versions)
{
    for (const auto& v : versions)
        if (v.getNumSamples() > 0)
            return &v;
    return nullptr;
}

const juce::AudioBuffer<float>* withAudio (const juce::AudioBuffer<float>& b)
{
    return b.getNumSamples() > 0 ? &b : nullptr;
}

template <typename Map, typename Pick>
const juce::AudioBuffer<float>* searchExact (const Map& map, const juce::StringArray& names, Pick pick)
{
    for (const auto& name : names)
    {
        const auto it = map.find (name);
        if (it != map.end())
            if (const auto* b = pick (it->second))
                return b;
    }
    return nullptr;
}

// Here the map's key order comes before the order of the names: with keys "KICK" and "SNARE" and
// names "Snare", "Kick", the "KICK" entry is tried first.
template <typename Map, typename Pick>
const juce::AudioBuffer<float>* searchIgnoringCase (const Map& map, const juce::StringArray& names, Pick pick)
{
    for (const auto& [key, value] : map) // ascending key order
        for (const auto& name : names)
            if (key.equalsIgnoreCase (name))
                if (const auto* b = pick (value))
                    return b;
    return nullptr;
}

template <typename Map, typename Pick>
const juce::AudioBuffer<float>* search (const Map& map, const juce::StringArray& names, Pick pick)
{
    if (const auto* b = searchExact (map, names, pick))
        return b;
    return searchIgnoringCase (map, names, pick);
}
} // namespace

juce::AudioBuffer<float> findOneShotBuffer (const juce::StringArray& names,
                                            const PadVersionMap& padVersions,
                                            const RawSampleMap& rawSamples,
                                            const PadVersionMap& originalPadVersions,
                                            const RawSampleMap& originalRawSamples)
{
    // Each cache is searched both ways before the next, so a match that differs in case here beats
    // an exact one in the raw hits.
    const juce::AudioBuffer<float>* found = search (padVersions, names, firstVersionWithAudio);
    if (found == nullptr)
        found = search (rawSamples, names, withAudio);
    if (found == nullptr)
        found = search (originalPadVersions, names, firstVersionWithAudio);
    if (found == nullptr)
        found = search (originalRawSamples, names, withAudio);
    // The pointer leads into the caller's maps, so they must not change until this copy is made;
    // the result no longer depends on them.
    return found != nullptr ? juce::AudioBuffer<float> (*found) : juce::AudioBuffer<float>();
}
} // namespace tamril::engine
