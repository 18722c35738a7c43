// The main window after a song was dropped: the import and trim timeline
// with the three-band waveform, its time labels, the trim and the playhead.

#include "editor/EditorRig.h"

#include <gtest/gtest.h>

#include <cmath>

using tamril::test::pumpUntil;

namespace
{
// 30 s at 120 BPM: a kick on every beat, a bass line from 4 s, a pad in the
// middle register from 8 s to 24 s, bright hats from 2 s and a break from
// 16 s to 20 s, so each band has its own shape along the song.
juce::AudioBuffer<float> makeSong (double rate)
{
    const int n = (int)(30.0 * rate);
    juce::AudioBuffer<float> b (2, n);
    juce::Random random (5);
    const double twoPi = juce::MathConstants<double>::twoPi;
    double previousNoise = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const double t = i / rate;
        const double inBeat = std::fmod (t, 0.5);
        const bool inBreak = t >= 16.0 && t < 20.0;
        double v = 0.0;
        if (!inBreak)
            v += 0.8 * std::exp (-inBeat * 16.0) * std::sin (twoPi * (45.0 + 70.0 * std::exp (-inBeat * 35.0)) * inBeat);
        if (t >= 4.0 && !inBreak)
            v += 0.3 * std::sin (twoPi * ((int)(t / 2.0) % 2 == 0 ? 55.0 : 73.4) * t);
        if (t >= 8.0 && t < 24.0)
            v += 0.1 * (std::sin (twoPi * 440.0 * t) + std::sin (twoPi * 880.0 * t) + std::sin (twoPi * 1320.0 * t));
        const double noise = random.nextDouble() * 2.0 - 1.0;
        if (t >= 2.0)
            v += 0.25 * std::exp (-std::fmod (t, 0.25) * 120.0) * (noise - previousNoise);
        previousNoise = noise;
        const auto s = (float)juce::jlimit (-1.0, 1.0, v);
        b.setSample (0, i, s);
        b.setSample (1, i, s);
    }
    return b;
}
} // namespace

TEST (EditorImportGui, DroppedSongShowsItsThreeBandTimeline)
{
    tamril::test::EditorRig rig;
    auto& ed = rig.ed();
    const auto file = rig.dir["Night Drive (Club Mix).wav"];
    ASSERT_TRUE (tamril::test::writeAudioFile (file, makeSong (44100.0), 44100.0, 16));

    rig.importFile (file);
    ASSERT_TRUE (pumpUntil ([&]
                            { return ed.threeBandReady && ed.trackThumbnail.isFullyLoaded(); }));
    EXPECT_EQ (ed.appState, AppState::fileLoaded);
    EXPECT_NEAR (ed.visibleEnd, 30.0, 1e-3);

    // Paused at 12.3 s inside a trim of 3 s to 27 s.
    ed.trimStart = 3.0;
    ed.trimEnd = 27.0;
    ed.playheadSeconds = 12.3;
    ed.stopTimer();
    ed.timerCallback();
    EXPECT_EQ (ed.timeDisplayLabel.getText(), juce::String ("00:12.30"));

    const auto png = tamril::test::saveScreenshot (ed, "editor_state1_imported_song");
    EXPECT_TRUE (png.existsAsFile());
    EXPECT_TRUE (ed.threeBandLayerCache.isValid()); // the waveform was drawn from the points

    // The timeline strip holds the waveform: the column under the playhead
    // is not the plain background.
    const auto image = juce::ImageFileFormat::loadFrom (png);
    ASSERT_TRUE (image.isValid());
    const auto area = ed.fullTrackTimelineArea;
    const int y = area.getCentreY();
    int coloured = 0;
    for (int x = area.getX() + 2; x < area.getRight() - 2; x += 4)
        if (image.getPixelAt (x, y).getBrightness() > 0.3f)
            ++coloured;
    EXPECT_GT (coloured, area.getWidth() / 8);
}
