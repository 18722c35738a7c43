#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// What the results timeline draws of the beat grid: a tick and a ".2" to
// ".4" label for each beat, a bar line, marker and number for each bar start,
// thinned out by how many pixels a beat takes. Plain arithmetic, so the
// painter and the tests share it.
struct BeatGridMark
{
    enum class Kind
    {
        beat, // a beat inside a bar: tick, label, faint grid line
        bar   // the first beat of a bar: bar line, marker, number
    };

    Kind kind = Kind::beat;
    int index = 0;     // into the beat times
    double time = 0.0; // seconds
    float x = 0.0f;    // in the waveform area
    double beatPixels = 0.0;
    juce::String label;        // ".2" .. ".4" for a beat, the bar number for a bar
    bool showsBeatOne = false; // a bar wide enough for ".1" after its number
};

// Beats that take fewer pixels than this draw nothing.
constexpr double kBeatMarkMinPixels = 15.0;
// Bars (four beats) that take fewer pixels than this draw nothing.
constexpr double kBarMarkMinPixels = 20.0;
// A bar shows ".1" after its number once a beat takes this many pixels.
constexpr double kBeatOneMinPixels = 35.0;

// The bar starts (every fourth beat from the first) that lie before 0 s,
// counted from the first up to the first one at or after 0 s: the bar at
// 0 s or later is bar 1.
int countNegativeBars (const juce::Array<double>& beatTimes);

// The marks of the beats in [visibleStart, visibleEnd] mapped into an area
// of the given x and width. A beat lasts until the next one; the last beat
// lasts 60 / tempo seconds (with no usable tempo, as long as the beat before
// it, or nothing). Empty when the span is not positive.
std::vector<BeatGridMark> beatGridMarks (const juce::Array<double>& beatTimes, double visibleStart, double visibleEnd,
                                         int areaX, int areaWidth, double tempo);
