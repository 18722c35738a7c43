#pragma once

#include "editor/ThreeBandPoint.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <vector>

// The editor's values the import and trim timeline shows, copied in by the
// caller for each paint.
struct ImportTimelineView
{
    double visibleStart = 0.0, visibleEnd = 0.0; // seconds
    double playheadSeconds = 0.0;
    bool songPlaying = false;
    double trimStart = 0.0, trimEnd = 0.0;
    // timelineMouseState entries 0..3.
    bool startMarkerDragged = false, endMarkerDragged = false;
    bool startMarkerHovered = false, endMarkerHovered = false;

    juce::AudioThumbnailBase* thumbnail = nullptr; // the track thumbnail; none reads as not loaded
    const std::vector<ThreeBandPoint>* threeBandPoints = nullptr;
    double threeBandSampleRate = 44100.0;
    int threeBandSamplesPerPoint = 256;
    bool threeBandReady = false;
    int threeBandRequestId = 0;
};

// Paints the timeline of the import and trim view: time labels, the cached
// waveform layer (three-band waveform, or the thumbnail until the points
// arrive), the playhead, the trim shading and its markers.
//
// The waveform layer is kept in an image the caller owns (the editor's
// threeBandLayerCache, which loads release) and is drawn again unchanged while
// its key holds; everything over it is painted on every call, so moving the
// playhead never redraws the waveform.
class ImportTimelinePainter
{
public:
    // The timeline outside the results state: time labels in labelStrip, then
    // "Loading Waveform..." while the thumbnail has no length, else the
    // import and trim view in waveArea (the playhead reaches up into barStrip).
    void paint (juce::Graphics& g, juce::Rectangle<int> labelStrip, juce::Rectangle<int> barStrip,
                juce::Rectangle<int> waveArea, const ImportTimelineView& view, juce::Image& layerCache);

    // The import and trim view alone.
    void paintImportView (juce::Graphics& g, juce::Rectangle<int> barStrip, juce::Rectangle<int> waveArea,
                          const ImportTimelineView& view, juce::Image& layerCache);

    //==========================================================================
    // Pieces the other timelines share.

    // The x of a time in an area showing [visibleStart, visibleEnd].
    static float timeToX (double t, juce::Rectangle<int> area, double visibleStart, double visibleEnd);

    // Ticks and texts of the time labels (light grey, 10 points).
    static void paintTimeLabels (juce::Graphics& g, juce::Rectangle<int> strip, double visibleStart, double visibleEnd);

    // "Loading Waveform..." centred in the area (light grey, 10 points).
    static void paintLoadingNotice (juce::Graphics& g, juce::Rectangle<int> waveArea);

    // The yellow playhead from the top of barStrip to the bottom of waveArea,
    // when it lies in the visible range.
    static void paintPlayhead (juce::Graphics& g, juce::Rectangle<int> barStrip, juce::Rectangle<int> waveArea,
                               double visibleStart, double visibleEnd, double playheadSeconds, bool playing);

    //==========================================================================
    // What the cached layer was drawn for.
    struct LayerKey
    {
        juce::Rectangle<int> area;
        int pixelScaleKey = 0; // nearest integer to 100 x the physical pixel scale (at least 1)
        int requestId = 0;
        size_t numPoints = 0;
        double visibleStart = 0.0, visibleEnd = 0.0;
        double thumbnailLength = 0.0;
        bool threeBandReady = false;
        bool thumbnailFullyLoaded = false;

        bool matches (const LayerKey& other) const;
    };

private:
    void updateLayer (juce::Graphics& g, juce::Rectangle<int> waveArea, const ImportTimelineView& view,
                      juce::Image& layerCache);
    static void paintLayer (juce::Graphics& g, juce::Rectangle<int> waveArea, const ImportTimelineView& view);
    static void paintTrimSelection (juce::Graphics& g, juce::Rectangle<int> waveArea, const ImportTimelineView& view);
    static void paintTrimMarker (juce::Graphics& g, juce::Rectangle<int> waveArea, float x, bool isStart, bool active);

    LayerKey layerKey;
};
