/*
 * Checks the two rulers' tick and label arithmetic directly, their mouse handling with made-up
 * events, and their drawing by counting pixels in snapshots. Pixel positions rest on one mapping:
 * the first 160 px are a gutter, and the visible range is spread evenly over the width that
 * remains. Size and visible range must therefore be in place before an event is sent or a snapshot
 * taken. Tests named RulersGui work on real components, the others on static functions.
 */
#include "grid/RulerGeometry.h"
#include "grid/SecondsRuler.h"
#include "grid/TimelineRuler.h"

#include "support/MouseEvents.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tamril::test;

TEST (SecondsRuler, TicksAndLabels)
{
    struct Case
    {
        double vs, ve;
        double step;
        // Labels cut digits off and do not round, so neighbouring ticks may share one: 61.5, 62
        // and 62.5 s read 1:01, 1:02 and 1:02. Ticks on the ends are left out, and so is 13.0 in
        // the third row, only 0.04 s after the start at 12.96.
        juce::StringArray inner;
        const char* left;
        const char* right;
    };
    const Case cases[] = {
        {0.0, 10.0, 2.0, {"2s", "4s", "6s", "8s"}, "0.0s", "10.0s"},
        {61.0, 63.0, 0.5, {"1:01", "1:02", "1:02"}, "1:01.0", "1:03.0"},
        {12.96, 14.0, 0.25, {"13.2", "13.5", "13.7"}, "12.9s", "14.0s"},
        {0.0, 0.3, 0.05, {"0.0", "0.1", "0.1", "0.2", "0.2"}, "0.0s", "0.3s"},
        {0.0, 600.0, 120.0, {"2:00", "4:00", "6:00", "8:00"}, "0.0s", "10:00.0"},
    };
    for (const auto& c : cases)
    {
        const double step = SecondsRuler::tickStepFor (c.ve - c.vs);
        EXPECT_DOUBLE_EQ (step, c.step) << c.vs;
        juce::StringArray inner;
        for (auto t : SecondsRuler::innerTickTimes (c.vs, c.ve))
            inner.add (SecondsRuler::tickLabel (t, false, step));
        EXPECT_EQ (inner, c.inner) << c.vs;
        EXPECT_EQ (SecondsRuler::tickLabel (c.vs, true, step), c.left);
        EXPECT_EQ (SecondsRuler::tickLabel (c.ve, true, step), c.right);
    }
    // Beyond the list of spacings (70 minutes on screen), whole ten-minute multiples.
    EXPECT_DOUBLE_EQ (SecondsRuler::tickStepFor (9000.0), 1800.0);
}

TEST (RulersGui, TheWheelReportsTheTimeUnderThePointerOnlyOverTheContent)
{
    SecondsRuler seconds;
    TimelineRuler bars;
    for (juce::Component* c : {(juce::Component*)&seconds, (juce::Component*)&bars})
        c->setSize (1160, 24);

    juce::Array<double> times;
    auto record = [&times] (double t, float, float dy)
    {
        times.add (t);
        EXPECT_EQ (dy, 0.5f);
    };
    seconds.onMouseWheel = record;
    bars.onMouseWheel = record;

    for (juce::Component* c : {(juce::Component*)&seconds, (juce::Component*)&bars})
    {
        times.clear();
        const auto w = wheel (0.0f, 0.5f);
        c->mouseWheelMove (mouseEvent (*c, {660.0f, -1.0f}), w); // above
        c->mouseWheelMove (mouseEvent (*c, {100.0f, 10.0f}), w); // over the gutter
        c->mouseWheelMove (mouseEvent (*c, {660.7f, 10.0f}), w); // halfway: truncated to 660
        ASSERT_EQ (times.size(), 1);
        EXPECT_DOUBLE_EQ (times[0], 5.0);
    }
}

TEST (RulersGui, TheBarRulerSeeksOutsideTheGutter)
{
    TimelineRuler ruler;
    ruler.setSize (1000, 24);
    ruler.visibleStart = 4.0;
    ruler.visibleEnd = 8.0;
    juce::Array<double> seeks;
    ruler.onSeek = [&seeks] (double t)
    { seeks.add (t); };

    ruler.mouseDown (press (ruler, 100.0f, 10.0f));
    EXPECT_TRUE (seeks.isEmpty());
    ruler.mouseDown (press (ruler, 160.0f, 10.0f));
    ruler.mouseDown (press (ruler, 580.0f, 10.0f));
    ruler.mouseDrag (dragTo (ruler, {580.0f, 10.0f}, {1400.0f, 10.0f}));
    ruler.mouseDrag (dragTo (ruler, {580.0f, 10.0f}, {20.0f, 10.0f}));
    // Over 840 px of content, 580 gives 4 + 420 / 840 * 4 = 6. The drags are clamped to the range,
    // so 1400 gives 8 and 20 gives 4: a press in the gutter is ignored, but a drag that ends there
    // still seeks to the start.
    EXPECT_EQ (seeks, juce::Array<double> ({4.0, 6.0, 8.0, 4.0}));
}

TEST (RulersGui, ARulerNoWiderThanItsGutterNeverSeeks)
{
    // The mapping divides by the content width; it used to be 0 here.
    for (int width : {160, 120, 0})
    {
        TimelineRuler ruler;
        ruler.setSize (width, 24);
        bool called = false;
        ruler.onSeek = [&called] (double)
        { called = true; };
        ruler.onMouseWheel = [&called] (double, float, float)
        { called = true; };
        // x = 170 is beyond the 160 px gutter, so a check against the gutter alone would let it
        // through; the content width here is 0, -40 or -160.
        ruler.mouseDown (press (ruler, 170.0f, 10.0f));
        ruler.mouseDrag (dragTo (ruler, {170.0f, 10.0f}, {200.0f, 10.0f}));
        ruler.mouseWheelMove (mouseEvent (ruler, {170.0f, 10.0f}), wheel (0.0f, 1.0f));
        EXPECT_FALSE (called) << width;
    }
}

TEST (TimelineRuler, VisitsSubdivisionsOnlyWhenWideEnough)
{
    // Beats 20 px wide, 16 steps per bar: sixteenths (5 px) are visited ...
    EXPECT_DOUBLE_EQ (TimelineRuler::drawingStep (20.0, 0.25), 0.25);
    // ... but not drawn (5 px < 6 px), while beats and bars are.
    const auto v = computeAdaptiveGridVisibility (GridTimeMapper(), 0.25, 0.25, 40.0, true);
    EXPECT_FALSE (v.showSubdivisions);
    EXPECT_TRUE (v.showBeats);
    EXPECT_TRUE (v.showBars);

    // At 17 px per beat a sixteenth would be 4.25 px, so only whole beats are visited. At 11.9 px
    // the beats go as well and the step becomes 4 beats, a whole bar.
    EXPECT_DOUBLE_EQ (TimelineRuler::drawingStep (17.0, 0.25), 1.0);
    EXPECT_DOUBLE_EQ (TimelineRuler::drawingStep (11.9, 0.25), 4.0);
}

namespace
{
int countYellowPixels (const juce::Image& image, int x0, int x1)
{
    int n = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = x0; x < x1; ++x)
        {
            const auto c = image.getPixelAt (x, y);
            if (c.getRed() > 200 && c.getGreen() > 200 && c.getBlue() < 80)
                ++n;
        }
    return n;
}
} // namespace

TEST (RulersGui, ThePlayheadIsDrawnOnlyInsideTheRange)
{
    TimelineRuler ruler;
    ruler.setSize (800, 28);
    ruler.visibleStart = 0.0;
    ruler.visibleEnd = 4.0;

    ruler.playheadTime = -1.0;
    auto none = ruler.createComponentSnapshot (ruler.getLocalBounds(), true, 1.0f);
    EXPECT_EQ (countYellowPixels (none, 0, 800), 0);

    ruler.playheadTime = 4.0;
    auto atEnd = ruler.createComponentSnapshot (ruler.getLocalBounds(), true, 1.0f);
    // The end of the range still counts as inside. 4.0 s maps to x = 160 + 640 = 800, one past the
    // last column, so the line must reach into the last four to be seen.
    EXPECT_GT (countYellowPixels (atEnd, 796, 800), 0);
}

TEST (RulersGui, TicksLabelsBarsAndThePlayheadAreDrawnWhereTheyBelong)
{
    juce::Component panel;
    panel.setSize (900, 64);
    SecondsRuler seconds;
    TimelineRuler bars;
    seconds.setBounds (0, 0, 900, 22);
    bars.setBounds (0, 26, 900, 28);
    panel.addAndMakeVisible (seconds);
    panel.addAndMakeVisible (bars);

    seconds.visibleStart = bars.visibleStart = 58.5;
    seconds.visibleEnd = bars.visibleEnd = 66.0;
    // A grid at 120 BPM whose bar 1 starts at 0.3 s.
    for (int i = 0; i < 200; ++i)
        bars.gridMapper.beatTimes.add (-1.7 + 0.5 * i);
    // With four beats before it, beat 0 is at -1.7 + 4 * 0.5 = 0.3 s. Entry 124 is at 60.3 s and
    // is beat 120, the start of bar 31.
    bars.gridMapper.beatOffset = 4;
    bars.playheadTime = 61.2;

    EXPECT_TRUE (tamril::test::saveScreenshot (panel, "grid_rulers").existsAsFile());
    const auto image = tamril::test::snapshot (panel);
    // The range and width are repeated by hand and must match the setup. Both rulers start at the
    // panel's left edge, so one x serves both, until seconds.visibleStart moves at the end.
    const auto xAt = [] (double t)
    { return (int)RulerGeometry::xForTime (t, 58.5, 66.0, 900); };
    const auto bright = [] (juce::Colour c)
    { return c.getBrightness() > 0.6f; };
    const auto yellow = [] (juce::Colour c)
    { return c.getRed() > 200 && c.getGreen() > 200 && c.getBlue() < 80; };

    // Seconds: a 2 s step, so a tick and its label "1:00" at 60 s, none at 61 s.
    EXPECT_GT (tamril::test::countPixels (image, {xAt (60.0) - 1, 19, 3, 3}, bright), 0);
    EXPECT_EQ (tamril::test::countPixels (image, {xAt (61.0) - 2, 19, 5, 3}, bright), 0);
    EXPECT_GT (tamril::test::countPixels (image, {xAt (60.0) - 25, 0, 50, 18}, bright), 0);
    EXPECT_EQ (tamril::test::countPixels (image, {xAt (61.0) - 10, 0, 20, 18}, bright), 0);

    // Bars every 2 s from 0.3 s: a full-height white line at 60.3 s with its
    // number beside it; the yellow playhead at 61.2 s and nowhere else.
    for (int y : {27, 40, 52})
        EXPECT_TRUE (tamril::test::isNear (image.getPixelAt (xAt (60.3), y), juce::Colours::white, 40)) << y;
    // The search starts 4 px right of the line, or the white line itself would count as the
    // number.
    EXPECT_GT (tamril::test::countPixels (image, {xAt (60.3) + 4, 28, 30, 12}, bright), 0);
    EXPECT_GT (tamril::test::countPixels (image, {xAt (61.2) - 2, 26, 5, 28}, yellow), 0);
    EXPECT_EQ (tamril::test::countPixels (image, {160, 26, xAt (61.2) - 164, 28}, yellow), 0);
    EXPECT_EQ (tamril::test::countPixels (image, {xAt (61.2) + 5, 26, 900, 28}, yellow), 0);

    // The left edge label shows the range start: moving the start (the
    // start tick stays at the gutter) redraws the label's text.
    seconds.visibleStart = 58.0;
    const auto moved = tamril::test::snapshot (panel);
    // The 60 s tick moves from x = 308 to 345, outside the 162 to 221 compared here, so the
    // difference must come from the edge label, 58.5 becoming 58.0.
    EXPECT_TRUE (tamril::test::regionDiffers (image, moved, {162, 0, 60, 18}));
    EXPECT_FALSE (tamril::test::regionDiffers (image, moved, {0, 26, 900, 28})); // the bar ruler is its own
}
