#pragma once

#include "editor/ThreeBandPoint.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

// One pixel column of the three-band waveform: the half-heights in pixels of
// the three bands and of the broadband level, and the column's band-mix colour.
struct ColumnSlice
{
    float x = 0.0f; // area x + column index
    float low = 0.0f, mid = 0.0f, high = 0.0f, full = 0.0f;
    juce::uint32 colour = 0xff000000; // opaque ARGB
};

// Draws the visible range of a track's ThreeBandPoints as three stacked,
// mirrored band shapes around the centre line (low blue, mid orange, high
// white), plus thin broadband columns where the full level rises clearly
// above all three bands.
class ThreeBandWaveform
{
public:
    struct Source
    {
        const std::vector<ThreeBandPoint>& points; // at least one
        double sampleRate = 0.0;                   // > 0
        int samplesPerPoint = 256;                 // >= 1
    };

    // One slice per pixel column of the area: the largest point values the
    // column's time range touches, scaled to 0.82 of the half-height (never
    // below half a pixel), and the colour of their band mix.
    static std::vector<ColumnSlice> reduceColumns (juce::Rectangle<int> area, double visibleStart, double visibleEnd,
                                                   const Source& source);

    // Three-tap smoothing of each band across neighbouring columns (the ends
    // repeat themselves); fewer than three slices stay as they are.
    static void smooth (std::vector<ColumnSlice>& slices);

    // The whole drawing for a positive span and a non-empty source.
    static void draw (juce::Graphics& g, juce::Rectangle<int> area, double visibleStart, double visibleEnd,
                      const Source& source);

    static constexpr float verticalZoom = 0.82f;
};
