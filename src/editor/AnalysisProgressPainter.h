#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The card the main window shows while an analysis runs: the track's artwork
// (or a placeholder), its title, artist and analysis mode, a small animated
// level indicator, the percentage with a progress bar, a status line and a
// row of pulsing circles.
//
// The card's body (everything but the animated parts) is kept in an image
// and drawn again unchanged while what it shows holds; the level indicator,
// the progress line, the status line and the loader are painted over it on
// every call, so the timer can repaint just their areas.
class AnalysisProgressPainter
{
public:
    // The editor's values the card shows, copied in for each paint.
    struct View
    {
        juce::Rectangle<int> contentArea, controlsStripArea, headerRowArea, libraryPanelArea;
        int editorHeight = 0;
        juce::Image artwork;
        juce::String title, artist, mode; // the title after its fallbacks; mode "FULL_MIX" / "DRUMS_ONLY"
        float analysisProgress = 0.0f;    // the service's last value, negative while it cannot be reached
        float shownProgress = 0.0f;       // the eased display value
        double seconds = 0.0;             // the animation time
    };

    // The card: (x, y, cw, 148); cw may be negative for a very narrow area.
    static juce::Rectangle<float> cardBounds (const View&);

    void paint (juce::Graphics&, const View&);

    // The areas that change while the card is shown: the level indicator,
    // the progress line with the percentage and the status line, and the
    // loader (with its ripples).
    static juce::Rectangle<int> levelIndicatorArea (const View&);
    static juce::Rectangle<int> progressLineArea (const View&);
    static juce::Rectangle<int> loaderArea (const View&);

    // Releases the body image (a new track, artwork or title).
    void reset() { body = {}; }

    // How often the body was rendered, for the checks that it holds.
    int bodyBuilds = 0;

private:
    struct BodyKey
    {
        juce::Rectangle<float> card;
        int scaleKey = 0;
        juce::String title, artist, mode;
        const void* artworkPixels = nullptr;
        bool operator== (const BodyKey&) const;
    };

    static void paintBody (juce::Graphics&, const View&, juce::Rectangle<float> card);
    static void paintLive (juce::Graphics&, const View&, juce::Rectangle<float> card);
    static void paintProgressLine (juce::Graphics&, const View&, juce::Rectangle<float> card);

    juce::Image body;
    BodyKey bodyKey;
};

// Five dots in a row, each with a ring and a ripple, pulsing in a wave from
// left to right (each 0.12 s behind its neighbour, 1.1 s a cycle); t is the
// time in seconds and s the scale.
void drawPulsingCirclesLoader (juce::Graphics& g, float cx, float cy, double t, float s);
