/*
 * Converts between song time and beat numbers, and decides which grid lines have room at a given
 * zoom. Inside the beat list it interpolates between neighbours, outside it continues with the end
 * intervals, and with fewer than two beats it uses a constant tempo.
 */
#include "grid/GridTimeMapper.h"

#include <cmath>

namespace
{
// An end interval of (almost) zero length would stretch everything beyond the
// grid to one point; the nominal beat length stands in for it.
constexpr double kMinInterval = 1.0e-6;

double fallbackBeatLength (const GridTimeMapper& m)
{
    return 60.0 / m.bpm;
}

// Needs at least two beats; both conversions check that before calling.
double firstInterval (const GridTimeMapper& m)
{
    const auto d = m.beatTimes.getUnchecked (1) - m.beatTimes.getUnchecked (0);
    return d > kMinInterval ? d : fallbackBeatLength (m);
}

double lastInterval (const GridTimeMapper& m)
{
    const auto n = m.beatTimes.size();
    const auto d = m.beatTimes.getUnchecked (n - 1) - m.beatTimes.getUnchecked (n - 2);
    return d > kMinInterval ? d : fallbackBeatLength (m);
}
} // namespace

// The first list entry has beat number -beatOffset. With beats at 0.5, 1.0 and 1.6 and an offset
// of 1, time 1.3 lies halfway through the second interval and gives 0.5; beatToTime turns 0.5 back
// into 1.3.
double GridTimeMapper::timeToBeat (double t) const
{
    const int n = beatTimes.size();
    if (n < 2)
        return (t - offsetSec) * bpm / 60.0;

    const auto* T = beatTimes.begin();

    if (t <= T[0])
        return (t - T[0]) / firstInterval (*this) - beatOffset;

    if (t >= T[n - 1])
        return (t - T[n - 1]) / lastInterval (*this) + (n - 1 - beatOffset);

    // Bisection for the first entry strictly greater than t, kept within
    // 1 .. n-1. Written out so that an unsorted list still gives an index.
    int lo0 = 0, hi = n;
    while (lo0 < hi)
    {
        const int mid = lo0 + (hi - lo0) / 2;
        if (T[mid] > t)
            hi = mid;
        else
            lo0 = mid + 1;
    }
    hi = juce::jlimit (1, n - 1, hi);
    const int lo = hi - 1;
    const auto d = T[hi] - T[lo];
    // Coinciding beats give fraction 0 instead of a division by zero.
    const auto frac = d > kMinInterval ? (t - T[lo]) / d : 0.0;
    return lo - beatOffset + frac;
}

double GridTimeMapper::beatToTime (double b) const
{
    const int n = beatTimes.size();
    if (n < 2)
        return b / bpm * 60.0 + offsetSec;

    const auto* T = beatTimes.begin();
    const double p = b + beatOffset;

    if (p <= 0.0)
        return T[0] + p * firstInterval (*this);

    if (p >= n - 1)
        return T[n - 1] + (p - (n - 1)) * lastInterval (*this);

    const int i = juce::jlimit (0, n - 2, (int)std::floor (p));
    return T[i] + (p - i) * (T[i + 1] - T[i]);
}

GridVisibility computeAdaptiveGridVisibility (const GridTimeMapper& mapper, double beat,
                                              double sub, double pps, bool allowSubdivisions)
{
    // The small margin keeps a beat such as 3.9999999 from falling back to 3.
    const double b = std::floor (beat + 1.0e-6);
    const double w = (mapper.beatToTime (b + 1.0) - mapper.beatToTime (b)) * pps;

    GridVisibility v;
    // At 16 pixels per beat, bars and beats show but the suffix does not; half-beat lines (8
    // pixels) fit, quarter-beat lines (4) do not.
    v.showBars = 4.0 * w >= 20.0;
    v.showBarBeatSuffix = w >= 35.0;
    v.showBeats = w >= 15.0;
    v.subdivisionPixels = w * sub;
    v.showSubdivisions = allowSubdivisions && w * sub >= 6.0 && w >= 15.0;
    return v;
}
