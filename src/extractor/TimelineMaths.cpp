/*
 * Pure calculations for a timeline strip, with no state between calls: pixels to seconds, hits
 * near a time, the view after zoom or pan, and the hit to select afterwards. Times and spans are
 * in seconds, and hits are referred to by their index in the caller's list. The zoom and pan
 * functions return new values and leave it to the caller to store them. None of the hit searches
 * needs a sorted list.
 */
#include "extractor/TimelineMaths.h"

#include <cmath>

namespace tamril::extractor
{
double mouseTimeOnStrip (int mouseX, int areaX, int areaWidth, double visibleStart, double visibleEnd, bool withFallback)
{
    // A mouse beyond either edge counts as on that edge, and a strip without width gives
    // visibleStart. With x 150 on a strip from 100, 200 wide, showing 10 to 14 s, f is 0.25 and
    // the result 11 s.
    const double f = areaWidth > 0 ? juce::jlimit (0.0, 1.0, (double)(mouseX - areaX) / areaWidth) : 0.0;
    double span = visibleEnd - visibleStart;
    if (withFallback && span <= 0.0)
        span = 0.1;
    return visibleStart + f * span;
}

double snapToHit (double t, const juce::Array<double>& hits)
{
    double best = t, bestDistance = hitSnapSeconds;
    // The flag lets a hit exactly hitSnapSeconds away be taken as the first candidate, which the
    // strict distance test alone would refuse.
    bool found = false;
    for (double h : hits)
    {
        const double d = std::abs (h - t);
        if (d <= hitSnapSeconds && (!found || d < bestDistance))
        {
            best = h;
            bestDistance = d;
            found = true;
        }
    }
    return best;
}

int firstHitWithin (const std::vector<double>& hits, double t, double tolerance)
{
    // List order decides, not distance: with hits 1.00 and 1.05, t 1.04 and tolerance 0.06 the
    // answer is index 0.
    for (size_t i = 0; i < hits.size(); ++i)
        if (std::abs (hits[i] - t) <= tolerance)
            return (int)i;
    return -1;
}

juce::String timelineLaneName (const juce::String& currentInstrument)
{
    // A name without "_" is kept whole, so "Hi-Hats_2" and "hi-hats" both become "HI-HATS". The
    // comparisons below are exact, so "Tom" matches no lane.
    const auto n = currentInstrument.upToFirstOccurrenceOf ("_", false, false).toUpperCase();
    if (n == "KICK")
        return "KICK";
    if (n == "SNARE")
        return "SNARE";
    if (n == "HATS" || n == "HI-HATS" || n == "HI-HAT")
        return "HI-HATS";
    if (n == "OPEN HAT" || n == "O HAT" || n == "O. HAT")
        return "OPEN HAT";
    if (n == "RIDE")
        return "RIDE";
    if (n == "TOMS")
        return "TOMS";
    if (n == "CLAP" || n == "CLAPS")
        return "CLAP";
    if (n == "CRASH")
        return "CRASH";
    if (n == "SHAKER" || n == "SHAKERS")
        return "SHAKER";
    return {};
}

double gridForSnapId (int id)
{
    switch (id)
    {
        case 1:
            return 0.0;
        case 2:
            return 1.0 / 24.0;
        case 3:
            return 1.0 / 16.0;
        case 4:
            return 1.0 / 12.0;
        case 5:
            return 1.0 / 8.0;
        case 7:
            return 1.0 / 6.0;
        case 9:
            return 1.0 / 3.0;
        case 10:
            return 0.5;
        case 11:
            return 1.0;
        case 12:
            return 4.0;
        default:
            return 0.25; // 6, 8 and anything else
    }
}

juce::Range<double> zoomedView (double visibleStart, double visibleEnd, double anchor, float deltaY, double songSeconds)
{
    double span = visibleEnd - visibleStart;
    if (span <= 0.0)
        span = 0.1;
    // A deltaY of exactly 0 also zooms out. A span of 10 s becomes 8.5 s or 11.5 s.
    span *= deltaY > 0.0f ? 0.85 : 1.15;
    if (span < minimumViewSeconds)
        span = minimumViewSeconds;
    else
        span = juce::jmin (span, juce::jmin (songSeconds, maximumViewSeconds));

    // The anchor ends up in the middle of the new view, unless an edge of the song pushes the view
    // aside.
    double start = anchor - span / 2.0;
    if (start < 0.0)
        start = 0.0;
    // The view slides back with its span intact. In a 60 s song, a span of 8.5 s around 58 s would
    // end at 62.25 s, so the view becomes 51.5 to 60 s.
    if (start + span > songSeconds)
        return {juce::jmax (0.0, songSeconds - span), songSeconds};
    return {start, start + span};
}

double pannedStart (double savedStart, double span, float deltaX, int areaWidth, double songSeconds)
{
    // Dragging right shows earlier time: 100 of 500 pixels over a 10 s span moves the start back 2
    // s. The areaWidth must not be 0.
    double start = juce::jmax (0.0, savedStart - deltaX / (double)areaWidth * span);
    if (start + span > songSeconds)
        start = juce::jmax (0.0, songSeconds - span);
    return start;
}

namespace
{
// Index of the closest accepted hit, or -1. The first accepted hit is taken at any distance, and
// the strict comparison then keeps the lower index on a tie.
template <typename Accept>
int nearest (const juce::Array<double>& hits, double t, Accept accept)
{
    int best = -1;
    double bestDistance = 0.0;
    for (int i = 0; i < hits.size(); ++i)
        if (accept (i))
            if (const double d = std::abs (hits[i] - t); best < 0 || d < bestDistance)
            {
                best = i;
                bestDistance = d;
            }
    return best;
}
} // namespace

int chooseCurrentHit (const juce::Array<double>& hits, const std::vector<bool>& valid, double t, double a, double b,
                      bool validOnly)
{
    if (hits.isEmpty())
        return -1;
    // The valid list may be shorter than the hits; a hit without an entry counts as not valid.
    auto isValid = [&] (int i)
    { return i < (int)valid.size() && valid[(size_t)i]; };
    auto inView = [&] (int i)
    { return hits[i] >= a && hits[i] <= b; };
    int choice = -1;
    if (a < b)
    {
        if (validOnly)
            choice = nearest (hits, t, [&] (int i)
                              { return inView (i) && isValid (i); });
        // Being in view outranks being valid. With hits 1 and 5, only the first valid, and a view
        // of 4 to 6, index 1 is chosen even when validOnly is set.
        if (choice < 0)
            choice = nearest (hits, t, inView);
    }
    if (choice < 0 && validOnly)
        choice = nearest (hits, t, isValid);
    // The last resort accepts every hit, so a list of finite times always yields an index.
    if (choice < 0)
        choice = nearest (hits, t, [] (int)
                          { return true; });
    return choice;
}
} // namespace tamril::extractor
