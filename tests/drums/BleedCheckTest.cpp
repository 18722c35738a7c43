// The cross-lane bleed check with stem levels given by the test.

#include "drums/BleedCheck.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tamril::drums;

namespace
{
struct Hit
{
    InstrumentLane lane;
    double time;
    bool user = false;
};

// Each lane's hits, and a reader that gives every lane one level and
// records what it was asked.
struct Lanes
{
    explicit Lanes (const std::vector<Hit>& hits)
    {
        // Nothing sorts the hits here, so a lane's notes keep the order the test lists them in. A
        // user hit gets flag 1, a detected one 0.
        for (const auto& h : hits)
            notes[h.lane].push_back ({h.time, (juce::uint8) (h.user ? 1 : 0), 0.0});
        // Every lane gets a pointer, even one without hits, which then leads to an empty vector.
        // The pointers refer to this object's own notes, so a copied Lanes would still point into
        // the original.
        for (auto l : allOf<InstrumentLane>)
            pointers[l] = &notes[l];
    }

    bool bleed (InstrumentLane lane, double t)
    {
        // The reader looks levels up at call time, so a test can set them after construction. It
        // logs the window but returns the same level whatever the window is.
        return isLaneHitBleed (lane, t, pointers, [this] (InstrumentLane l, double start, double end)
                               {
            reads.push_back ({ l, start, end });
            return levels[l]; });
    }

    struct Read
    {
        InstrumentLane lane;
        double start, end;
    };
    ByLane<std::vector<DrumNote>> notes{};
    // Starts at zero, so lanes that a case gives no level tie at 0.
    ByLane<double> levels{};
    LaneNotes pointers{};
    std::vector<Read> reads;
};
} // namespace

TEST (BleedCheck, CasesOfEachLanePair)
{
    struct Case
    {
        const char* what;
        std::vector<Hit> hits;
        std::vector<std::pair<InstrumentLane, double>> levels;
        InstrumentLane lane;
        double t;
        bool bleed;
    };
    // Ties go by lane: at 0.5 against 0.5 a kick survives a snare and a snare survives a tom,
    // while the reverse pairs are bleed. A clap is not judged by level: at 1.0 it still loses to a
    // kick at 0. The 30 ms limit is inclusive, and 1.03 - 1.0 comes out a hair above 0.03 in
    // doubles, so a plain difference test against 0.03 would fail that row.
    const Case cases[] = {
        {"kick, snare 20 ms later at the same level: the kick stays", {{laneSnare, 1.02}}, {{laneKick, 0.5}, {laneSnare, 0.5}}, laneKick, 1.0, false},
        {"... and the snare is bleed", {{laneKick, 1.0}}, {{laneKick, 0.5}, {laneSnare, 0.5}}, laneSnare, 1.02, true},
        {"kick with a louder snare near it", {{laneSnare, 1.02}}, {{laneKick, 0.4}, {laneSnare, 0.5}}, laneKick, 1.0, true},
        {"kick with a louder tom near it", {{laneToms, 0.98}}, {{laneKick, 0.4}, {laneToms, 0.5}}, laneKick, 1.0, true},
        {"snare with a louder tom near it", {{laneToms, 0.98}}, {{laneSnare, 0.4}, {laneToms, 0.5}}, laneSnare, 1.0, true},
        {"snare with an equally loud tom near it", {{laneToms, 0.98}}, {{laneSnare, 0.5}, {laneToms, 0.5}}, laneSnare, 1.0, false},
        {"tom, a louder kick 30 ms away", {{laneKick, 1.03}}, {{laneToms, 0.4}, {laneKick, 0.5}}, laneToms, 1.0, true},
        {"tom, an equally loud kick 30 ms before", {{laneKick, 0.97}}, {{laneToms, 0.5}, {laneKick, 0.5}}, laneToms, 1.0, true},
        {"tom, a louder kick 31 ms away", {{laneKick, 1.031}}, {{laneToms, 0.4}, {laneKick, 0.5}}, laneToms, 1.0, false},
        {"tom, an equally loud snare near it", {{laneSnare, 1.01}}, {{laneToms, 0.5}, {laneSnare, 0.5}}, laneToms, 1.0, true},
        {"tom, a quieter kick near it", {{laneKick, 1.01}}, {{laneToms, 0.6}, {laneKick, 0.5}}, laneToms, 1.0, false},
        {"a louder user snare hit never hides a kick hit", {{laneSnare, 1.01, true}}, {{laneKick, 0.1}, {laneSnare, 0.9}}, laneKick, 1.0, false},
        {"user kick hits never hide snare hits", {{laneKick, 1.01, true}}, {}, laneSnare, 1.0, false},
        {"... nor tom hits", {{laneKick, 1.01, true}}, {}, laneToms, 1.0, false},
        {"without levels a snare hit at a detected kick hit is bleed", {{laneKick, 1.01}}, {}, laneSnare, 1.0, true},
        {"... and a tom hit too", {{laneKick, 1.01}}, {}, laneToms, 1.0, true},
        {"... but a kick hit at a snare hit is not", {{laneSnare, 1.01}, {laneToms, 1.0}}, {}, laneKick, 1.0, false},
        {"a clap at a quiet kick hit is bleed", {{laneKick, 1.02}}, {{laneClap, 1.0}}, laneClap, 1.0, true},
        {"a clap at a tom hit is bleed", {{laneToms, 0.99}}, {}, laneClap, 1.0, true},
        {"a clap at a snare hit is not", {{laneSnare, 1.0}}, {}, laneClap, 1.0, false},
        {"a clap at a user kick hit is not", {{laneKick, 1.0, true}}, {}, laneClap, 1.0, false},
        {"a shaker at a snare hit is bleed", {{laneSnare, 1.0}}, {}, laneShaker, 1.0, true},
        {"a shaker at a kick hit is not", {{laneKick, 1.0}}, {}, laneShaker, 1.0, false},
    };
    for (const auto& c : cases)
    {
        Lanes lanes (c.hits);
        for (auto [l, level] : c.levels)
            lanes.levels[l] = level;
        EXPECT_EQ (lanes.bleed (c.lane, c.t), c.bleed) << c.what;
    }

    // Hi-hats, open hat, ride and crash hits are never bleed, whatever sits
    // next to them and however loud.
    std::vector<Hit> everywhere;
    for (auto l : allOf<InstrumentLane>)
        everywhere.push_back ({l, 1.0});
    for (auto lane : {laneHiHats, laneOpenHat, laneRide, laneCrash})
    {
        Lanes lanes (everywhere);
        // The lane under test is silent and the others are at full level, where a level comparison
        // would most readily call it bleed. The empty reads show that no level was asked for.
        for (auto l : allOf<InstrumentLane>)
            lanes.levels[l] = l == lane ? 0.0 : 1.0;
        EXPECT_FALSE (lanes.bleed (lane, 1.0)) << kLaneNames[lane];
        EXPECT_TRUE (lanes.reads.empty());
    }
}

// Each level is read over 15 ms before to 55 ms after its hit, never before
// 0 s; the lane's own level once per call however many hits coincide, and
// none when nothing coincides.
TEST (BleedCheck, LevelsAreReadAroundEachHitOnce)
{
    Lanes lanes ({{laneKick, 0.0}, {laneKick, 0.02}, {laneKick, 0.5}});
    // Snare 1.0 beats kick 0.0, so neither nearby kick makes it bleed and the check has to go on
    // to both. The kick at 0.5 is 490 ms away and must cause no read.
    lanes.levels[laneSnare] = 1.0;
    EXPECT_FALSE (lanes.bleed (laneSnare, 0.01));

    // Stops on a wrong count, since the indexing below would run past the end.
    ASSERT_EQ (lanes.reads.size(), 3u);
    EXPECT_EQ (lanes.reads[0].lane, laneSnare);
    // 0.01 - 0.015 is -0.005, held at 0; the end is 0.01 + 0.055 = 0.065.
    EXPECT_DOUBLE_EQ (lanes.reads[0].start, 0.0);
    EXPECT_DOUBLE_EQ (lanes.reads[0].end, 0.065);
    EXPECT_EQ (lanes.reads[1].lane, laneKick);
    EXPECT_DOUBLE_EQ (lanes.reads[1].start, 0.0);
    EXPECT_DOUBLE_EQ (lanes.reads[1].end, 0.055);
    EXPECT_EQ (lanes.reads[2].lane, laneKick);
    EXPECT_DOUBLE_EQ (lanes.reads[2].start, 0.005);
    EXPECT_DOUBLE_EQ (lanes.reads[2].end, 0.075);

    // The first call's three entries are still in reads. At 0.3 the nearest kick is 200 ms off, so
    // not even the snare's own level is fetched.
    lanes.reads.clear();
    EXPECT_FALSE (lanes.bleed (laneSnare, 0.3));
    EXPECT_TRUE (lanes.reads.empty());
}
