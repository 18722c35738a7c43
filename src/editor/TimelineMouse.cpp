/*
 * Answers the timeline's mouse questions with stateless functions that work only from their
 * arguments. timeAtX and xAtTime are inverse linear mappings through the same view, and
 * barLineNear uses the latter so that its reach is measured in pixels at any zoom. The remaining
 * functions pick a handle, limit a drag, or compute a grid offset or a new visible range.
 */
#include "editor/TimelineMouse.h"

#include <algorithm>
#include <cmath>

namespace tamril::editor
{
double TimelineMouse::timeAtX (double x, const View& v) noexcept
{
    if (!(v.areaWidth > 0.0))
        return v.visibleStart;
    // Not clamped: an x outside the area gives a time outside the visible range. With the area at
    // 100, 800 wide and showing 10 to 30 s, x = 300 gives 15 s.
    return v.visibleStart + (x - v.areaX) / v.areaWidth * (v.visibleEnd - v.visibleStart);
}

double TimelineMouse::xAtTime (double t, const View& v) noexcept
{
    const double width = v.visibleEnd - v.visibleStart;
    if (!(width > 0.0))
        return v.areaX;
    return v.areaX + (t - v.visibleStart) / width * v.areaWidth;
}

std::optional<double> TimelineMouse::barLineNear (double x, const juce::Array<double>& beats, const View& v) noexcept
{
    std::optional<double> best;
    double bestDistance = barLineReach;
    // Bar lines are found by position in the array, so beats must begin on the first beat of a
    // bar.
    for (int i = 0; i < beats.size(); i += 4)
    {
        const double t = beats.getUnchecked (i);
        if (t < v.visibleStart || t > v.visibleEnd)
            continue;
        const double d = std::abs (xAtTime (t, v) - x);
        // The first test lets in a line exactly 12 pixels away; the strict second one keeps the
        // earlier entry on a tie.
        if (d <= bestDistance && (!best || d < bestDistance))
        {
            best = t;
            bestDistance = d;
        }
    }
    return best;
}

bool TimelineMouse::inBarLineBand (bool inBarStrip, double y, double waveformTop) noexcept
{
    // A y above the waveform's top gives a negative difference and passes too.
    return inBarStrip || y - waveformTop < barLineBand;
}

int TimelineMouse::handleNear (double x, double startX, double endX, double reach) noexcept
{
    const double toStart = std::abs (x - startX), toEnd = std::abs (x - endX);
    const bool nearStart = toStart <= reach, nearEnd = toEnd <= reach;
    if (nearStart && nearEnd)
        return toEnd < toStart ? 1 : 0;
    return nearStart ? 0 : (nearEnd ? 1 : -1);
}

double TimelineMouse::dragStartHandle (double t, double trimEnd) noexcept
{
    return std::min (trimEnd - minimumSelection, t);
}

double TimelineMouse::dragEndHandle (double t, double trimStart) noexcept
{
    return std::max (trimStart + minimumSelection, t);
}

double TimelineMouse::gridDropOffset (double dropTime, double anchorTime, std::optional<double> firstAnalysedGridTime,
                                      double baseGridBpm, double boxBpm) noexcept
{
    const double bpm = baseGridBpm > 0.0 ? baseGridBpm : boxBpm;
    const double anchor = anchorTime >= 0.0 ? anchorTime : firstAnalysedGridTime.value_or (0.0);
    // Without a usable tempo there is no bar to round to, so the whole distance from the anchor is
    // returned.
    if (!(bpm > 0.0) || !std::isfinite (bpm))
        return dropTime - anchor;
    const double bar = 4.0 * 60.0 / bpm;
    const double bars = std::round ((dropTime - anchor) / bar); // halves away from zero
    // The result lies within half a bar either way. At 120 BPM a bar lasts 2 s; a drop at 6.5 s
    // with the anchor at 1 s is 2.75 bars away, rounds to 3 and gives -0.5 s.
    return (dropTime - anchor) - bars * bar;
}

TimelineMouse::Range TimelineMouse::zoom (double visibleStart, double visibleEnd, double mouseTime, bool wheelUp,
                                          double songLength, bool extractorTab) noexcept
{
    double width = visibleEnd - visibleStart;
    // Keeps the division for the mouse fraction below defined.
    if (!(width > 0.0))
        width = 0.1;
    const double limit = extractorTab ? std::min (songLength, 5.0) : songLength;
    const double newWidth = std::max (0.1, std::min (limit, width * (wheelUp ? 0.85 : 1.15)));

    // The time under the mouse keeps its fraction of the width.
    const double fraction = (mouseTime - visibleStart) / width;
    // Zooming in on 10 to 20 s with the mouse at 12 s gives a width of 8.5 s and a fraction of
    // 0.2, so the range becomes 10.3 to 18.8 s.
    Range r{mouseTime - fraction * newWidth, 0.0};
    r.end = r.start + newWidth;
    // At an edge the range is shifted, not shortened, so there the time under the mouse does move.
    if (r.start < 0.0)
        r = {0.0, newWidth};
    else if (r.end > songLength)
        r = {songLength - newWidth, songLength};
    return r;
}
} // namespace tamril::editor
