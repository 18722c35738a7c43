#include "editor/ImportTimelinePainter.h"
#include "editor/ThreeBandWaveform.h"
#include "FakeThumbnail.h"

#include <gtest/gtest.h>

namespace
{
using tamril::test::FakeThumbnail;

ThreeBandPoint point (float low, float mid, float high, float full)
{
    return {low, mid, high, full};
}

int red (juce::uint32 c)
{
    return (int)((c >> 16) & 0xff);
}
int green (juce::uint32 c)
{
    return (int)((c >> 8) & 0xff);
}
int blue (juce::uint32 c)
{
    return (int)(c & 0xff);
}

bool isPlayheadYellow (juce::Colour c)
{
    return c.getRed() > 200 && c.getGreen() > 200 && c.getBlue() < 80;
}
} // namespace

//==============================================================================
TEST (ThreeBandWaveform, ColumnsTakeTheLargestPointTheyTouch)
{
    // 4 points of 1 s each (256 samples at 256 Hz).
    const std::vector<ThreeBandPoint> points{point (0.1f, 0, 0, 0.1f), point (0.5f, 0, 0, 0.5f),
                                             point (0.2f, 0, 0, 0.2f), point (0.0f, 0, 0, 0.0f)};
    const ThreeBandWaveform::Source source{points, 256.0, 256};
    const juce::Rectangle<int> area (10, 0, 4, 100); // amp = 41 px

    // One column per second: column c reads points c and c + 1.
    const auto slices = ThreeBandWaveform::reduceColumns (area, 0.0, 4.0, source);
    ASSERT_EQ (slices.size(), 4u);
    EXPECT_FLOAT_EQ (slices[0].x, 10.0f);
    EXPECT_FLOAT_EQ (slices[3].x, 13.0f);
    EXPECT_FLOAT_EQ (slices[0].low, 0.5f * 41.0f);
    EXPECT_FLOAT_EQ (slices[1].low, 0.5f * 41.0f);
    EXPECT_FLOAT_EQ (slices[2].low, 0.2f * 41.0f);
    EXPECT_FLOAT_EQ (slices[3].low, 0.5f); // silence: a half-pixel sliver
    EXPECT_FLOAT_EQ (slices[3].mid, 0.5f);
    EXPECT_EQ (slices[3].colour, 0xff000000u);

    // Zoomed in: 40 columns over one point read that point (and the next at
    // most), so the shape steps instead of leaving gaps.
    const auto zoomed = ThreeBandWaveform::reduceColumns ({0, 0, 40, 100}, 1.0, 2.0, source);
    ASSERT_EQ (zoomed.size(), 40u);
    for (const auto& s : zoomed)
        EXPECT_FLOAT_EQ (s.low, 0.5f * 41.0f);

    // A view beyond the end of the track reads the last (silent) point only.
    const auto beyond = ThreeBandWaveform::reduceColumns (area, 10.0, 20.0, source);
    ASSERT_EQ (beyond.size(), 4u);
    for (const auto& s : beyond)
        EXPECT_FLOAT_EQ (s.low, 0.5f);
}

TEST (ThreeBandWaveform, ColumnColourFollowsTheBandMix)
{
    struct Case
    {
        ThreeBandPoint p;
        int r, g, b;
    };
    const Case cases[] = {
        {point (1, 0, 0, 1), 0, 99, 254},    // low only: just below (0, 100, 255)
        {point (0, 1, 0, 1), 254, 119, 0},   // mid only
        {point (0, 0, 1, 1), 254, 254, 254}, // high only: white
        {point (0.5f, 0.5f, 0, 1), 127, 109, 127},
    };
    for (auto c : cases)
    {
        const std::vector<ThreeBandPoint> points{c.p};
        const auto slices = ThreeBandWaveform::reduceColumns ({0, 0, 1, 10}, 0.0, 1.0, {points, 256.0, 256});
        ASSERT_EQ (slices.size(), 1u);
        EXPECT_EQ (slices[0].colour >> 24, 0xffu);
        EXPECT_EQ (red (slices[0].colour), c.r);
        EXPECT_EQ (green (slices[0].colour), c.g);
        EXPECT_EQ (blue (slices[0].colour), c.b);
    }
}

TEST (ThreeBandWaveform, SmoothingIsThreeTapWithRepeatedEnds)
{
    std::vector<ColumnSlice> two (2), three (3);
    two[0].low = 10.0f;
    auto keep = two;
    ThreeBandWaveform::smooth (two);
    EXPECT_FLOAT_EQ (two[0].low, keep[0].low); // one or two columns stay as they are

    three[1].low = three[1].mid = three[1].high = three[1].full = 10.0f;
    three[1].colour = 0xff123456;
    ThreeBandWaveform::smooth (three);
    EXPECT_NEAR (three[1].low, 5.6f, 1e-5f);
    EXPECT_NEAR (three[0].low, 2.2f, 1e-5f);
    EXPECT_NEAR (three[1].high, 6.4f, 1e-5f);
    EXPECT_NEAR (three[2].high, 1.8f, 1e-5f);
    EXPECT_NEAR (three[1].full, 6.0f, 1e-5f);
    EXPECT_NEAR (three[1].mid, 6.0f, 1e-5f);
    EXPECT_NEAR (three[0].mid, three[2].mid, 1e-6f);
    EXPECT_EQ (three[1].colour, 0xff123456u);
}

//==============================================================================
class ImportTimelinePainterTest : public ::testing::Test
{
protected:
    ImportTimelinePainterTest()
    {
        for (int i = 0; i < 1000; ++i)
            points.push_back (point (0.4f, 0.3f, 0.2f, 0.6f));
        view.visibleStart = 0.0;
        view.visibleEnd = 10.0;
        view.playheadSeconds = 5.0;
        view.trimStart = 0.0;
        view.trimEnd = 10.0;
        view.thumbnail = &thumb;
        view.threeBandPoints = &points;
        view.threeBandSampleRate = 25600.0; // 100 points per second
        view.threeBandReady = true;
        view.threeBandRequestId = 3;
    }

    juce::Image paint (float scale = 1.0f)
    {
        juce::Image image (juce::Image::ARGB, juce::roundToInt (240 * scale), juce::roundToInt (100 * scale), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        painter.paint (g, labels, bar, wave, view, layer);
        return image;
    }

    FakeThumbnail thumb;
    std::vector<ThreeBandPoint> points;
    ImportTimelineView view;
    ImportTimelinePainter painter;
    juce::Image layer;
    juce::Rectangle<int> labels{20, 0, 200, 12}, bar{20, 12, 200, 16}, wave{20, 28, 200, 60};
};

TEST_F (ImportTimelinePainterTest, LayerIsReusedUntilItsKeyChanges)
{
    paint();
    ASSERT_TRUE (layer.isValid());
    EXPECT_EQ (layer.getWidth(), 200);
    EXPECT_EQ (layer.getHeight(), 60);
    EXPECT_EQ (thumb.drawCalls, 0); // the three-band points were drawn
    auto kept = layer;

    // Playhead, trim and marker states are painted over the layer.
    view.playheadSeconds = 7.0;
    view.songPlaying = true;
    view.trimStart = 2.0;
    view.endMarkerHovered = true;
    view.visibleEnd = 10.0 + 5e-6; // within the key's tolerance
    paint();
    EXPECT_TRUE (layer == kept);

    // Each of these rebuilds it.
    const std::vector<std::pair<const char*, std::function<void()>>> changes{
        {"area", [&]
         { wave = wave.withWidth (180); }},
        {"visible range", [&]
         { view.visibleStart = 1.0; }},
        {"request", [&]
         { view.threeBandRequestId = 4; }},
        {"point count", [&]
         { points.push_back ({}); }},
        {"thumbnail length", [&]
         { thumb.length = 31.0; }},
        {"thumbnail loaded", [&]
         { thumb.fullyLoaded = false; }},
        {"released", [&]
         { layer = juce::Image(); }},
    };
    for (auto& [what, change] : changes)
    {
        kept = layer;
        change();
        paint();
        EXPECT_FALSE (layer == kept) << what;
        ASSERT_TRUE (layer.isValid()) << what;
    }

    // Not ready: the thumbnail is drawn into the layer instead.
    view.threeBandReady = false;
    paint();
    EXPECT_EQ (thumb.drawCalls, 1);
}

TEST_F (ImportTimelinePainterTest, LayerFollowsThePixelScale)
{
    paint (1.0f);
    auto kept = layer;
    paint (2.0f);
    EXPECT_FALSE (layer == kept);
    EXPECT_EQ (layer.getWidth(), 400);
    EXPECT_EQ (layer.getHeight(), 120);
    kept = layer;
    paint (2.0f);
    EXPECT_TRUE (layer == kept);
}

TEST_F (ImportTimelinePainterTest, LoadingNoticeUntilTheThumbnailHasALength)
{
    thumb.length = 0.0;
    paint();
    EXPECT_FALSE (layer.isValid()); // no waveform layer yet
}

TEST_F (ImportTimelinePainterTest, PlayheadOnlyInsideTheVisibleRange)
{
    auto yellowInColumn = [] (const juce::Image& img, int x)
    {
        for (int y = 14; y < 80; ++y)
            if (isPlayheadYellow (img.getPixelAt (x, y)))
                return true;
        return false;
    };
    auto anyYellow = [&] (const juce::Image& img)
    {
        for (int x = 0; x < img.getWidth(); ++x)
            if (yellowInColumn (img, x))
                return true;
        return false;
    };

    view.playheadSeconds = 5.0;
    EXPECT_TRUE (yellowInColumn (paint(), 120));
    view.playheadSeconds = 10.0; // exactly the visible end: the right edge
    const auto atEnd = paint();
    EXPECT_TRUE (yellowInColumn (atEnd, 219) || yellowInColumn (atEnd, 220));
    view.playheadSeconds = 10.01;
    EXPECT_FALSE (anyYellow (paint()));
}

TEST_F (ImportTimelinePainterTest, TrimShadingStaysInsideTheArea)
{
    // The marker's red lies on the mapped trim start; shading darkens what
    // lies before it.
    auto brightness = [] (const juce::Image& img, int x)
    { return img.getPixelAt (x, 40).getBrightness(); };
    auto isMarkerRed = [] (juce::Colour c)
    { return c.getRed() > 200 && c.getGreen() < 120 && c.getBlue() < 120; };

    view.playheadSeconds = -1.0;
    const auto open = paint();
    view.trimStart = 5.0;
    const auto trimmed = paint();
    EXPECT_LT (brightness (trimmed, 100), brightness (open, 100)); // shaded
    EXPECT_FLOAT_EQ (brightness (trimmed, 180), brightness (open, 180));
    EXPECT_TRUE (isMarkerRed (trimmed.getPixelAt (122, 58))); // the start marker's handle

    // A trim start before the view: no shading, and no marker more than
    // 5 px left of the area; the outside of the area stays untouched.
    view.trimStart = -1.0; // 20 px left of the area
    const auto before = paint();
    for (int x = 0; x < 20; ++x)
        for (int y = 28; y < 88; ++y)
            ASSERT_EQ (before.getPixelAt (x, y).getAlpha(), 0) << x << "," << y;
    EXPECT_FLOAT_EQ (brightness (before, 100), brightness (open, 100));

    // A trim start past the view shades the whole view but nothing right of it.
    view.trimStart = 12.0;
    view.trimEnd = 14.0;
    const auto past = paint();
    EXPECT_LT (brightness (past, 200), brightness (open, 200));
    for (int x = 221; x < 240; ++x)
        ASSERT_EQ (past.getPixelAt (x, 40).getAlpha(), 0) << x;
}
