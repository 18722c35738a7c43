/*
 * Splits the installed drum kits into training and validation kits and renders labelled mono songs
 * with them. The split is worked out once, per group, from a hash of the kit names, and then only
 * read. A song request goes through kitsFor to get its candidates, one is drawn from the seed, and
 * the rendered result is mixed down and copied out with its hit and beat times. The split depends
 * on which kits a group holds, so installing or removing one can move others across.
 */
#include "TrainingSongs.h"

#include "service/TrainingSong.h"

#include <map>
#include <random>

namespace tamril::test
{
namespace
{
juce::uint32 nameHash (const juce::String& s)
{
    juce::uint32 h = 2166136261u; // FNV-1a: the same on every platform and run
    // The cast to an unsigned byte matters for non-ASCII names: where char is signed, 0xC3 would
    // otherwise widen to 0xFFFFFFC3 and change the hash.
    for (auto p = s.toRawUTF8(); *p != 0; ++p)
        h = (h ^ (juce::uint8)*p) * 16777619u;
    return h;
}

// The static is initialised once even when threads race to it, and is not modified afterwards, so
// lookups need no lock.
const std::map<juce::String, bool>& validationChoice()
{
    static const std::map<juce::String, bool> choice = []
    {
        std::map<juce::String, bool> c;
        const auto& kits = kitCatalogue (SoundFontLibrary::shared());
        for (int g = 0; g < kNumKitGroups; ++g)
        {
            std::vector<const CatalogKit*> members;
            for (const auto& k : kits)
                if (k.group == g)
                    members.push_back (&k);
            if (members.empty())
                continue;
            // Ordered by hash, the first fifth (at least one, fewer than all) validates.
            std::sort (members.begin(), members.end(), [] (auto* a, auto* b)
                       { return nameHash (a->kit.name) < nameHash (b->kit.name); });
            // Twelve kits give 2 for validation, three give 1, and a single kit gives 0, so it
            // stays with training.
            const size_t count = members.size() < 2 ? 0 : std::max<size_t> (1, members.size() / 5);
            for (size_t i = 0; i < members.size(); ++i)
                c[members[i]->kit.name] = i < count;
        }
        return c;
    }();
    return choice;
}
} // namespace

bool isValidationKit (const juce::String& kitName)
{
    const auto& c = validationChoice();
    const auto it = c.find (kitName);
    // A name that is not in the catalogue counts as a training kit.
    return it != c.end() && it->second;
}

// Keeps the catalogue's order, which matters because renderTrainingSong picks by index.
juce::StringArray kitsFor (const std::vector<int>& groups, bool validation)
{
    juce::StringArray names;
    for (const auto& k : kitCatalogue (SoundFontLibrary::shared()))
        if (std::find (groups.begin(), groups.end(), k.group) != groups.end() && isValidationKit (k.kit.name) == validation)
            names.add (k.kit.name);
    return names;
}

// On failure it returns false with out untouched, since out is filled only after the render has
// succeeded.
bool renderTrainingSong (const SongRequest& request, TrainingSong& out, juce::String* error)
{
    const auto kits = kitsFor (request.groups, request.validation);
    if (kits.isEmpty())
    {
        if (error != nullptr)
            *error = "no installed kit for these groups";
        return false;
    }
    std::mt19937 rng (request.seed ^ 0x9e3779b9u);
    SongSpec spec;
    spec.seed = request.seed;
    spec.fullMix = request.fullMix;
    spec.seconds = request.seconds;
    // The distribution includes both ends, hence size - 1; the empty check above keeps the range
    // valid.
    spec.kit = kits[std::uniform_int_distribution<int> (0, kits.size() - 1) (rng)];
    RenderedSong song;
    if (!renderSong (spec, song, error))
        return false;
    const auto& audio = song.audio;
    out.sampleRate = song.sampleRate;
    out.mono.assign ((size_t)audio.getNumSamples(), 0.0f);
    // Averages the channels: 0.8 and 0.4 become 0.6, so the mix is never louder than its loudest
    // channel.
    for (int c = 0; c < audio.getNumChannels(); ++c)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            out.mono[(size_t)i] += audio.getSample (c, i) / (float)audio.getNumChannels();
    for (size_t c = 0; c < out.hits.size(); ++c)
        out.hits[c] = song.hits[c];
    out.beats = song.beats;
    out.downbeats = song.downbeats;
    out.kit = song.kit;
    return true;
}
} // namespace tamril::test
