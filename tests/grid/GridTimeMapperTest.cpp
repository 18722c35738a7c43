#include "grid/GridTimeMapper.h"

#include <gtest/gtest.h>

namespace
{
GridTimeMapper mapperOf (std::initializer_list<double> beats, int beatOffset = 0, double bpm = 120.0, double offsetSec = 0.0)
{
    GridTimeMapper m;
    m.beatTimes.addArray (beats);
    m.beatOffset = beatOffset;
    m.bpm = bpm;
    m.offsetSec = offsetSec;
    return m;
}
} // namespace

TEST (GridTimeMapper, WithoutABeatListMapsAtTheConstantTempo)
{
    for (auto m : {mapperOf ({}, 0, 120.0, 1.0), mapperOf ({7.0}, 3, 120.0, 1.0)})
    {
        EXPECT_DOUBLE_EQ (m.timeToBeat (2.0), 2.0);
        EXPECT_DOUBLE_EQ (m.beatToTime (3.0), 2.5);
    }
}

TEST (GridTimeMapper, MapsThroughTheBeatListAndExtrapolatesAtBothEnds)
{
    struct Case
    {
        int beatOffset;
        double time, beat; // the two must map onto each other
    };
    const Case cases[] = {
        {0, 0.75, 1.5},   // inside
        {0, -0.25, -0.5}, // before: first interval
        {0, 2.0, 4.0},    // after: last interval
        {0, 2.5, 5.0},
        {0, 0.0, 0.0},   // exactly on T[0]: -beatOffset
        {0, 1.5, 3.0},   // exactly on T[n-1]: n - 1 - beatOffset
        {0, 0.5, 1.0},   // an inner beat time maps to its beat exactly
        {4, 0.75, -2.5}, // the offset shifts every position by -4
        {4, 0.0, -4.0},
        {4, 1.5, -1.0},
        {4, 2.5, 1.0},
    };
    for (const auto& c : cases)
    {
        const auto m = mapperOf ({0.0, 0.5, 1.0, 1.5}, c.beatOffset);
        EXPECT_DOUBLE_EQ (m.timeToBeat (c.time), c.beat) << "offset " << c.beatOffset << " time " << c.time;
        EXPECT_DOUBLE_EQ (m.beatToTime (c.beat), c.time) << "offset " << c.beatOffset << " beat " << c.beat;
    }
}

TEST (GridTimeMapper, DegenerateIntervalsNeitherDivideByZeroNorCollapseTheEnds)
{
    // Equal neighbours inside: fraction 0.
    const auto inner = mapperOf ({0.0, 0.5, 0.5, 1.0});
    EXPECT_DOUBLE_EQ (inner.timeToBeat (0.5), 2.0);
    EXPECT_DOUBLE_EQ (inner.timeToBeat (0.75), 2.5);

    // Equal first and last times: the ends use 60 / bpm (0.5 s at 120).
    const auto ends = mapperOf ({1.0, 1.0, 2.0, 2.0});
    EXPECT_DOUBLE_EQ (ends.timeToBeat (0.0), -2.0);
    EXPECT_DOUBLE_EQ (ends.timeToBeat (3.0), 5.0);
    EXPECT_DOUBLE_EQ (ends.beatToTime (-2.0), 0.0);
    EXPECT_DOUBLE_EQ (ends.beatToTime (5.0), 3.0);
}

TEST (GridTimeMapper, UnsortedOrDuplicateBeatTimesStillGiveFiniteAnswers)
{
    const auto m = mapperOf ({3.0, 1.0, 1.0, 2.0, 0.5, 0.5});
    for (double t = -2.0; t < 5.0; t += 0.25)
        EXPECT_TRUE (std::isfinite (m.timeToBeat (t))) << t;
    for (double b = -3.0; b < 9.0; b += 0.25)
        EXPECT_TRUE (std::isfinite (m.beatToTime (b))) << b;
}

TEST (GridTimeMapper, IsMonotonicAndInvertibleOverADynamicGrid)
{
    const auto m = mapperOf ({-0.7, -0.2, 0.31, 0.8, 1.3, 1.82, 2.3, 2.81, 3.3}, 4);
    double previous = -1.0e9;
    for (double t = -3.0; t <= 6.0; t += 0.01)
    {
        const double b = m.timeToBeat (t);
        EXPECT_GT (b, previous);
        EXPECT_NEAR (m.beatToTime (b), t, 1.0e-9);
        previous = b;
    }
}

TEST (GridVisibility, FollowsThePixelWidthOfTheBeat)
{
    const GridTimeMapper m; // 120 BPM: a beat is 0.5 s
    struct Case
    {
        double beatPixels;
        bool allow;
        bool bars, suffix, beats, subdivisions;
    };
    const Case cases[] = {
        {16.0, true, true, false, true, false}, // subdivisions 4 px < 6
        {24.0, true, true, false, true, true},  // subdivisions 6 px
        {35.0, true, true, true, true, true},   // bar labels gain ".1"
        {34.9, true, true, false, true, true},
        {5.0, true, true, false, false, false},  // a bar of exactly 20 px still shows
        {4.9, true, false, false, false, false}, // below 5 px nothing
        {100.0, false, true, true, true, false}, // not allowed: never
    };
    for (const auto& c : cases)
    {
        const auto v = computeAdaptiveGridVisibility (m, 2.3, 0.25, c.beatPixels / 0.5, c.allow);
        EXPECT_EQ (v.showBars, c.bars) << c.beatPixels;
        EXPECT_EQ (v.showBarBeatSuffix, c.suffix) << c.beatPixels;
        EXPECT_EQ (v.showBeats, c.beats) << c.beatPixels;
        EXPECT_EQ (v.showSubdivisions, c.subdivisions) << c.beatPixels;
        EXPECT_NEAR (v.subdivisionPixels, c.beatPixels * 0.25, 1.0e-9);
    }
    // Wide enough subdivisions (7.45 px) still need the beats shown.
    EXPECT_FALSE (computeAdaptiveGridVisibility (m, 2.3, 0.5, 14.9 / 0.5, true).showSubdivisions);
}

TEST (GridVisibility, JudgesEachBeatOfADynamicGridByItsOwnLength)
{
    // Beat 3 is 0.1 s long, beat 4 is 1 s long.
    const auto m = mapperOf ({0.0, 0.5, 1.0, 1.5, 1.6, 2.6});
    EXPECT_FALSE (computeAdaptiveGridVisibility (m, 3.5, 0.25, 100.0, true).showBeats);
    EXPECT_TRUE (computeAdaptiveGridVisibility (m, 4.0, 0.25, 100.0, true).showBeats);
    // 3.9999999 lies within 1e-6 of beat 4 and is judged by it.
    EXPECT_TRUE (computeAdaptiveGridVisibility (m, 3.9999999, 0.25, 100.0, true).showBeats);
}
