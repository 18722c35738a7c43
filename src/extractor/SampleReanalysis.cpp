/*
 * Merges hit times, decides which user hits count, describes changed settings as text and rebuilds
 * an instrument's cached samples from its stem. The valid user times from classifyHits are the
 * kind of input rebuildInstrumentSamples expects, which then fills four version slots: slot 0
 * keeps the old V1, slots 1 to 3 take averages of the largest hit groups. The caches arrive as
 * references, so removing and rebuilding act directly on the caller's maps. An instrument that
 * cannot be rebuilt ends up with no entry in them, not with an empty one.
 */
#include "extractor/SampleReanalysis.h"

#include "analysis/AnalysisEngine.h"
#include "analysis/HitFilter.h"
#include "analysis/InstrumentSamples.h"
#include "extractor/SampleCacheQueries.h"

#include <algorithm>
#include <cmath>

namespace tamril::extractor
{
CutWindow reanalysisWindow (const juce::String& instrument)
{
    // A re-analysis cuts its hits exactly as the first analysis did.
    const auto w = tamril::analysis::analysisWindowFor (instrument);
    return {w.beforeMs, w.afterMs};
}

// Halves round away from zero, so 0.534 gives 53 and 0.125 gives 13.
int roundedPercent (float fraction)
{
    return (int)std::lround ((double)fraction * 100.0);
}

juce::Array<double> combinedHitTimes (const juce::Array<double>& analysed, const juce::Array<double>& user)
{
    auto all = analysed;
    // The comparison is exact, so times that differ by a tiny fraction both stay. It runs against
    // the growing list, which also drops repeats within the user's own times: {1.0, 2.0} with
    // {1.5, 2.0, 1.5} gives {1.0, 1.5, 2.0}.
    for (double t : user)
        if (!all.contains (t))
            all.add (t);
    std::sort (all.begin(), all.end());
    return all;
}

Classification classifyHits (const ClassificationInput& in)
{
    Classification out;
    out.combined = combinedHitTimes (in.analysedHits, in.userTimes);
    out.categories = HitFilter::categorizePeaks (in.instrument, out.combined, in.kickHits, in.snareHits, {},
                                                 in.tomHits, in.threshold, in.onset, in.stemSeconds);
    // A user time is found again by exact equality, so it counts only if its category entry
    // carries the very same double. The break adds it once even when several entries share that
    // time.
    for (double t : in.userTimes)
        for (const auto& c : out.categories)
            if (c.time == t && (c.category == 0 || c.category == 2))
            {
                out.validUserTimes.add (t);
                break;
            }
    return out;
}

bool InstrumentChange::thresholdChanged() const
{
    // The tolerance is half a percentage point, which absorbs float noise: 0.400 to 0.404 is no
    // change, 0.40 to 0.41 is one.
    return std::abs (threshold - lastThreshold) > 0.005f;
}

bool InstrumentChange::userNotesChanged() const
{
    return userNotes != lastUserNotes;
}

juce::String changeLine (const InstrumentChange& c)
{
    if (!c.changed())
        return {};
    juce::String line = c.instrument + ":";
    if (c.thresholdChanged())
        line << " threshold (" << roundedPercent (c.lastThreshold) << "% -> " << roundedPercent (c.threshold) << "%)";
    if (c.thresholdChanged() && c.userNotesChanged())
        line << " &";
    if (c.userNotesChanged())
        line << " user notes (" << c.lastUserNotes << " -> " << c.userNotes << ")";
    return line + "\n";
}

juce::String reanalysisQuestion (const juce::String& lines)
{
    return "The following changes were detected:\n\n" + lines + "\nProceed with analysis?";
}

void removeInstrumentSamples (SampleCacheRefs caches, const juce::String& instrument)
{
    juce::StringArray keys{instrument};
    // "Hats" holds a copy of the "Hi-Hats" samples, so it has to go too or the copy would outlive
    // its source. Removing "Hats" by itself leaves "Hi-Hats" alone.
    if (instrument == "Hi-Hats")
        keys.add ("Hats");
    for (const auto& k : keys)
    {
        caches.raw.erase (k);
        caches.v1Times.erase (k);
        caches.versions.erase (k);
    }
}

namespace
{
// Loudest sample over all channels in the cut window around one hit, 0 when the window lies
// outside the stem.
float windowPeak (const juce::AudioBuffer<float>& stem, double time, double sampleRate, const CutWindow& w)
{
    const auto n = (juce::int64)stem.getNumSamples();
    const auto centre = (juce::int64) (time * sampleRate);
    // Both ends are clamped in 64 bits before the narrowing to int, so the range passed to
    // getMagnitude stays inside the stem. At 48000 Hz a hit at 0.001 s with 10 ms before it would
    // start near sample -432 and starts at 0 instead.
    const auto start = juce::jlimit ((juce::int64)0, n, centre - (juce::int64) (w.beforeMs / 1000.0 * sampleRate));
    const auto end = juce::jlimit (start, n, centre + (juce::int64) (w.afterMs / 1000.0 * sampleRate));
    float peak = 0.0f;
    for (int ch = 0; ch < stem.getNumChannels() && end > start; ++ch)
        peak = juce::jmax (peak, stem.getMagnitude (ch, (int)start, (int)(end - start)));
    return peak;
}
} // namespace

void rebuildInstrumentSamples (SampleCacheRefs caches, const juce::String& instrument, const juce::AudioBuffer<float>& stem,
                               const juce::Array<double>& validHitTimes, double sampleRate, float minPeak)
{
    // This test comes before the version list is looked up, because that lookup creates an entry
    // when there is none.
    if (bufferPeak (stem) < minPeak)
    {
        removeInstrumentSamples (caches, instrument);
        return;
    }

    // V1 stays while it is still loud enough; V2 to V4 are made anew.
    auto& list = caches.versions[instrument];
    const bool hadList = !list.isEmpty();
    juce::AudioBuffer<float> v1;
    // V1 is copied out first, since clearing the list destroys the buffer the reference points to.
    if (hadList)
        v1 = list.getReference (0);
    list.clearQuick();
    // Four empty placeholders make slots 0 to 3 addressable, and a version that cannot be built
    // simply stays at zero samples.
    for (int v = 0; v < 4; ++v)
        list.add (juce::AudioBuffer<float> (1, 0));
    if (hadList)
    {
        if (isUsable (v1) && bufferPeak (v1) >= minPeak)
        {
            list.getReference (0) = v1;
        }
        else
        {
            // The raw sample and the V1 time go together with the rejected V1.
            caches.raw.erase (instrument);
            caches.v1Times.erase (instrument);
        }
    }

    if (validHitTimes.isEmpty())
    {
        // This erases the entry that list refers to, so nothing may use list afterwards.
        removeInstrumentSamples (caches, instrument);
        return;
    }

    const auto window = reanalysisWindow (instrument);
    auto features = AnalysisEngine::extractBaseFeatures (stem, validHitTimes, sampleRate, window.beforeMs);
    AnalysisEngine::performSmartSplit (features);

    // Groups by size, largest first; equal sizes keep their group order.
    std::map<int, int> counts;
    for (const auto& f : features)
        ++counts[f.group];
    // The map yields groups by ascending number, which settles ties: sizes 3, 7 and 3 for groups
    // 0, 1 and 2 rank as 1, 0, 2.
    std::vector<std::pair<int, int>> ranked (counts.begin(), counts.end());
    std::stable_sort (ranked.begin(), ranked.end(), [] (const auto& a, const auto& b)
                      { return a.second > b.second; });

    // Rank m fills slot m + 1. A skipped group leaves its slot empty and the next group does not
    // move up.
    for (size_t m = 0; m < ranked.size() && m < 3; ++m)
    {
        std::vector<int> members;
        bool loud = false;
        for (int i = 0; i < (int)features.size(); ++i)
            if (features[(size_t)i].group == ranked[m].first)
            {
                members.push_back (i);
                // One hit reaching minPeak is enough for the whole group, and once it is found the
                // remaining windows are not measured.
                loud = loud || windowPeak (stem, features[(size_t)i].time, sampleRate, window) >= minPeak;
            }
        if (!loud || members.empty())
            continue;
        auto averaged = AnalysisEngine::buildAveragedSample (stem, members, features, sampleRate, window.beforeMs,
                                                             window.afterMs);
        if (averaged.getNumSamples() > 0)
            list.getReference ((int)m + 1) = std::move (averaged);
    }

    if (instrument == "Hi-Hats")
    {
        // Copied last so that the mirror receives the finished slots. The other two caches are
        // searched with find, because operator[] would create an empty entry.
        caches.versions["Hats"] = caches.versions[instrument];
        if (auto r = caches.raw.find (instrument); r != caches.raw.end())
            caches.raw["Hats"] = r->second;
        if (auto t = caches.v1Times.find (instrument); t != caches.v1Times.end())
            caches.v1Times["Hats"] = t->second;
    }
}
} // namespace tamril::extractor
