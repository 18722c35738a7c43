// The drum editor's range arithmetic: captions, navigation, snap divisions,
// wheel zoom and scroll; and the stem strips' values.

#include "drums/DrumEditorRange.h"
#include "drums/StemMixer.h"

#include <gtest/gtest.h>

using namespace tamril::drums;

namespace
{
// A 120 BPM grid with beats at 0, 0.5, 1.0 ... 8.0 s.
GridTimeMapper grid120()
{
    // The 17 beats run half a second past the 7.5 s song, so a range can end at 8.0 on a stored
    // beat; ends such as 11.0 or 16.0 lie beyond the last one and must be extrapolated.
    GridTimeMapper m;
    for (int i = 0; i <= 16; ++i)
        m.beatTimes.add (0.5 * i);
    return m;
}
} // namespace

TEST (DrumEditorRange, CaptionsAndNavigationOnASevenAndAHalfSecondSong)
{
    struct Case
    {
        int rangeId, beatIndex;
        int shownIndex;
        double start, end;
        const char* caption;
        bool prev, next, shiftLeft, shiftRight;
    };
    // 7.5 s at 120 BPM is 15 beats, so index 14 is the last start: 20 becomes 14, which begins at
    // 14 * 0.5 = 7.0 s. Ids 1, 2 and 4 span 4, 8 and 32 beats. Going back needs a whole span
    // before the start, shifting left just one beat: at index 3 with 4 beats, prev is off and
    // shiftLeft on.
    const Case cases[] = {
        {2, 0, 0, 0.0, 4.0, "Bars 1.1-3.1 (0:00 - 0:04)", false, true, false, true},
        {2, 8, 8, 4.0, 8.0, "Bars 3.1-5.1 (0:04 - 0:08)", true, false, true, true},     // 8 + 8 >= 15 beats
        {2, 20, 14, 7.0, 11.0, "Bars 4.3-6.3 (0:07 - 0:11)", true, false, true, false}, // pulled back, end past the song
        {1, 3, 3, 1.5, 3.5, "Bars 1.4-2.4 (0:01 - 0:03)", false, true, true, true},
        {4, 0, 0, 0.0, 16.0, "Bars 1.1-9.1 (0:00 - 0:16)", false, false, false, true},
        {5, 9, 0, 0.0, 7.5, "All Bars (0:00 - 0:07)", false, false, false, false},
        {0, 9, 0, 0.0, 7.5, "All Bars (0:00 - 0:07)", false, false, false, false}, // no selection is the whole track
    };
    const auto mapper = grid120();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.caption);
        const auto r = computeMeasureRange (mapper, 120.0, 7.5, c.rangeId, c.beatIndex);
        ASSERT_TRUE (r.has_value());
        EXPECT_EQ (r->caption, c.caption);
        EXPECT_EQ (r->beatIndex, c.shownIndex);
        EXPECT_DOUBLE_EQ (r->startSeconds, c.start);
        EXPECT_DOUBLE_EQ (r->endSeconds, c.end);
        EXPECT_EQ (r->prevEnabled, c.prev);
        EXPECT_EQ (r->nextEnabled, c.next);
        EXPECT_EQ (r->shiftLeftEnabled, c.shiftLeft);
        EXPECT_EQ (r->shiftRightEnabled, c.shiftRight);
    }

    // Without a song or a tempo there is nothing to divide.
    EXPECT_FALSE (computeMeasureRange (mapper, 120.0, 0.0, 2, 0).has_value());
    EXPECT_FALSE (computeMeasureRange (mapper, 0.0, 7.5, 2, 0).has_value());

    // Without beat times the range follows tempo and offset.
    GridTimeMapper linear;
    linear.bpm = 60.0;
    linear.offsetSec = 0.5;
    // Beat 4 falls at 0.5 + 4 * 1.0 = 4.5 s and the end at 8.5 s; the caption cuts both to whole
    // seconds.
    const auto r = computeMeasureRange (linear, 60.0, 30.0, 1, 4);
    ASSERT_TRUE (r.has_value());
    EXPECT_EQ (r->caption, "Bars 2.1-3.1 (0:04 - 0:08)");
    EXPECT_DOUBLE_EQ (r->startSeconds, 4.5);
}

TEST (DrumEditorRange, TimesSnapDivisionsAndBeatPositions)
{
    const std::pair<double, const char*> times[] = {{0.0, "0:00"}, {7.99, "0:07"}, {83.9, "1:23"}, {600.0, "10:00"}};
    for (auto [t, text] : times)
        EXPECT_EQ (formatMMSS (t), text) << t;

    // Id 1 gives no divisions at all, while ids outside 1 to 12, here 0 and 13, fall back to 16.
    const std::pair<int, int> snaps[] = {{1, 0}, {2, 96}, {3, 64}, {4, 48}, {5, 32}, {6, 16}, {7, 24}, {8, 16}, {9, 12}, {10, 8}, {11, 4}, {12, 1}, {0, 16}, {13, 16}};
    for (auto [id, divisions] : snaps)
        EXPECT_EQ (snapDivisionsPerBar (id), divisions) << id;

    EXPECT_EQ (beatPositionText (0), "1.1");
    // 14 beats are 3 whole bars and 2 beats; both parts count from 1, hence 4.3.
    EXPECT_EQ (beatPositionText (14), "4.3");
}

TEST (DrumEditorRange, TheWheelZoomsAroundThePointerAndScrollsInsideTheRange)
{
    const ViewWindow range{0.0, 8.0};
    struct Case
    {
        const char* what;
        ViewWindow view;
        double t;
        float dx, dy;
        double start, end;
    };
    // dy zooms and dx scrolls. A dy of -1 widens 2 s to 5 s; with 7.5 three quarters in, that
    // gives 3.75 to 8.75, which moves back by 0.75 to end at 8.0. A dx of 2 moves a 2 s view by 2
    // s: 0.5 becomes -1.5 and stops at 0 with the span kept.
    const Case cases[] = {
        {"zoom in keeps t=2 a quarter in", {0.0, 8.0}, 2.0, 0.0f, 0.5f, 1.5, 3.5},
        {"zoom in stops at 0.3 s", {1.0, 3.0}, 2.0, 0.0f, 0.66f, 1.85, 2.15},
        {"zoom out stops at the range", {1.0, 3.0}, 2.0, 0.0f, -5.0f, 0.0, 8.0},
        {"zoom out near the end moves back inside", {6.0, 8.0}, 7.5, 0.0f, -1.0f, 3.0, 8.0},
        {"scroll left by half a span", {4.0, 6.0}, 5.0, 1.0f, 0.0f, 3.0, 5.0},
        {"scroll past the start stops there", {0.5, 2.5}, 1.0, 2.0f, 0.0f, 0.0, 2.0},
        {"scroll past the end stops there", {6.0, 8.0}, 7.0, -2.0f, 0.0f, 6.0, 8.0},
        {"tiny deltas change nothing", {2.0, 4.0}, 3.0, 0.0005f, 0.0005f, 2.0, 4.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto w = wheelViewWindow (c.view, range, c.t, c.dx, c.dy);
        ASSERT_TRUE (w.has_value());
        EXPECT_NEAR (w->startSeconds, c.start, 1e-9);
        EXPECT_NEAR (w->endSeconds, c.end, 1e-9);
    }
    // A view of zero width has no span to scale, so the result is empty and not an unchanged view.
    EXPECT_FALSE (wheelViewWindow ({2.0, 2.0}, range, 2.0, 0.0f, 0.5f).has_value());
}

TEST (StemMixer, GainSnapAndPanTexts)
{
    // The bottom is exact silence, where the decibel formula would give 0.001; just above it,
    // -59.9 dB gives about 0.00101.
    EXPECT_EQ (stemGainForDecibels (-60.0), 0.0f);
    EXPECT_GT (stemGainForDecibels (-59.9), 0.0f);
    EXPECT_LT (stemGainForDecibels (-59.9), 0.0011f);
    EXPECT_FLOAT_EQ (stemGainForDecibels (0.0), 1.0f);
    EXPECT_NEAR (stemGainForDecibels (6.0), 1.9953f, 1e-4);

    // A knob counted in 0.1 dB steps from -60 never lands on exactly 0.2;
    // before, that value missed the snap to unity.
    const double knobPointTwo = -60.0 + 602 * 0.1;
    // If the sum came out as exactly 0.2, the rows using it would only repeat the plain 0.2 case.
    ASSERT_NE (knobPointTwo, 0.2);
    // The snap reaches 0.2 dB either way, but 0.0 is already unity and has nothing to snap.
    const std::pair<double, bool> snaps[] = {{0.1, true}, {-0.1, true}, {0.2, true}, {-0.2, true}, {knobPointTwo, true}, {-knobPointTwo, true}, {0.0, false}, {-0.3, false}, {0.3, false}};
    for (auto [dB, snaps_] : snaps)
        EXPECT_EQ (stemGainSnapsToUnity (dB), snaps_) << dB;

    // 0.004 is 0.4 %, which shows as C and not as R 0 %. The sign only picks the letter.
    const std::pair<double, const char*> pans[] = {{0.0, "C"}, {0.004, "C"}, {-0.004, "C"}, {0.25, "R 25 %"}, {-0.5, "L 50 %"}, {-1.0, "L 100 %"}, {1.0, "R 100 %"}};
    for (auto [pan, text] : pans)
        EXPECT_EQ (stemPanText (pan), text) << pan;
}
