/*
 * Turns one instrument's stem and hit times into a typical raw hit and up to three averaged
 * samples. Hits are graded first, and only the clean, loud enough ones are described, split into
 * groups and ordered by group size. The groups hold positions into the hit records, so those
 * records must not be reordered or shortened until the last average is built. The same cutting
 * window serves the audibility check, the raw hit and the averages.
 */
#include "analysis/InstrumentSamples.h"

#include "analysis/AnalysisEngine.h"
#include "analysis/HitFilter.h"

#include <algorithm>
#include <cmath>

namespace tamril::analysis
{
namespace
{
// The range is half open and is held to the buffer before it is narrowed to int. A range entirely
// outside the buffer gives 0.
float stemPeak (const juce::AudioBuffer<float>& b, juce::int64 from, juce::int64 to)
{
    if (b.hasBeenCleared())
        return 0.0f;
    from = std::max ((juce::int64)0, from);
    to = std::min ((juce::int64)b.getNumSamples(), to);
    float peak = 0.0f;
    if (to > from)
        for (int ch = 0; ch < b.getNumChannels(); ++ch)
            peak = std::max (peak, b.getMagnitude (ch, (int)from, (int)(to - from)));
    return peak;
}

float peakOf (const juce::AudioBuffer<float>& b)
{
    return stemPeak (b, 0, b.getNumSamples());
}

// Whether any member's window holds a sample loud enough to be worth
// averaging. Windows of hits near the stem's start reach before sample 0, so
// positions are signed and held to the stem.
bool groupIsAudible (const juce::AudioBuffer<float>& stem, const std::vector<int>& members,
                     const std::vector<HitFeatures>& hits, double sampleRate, HitWindow w, float minPeak)
{
    const auto before = (juce::int64) (w.beforeMs / 1000.0 * sampleRate);
    const auto after = (juce::int64) (w.afterMs / 1000.0 * sampleRate);
    const auto n = (juce::int64)stem.getNumSamples();
    for (int m : members)
    {
        // Holding the position to one sample beyond either end keeps a far-off time from
        // overflowing the integer. A kick hit at 0.01 s and 44.1 kHz sits at sample 441, its
        // window starts about 1764 earlier, and stemPeak reads from 0.
        const double pos = juce::jlimit (-1.0, (double)n + 1.0, hits[(size_t)m].time * sampleRate);
        const auto centre = (juce::int64)pos;
        if (stemPeak (stem, centre - before, centre + after) >= minPeak)
            return true;
    }
    return false;
}
} // namespace

// Names are matched by substring, so longer names that contain a keyword also work. The first
// match wins, which makes the order of the tests matter.
HitWindow analysisWindowFor (const juce::String& instrumentName)
{
    const auto n = instrumentName.toUpperCase();
    if (n.contains ("KICK"))
        return {40.0, 200.0};
    if (n.contains ("SNARE") || n.contains ("CLAP") || n.contains ("SNAP"))
        return {40.0, 230.0};
    // Must come before the HAT test, or an open hat would be cut after 100 ms instead of 600.
    if (n.contains ("OPEN") || n == "O HAT")
        return {30.0, 600.0};
    if (n.contains ("HAT"))
        return {30.0, 100.0};
    if (n.contains ("TOM"))
        return {40.0, 300.0};
    if (n.contains ("RIDE"))
        return {30.0, 600.0};
    if (n.contains ("CRASH"))
        return {40.0, 600.0};
    if (n.contains ("SHAKER"))
        return {30.0, 120.0};
    return {40.0, 200.0};
}

// Unlike the window lookup, this compares the exact spelling, including case: "HI-HATS" gets 0.85,
// not 0.4. The value is the fraction of the loudest clean hit that a hit must reach.
float analysisSensitivityFor (const juce::String& instrumentName)
{
    for (const char* lenient : {"Hi-Hats", "Hats", "Open Hat", "Shaker"})
        if (instrumentName == lenient)
            return 0.4f;
    return 0.85f;
}

void applyVersionFades (juce::AudioBuffer<float>& buffer, double sampleRate)
{
    const int n = buffer.getNumSamples();
    // Limiting each fade to half the buffer keeps them from overlapping. At 48 kHz a 200-sample
    // buffer gets 100 samples of each instead of about 144 and 480, and a single sample gets none,
    // so nothing is divided by zero.
    const int half = n / 2;
    const int fadeIn = std::min (half, (int)(0.003 * sampleRate));
    const int fadeOut = std::min (half, (int)(0.01 * sampleRate));
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        float* x = buffer.getWritePointer (ch);
        for (int j = 0; j < fadeIn; ++j)
            x[j] *= (float)j / (float)fadeIn;
        // Runs backwards from the end, so the last sample is multiplied by 0. The gains are
        // applied in place, and a second call on the same buffer would fade it twice.
        for (int j = 0; j < fadeOut; ++j)
            x[n - 1 - j] *= (float)j / (float)fadeOut;
    }
}

std::vector<std::vector<int>> groupsBySize (const std::vector<HitFeatures>& hits)
{
    int groups = 0;
    for (const auto& h : hits)
        groups = std::max (groups, h.group + 1);

    std::vector<std::vector<int>> members ((size_t)groups);
    // Records with a negative group number are left out; the others are stored by their position
    // in hits.
    for (size_t i = 0; i < hits.size(); ++i)
        if (hits[i].group >= 0)
            members[(size_t)hits[i].group].push_back ((int)i);

    // Empty groups go, so a caller may take the first member of any group returned. Sizes 3, 7, 0
    // and 7 for groups 0 to 3 come back as groups 1, 3, 0, after which the index is a rank and no
    // longer a group number.
    members.erase (std::remove_if (members.begin(), members.end(), [] (const auto& g)
                                   { return g.empty(); }),
                   members.end());
    std::stable_sort (members.begin(), members.end(), [] (const auto& a, const auto& b)
                      { return a.size() > b.size(); });
    return members;
}

std::optional<InstrumentSamples> buildInstrumentSamples (const juce::String& name,
                                                         const juce::AudioBuffer<float>& stem,
                                                         double sampleRate,
                                                         float minPeak,
                                                         const juce::Array<double>& peaks,
                                                         const juce::Array<double>& kickPeaks,
                                                         const juce::Array<double>& snarePeaks,
                                                         const juce::Array<double>& hiHatPeaks,
                                                         const juce::Array<double>& tomPeaks,
                                                         const juce::Array<double>& onsetEnvelope)
{
    // The negated comparison also rejects a NaN sample rate, and the finite check rejects
    // infinity. The rate is a divisor and scales every window below.
    if (stem.getNumSamples() == 0 || stem.getNumChannels() == 0 || !(sampleRate > 0.0) || !std::isfinite (sampleRate))
        return std::nullopt;
    if (peakOf (stem) < minPeak || peaks.isEmpty())
        return std::nullopt;

    const auto categories = HitFilter::categorizePeaks (name, peaks, kickPeaks, snarePeaks, hiHatPeaks, tomPeaks,
                                                        analysisSensitivityFor (name), onsetEnvelope,
                                                        stem.getNumSamples() / sampleRate);
    juce::Array<double> good;
    // Both tests are needed, because category 2 includes flagged hits.
    for (const auto& c : categories)
        if (c.category != 1 && !c.flagged)
            good.add (c.time);
    if (good.isEmpty())
        return std::nullopt;

    const auto window = analysisWindowFor (name);
    auto hits = AnalysisEngine::extractBaseFeatures (stem, good, sampleRate, window.beforeMs);
    // Has to run before groupsBySize, which reads the group numbers it writes.
    AnalysisEngine::performSmartSplit (hits);

    // Good hits too close to the stem's end leave no records, and then there
    // is no largest group to take V1 from.
    const auto groups = groupsBySize (hits);
    if (groups.empty())
        return std::nullopt;

    InstrumentSamples result;
    // The largest group stands for the instrument's usual sound, so V1 is taken from it.
    result.raw = AnalysisEngine::extractRawMedoid (stem, groups.front(), hits, sampleRate, result.v1Time,
                                                   window.beforeMs, window.afterMs);
    applyVersionFades (result.raw, sampleRate);
    // Measured after the fades, so a peak that lies in a faded edge counts only at its reduced
    // level.
    if (peakOf (result.raw) < minPeak)
        return std::nullopt;
    // Copied after fading, so raw and V1 are identical and V1 needs no fade of its own.
    result.versions[0] = result.raw;

    // The rank fixes the slot: the largest group goes to V2, the next to V3, the third to V4. A
    // skipped group leaves its slot empty and the later ones do not move up, so V4 can be filled
    // while V3 is not.
    for (size_t k = 0; k < std::min ((size_t)3, groups.size()); ++k)
    {
        if (!groupIsAudible (stem, groups[k], hits, sampleRate, window, minPeak))
            continue;
        auto average = AnalysisEngine::buildAveragedSample (stem, groups[k], hits, sampleRate, window.beforeMs,
                                                            window.afterMs);
        if (average.getNumSamples() == 0)
            continue;
        applyVersionFades (average, sampleRate);
        result.versions[k + 1] = std::move (average);
    }
    return result;
}
} // namespace tamril::analysis
