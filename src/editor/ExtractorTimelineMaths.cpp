/*
 * Pure calculations behind the extractor timeline: scaling the envelope, finding where it reaches
 * the threshold, and choosing each hit's lane, category and colour. The painter takes the norm
 * first and hands it to gateRegions, which scans the indices envelopeIndexRange gives it; the
 * result of categoryForLaneHit later feeds hitMarkerColour. Nothing is kept between calls.
 */
#include "editor/ExtractorTimelineMaths.h"

#include <cmath>

namespace tamril::editor
{
double extractorEnvelopeNorm (const juce::Array<double>& envelope)
{
    double norm = 0.0001;
    for (const auto v : envelope)
        norm = juce::jmax (norm, v);
    // A peak of 0.1 gives 1 and is drawn at a tenth of the height; a peak of 0.6 gives 0.6 and
    // reaches the full height. The result is at least 0.15, so callers can divide by it.
    return norm < 0.15 ? 1.0 : norm;
}

std::pair<int, int> envelopeIndexRange (int n, double envSpan, double start, double end)
{
    // With {0, -1} a loop that runs while i <= last does nothing.
    if (n <= 0 || !(envSpan > 0.0))
        return {0, -1};
    auto index = [n, envSpan] (double t)
    {
        // With 375 values over 2 s, t = 1 gives 187.5, which the cast cuts to 187.
        const double i = n * t / envSpan;
        // Clamp before the conversion: a time far outside the envelope must
        // not overflow the integer.
        return (int)juce::jlimit (0.0, (double)(n - 1), i);
    };
    return {index (start), index (end)};
}

GateRegions gateRegions (const juce::Array<double>& envelope, double norm, float threshold, double visibleStart,
                         double visibleEnd, double attackSeconds, double releaseSeconds)
{
    GateRegions regions;
    const int n = envelope.size();
    const double envSpan = n * 512.0 / 96000.0;
    if (n <= 0 || !(norm > 0.0))
        return regions;

    // The scan starts closed, so a region already open at j0 is cut there. The 2 s margin keeps
    // that cut out of view.
    const auto [j0, j1] = envelopeIndexRange (n, envSpan, visibleStart - 2.0, visibleEnd + 2.0);
    std::vector<TimeRegion> widened;
    auto close = [&] (double start, double t)
    {
        regions.raw.push_back ({start, juce::jmax (t, start)});
        widened.push_back ({start - attackSeconds, juce::jmax (t + releaseSeconds, start - attackSeconds)});
    };

    bool open = false;
    double start = 0.0;
    for (int j = j0; j <= j1; ++j)
    {
        const double tj = (double)j / n * envSpan;
        // Compared as float to match the threshold: 0.3 as a double falls just short of 0.3f.
        const bool above = (float)(envelope.getUnchecked (j) / norm) >= threshold;
        if (above && !open)
        {
            open = true;
            start = tj;
        }
        else if (!above && open)
        {
            open = false;
            close (start, tj);
        }
    }
    if (open)
        close (start, (double)j1 / n * envSpan);

    // One pass is enough because the starts ascend. With 10 ms attack and 50 ms release, 1.00-1.02
    // and 1.06-1.08 widen to 0.99-1.07 and 1.05-1.13 and merge into 0.99-1.13.
    for (const auto& w : widened)
    {
        if (!regions.merged.empty() && w.start <= regions.merged.back().end)
            regions.merged.back().end = juce::jmax (regions.merged.back().end, w.end);
        else
            regions.merged.push_back (w);
    }
    return regions;
}

int extractorLaneForInstrument (const juce::String& name)
{
    struct Entry
    {
        const char* name;
        int lane;
    };
    static constexpr Entry table[] = {{"KICK", 0}, {"SNARE", 1}, {"HATS", 2}, {"HI-HATS", 2}, {"OPEN HAT", 3}, {"OPEN_HAT", 3}, {"RIDE", 4}, {"TOMS", 5}, {"CLAP", 6}, {"CLAPS", 6}, {"CRASH", 7}, {"SHAKER", 8}, {"SHAKERS", 8}};
    for (const auto& e : table)
        if (name == e.name)
            return e.lane;
    return -1;
}

int categoryForLaneHit (double time, bool user, const std::vector<PeakCategory>& records)
{
    if (user)
        return 1;
    // The first match in record order wins, even if a later one is nearer.
    for (const auto& r : records)
        if (std::abs (r.time - time) <= 0.001)
            return r.category;
    return 1;
}

juce::uint32 hitMarkerColour (bool user, int category, float threshold, double envelopeAtHit)
{
    constexpr juce::uint32 red = 0xffff0000, orange = 0xffffa500, green = 0xff00e676, purple = 0xffb026ff;
    if (user)
        return (double)threshold <= envelopeAtHit ? purple : red;
    if (category == 2)
        return orange;
    return category == 0 ? green : red;
}

std::pair<float, float> inspectedMarkerCorners (float x, float areaX, float areaWidth)
{
    // In an area from 100 to 300, x = 102 gives {100, 110} and x = 298 gives {290, 300}.
    if (x - 5.0f < areaX)
        return {areaX, areaX + 10.0f};
    if (x + 5.0f > areaX + areaWidth)
        return {areaX + areaWidth - 10.0f, areaX + areaWidth};
    return {x - 5.0f, x + 5.0f};
}

juce::String thresholdLabel (float threshold)
{
    // The cast truncates: 0.257 shows as 25%.
    return "THRESHOLD: " + juce::String ((int)(threshold * 100.0f)) + "%";
}
} // namespace tamril::editor
