#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// The arithmetic of the mouse on the main window's timeline: mapping x to
// time, finding the grabbed bar line or trim handle, the handle and playhead
// drags, where a dragged grid line lands and the wheel zoom. The editor's
// mouse handlers only feed it their areas and carry out the answers.
namespace tamril::editor
{
struct TimelineMouse
{
    // Reach of a trim handle for hovering and grabbing, of a bar line and of
    // the playhead, in pixels.
    static constexpr double handleHoverReach = 14.0, handleGrabReach = 15.0;
    static constexpr double barLineReach = 12.0, playheadReach = 15.0;
    // Bar lines react only above this many pixels below the waveform's top
    // (anywhere in the bar strip), and only while less than this much of the
    // song is visible.
    static constexpr double barLineBand = 30.0;
    static constexpr double barLineMaxVisibleSeconds = 20.0;
    // The trim selection never gets shorter than this.
    static constexpr double minimumSelection = 0.1;

    // The waveform area across and the visible range: every timeline strip
    // maps x to time through it.
    struct View
    {
        double areaX = 0.0, areaWidth = 0.0;
        double visibleStart = 0.0, visibleEnd = 0.0;
    };

    // x to seconds of the visible range, and back.
    static double timeAtX (double x, const View& view) noexcept;
    static double xAtTime (double t, const View& view) noexcept;

    // The bar line within reach of x: every 4th beat of `beats` that lies in
    // the visible range; the nearest one wins. Nothing when none is in reach.
    static std::optional<double> barLineNear (double x, const juce::Array<double>& beats, const View& view) noexcept;

    // Whether a point may touch a bar line at all: anywhere in the bar strip,
    // elsewhere only less than barLineBand pixels below the waveform's top.
    static bool inBarLineBand (bool inBarStrip, double y, double waveformTop) noexcept;

    // Which trim handle is within `reach` of x: 0 start, 1 end, -1 none. With
    // both in reach the nearer wins, the start handle on a tie.
    static int handleNear (double x, double startX, double endX, double reach) noexcept;

    // New trim bounds when a handle is dragged to t (already clamped to the
    // song): the selection stays at least minimumSelection long.
    static double dragStartHandle (double t, double trimEnd) noexcept;
    static double dragEndHandle (double t, double trimStart) noexcept;

    // Where a dropped bar line puts the static grid: the offset of the drop
    // from the nearest whole bar after the anchor, halves rounded away from
    // zero. The tempo is baseGridBpm when above 0, else the box's; the anchor
    // is anchorTime when not negative, else the first analysed grid time,
    // else 0.
    static double gridDropOffset (double dropTime, double anchorTime, std::optional<double> firstAnalysedGridTime,
                                  double baseGridBpm, double boxBpm) noexcept;

    // The visible range after one wheel step over time `mouseTime`: 0.85 of
    // the width when the wheel moves up, else 1.15, between 0.1 s and the
    // song length (5 s at most on the extractor tab); the time under the
    // mouse keeps its place and the range stays inside the song.
    struct Range
    {
        double start = 0.0, end = 0.0;
    };
    static Range zoom (double visibleStart, double visibleEnd, double mouseTime, bool wheelUp, double songLength,
                       bool extractorTab) noexcept;
};
} // namespace tamril::editor
