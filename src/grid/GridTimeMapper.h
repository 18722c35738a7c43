#pragma once

#include <juce_core/juce_core.h>

// Converts between seconds and beat positions through the beat times of the
// active grid; beat position 0 is the downbeat of bar 1. A plain value that
// the drum editor, each lane and the bar ruler copy freely.
//
// With fewer than two beat times it falls back to a constant tempo. Outside
// the list both directions extrapolate with the first or last interval, so
// far-away times and positions still map monotonically.
struct GridTimeMapper
{
    juce::Array<double> beatTimes; // seconds, ascending, four beats to a bar, first entry a bar start
    int beatOffset = 0;            // index in beatTimes of beat position 0
    double bpm = 120.0;            // tempo without a beat list, and the fallback beat length 60 / bpm
    double offsetSec = 0.0;        // time of beat 0 when there is no beat array

    double timeToBeat (double seconds) const;
    double beatToTime (double beat) const;
};

// Which grid lines and labels are worth drawing for one beat at the current zoom.
struct GridVisibility
{
    bool showBars = false;          // bar lines and bar numbers (a bar is at least 20 px)
    bool showBarBeatSuffix = false; // bar numbers carry ".1" (a beat is at least 35 px)
    bool showBeats = false;         // beat lines and beat-in-bar numbers (at least 15 px)
    bool showSubdivisions = false;  // subdivision lines (allowed, at least 6 px each, beats shown)
    double subdivisionPixels = 0.0; // pixel width of one subdivision step
};

// Judges the beat that contains the given beat position by its own length in
// pixels, so each beat of a dynamic grid is judged on its own.
GridVisibility computeAdaptiveGridVisibility (const GridTimeMapper& mapper, double beat,
                                              double subdivisionBeats, double pixelsPerSecond,
                                              bool allowSubdivisions);
