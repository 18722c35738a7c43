/*
 * Runs snapMeasures() on small hit lists and compares bar times, tags and anchors with values
 * worked out beforehand, then compares the nearest-hit search with a brute-force scan. Each table
 * row goes through track(), which turns its tempo into tracker parameters and wraps its hits in
 * SortedGridHits. The next test reuses track() to look at the per-bar metadata, and the one after
 * it calls snapMeasures() directly with extreme times.
 */
#include "grid/SnapMeasures.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
// The fields down to raw are input, the rest is the expected result. bars and tags are read by the
// same index, so they need equal lengths. The hit lists may be unsorted, and for equally close
// hits their order decides.
struct TrackerCase
{
    const char* name;
    double bpm;
    double start;
    double pivot;
    double songLength;
    std::vector<double> kick, snare, raw;
    std::vector<double> bars;
    std::vector<const char*> tags;
    std::vector<double> secondaries;
    double primary;
};

// Reads only the input half of a row, so callers that check something else can leave the expected
// lists empty.
SnapMeasuresResult track (const TrackerCase& c)
{
    GridHits hits;
    hits.kick.addArray (c.kick.data(), (int)c.kick.size());
    hits.snare.addArray (c.snare.data(), (int)c.snare.size());
    hits.raw.addArray (c.raw.data(), (int)c.raw.size());

    BarTrackerParams p;
    p.beat = 60.0 / c.bpm;
    p.bar = 4.0 * p.beat;
    // The limits lie 6 % either side of the nominal bar: at 120 BPM the bar is 2 s and they are
    // 1.88 s and 2.12 s.
    p.minBar = 0.94 * p.bar;
    p.maxBar = 1.06 * p.bar;
    p.start = c.start;
    p.pivotTime = c.pivot;
    p.songLength = c.songLength;
    return snapMeasures (p, SortedGridHits (hits));
}
} // namespace

// Hand-placed hit lists at 120 BPM (bar 2 s) unless said otherwise. Every
// expected list was worked out by hand from the tracking rules.
TEST (SnapMeasures, EdgeCases)
{
    // After a SNAP the next MISS bar shows the rolling length, 0.4 of the old one plus 0.6 of the
    // measured bar. In the second row the hit at 1.96875 gives 0.4 * 2 + 0.6 * 1.96875 = 1.98125,
    // so the next bar falls at 3.95.
    const std::vector<TrackerCase> cases = {
        {"no hits: MISS bars spaced by R exactly, one bar back below 0",
         120,
         0.3,
         -1,
         6,
         {},
         {},
         {},
         {-1.7, 0.3, 2.3, 4.3, 6.3, 8.3},
         {"MISS", "A1", "MISS", "MISS", "MISS", "MISS"},
         {},
         0.3},

        {"kick and snare equally close: the kick wins",
         120,
         0.0,
         -1,
         0.5,
         {0.0, 1.96875},
         {2.03125},
         {},
         {-2.0, 0.0, 1.96875, 3.95},
         {"MISS", "A1", "SNAP", "MISS"},
         {},
         0.0},

        {"two kicks equally close: the earlier in the list wins",
         120,
         0.0,
         -1,
         0.5,
         {0.0, 2.03125, 1.96875},
         {},
         {},
         {-2.0, 0.0, 2.03125, 4.05},
         {"MISS", "A1", "SNAP", "MISS"},
         {},
         0.0},

        {"a hit 0.06 s off with no misses is ignored",
         120,
         0.0,
         -1,
         0.5,
         {0.0, 2.06},
         {},
         {},
         {-2.0, 0.0, 2.0, 4.0},
         {"MISS", "A1", "MISS", "MISS"},
         {},
         0.0},

        {"three MISS bars, then a hit at Q = 1.02 R: re-spaced as GAP, the hit is A2+",
         120,
         0.0,
         -1,
         8,
         {0.0, 10.2},
         {2.04},
         {},
         {-2.0, 0.0, 2.04, 4.08, 6.12, 8.16, 10.2},
         {"MISS", "A1", "SNAP", "GAP", "GAP", "GAP", "A2+"},
         {10.2},
         0.0},

        {"a measured bar of 1.10 R (600 BPM): the bar line stays on the hit",
         600,
         0.0,
         -1,
         0.1,
         {0.0, 0.44},
         {},
         {},
         {-0.4, 0.0, 0.44, 0.8544},
         {"MISS", "A1", "SNAP", "MISS"},
         {},
         0.0},

        {"pivot without a hit near it: anchor at the pivot, first hit A2+ without re-spacing",
         120,
         1.0,
         1.0,
         1.5,
         {1.07, 3.08},
         {},
         {},
         {-1.0, 1.0, 3.08, 5.08},
         {"MISS", "A1", "A2+", "MISS"},
         {3.08},
         1.0},

        {"an anchor below 0: no backward pass",
         120,
         -0.5,
         -1,
         0.5,
         {-0.5, 1.5},
         {},
         {},
         {-0.5, 1.5, 3.5},
         {"A1", "SNAP", "MISS"},
         {},
         -0.5},

        {"start 0.3: the backward pass takes the hit near -1.7 and stops",
         120,
         0.3,
         -1,
         1,
         {0.3, -1.68},
         {},
         {},
         {-1.68, 0.3, 2.3, 4.3},
         {"SNAP", "A1", "MISS", "MISS"},
         {},
         0.3},

        {"without kick or snare the raw hits anchor and snap",
         120,
         0.02,
         -1,
         0.5,
         {},
         {},
         {0.0, 1.99},
         {-2.0, 0.0, 1.99, 3.984},
         {"MISS", "A1", "SNAP", "MISS"},
         {},
         0.0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto r = track (c);
        // The sizes are asserted first because the loop indexes the expected lists by the result's
        // size. A failed ASSERT leaves the whole test, so later rows do not run.
        ASSERT_EQ (r.bars.size(), (int)c.bars.size());
        ASSERT_EQ (r.metas.size(), r.bars.size());
        for (int i = 0; i < r.bars.size(); ++i)
        {
            EXPECT_NEAR (r.bars[i], c.bars[(size_t)i], 1.0e-9) << "bar " << i;
            EXPECT_EQ (r.metas[i].tag, juce::String (c.tags[(size_t)i])) << "bar " << i;
        }
        ASSERT_EQ (r.secondaryAnchors.size(), (int)c.secondaries.size());
        for (int i = 0; i < r.secondaryAnchors.size(); ++i)
            EXPECT_DOUBLE_EQ (r.secondaryAnchors[i], c.secondaries[(size_t)i]);
        // Anchors are start, pivot or hit times taken over unchanged, hence the tight comparison;
        // the bars above are sums and carry rounding.
        EXPECT_DOUBLE_EQ (r.primaryAnchor, c.primary);
    }
}

TEST (SnapMeasures, TheWindowSeesClampedLengthsAndRestartsAfterAGap)
{
    // 600 BPM: a measured bar of 0.44 s (1.10 R) enters the window as 0.424 (1.06 R).
    auto clamped = track ({"", 600, 0.0, -1, 0.1, {0.0, 0.44}, {}, {}, {}, {}, {}, 0});
    // The bars are -0.4, 0, 0.44 and 0.8544, so index 1 is the anchor and index 2 the hit.
    ASSERT_EQ (clamped.metas.size(), 4);
    EXPECT_NEAR (clamped.metas[2].bpmHistory.getLast(), 240.0 / 0.424, 1.0e-9);
    // This is 0.4144 s; an unclamped 0.44 would give 0.424 instead.
    EXPECT_NEAR (clamped.metas[2].smoothedBarLength, 0.4 * 0.4 + 0.6 * 0.424, 1.0e-12);
    // The bar before a hit takes the updated rolling length.
    EXPECT_NEAR (clamped.metas[1].smoothedBarLength, clamped.metas[2].smoothedBarLength, 1.0e-12);

    auto gap = track ({"", 120, 0.0, -1, 8, {0.0, 10.2}, {2.04}, {}, {}, {}, {}, 0});
    ASSERT_EQ (gap.metas.size(), 7);
    // Bars 3 to 5 are the re-spaced ones and 6 is the hit: (10.2 - 2.04) / 4 = 2.04 s each.
    // Blending with the older lengths would give a different value, so this shows they were
    // dropped.
    for (int i : {3, 4, 5, 6})
    {
        EXPECT_NEAR (gap.metas[i].smoothedBarLength, 2.04, 1.0e-9) << i;
        ASSERT_EQ (gap.metas[i].bpmHistory.size(), 1) << i;
        EXPECT_NEAR (gap.metas[i].bpmHistory[0], 240.0 / 2.04, 1.0e-9) << i;
    }
}

TEST (SnapMeasures, NeverRunsAwayOnBrokenInput)
{
    GridHits hits;
    hits.kick.addArray ({std::nan (""), 1.0, 1.0, -1.0e300, 1.0e300, std::numeric_limits<double>::infinity()});
    hits.snare.addArray ({2.0, 2.0, 2.0});

    // Adding a bar to 1e300 changes nothing, and from -1e15 a 10 s song is about 1e15 s away, so a
    // loop waiting only for the song's end would practically never finish.
    for (double start : {0.0, 1.0e15, 1.0e300, -1.0e15})
    {
        BarTrackerParams p;
        p.start = start;
        p.songLength = 10.0;
        const auto r = snapMeasures (p, SortedGridHits (hits));
        EXPECT_LE (r.bars.size(), 500000) << start;
        // A NaN bar fails here too, since comparisons with NaN are false. Equal neighbours pass.
        for (int i = 1; i < r.bars.size(); ++i)
            EXPECT_LE (r.bars[i - 1], r.bars[i]) << start;
    }
}

// The sorted search must answer exactly like a scan of the lists in their own
// order, where only a strictly closer hit replaces the best (ties: earlier).
TEST (HitSearch, AgreesWithAPlainScanOfTheLists)
{
    std::mt19937 rng (1234);
    std::uniform_int_distribution<int> sizeDist (0, 12);
    std::uniform_int_distribution<int> slotDist (0, 40); // coarse slots make ties likely

    auto randomList = [&]
    {
        juce::Array<double> list;
        const int n = sizeDist (rng);
        for (int i = 0; i < n; ++i)
            list.add (slotDist (rng) * 0.125);
        return list;
    };

    for (int round = 0; round < 2000; ++round)
    {
        const auto a = randomList();
        const auto b = randomList();
        const SortedHits sa (a), sb (b);
        // Hits are multiples of 0.125 and t of 0.0625, so t can lie midway between two slots:
        // 0.1875 is equally far from 0.125 and 0.25. These values are exact in binary, so ties are
        // true ties and the results can be compared with ==.
        const double t = slotDist (rng) * 0.0625;
        // Ranges from 0 to 0.4375; at 0 only a hit exactly at t counts.
        const double tol = (slotDist (rng) % 8) * 0.0625;

        double expected = 0.0, best = 999.0;
        bool expectedFound = false;
        // Scanning a before b gives a tie between the lists to a, the same order in which
        // findNearestHit gets them below.
        for (const auto* list : {&a, &b})
            for (auto h : *list)
                if (std::abs (h - t) <= tol && std::abs (h - t) < best)
                {
                    best = std::abs (h - t);
                    expected = h;
                    expectedFound = true;
                }

        double got = -1.0;
        const bool found = findNearestHit (t, tol, {&sa, &sb}, got);
        ASSERT_EQ (found, expectedFound) << round;
        if (found)
        {
            ASSERT_EQ (got, expected) << round;
        }
        ASSERT_EQ (sa.anyWithin (t, tol), std::any_of (a.begin(), a.end(), [&] (double h)
                                                       { return std::abs (h - t) <= tol; }));
    }
}
