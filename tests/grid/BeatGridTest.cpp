/*
 * Feeds hand-made input to the beat grid calculation and compares the beats, measure rows and
 * tempos that come back. The calculation takes one of three ways: no result without a song length,
 * a shifted snapshot during a drag, and otherwise a full grid. A full grid has evenly spaced
 * static beats, and in dynamic mode also bars that follow the hits, from which the rows and the
 * average tempo come. The helpers for average tempo, drawn beats and closest peak are also called
 * directly. At 120 BPM a beat lasts 0.5 s and a bar 2 s, the base of many expected numbers.
 */
#include "grid/BeatGrid.h"
#include "grid/SnapMeasures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The fields not set here keep their defaults, which means static mode; tests that need more set
// it on the returned struct.
BeatGridInput staticInput (double bpm, double anchor, double length)
{
    BeatGridInput in;
    in.baseGridBpm = bpm;
    in.anchorTime = anchor;
    in.songLength = length;
    return in;
}

// Kick on 1 and 3, snare on 2 and 4 of every bar from `first`, every `bar` s, up to `length`.
GridHits rockBeat (double first, double bar, double length)
{
    GridHits h;
    // Only the start of a bar is checked against the length, so a last bar that begins in time
    // adds all four hits, even those past the end.
    for (double t = first; t < length; t += bar)
    {
        h.kick.add (t);
        h.kick.add (t + bar / 2);
        h.snare.add (t + bar / 4);
        h.snare.add (t + 3 * bar / 4);
    }
    return h;
}
} // namespace

// With the anchor at 1.3 s and 2 s bars, the grid steps back one bar to -0.7 s, so the start of
// the song is covered by beats.
TEST (BeatGrid, StaticGridStartsOneBarBeforeZeroAndCountsMeasuresFromTheFirstBarInTheSong)
{
    const auto r = computeBeatGrid (staticInput (120, 1.3, 10));
    ASSERT_EQ (r.kind, BeatGridResult::Kind::full);

    ASSERT_FALSE (r.staticBeats.isEmpty());
    EXPECT_NEAR (r.staticBeats.getFirst(), -0.7, 1e-12);
    // The beats run on past the 10 s song, up to 12 s: the last one is at 11.8 s, and another
    // would fall at 12.3 s.
    EXPECT_LE (r.staticBeats.getLast(), 12.0);
    EXPECT_GT (r.staticBeats.getLast() + 0.5, 12.0);
    for (int i = 1; i < r.staticBeats.size(); ++i)
        EXPECT_NEAR (r.staticBeats[i] - r.staticBeats[i - 1], 0.5, 1e-9);

    // Rows start at 1.3, 3.3, 5.3, 7.3 and 9.3 s. The bar at -0.7 s has beats but no row, and
    // measure 1 is the first bar inside the song.
    ASSERT_EQ (r.rows.size(), 5);
    for (int k = 0; k < 5; ++k)
    {
        const auto& row = r.rows[k];
        EXPECT_EQ (row.measure, k + 1);
        EXPECT_NEAR (row.startSec, 1.3 + 2.0 * k, 1e-9);
        EXPECT_NEAR (row.endSec, row.startSec + 2.0, 1e-9);
        EXPECT_EQ (row.status, "STATIC");
        EXPECT_EQ (row.actualBpm, 120.0);
        EXPECT_EQ (row.rollingBpm, 120.0);
        EXPECT_EQ (row.history, juce::Array<double> ({120.0}));
    }

    // Static mode: the dynamic list is a copy, no anchors, no average.
    EXPECT_EQ (r.dynamicBeats, r.staticBeats);
    // -1 stands for "no primary anchor", so 0 remains a valid anchor time.
    EXPECT_EQ (r.primaryAnchor, -1.0);
    EXPECT_TRUE (r.secondaryAnchors.isEmpty());
    EXPECT_EQ (r.averageBpmText, "---");
    EXPECT_EQ (r.dynamicAverageBpm, 0.0);
    EXPECT_TRUE (r.setProcessorBpm);
    EXPECT_EQ (r.processorBpm, 120.0);
    EXPECT_FALSE (r.setBoxValue);
    EXPECT_EQ (r.drumEditorBpm, 120.0);
    EXPECT_NEAR (r.firstBarTime, 1.3, 1e-12);
}

TEST (BeatGrid, StaticGridStartFromTheAnchor)
{
    struct Case
    {
        double anchorTime, offset;
        double firstBeat;
        int firstMeasureInSong;
    };
    // The start is anchor plus offset, moved back by whole bars until it lies before 0. In the
    // last row 5.3 + 0.4 = 5.7 goes to 3.7, 1.7 and then -0.3, while a sum of -5 is already
    // negative and stays.
    const Case cases[] = {
        {0.0, 0.0, -2.0, 1}, // an anchor of exactly 0 starts a bar earlier, not at 0
        {4.0, 0.0, -2.0, 1},
        {0.0, -5.0, -5.0, 1}, // a negative anchor stays the start
        {5.3, 0.4, -0.3, 1},
    };
    for (const auto& c : cases)
    {
        auto in = staticInput (120, c.anchorTime, 10);
        in.gridOffset = c.offset;
        const auto r = computeBeatGrid (in);
        EXPECT_NEAR (r.staticBeats.getFirst(), c.firstBeat, 1e-9) << c.anchorTime << " " << c.offset;
        ASSERT_FALSE (r.rows.isEmpty());
        EXPECT_EQ (r.rows.getFirst().measure, c.firstMeasureInSong);
        EXPECT_GE (r.rows.getFirst().startSec, 0.0);
    }
}

TEST (BeatGrid, TheAnchorFallsBackToTheAnalysedGridThenTheFirstRawHitThenZero)
{
    // An anchor time of -1 counts as not set. The sources are then removed one by one, highest
    // rank first, so each check shows the next one taking over.
    auto in = staticInput (120, -1, 10);
    in.analysedGrid = {0.9, 1.4};
    in.hits.raw = {0.6};
    EXPECT_NEAR (computeBeatGrid (in).staticBeats.getFirst(), 0.9 - 2.0, 1e-12);
    in.analysedGrid.clear();
    EXPECT_NEAR (computeBeatGrid (in).staticBeats.getFirst(), 0.6 - 2.0, 1e-12);
    in.hits.raw.clear();
    EXPECT_NEAR (computeBeatGrid (in).staticBeats.getFirst(), -2.0, 1e-12);
}

TEST (BeatGrid, TheGridTempoIsTheBaseTempoElseTheBoxValue)
{
    struct Case
    {
        double base, box, expected;
    };
    // A tempo is used only if it is finite, positive and not absurdly high; 1000 still passes and
    // 1.0e9 does not. Each rejected base falls through to the box value, and if that is unusable
    // too, to 120.
    const Case cases[] = {
        {92.4, 120, 92.4},
        {0, 128, 128},
        {-3, 128, 128},
        // A broken tempo from a file used to hang the grid or exhaust memory:
        // it now counts as missing.
        {std::nan (""), 128, 128},
        {std::numeric_limits<double>::infinity(), 128, 128},
        {1.0e9, 128, 128},
        {1000, 128, 1000},
        {0, 0, 120}, // nothing usable at all: the box's default
    };
    for (const auto& c : cases)
    {
        auto in = staticInput (c.base, 0.5, 10);
        in.boxBpm = c.box;
        const auto r = computeBeatGrid (in);
        EXPECT_DOUBLE_EQ (r.gridBpm, c.expected) << c.base << " " << c.box;
        ASSERT_GE (r.staticBeats.size(), 2);
        // Measures the tempo on the beats themselves, so a correct gridBpm with wrongly spaced
        // beats would still fail. For 92.4 BPM the spacing is about 0.649 s.
        EXPECT_NEAR (r.staticBeats[1] - r.staticBeats[0], 60.0 / c.expected, 1e-9);
    }
}

TEST (BeatGrid, NothingChangesWithoutASongLength)
{
    // NaN is listed because it compares false with everything, so a plain test for "zero or less"
    // would let it through.
    for (double len : {0.0, -1.0, std::nan ("")})
        EXPECT_EQ (computeBeatGrid (staticInput (120, 1, len)).kind, BeatGridResult::Kind::none);
}

TEST (BeatGrid, DynamicGridFollowsTheHitsAndAveragesOverTheRows)
{
    BeatGridInput in;
    in.baseGridBpm = 120;
    in.anchorTime = 1.0;
    in.songLength = 6.0;
    in.dynamicGridMode = true;
    // The third kick comes 0.05 s after the expected bar at 5.0 s, and the grid is expected to
    // follow it.
    in.hits.kick = {1.0, 3.0, 5.05};

    const auto r = computeBeatGrid (in);
    // Bars at -1 (before the song, no row), 1, 3 and 5.05.
    ASSERT_EQ (r.rows.size(), 3);
    EXPECT_EQ (r.rows[0].measure, 1);
    EXPECT_EQ (r.rows[0].status, "A1");
    EXPECT_EQ (r.rows[1].status, "SNAP");
    EXPECT_NEAR (r.rows[2].startSec, 5.05, 1e-12);
    // The bar from 3 to 5.05 s lasts 2.05 s, so its four beats give 240 / 2.05, about 117.07 BPM,
    // or 2.44% below 120.
    EXPECT_NEAR (r.rows[1].actualBpm, 240.0 / 2.05, 1e-9);
    EXPECT_NEAR (r.rows[1].actualChangePct, (240.0 / 2.05 - 120.0) / 120.0 * 100.0, 1e-9);

    // Three row starts enclose two bars, from 1 to 5.05 s. Eight beats in 4.05 s give 480 / 4.05 =
    // 118.52 BPM; the last row only closes the span.
    const double avg = 240.0 * 2 / 4.05;
    EXPECT_NEAR (r.dynamicAverageBpm, avg, 1e-9);
    EXPECT_EQ (r.averageBpmText, "118.52");
    EXPECT_TRUE (r.setBoxValue);
    EXPECT_NEAR (r.boxValue, avg, 1e-9);
    EXPECT_TRUE (r.setProcessorBpm);
    EXPECT_NEAR (r.processorBpm, avg, 1e-9);
    EXPECT_NEAR (r.drumEditorBpm, avg, 1e-9);
    EXPECT_EQ (r.primaryAnchor, 1.0);
    // Addresses are compared, not contents, to show that activeBeats() hands out the dynamic list
    // itself.
    EXPECT_EQ (&r.activeBeats(), &r.dynamicBeats);
    EXPECT_NEAR (r.firstBarTime, 1.0, 1e-12);

    // Four beats per bar, each bar split evenly.
    ASSERT_EQ (r.dynamicBeats.size() % 4, 0);
    // The bar at -1 s fills indexes 0 to 3, so index 4 is the first beat at 1 s. Index 9 is 3 +
    // 2.05 / 4 = 3.5125.
    EXPECT_NEAR (r.dynamicBeats[4], 1.0, 1e-12);
    EXPECT_NEAR (r.dynamicBeats[5], 1.5, 1e-12);
    EXPECT_NEAR (r.dynamicBeats[8], 3.0, 1e-12);
    EXPECT_NEAR (r.dynamicBeats[9], 3.5125, 1e-12);

    // After "Match" the box and the processor keep the matched value.
    in.bpmMatchedToDynamic = true;
    const auto matched = computeBeatGrid (in);
    // The average is still calculated for display; only the two flags that tell the caller to take
    // it over are off.
    EXPECT_NEAR (matched.dynamicAverageBpm, avg, 1e-9);
    EXPECT_EQ (matched.averageBpmText, "118.52");
    EXPECT_FALSE (matched.setBoxValue);
    EXPECT_FALSE (matched.setProcessorBpm);
}

TEST (BeatGrid, AverageTempoOverTheRows)
{
    BeatGridResult r;
    for (double t : {1.0, 3.0, 5.2})
    {
        MeasureBpmDebugEntry e;
        e.startSec = t;
        r.rows.add (e);
    }
    r.dynamicBeats = {1.0, 2.0};
    // Two bars in the 4.2 s between the first and last row start give 480 / 4.2 = 114.29. The
    // middle start does not affect the result, nor do the beats while there are several rows.
    EXPECT_EQ (juce::String (dynamicAverageTempo (r.rows, r.dynamicBeats), 2), "114.29");

    // One row: its own tempo; none: the beats' spacing.
    r.rows.removeRange (1, 2);
    // A single row spans no time, so its own tempo of 97 is used. The beats, 1 s apart, would have
    // given 60.
    r.rows.getReference (0).actualBpm = 97.0;
    EXPECT_EQ (dynamicAverageTempo (r.rows, r.dynamicBeats), 97.0);
    r.rows.clear();
    EXPECT_EQ (dynamicAverageTempo (r.rows, {0.0, 0.5, 1.0}), 120.0);
}

TEST (BeatGrid, AnOddBarIsDrawnAtTheNominalLength)
{
    SnapMeasuresResult tracked;
    // The first bar is 3.2 s long against a nominal 2 s. Its beats stay 0.5 s apart and stop at
    // 1.5 s, leaving a gap up to 3.2 s, and its row shows 120 BPM instead of the 75 that 240 / 3.2
    // would give.
    tracked.bars = {0.0, 3.2, 5.2}; // 1.6 R, then R (R = 2 s)
    for (int i = 0; i < 3; ++i)
        tracked.metas.add ({"MISS", 2.0, {120.0}});

    BeatGridResult r;
    addDynamicBeatsAndRows (r, tracked, 120.0, 2.0, 10.0);
    ASSERT_EQ (r.dynamicBeats.size(), 12);
    EXPECT_NEAR (r.dynamicBeats[1], 0.5, 1e-12);
    EXPECT_NEAR (r.dynamicBeats[3], 1.5, 1e-12);
    EXPECT_NEAR (r.dynamicBeats[4], 3.2, 1e-12);
    ASSERT_EQ (r.rows.size(), 3);
    EXPECT_NEAR (r.rows[0].endSec, 2.0, 1e-12);
    EXPECT_NEAR (r.rows[0].actualBpm, 120.0, 1e-12);
}

TEST (BeatGrid, RowsOnlyForBarsInsideTheSong)
{
    SnapMeasuresResult tracked;
    // A bar gets a row if it starts no more than about a millisecond before 0 and before the end
    // of the song. That admits -0.0009 but neither -2.0 nor 5.99, which equals the song length.
    tracked.bars = {-2.0, -0.0009, 1.99, 3.99, 5.99};
    for (int i = 0; i < 5; ++i)
        tracked.metas.add ({"SNAP", 2.0, {120.0}});

    BeatGridResult r;
    addDynamicBeatsAndRows (r, tracked, 120.0, 2.0, 5.99);
    ASSERT_EQ (r.rows.size(), 3);
    EXPECT_NEAR (r.rows[0].startSec, -0.0009, 1e-12);
    // Measure numbers count from the first bar at or after 0 s.
    EXPECT_EQ (r.rows[0].measure, 0);
    EXPECT_EQ (r.rows[1].measure, 1);
    EXPECT_EQ (r.rows[2].measure, 2);
    EXPECT_EQ (r.rows[0].actualChangePct, 0.0);
    // All five bars still contribute four beats each, including the two without a row.
    EXPECT_EQ (r.dynamicBeats.size(), 20);
}

TEST (BeatGrid, DownbeatCorrectionNeedsMoreThanFiveBars)
{
    // Snare on beats 1 and 3, kick on 2 and 4: the tracker locks half a bar off.
    auto input = [] (double length)
    {
        BeatGridInput in;
        in.baseGridBpm = 120;
        in.anchorTime = 0.0;
        in.songLength = length;
        in.dynamicGridMode = true;
        for (double t = 0.0; t < length; t += 2.0)
        {
            in.hits.snare.add (t);
            in.hits.snare.add (t + 1.0);
            in.hits.kick.add (t + 0.5);
            in.hits.kick.add (t + 1.5);
        }
        return in;
    };

    const auto five = computeBeatGrid (input (10.0));
    EXPECT_EQ (five.primaryAnchor, 0.0);
    EXPECT_NEAR (five.rows.getFirst().startSec, 0.0, 1e-12);

    const auto six = computeBeatGrid (input (12.0));
    // The anchor moves on by one beat, from 0 to 0.5 s, where the first kick lies, so kicks then
    // fall on beats 1 and 3.
    EXPECT_EQ (six.primaryAnchor, 0.5);
    EXPECT_NEAR (six.rows.getFirst().startSec, 0.5, 1e-12);

    // With a pivot the tracker starts there and nothing is corrected.
    auto pivoted = input (12.0);
    pivoted.gridPivotTime = 2.0;
    const auto p = computeBeatGrid (pivoted);
    // The pivot itself becomes the primary anchor, while bars are also laid backwards from it, so
    // the first row still starts at 0.
    EXPECT_EQ (p.primaryAnchor, 2.0);
    EXPECT_NEAR (p.rows.getFirst().startSec, 0.0, 1e-12);
}

TEST (BeatGrid, RockBeatOnTheBeatIsLeftAlone)
{
    BeatGridInput in;
    in.baseGridBpm = 120;
    in.anchorTime = 0.0;
    in.songLength = 20.0;
    in.dynamicGridMode = true;
    in.hits = rockBeat (0.0, 2.0, 20.0);
    const auto r = computeBeatGrid (in);
    EXPECT_EQ (r.primaryAnchor, 0.0);
    // Ten bars are enough for the downbeat correction to act, so the unchanged anchor shows that a
    // kick already on beat 1 is respected.
    ASSERT_EQ (r.rows.size(), 10);
    for (const auto& row : r.rows)
        EXPECT_NEAR (row.actualBpm, 120.0, 1e-9);
    EXPECT_NEAR (r.dynamicAverageBpm, 120.0, 1e-9);
}

TEST (BeatGrid, PatternLengthFollowsTheTimeSignature)
{
    // Only id 2 gives a pattern of two bars; the other ids tried, 0 and 3 among them, give one.
    for (auto [id, bars] : {std::pair{2, 2}, {1, 1}, {0, 1}, {3, 1}})
    {
        auto in = staticInput (120, 0, 10);
        in.timeSignatureId = id;
        EXPECT_EQ (computeBeatGrid (in).patternBars, bars) << id;
    }
}

TEST (BeatGrid, ADragOnlyMovesTheGrabSnapshot)
{
    auto in = staticInput (120, 0.3, 10);
    in.dynamicGridMode = true;
    in.gridDragged = true;
    // The shift is applied to the snapshot from the moment of the grab, not to the previous
    // result, so repeated calls during one drag do not add up. For example, -1.7 + 0.25 = -1.45.
    in.gridShift = 0.25;
    // This differs from the snapshot's 0.4 so that the result tells which was used: 0.65 is the
    // shifted snapshot, 7.0 the untouched current anchor.
    in.primaryAnchor = 7.0;
    in.drag.staticBeats = {-1.7, -1.2};
    in.drag.dynamicBeats = {-1.6, -1.1};
    in.drag.secondaryAnchors = {4.0};
    in.drag.primaryAnchor = 0.4;
    MeasureBpmDebugEntry row;
    row.startSec = 0.4;
    row.endSec = 2.4;
    in.drag.rows.add (row);

    auto r = computeBeatGrid (in);
    EXPECT_EQ (r.kind, BeatGridResult::Kind::dragShift);
    ASSERT_EQ (r.staticBeats.size(), 2);
    ASSERT_EQ (r.dynamicBeats.size(), 2);
    EXPECT_DOUBLE_EQ (r.staticBeats[0], -1.45);
    EXPECT_DOUBLE_EQ (r.staticBeats[1], -0.95);
    EXPECT_DOUBLE_EQ (r.dynamicBeats[0], -1.35);
    EXPECT_DOUBLE_EQ (r.dynamicBeats[1], -0.85);
    EXPECT_EQ (r.secondaryAnchors, juce::Array<double> ({4.25}));
    EXPECT_DOUBLE_EQ (r.primaryAnchor, 0.65);
    ASSERT_TRUE (r.rowsUpdated);
    EXPECT_DOUBLE_EQ (r.rows[0].startSec, 0.65);
    EXPECT_DOUBLE_EQ (r.rows[0].endSec, 2.65);
    EXPECT_EQ (&r.activeBeats(), &r.dynamicBeats);

    // Without an anchor or rows at the grab, those stay as they are.
    in.drag.primaryAnchor = -1.0;
    in.drag.rows.clear();
    r = computeBeatGrid (in);
    EXPECT_EQ (r.primaryAnchor, 7.0);
    // The cleared flag tells the caller to keep the rows it has; empty rows alone could be
    // mistaken for a new, empty table.
    EXPECT_FALSE (r.rowsUpdated);

    // An empty snapshot means a full recalculation.
    in.drag.staticBeats.clear();
    // The dynamic snapshot is still filled here, so an empty static list alone is enough to leave
    // the drag path.
    EXPECT_EQ (computeBeatGrid (in).kind, BeatGridResult::Kind::full);
}

TEST (BeatGrid, FindClosestSnapPeakPrefersKickAndSnareOverRawHits)
{
    // The raw hit lies exactly on the searched time, yet it loses to the drums. Of those, the
    // snare is 0.03 s away and the kick 0.04 s, so the snare wins.
    GridHits h;
    h.kick = {1.04};
    h.snare = {0.97};
    h.raw = {1.0};
    double t = 1.0;
    findClosestSnapPeak (1.0, 0.05, h, t);
    EXPECT_EQ (t, 0.97);

    h.kick.clear();
    h.snare.clear();
    t = 1.01;
    findClosestSnapPeak (1.01, 0.05, h, t);
    EXPECT_EQ (t, 1.0);

    t = 2.0;
    // With nothing inside the 0.05 s window the output argument is left as it was, so callers must
    // set it before the call.
    findClosestSnapPeak (2.0, 0.05, h, t);
    EXPECT_EQ (t, 2.0);
}

// Broken analysis data must give a sensible grid (or none) in bounded time.
TEST (BeatGrid, BadInputGivesASensibleGridOrNone)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::nan ("");
    struct Case
    {
        const char* name;
        double anchor, offset, pivot, base, box;
        juce::Array<double> kick, raw;
    };
    // The numbers are anchor, offset, pivot, base tempo and box tempo, with a pivot of -1 meaning
    // none. The row with a tempo of 0 has no usable tempo in either place.
    const Case cases[] = {
        {"no hits at all", 1.0, 0, -1, 120, 120, {}, {}},
        {"a single hit", 1.0, 0, -1, 120, 120, {1.0}, {}},
        {"unsorted duplicates", 1.0, 0, -1, 120, 120, {5.0, 1.0, 3.0, 3.0, 1.0, 5.0, 2.0}, {3.0, 3.0, 0.5}},
        {"not-finite hits", 1.0, 0, -1, 120, 120, {nan, inf, -inf, 1.0}, {nan}},
        {"a tempo of 0", 1.0, 0, -1, 0, 0, {1.0}, {}},
        {"a far negative anchor", -1.0e12, 0, -1, 120, 120, {}, {}},
        {"a huge anchor", 1.0e300, 0, -1, 120, 120, {}, {}},
        {"a huge offset", 1.0, 1.0e18, -1, 120, 120, {}, {}},
        {"a non-finite offset", 1.0, nan, -1, 120, 120, {}, {}},
        {"a far pivot", 1.0, 0, 1.0e15, 120, 120, {1.0}, {}},
        {"a tempo of 1000", 1.0, 0, -1, 1000, 120, {1.0}, {}},
    };
    for (const auto& c : cases)
        for (bool dynamic : {false, true})
        {
            // Names the case and mode in each failure message, since all combinations share the
            // same checks.
            SCOPED_TRACE (juce::String (c.name) + (dynamic ? " (dynamic)" : " (static)"));
            BeatGridInput in;
            in.songLength = 30.0;
            in.anchorTime = c.anchor;
            in.gridOffset = c.offset;
            in.gridPivotTime = c.pivot;
            in.baseGridBpm = c.base;
            in.boxBpm = c.box;
            in.dynamicGridMode = dynamic;
            in.hits.kick = c.kick;
            in.hits.raw = c.raw;

            const auto r = computeBeatGrid (in);
            ASSERT_EQ (r.kind, BeatGridResult::Kind::full);
            for (const auto* beats : {&r.staticBeats, &r.dynamicBeats})
            {
                ASSERT_GE (beats->size(), 4);
                EXPECT_LT (beats->size(), 100000);
                // Strictly rising order rules out duplicates, and it catches NaN as well, because
                // a comparison with NaN is false.
                for (int i = 1; i < beats->size(); ++i)
                    ASSERT_LT ((*beats)[i - 1], (*beats)[i]) << i;
                // Whatever the anchor or offset, the grid must cover the whole song, from before 0
                // to past its end at 30 s.
                EXPECT_LT (beats->getFirst(), 0.0 + 1e-9);
                EXPECT_GT (beats->getLast(), 30.0);
            }
            EXPECT_FALSE (r.rows.isEmpty());
            for (const auto& row : r.rows)
                EXPECT_TRUE (row.startSec >= -0.001 && row.startSec < 30.0);
            EXPECT_TRUE (std::isfinite (r.processorBpm));
            EXPECT_TRUE (r.averageBpmText.isNotEmpty());
        }
}
