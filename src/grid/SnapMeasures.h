#pragma once

#include "grid/HitSearch.h"

// The dynamic bar tracker: snaps every bar line to a kick or snare hit near
// where the bar is expected, lets the expected bar length follow a rolling
// average of the last three bars and re-spaces stretches without hits evenly.

// How one bar start was found, and the tracker's tempo view at that bar.
struct MeasureSnapMeta
{
    juce::String tag;               // "A1", "SNAP", "A2+", "MISS" or "GAP"
    double smoothedBarLength = 0.0; // rolling bar length, seconds
    juce::Array<double> bpmHistory; // the rolling window as tempos, oldest first (up to 3)
};

struct BarTrackerParams
{
    double start = 0.0;      // the pivot time when set, else the grid anchor
    double beat = 0.5;       // nominal beat length B, seconds
    double bar = 2.0;        // nominal bar length R = 4 B
    double minBar = 1.88;    // shortest bar the window accepts (0.94 R)
    double maxBar = 2.12;    // longest bar the window accepts (1.06 R)
    double songLength = 0.0; // seconds
    double pivotTime = -1.0; // negative: no pivot
};

// The hit lists as the tracker searches them (built once per grid computation).
struct SortedGridHits
{
    SortedGridHits() = default;
    explicit SortedGridHits (const GridHits& hits)
        : kick (hits.kick), snare (hits.snare), clap (hits.clap), raw (hits.raw) {}

    SortedHits kick, snare, clap, raw;
};

struct SnapMeasuresResult
{
    juce::Array<double> bars;             // bar starts, ascending
    juce::Array<MeasureSnapMeta> metas;   // one per bar
    double primaryAnchor = -1.0;          // the snapped start
    juce::Array<double> secondaryAnchors; // hits where the beat was found again after misses
};

SnapMeasuresResult snapMeasures (const BarTrackerParams& params, const SortedGridHits& hits);

// 240 / x for every bar length x above 0.01 s, in order.
juce::Array<double> barLengthsToBpm (const juce::Array<double>& barLengths);
