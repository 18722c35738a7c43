// The results timeline (stems and beat grid in a cached layer) and the
// sample extractor's timeline, drawn into images and probed.

#include "editor/ExtractorTimelinePainter.h"
#include "editor/ResultsTimelinePainter.h"
#include "FakeThumbnail.h"

#include <gtest/gtest.h>

using tamril::test::FakeThumbnail;

namespace
{
juce::Array<double> beatsAt (double bpm, double to)
{
    juce::Array<double> beats;
    for (double t = 0.0; t <= to + 1.0e-9; t += 60.0 / bpm)
        beats.add (t);
    return beats;
}

bool near (juce::Colour c, juce::uint32 argb, int tolerance = 40)
{
    const juce::Colour e (argb);
    return std::abs (c.getRed() - e.getRed()) < tolerance && std::abs (c.getGreen() - e.getGreen()) < tolerance && std::abs (c.getBlue() - e.getBlue()) < tolerance;
}

bool isRed (juce::Colour c)
{
    return c.getRed() > 200 && c.getGreen() < 60 && c.getBlue() < 60 && c.getAlpha() > 200;
}

// Pixels of a region that satisfy a test.
template <typename Test>
int countPixels (const juce::Image& image, juce::Rectangle<int> r, Test test)
{
    int n = 0;
    for (int y = r.getY(); y < r.getBottom(); ++y)
        for (int x = r.getX(); x < r.getRight(); ++x)
            n += test (image.getPixelAt (x, y)) ? 1 : 0;
    return n;
}

struct ResultsRig
{
    juce::Rectangle<int> T{0, 0, 1000, 12}, B{0, 12, 1000, 20}, W{0, 32, 1000, 100};
    FakeThumbnail drums, bass, other, vocals;
    juce::Array<double> beats = beatsAt (120.0, 10.0);
    ResultsTimelineView view;
    ResultsTimelinePainter painter;
    juce::Image layer;
    juce::int64 stamp = -1;
    juce::Image screen{juce::Image::ARGB, 1000, 140, true};

    ResultsRig()
    {
        view.visibleEnd = 10.0;
        view.playheadSeconds = -1.0; // off screen
        view.appState = 4;
        view.summaryTab = true;
        view.thumbnails = {&drums, &bass, &other, &vocals};
        view.stemOn = {true, true, true, true};
        view.stemGains = {1.0f, 1.0f, 1.0f, 1.0f};
        view.beatTimes = &beats;
        for (auto* t : {&drums, &bass, &other, &vocals})
            t->length = 0.0; // no waveforms unless a test asks
    }

    void paint()
    {
        screen.clear (screen.getBounds());
        juce::Graphics g (screen);
        painter.paint (g, T, B, W, view, layer, stamp);
    }
};
} // namespace

TEST (ResultsTimelinePainter, BeatGridLinesMarkersAndThinning)
{
    ResultsRig rig;
    rig.paint();

    // 120 BPM over 10 s in 1000 px: a bar every 200 px with its red marker
    // at the top of the bar strip and a strong line through the waveform; a
    // faint line for every beat; nothing between beats.
    const auto& s = rig.screen;
    EXPECT_TRUE (isRed (s.getPixelAt (200, 13))) << s.getPixelAt (200, 13).toDisplayString (true);
    EXPECT_GT (s.getPixelAt (200, 80).getAlpha(), 0x80);
    const auto beatLine = s.getPixelAt (250, 80);
    EXPECT_GT (beatLine.getAlpha(), 0x10);
    EXPECT_LT (beatLine.getAlpha(), 0x60);
    EXPECT_EQ (s.getPixelAt (225, 80).getAlpha(), 0);
    // Bar numbers and beat labels sit in the bar strip beside their lines.
    EXPECT_GT (countPixels (s, {204, 18, 12, 14}, [] (juce::Colour c)
                            { return c.getAlpha() > 0x80; }),
               5);
    EXPECT_GT (countPixels (s, {253, 20, 10, 12}, [] (juce::Colour c)
                            { return c.getAlpha() > 0x10; }),
               3);

    // 180 BPM over 60 s in 600 px: too dense for anything in the waveform.
    rig.beats = beatsAt (180.0, 60.0);
    rig.view.visibleEnd = 60.0;
    rig.T.setWidth (600);
    rig.B.setWidth (600);
    rig.W.setWidth (600);
    rig.paint();
    EXPECT_EQ (countPixels (rig.screen, rig.W, [] (juce::Colour c)
                            { return c.getAlpha() > 0; }),
               0);
}

TEST (ResultsTimelinePainter, LayerRebuildsOnlyWhenWhatItShowsChanges)
{
    ResultsRig rig;
    for (auto* t : {&rig.drums, &rig.bass, &rig.other, &rig.vocals})
        t->length = 30.0;
    rig.paint();
    rig.paint();
    EXPECT_EQ (rig.painter.layerBuilds, 1);
    EXPECT_EQ (rig.drums.drawCalls, 1);

    struct Step
    {
        const char* what;
        std::function<void (ResultsRig&)> change;
        bool rebuilds;
    };
    const Step steps[] = {
        {"the playhead moves", [] (ResultsRig& r)
         { r.view.playheadSeconds = 3.0; },
         false},
        {"a gain moves less than 0.001", [] (ResultsRig& r)
         { r.view.stemGains[1] += 0.0005f; },
         false},
        {"a gain moves", [] (ResultsRig& r)
         { r.view.stemGains[1] = 0.5f; },
         true},
        {"a stem is switched off", [] (ResultsRig& r)
         { r.view.stemOn[3] = false; },
         true},
        {"the view scrolls", [] (ResultsRig& r)
         { r.view.visibleStart = 1.0; },
         true},
        {"the grid is recomputed", [] (ResultsRig& r)
         { r.stamp = -1; },
         true},
        {"a beat is added", [] (ResultsRig& r)
         { r.beats.add (10.5); },
         true},
        {"the tempo changes", [] (ResultsRig& r)
         { r.view.tempo = 121.0; },
         true},
        {"nothing changes", [] (ResultsRig&) {}, false},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        const int before = rig.painter.layerBuilds;
        step.change (rig);
        rig.paint();
        EXPECT_EQ (rig.painter.layerBuilds - before, step.rebuilds ? 1 : 0);
    }

    // A stem switched off is not drawn; one at -60 dB is drawn flat; the
    // drums are drawn last, over the other stems.
    EXPECT_EQ (rig.vocals.drawCalls, 2); // two layers before the switch-off
    EXPECT_FLOAT_EQ (ResultsTimelinePainter::stemGainForDecibels (-60.0), 0.0f);
    EXPECT_NEAR (ResultsTimelinePainter::stemGainForDecibels (-6.0), 0.501f, 0.001f);
    rig.view.stemGains[1] = 0.0f;
    rig.paint();
    EXPECT_EQ (rig.bass.lastZoom, 0.0f);
    EXPECT_TRUE (near (rig.screen.getPixelAt (125, 82), 0xff00e5ff)) << rig.screen.getPixelAt (125, 82).toDisplayString (true);

    // Off the summary tab the stems go and the playhead is not drawn.
    rig.view.summaryTab = false;
    const int before = rig.drums.drawCalls;
    rig.view.activeTab = 1;
    rig.paint();
    EXPECT_EQ (rig.drums.drawCalls, before);
}

//==============================================================================
namespace
{
constexpr double kFrame = 512.0 / 96000.0;

struct ExtractorRig
{
    const juce::Rectangle<int> W{0, 0, 400, 200}; // lower region from y = 90
    FakeThumbnail thumbnail;
    juce::Array<double> envelope, peaks, none;
    std::vector<DrumNote> kickNotes;
    ExtractorTimelineView view;
    juce::Image screen{juce::Image::ARGB, 400, 200, true};

    ExtractorRig()
    {
        thumbnail.length = 1.0;
        thumbnail.peak = 0.5f;
        for (int i = 0; i < 200; ++i)
            envelope.add (i == 50 || i == 150 ? 1.0 : 0.05);
        peaks = {50 * kFrame, 150 * kFrame};
        view.visibleEnd = 200 * kFrame; // x = 2 px per frame
        view.instrument = "Kick";
        view.thumbnail = &thumbnail;
        view.envelope = &envelope;
        view.peaks = &peaks;
        view.otherPeaks = {&none, &none, &none, &none};
        view.threshold = 0.25f;
        view.peakIndex = 0;
        view.laneNotes[0] = &kickNotes;
    }

    void paint()
    {
        screen.clear (screen.getBounds());
        juce::Graphics g (screen);
        ExtractorTimelinePainter::paint (g, W, view);
    }
};

} // namespace

TEST (ExtractorTimelinePainter, ThresholdUserHitsAndTheInspectedHit)
{
    ExtractorRig rig;
    // A user hit on the loud frame 50 and one on the quiet frame 100.
    rig.kickNotes = {{50 * kFrame, 1, 0.0}, {100 * kFrame, 1, 0.0}};
    rig.paint();
    const auto& s = rig.screen;

    EXPECT_EQ (ExtractorTimelinePainter::envelopeRegion (rig.W), juce::Rectangle<int> (0, 90, 400, 110));
    // Threshold 0.25: the green line a quarter of (110 - 5) above the bottom.
    const int yT = (int)(200.0 - 105.0 * 0.25);
    EXPECT_TRUE (near (s.getPixelAt (300, yT), 0xff00ff88)) << s.getPixelAt (300, yT).toDisplayString (true);
    EXPECT_FALSE (near (s.getPixelAt (300, yT - 4), 0xff00ff88));

    // The loud user hit: a purple dot with a white "M"; the quiet one red.
    const juce::Rectangle<int> loud (95, 90, 11, 11), quiet (195, 190, 11, 10);
    auto white = [] (juce::Colour c)
    { return c.getRed() > 200 && c.getGreen() > 200 && c.getBlue() > 200; };
    EXPECT_GT (countPixels (s, loud, [] (juce::Colour c)
                            { return near (c, 0xffb026ff); }),
               10);
    EXPECT_GT (countPixels (s, loud, white), 2);
    EXPECT_GT (countPixels (s, quiet, [] (juce::Colour c)
                            { return near (c, 0xffff0000); }),
               10);
    EXPECT_GT (countPixels (s, quiet, white), 2);

    // The inspected hit (index 0, at x = 100) gets the red triangle at the top.
    EXPECT_TRUE (isRed (s.getPixelAt (100, 2)));
    EXPECT_FALSE (isRed (s.getPixelAt (200, 2)));

    // While the view is dragged the triangle stays in the middle.
    rig.view.followLock = true;
    rig.paint();
    EXPECT_TRUE (isRed (s.getPixelAt (200, 2)));
    EXPECT_FALSE (isRed (s.getPixelAt (100, 2)));
}

TEST (ExtractorTimelinePainter, DetectedHitsEmptyEnvelopeAndNoThumbnail)
{
    ExtractorRig rig;
    // A detected hit with no classification record within 1 ms: a red cross
    // on the quiet frame 100 (no dot, so its centre stays free of colour
    // beyond the cross's arms).
    rig.kickNotes = {{100 * kFrame, 0, 0.0}};
    rig.paint();
    EXPECT_GT (countPixels (rig.screen, {195, 190, 11, 10}, [] (juce::Colour c)
                            { return near (c, 0xffff0000); }),
               6);

    // An instrument no lane goes by shows its classified hits as they come.
    rig.view.instrument = "perc";
    rig.paint();
    EXPECT_EQ (countPixels (rig.screen, {195, 190, 11, 10}, [] (juce::Colour c)
                            { return near (c, 0xffff0000); }),
               0);
    // The loud hit at frame 150 classifies as a clean, doubtful or quiet hit:
    // a green, orange or red mark at the top of the envelope.
    EXPECT_GT (countPixels (rig.screen, {295, 90, 11, 11},
                            [] (juce::Colour c)
                            { return near (c, 0xff00e676) || near (c, 0xffffa500) || near (c, 0xffff0000); }),
               6);

    // An empty envelope: background, waveform and the triangle, no threshold.
    rig.envelope.clear();
    rig.paint();
    const int yT = (int)(200.0 - 105.0 * 0.25);
    EXPECT_FALSE (near (rig.screen.getPixelAt (300, yT), 0xff00ff88));
    EXPECT_TRUE (isRed (rig.screen.getPixelAt (100, 2)));
    EXPECT_GT (rig.thumbnail.drawCalls, 0);
    EXPECT_FLOAT_EQ (rig.thumbnail.lastZoom, 2.0f); // scaled to the stem's peak of 0.5

    // No waveform yet: the area stays as the caller left it.
    rig.thumbnail.length = 0.0;
    rig.paint();
    EXPECT_EQ (countPixels (rig.screen, rig.W, [] (juce::Colour c)
                            { return c.getAlpha() > 0; }),
               0);
}
