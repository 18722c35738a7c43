#include "app/PluginProcessor.h"
#include "editor/ImportTimelinePainter.h"
#include "editor/PluginEditor.h"
#include "support/EditorSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using tamril::test::pumpUntil;

namespace
{
// A 30 s song at 120 BPM: kick, snare, hats and bass throughout, a pad in
// the middle, a quiet intro and a two-bar break, so every band moves.
juce::AudioBuffer<float> makeSong (double sampleRate)
{
    const int n = (int)(30.0 * sampleRate);
    juce::AudioBuffer<float> b (2, n);
    juce::Random random (2024);
    const double beat = 0.5;
    const double twoPi = juce::MathConstants<double>::twoPi;
    double bassPhase = 0.0, lastNoise = 0.0;

    for (int i = 0; i < n; ++i)
    {
        const double t = i / sampleRate;
        const double inBeat = std::fmod (t, beat);
        const int beatIndex = (int)(t / beat);
        const bool intro = t < 2.0;
        const bool breakdown = t >= 16.0 && t < 20.0;
        double v = 0.0;

        if (!breakdown)
        {
            // Kick on every beat.
            v += 0.8 * std::exp (-inBeat * 18.0) * std::sin (twoPi * (50.0 + 60.0 * std::exp (-inBeat * 30.0)) * inBeat);
            // Snare on beats 2 and 4.
            if (!intro && beatIndex % 2 == 1)
                v += std::exp (-inBeat * 25.0) * (0.35 * (random.nextDouble() * 2.0 - 1.0) + 0.2 * std::sin (twoPi * 190.0 * inBeat));
        }
        // Hats on every eighth note: short, bright ticks.
        const double inEighth = std::fmod (t, beat / 2.0);
        const double hatNoise = random.nextDouble() * 2.0 - 1.0;
        const double bright = hatNoise - lastNoise; // a crude high-pass
        lastNoise = hatNoise;
        if (!intro)
            v += 0.12 * std::exp (-inEighth * 150.0) * bright;

        // Bass: a round, low line from 4 s.
        if (t >= 4.0 && !breakdown)
        {
            const double f = (beatIndex / 4) % 2 == 0 ? 55.0 : 73.4;
            bassPhase += f / sampleRate;
            const double ph = twoPi * (bassPhase - std::floor (bassPhase));
            v += 0.3 * (std::sin (ph) + 0.3 * std::sin (2.0 * ph));
        }
        // A pad in the middle register from 8 s to 24 s.
        if (t >= 8.0 && t < 24.0)
            v += 0.08 * (std::sin (twoPi * 440.0 * t) + std::sin (twoPi * 660.0 * t) + std::sin (twoPi * 1320.0 * t));

        const float s = (float)juce::jlimit (-1.0, 1.0, v * (intro ? 0.5 : 1.0));
        b.setSample (0, i, s);
        b.setSample (1, i, s);
    }
    return b;
}

// Stands in for the editor's timeline strips: the label strip, the bar strip
// and the waveform area, painted the way the editor's paint will.
class TimelineHost : public juce::Component
{
public:
    explicit TimelineHost (ImportTimelineView v)
        : view (v) { setSize (1000, 170); }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (0xff030406));
        painter.paint (g, {15, 8, 970, 14}, {15, 22, 970, 16}, {15, 38, 970, 120}, view, layer);
    }

    ImportTimelineView view;
    ImportTimelinePainter painter;
    juce::Image layer;
};
} // namespace

TEST (ImportTimelineGui, GeneratedSongWithThreeBandWaveformLabelsAndPlayhead)
{
    tamril::test::ScopedTestHome home;
    tamril::test::TempDir dir;
    const auto file = dir["song.wav"];
    ASSERT_TRUE (tamril::test::writeAudioFile (file, makeSong (44100.0), 44100.0));

    VexlorAudioProcessor p;
    auto ed = tamril::test::makeEditor (p);
    ed->trackThumbnail.setSource (new juce::FileInputSource (file));
    ed->analyzeTrackThreeBand (file);
    ASSERT_TRUE (pumpUntil ([&]
                            { return ed->threeBandReady && ed->trackThumbnail.isFullyLoaded(); }));

    // What the editor holds in the trim view of a loaded file.
    ImportTimelineView view;
    view.visibleStart = 0.0;
    view.visibleEnd = ed->trackThumbnail.getTotalLength();
    view.playheadSeconds = 12.3;
    view.songPlaying = true;
    view.trimStart = 3.0;
    view.trimEnd = 27.0;
    view.endMarkerHovered = true;
    view.thumbnail = &ed->trackThumbnail;
    view.threeBandPoints = &ed->threeBandPoints;
    view.threeBandSampleRate = ed->threeBandSampleRate;
    view.threeBandSamplesPerPoint = ed->threeBandSamplesPerPoint;
    view.threeBandReady = ed->threeBandReady;
    view.threeBandRequestId = *ed->threeBandRequestId;
    EXPECT_NEAR (view.visibleEnd, 30.0, 1e-3);

    TimelineHost host (view);
    const auto png = tamril::test::saveScreenshot (host, "import_timeline_three_band");
    EXPECT_TRUE (png.existsAsFile());
    EXPECT_TRUE (host.layer.isValid());

    // Zoomed in, paused, before the points arrive: the thumbnail stands in.
    view.visibleStart = 10.0;
    view.visibleEnd = 20.0;
    view.songPlaying = false;
    view.endMarkerHovered = false;
    view.threeBandReady = false;
    TimelineHost fallback (view);
    EXPECT_TRUE (tamril::test::saveScreenshot (fallback, "import_timeline_thumbnail").existsAsFile());
}
