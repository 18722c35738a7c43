/*
 * Exercises the measure table of the BPM debug window, first as a bare content component and then
 * inside its window. Tests build rows with entry and evenBars, hand them to updateData or store
 * them in entries, and read back the current row, the scroll position or painted pixels. Time
 * flows in through the playhead, which selects a row, and out through onSeek, which sends the
 * start of a clicked row.
 */
#include "grid/DynamicBpmDebugWindow.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using Content = DynamicBpmDebugWindow::ContentComponent;

namespace
{
MeasureBpmDebugEntry entry (int measure, double start, double end, const char* status = "SNAP",
                            double actual = 120.0, double rolling = 120.0, double actualPct = 0.0,
                            double rollingPct = 0.0, juce::Array<double> history = {120.0})
{
    MeasureBpmDebugEntry e;
    e.measure = measure;
    e.startSec = start;
    e.endSec = end;
    e.status = status;
    e.actualBpm = actual;
    e.rollingBpm = rolling;
    e.actualChangePct = actualPct;
    e.rollingChangePct = rollingPct;
    e.history = history;
    return e;
}

// Neighbouring rows share a border: row i holds measure i + 1 and runs from i * bar to (i + 1) *
// bar. With the default 2 s bar, three rows cover 0 to 6 s.
juce::Array<MeasureBpmDebugEntry> evenBars (int count, double bar = 2.0)
{
    juce::Array<MeasureBpmDebugEntry> rows;
    for (int i = 0; i < count; ++i)
        rows.add (entry (i + 1, i * bar, (i + 1) * bar));
    return rows;
}
} // namespace

TEST (DynamicBpmDebugWindow, FormatsTimesAndChanges)
{
    // Rounding to hundredths has to carry into the minutes: 59.996 rounds to 60.00 and prints as
    // 1:00.00. Negative times print as zero.
    const std::pair<double, const char*> times[] = {
        {0.0, "0:00.00"},
        {5.0, "0:05.00"},
        {65.5, "1:05.50"},
        {600.0, "10:00.00"},
        {-3.0, "0:00.00"},
        {83.5, "1:23.50"},
        // Rounding used to leave 60 seconds in the minute ("0:60.00").
        {59.996, "1:00.00"},
        {119.999, "2:00.00"},
    };
    for (auto [t, text] : times)
        EXPECT_EQ (Content::formatTime (t), text) << t;

    // Changes of up to 0.02 in either direction count as none and print an unsigned zero. 0.021 is
    // past that limit, so it gets a sign and prints as +0.02%.
    const std::pair<double, const char*> deltas[] = {
        {0.02, "0.00%"},
        {-0.02, "0.00%"},
        {0.0, "0.00%"},
        {0.021, "+0.02%"},
        {-3.456, "-3.46%"},
        {1.234, "+1.23%"},
        {-0.5, "-0.50%"},
    };
    for (auto [x, text] : deltas)
        EXPECT_EQ (Content::formatDelta (x), text) << x;
}

TEST (DynamicBpmDebugWindow, FindsThePlayheadsRow)
{
    Content c;
    EXPECT_EQ (c.rowForTime (1.0), -1);

    c.entries = evenBars (3);
    const std::pair<double, int> cases[] = {
        {2.0, 1},    // exactly at a start: that measure
        {1.9995, 0}, // 0.5 ms before it: still the previous one (first match wins)
        {-1.0, 0},   // before the first measure
        {6.0, 2},    // at the end of the last
        {100.0, 2},
        {3.0, 1},
    };
    for (auto [t, row] : cases)
        EXPECT_EQ (c.rowForTime (t), row) << t;

    // Within 1 ms before a start that no earlier row holds, the later row matches.
    c.entries = {entry (1, 0.0, 2.0), entry (2, 3.0, 5.0)};
    // The first row ends at 2.0 and can't claim 2.9995, which lies 0.5 ms before the second start.
    // With touching rows the earlier one still holds such a time, hence row 0 for 1.9995 above.
    EXPECT_EQ (c.rowForTime (2.9995), 1);
    EXPECT_EQ (c.rowForTime (2.5), 1); // in a gap: past the first start, so the last row
}

TEST (DynamicBpmDebugWindow, UpdateDataAndPlayheadMoves)
{
    Content c;
    c.setSize (820, 560);
    auto rows = evenBars (4);
    c.updateData (rows, 118.0, 0.3, false, 4.5);
    EXPECT_EQ (c.entries.size(), 4);
    EXPECT_EQ (c.baseBpm, 118.0);
    EXPECT_EQ (c.anchorTime, 0.3);
    EXPECT_FALSE (c.dynamicMode);
    EXPECT_EQ (c.currentRow, 2);
    EXPECT_EQ (c.getNumRows(), 4);

    c.setPlayheadTime (0.5);
    EXPECT_EQ (c.currentRow, 0);

    // Its own array passed back in.
    c.updateData (c.entries, 100.0, -1.0, true, 7.0);
    // The argument was the component's own array, so emptying that array before copying from it
    // would lose all four rows. The playhead at 7.0 s lies in the bar from 6 to 8 s, row 3.
    EXPECT_EQ (c.entries.size(), 4);
    EXPECT_EQ (c.currentRow, 3);

    // Emptying the table also drops the current row, and later playhead moves leave it at -1, so
    // no index points into an empty array.
    c.updateData ({}, 100.0, -1.0, true, 7.0);
    EXPECT_EQ (c.currentRow, -1);
    c.setPlayheadTime (3.0);
    EXPECT_EQ (c.currentRow, -1);
}

TEST (DynamicBpmDebugWindow, ClickingARowSeeksToItsStart)
{
    juce::Array<double> seeks;
    Content c ([&seeks] (double t)
               { seeks.add (t); });
    c.entries = evenBars (3);
    const auto e = juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f,
                                     0.0f, 0.0f, &c, &c, {}, {}, {}, 1, false);
    // Three rows have indices 0 to 2. Row 1 seeks to 2.0, while 3, one past the end, and -1 must
    // be ignored, so a single seek is recorded.
    c.listBoxItemClicked (1, e);
    c.listBoxItemClicked (3, e);
    c.listBoxItemClicked (-1, e);
    EXPECT_EQ (seeks, juce::Array<double> ({2.0}));

    c.onSeek = nullptr;
    c.listBoxItemClicked (0, e);
    EXPECT_EQ (seeks.size(), 1);
}

TEST (DynamicBpmDebugWindow, LayoutFollowsTheWindowSize)
{
    Content c;
    for (auto [w, h] : {std::pair{820, 560}, {680, 400}, {1400, 1000}})
    {
        c.setSize (w, h);
        // Both toggles keep to the right edge: this one ends 24 px from it and the follow toggle 8
        // px to its left. The list fills the rest below y 174 with 10 px margins, so 820 x 560
        // gives it 800 x 376.
        EXPECT_EQ (c.alwaysOnTopToggle.getBounds(), juce::Rectangle<int> (w - 144, 20, 120, 22));
        EXPECT_EQ (c.followToggle.getBounds(), juce::Rectangle<int> (w - 277, 20, 125, 22));
        EXPECT_EQ (c.listBox.getBounds(), juce::Rectangle<int> (10, 174, w - 20, h - 184));
    }
    EXPECT_EQ (c.listBox.getRowHeight(), 26);
    EXPECT_TRUE (c.followToggle.getToggleState());
    EXPECT_TRUE (c.alwaysOnTopToggle.getToggleState());
}

TEST (DynamicBpmDebugWindowGui, FollowScrollsTheCurrentRowIntoView)
{
    Content c;
    c.setSize (820, 560);
    // 200 rows of 26 px need 5200 px, far more than the 376 px list, so row 150, which starts at
    // 3900 px, can't be seen without scrolling.
    c.updateData (evenBars (200), 120.0, 0.0, true, 0.0);
    auto* viewport = c.listBox.getViewport();
    ASSERT_NE (viewport, nullptr);
    EXPECT_EQ (viewport->getViewPositionY(), 0);

    c.setPlayheadTime (300.0); // row 150
    EXPECT_EQ (c.currentRow, 150);
    const int followed = viewport->getViewPositionY();
    EXPECT_GT (followed, 0);

    // Row 5 spans 130 to 156 px, far above the scrolled view, so a view that still followed would
    // have to move and the last check would catch it.
    c.followToggle.setToggleState (false, juce::dontSendNotification);
    c.setPlayheadTime (10.0); // row 5: the row changes, the view does not
    EXPECT_EQ (c.currentRow, 5);
    EXPECT_EQ (viewport->getViewPositionY(), followed);
}

TEST (DynamicBpmDebugWindowGui, TheWindowHidesOnCloseAndTogglesAlwaysOnTop)
{
    juce::Array<double> seeks;
    DynamicBpmDebugWindow window ([&seeks] (double t)
                                  { seeks.add (t); });
    EXPECT_EQ (window.getName(), "TAMRIL - Dynamic BPM Debugger");
    EXPECT_FALSE (window.isVisible());
    EXPECT_TRUE (window.isAlwaysOnTop());
    EXPECT_EQ (window.getWidth(), 820);
    EXPECT_EQ (window.getHeight(), 560);
    ASSERT_NE (window.content, nullptr);
    EXPECT_EQ (window.getContentComponent(), window.content);
    ASSERT_TRUE (window.content->onSeek);
    window.content->onSeek (1.5);
    EXPECT_EQ (seeks, juce::Array<double> ({1.5}));

    // triggerClick posts the click as a message instead of running it at once, so the flag changes
    // after the message loop is pumped.
    window.content->alwaysOnTopToggle.triggerClick();
    ASSERT_TRUE (tamril::test::pumpUntil ([&window]
                                          { return !window.isAlwaysOnTop(); }));
    window.content->alwaysOnTopToggle.triggerClick();
    ASSERT_TRUE (tamril::test::pumpUntil ([&window]
                                          { return window.isAlwaysOnTop(); }));

    // Closing only hides the window; the owner hears of it afterwards (the
    // editor then unticks "BPM DEBUG").
    window.setVisible (true);
    // Starts as true, so the later check passes only if the callback ran and saw the window
    // already hidden.
    bool visibleWhenTold = true;
    int closed = 0;
    window.onClosed = [&]
    { ++closed; visibleWhenTold = window.isVisible(); };
    window.closeButtonPressed();
    EXPECT_EQ (closed, 1);
    EXPECT_FALSE (visibleWhenTold);
    EXPECT_FALSE (window.isVisible());
    EXPECT_NE (window.content, nullptr);
}

TEST (DynamicBpmDebugWindowGui, TheHeaderRowsAndCurrentRowAreDrawnFromTheData)
{
    using tamril::test::countPixels;
    using tamril::test::isNear;
    Content c;
    c.setSize (820, 560);

    c.updateData ({}, 120.0, -1.0, true, 0.0);
    EXPECT_TRUE (tamril::test::saveScreenshot (c, "grid_bpm_debug_empty").existsAsFile());
    const auto empty = tamril::test::snapshot (c);

    juce::Array<MeasureBpmDebugEntry> rows;
    rows.add (entry (0, -0.0005, 1.98, "MISS", 121.21, 120.0, 0.0, 0.0, {120.0}));
    rows.add (entry (1, 1.98, 3.99, "A1", 119.40, 120.0, -1.49, 0.0, {120.0}));
    rows.add (entry (2, 3.99, 5.96, "SNAP", 121.83, 120.61, 2.03, 0.51, {120.0, 121.83}));
    rows.add (entry (3, 5.96, 7.96, "GAP", 120.0, 120.61, -1.50, 0.0, {120.0}));
    rows.add (entry (4, 7.96, 9.98, "A2+", 118.81, 119.52, -0.99, -0.90, {120.0, 121.83, 118.81}));
    rows.add (entry (5, 9.98, 11.98, "STATIC", 120.0, 120.0, 0.0, 0.0, {}));
    rows.add (entry (6, 11.98, 13.98, "", 120.0, 120.0, 0.0, 0.03, {120.0}));
    c.updateData (rows, 120.0, 83.5, true, 8.5);
    EXPECT_EQ (c.currentRow, 4);
    EXPECT_TRUE (tamril::test::saveScreenshot (c, "grid_bpm_debug_rows").existsAsFile());
    const auto shown = tamril::test::snapshot (c);

    // The title names the current measure instead of "NO GRID LOADED".
    EXPECT_TRUE (tamril::test::regionDiffers (empty, shown, {24, 20, 340, 20}));

    // Only the current row carries the cyan marker on its left edge.
    const juce::Colour cyan (0xff00e5ff), red (0xffff4c4c);
    for (int r = 0; r < rows.size(); ++r)
    {
        // Seven rows of 26 px fit in the 376 px list, so all are in view. getRowPosition is
        // relative to the list box; adding the list's position gives snapshot coordinates.
        // Comparing with r == 4 also proves that the other rows lack the marker.
        const auto cell = c.listBox.getRowPosition (r, true) + c.listBox.getPosition();
        EXPECT_EQ (isNear (shown.getPixelAt (cell.getX() + 1, cell.getCentreY()), cyan, 8), r == 4) << r;
    }

    // Its rolling tempo fell, so the big rolling figure is red; its history
    // has three entries, the last outlined in green, and no fourth chip.
    EXPECT_GT (countPixels (shown, {24, 62, 130, 36}, [&] (juce::Colour px)
                            { return isNear (px, red, 30); }),
               20);
    EXPECT_EQ (countPixels (shown, {24, 62, 130, 36}, [&] (juce::Colour px)
                            { return isNear (px, cyan, 30); }),
               0);
    // Green has to exceed red by more than 60 and blue by more than 30, so a grey outline, with
    // nearly equal channels, can't pass, nor can the cyan above, where blue is stronger than
    // green.
    const auto greenish = [] (juce::Colour px)
    { return px.getGreen() > 110 && px.getGreen() > px.getRed() + 60 && px.getGreen() > px.getBlue() + 30; };
    EXPECT_GT (countPixels (shown, {395, 108, 120, 22}, greenish), 40);
    EXPECT_EQ (countPixels (shown, {269, 108, 120, 22}, greenish), 0); // H2 is outlined in grey
    EXPECT_EQ (countPixels (shown, {522, 108, 118, 22}, [] (juce::Colour px)
                            { return !isNear (px, juce::Colour (0xff131720), 3); }),
               0);
}
