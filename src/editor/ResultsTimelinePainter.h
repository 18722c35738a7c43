#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

#include <array>

// The editor's values the results timeline shows, copied in by the caller
// for each paint.
struct ResultsTimelineView
{
    double visibleStart = 0.0, visibleEnd = 0.0; // seconds
    double playheadSeconds = 0.0;
    bool songPlaying = false;
    int appState = 0, activeTab = 0;
    bool summaryTab = false; // the stems and the playhead show on AI SUMMARY only

    // DRUMS (the track thumbnail, which also gives the song length), then
    // BASS, INSTRUMENTAL and VOCALS.
    std::array<juce::AudioThumbnailBase*, 4> thumbnails{};
    std::array<bool, 4> stemOn{};
    std::array<float, 4> stemGains{}; // linear; 0 draws a flat line

    const juce::Array<double>* beatTimes = nullptr; // the grid in use
    double tempo = 120.0;                           // the tempo box: the last beat's length
    double gridReference = -999.0;                  // what the grid hangs on (part of the key only)
    bool dynamicGrid = false;
    int secondaryAnchorCount = 0;
};

// Paints the results timeline: time labels, the four stems scaled by their
// mixer gains and the beat grid with bar numbers, all in one cached layer,
// with the playhead drawn over it on every paint.
//
// The layer is an image the caller owns (the editor's timelineLayerCache,
// which loads and clears release) and is drawn again unchanged while its key
// holds. The caller's stamp holds the pixel-scale field of the key: setting
// it to -1 forces the next paint to rebuild (the grid computation does).
class ResultsTimelinePainter
{
public:
    void paint (juce::Graphics& g, juce::Rectangle<int> labelStrip, juce::Rectangle<int> barStrip,
                juce::Rectangle<int> waveArea, const ResultsTimelineView& view, juce::Image& layerCache,
                juce::int64& cacheStamp);

    // The beat grid into the bar strip and the waveform area.
    static void paintBeatGrid (juce::Graphics& g, juce::Rectangle<int> barStrip, juce::Rectangle<int> waveArea,
                               const ResultsTimelineView& view);

    // Stem gain of a mixer slider's value in dB: 0 at -60 dB and below.
    static float stemGainForDecibels (double decibels);

    // What the cached layer was drawn for.
    struct LayerKey
    {
        juce::Rectangle<int> labelStrip, barStrip, waveArea;
        int appState = -1, activeTab = -1;
        double visibleStart = 0.0, visibleEnd = 0.0;
        double songLength = 0.0, tempo = 0.0, gridReference = 0.0;
        std::array<bool, 4> stemOn{};
        bool dynamicGrid = false, allLoaded = false;
        std::array<float, 4> stemGains{};
        int beatCount = 0, secondaryAnchorCount = 0;

        bool matches (const LayerKey& other) const;
    };

    int layerBuilds = 0; // layers drawn since construction

private:
    static void paintLayer (juce::Graphics& g, juce::Rectangle<int> labelStrip, juce::Rectangle<int> barStrip,
                            juce::Rectangle<int> waveArea, const ResultsTimelineView& view);

    LayerKey layerKey;
};
