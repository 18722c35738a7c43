// Pattern extraction: skeleton groups, the vote over a group's bars, the
// second bar from the following bars, the keep test, ranking and the bar
// that represents a pattern.

#include "drums/DrumEditorComponent.h"
#include "drums/DrumInstruments.h"
#include "drums/PatternExtraction.h"

#include <gtest/gtest.h>

using namespace tamril::drums;

namespace
{
using Ticks = std::vector<int>;

struct Song
{
    juce::Array<MidiEventRecord> events;

    Song& add (const char* instrument, int bar, std::initializer_list<int> ticks)
    {
        for (int t : ticks)
        {
            MidiEventRecord e;
            e.instrument = instrument;
            e.bar = bar;
            e.tickInBar = t;
            e.beatInBar = t / 960.0;
            events.add (e);
        }
        return *this;
    }
    // Kick on 0 and 1920, snare on 960 and 2880.
    Song& backbeat (int bar) { return add ("KICK", bar, {0, 1920}).add ("SNARE", bar, {960, 2880}); }
};

GridTimeMapper grid120()
{
    GridTimeMapper g; // no beat list: 120 BPM from 0 s, two seconds a bar
    g.bpm = 120.0;
    return g;
}

std::vector<ArchetypePattern> extract (const Song& s, int bars = 1)
{
    return extractArchetypes (s.events, bars, grid120());
}

const ArchetypePattern* withBarCount (const std::vector<ArchetypePattern>& ps, int n)
{
    for (const auto& p : ps)
        if (p.barCount == n)
            return &p;
    return nullptr;
}
} // namespace

TEST (PatternExtraction, NothingToGroupGivesNoPattern)
{
    EXPECT_TRUE (extract ({}).empty());

    // Hi-hats alone: every bar's skeleton is empty and fails the keep test.
    Song hats;
    for (int bar = 1; bar <= 4; ++bar)
        hats.add ("HI-HATS", bar, {0, 480, 960});
    EXPECT_TRUE (extract (hats).empty());
    EXPECT_TRUE (extract (hats, 2).empty());
}

TEST (PatternExtraction, FourBarsOfOneBeatMakeOnePattern)
{
    Song s;
    for (int bar = 1; bar <= 4; ++bar)
        s.backbeat (bar).add ("HI-HATS", bar, {0, 480, 960, 1440, 1920, 2400, 2880, 3360});
    s.add ("OPEN HAT", 4, {3360});
    s.add ("SHAKER", 2, {240});

    const auto ps = extract (s);
    ASSERT_EQ (ps.size(), 1u);
    const auto& p = ps[0];
    EXPECT_EQ (p.barCount, 4);
    EXPECT_EQ (p.lanes[laneKick], (Ticks{0, 1920}));
    EXPECT_EQ (p.lanes[laneSnare], (Ticks{960, 2880}));
    EXPECT_EQ (p.lanes[laneHiHats], (Ticks{0, 480, 960, 1440, 1920, 2400, 2880, 3360}));
    EXPECT_TRUE (p.lanes[laneOpenHat].empty()); // one bar of four is below half
    EXPECT_TRUE (p.lanes[laneShaker].empty());
    EXPECT_EQ (p.firstBarIndex, 1); // bar 4 scores one less for its open hat
    EXPECT_EQ (p.timeSigBars, 1);
    EXPECT_DOUBLE_EQ (p.firstBarStart, 0.0);
    EXPECT_DOUBLE_EQ (p.firstBarEnd, 2.0);
}

TEST (PatternExtraction, AlternatingBarsAtEightFourMakeTwoPatterns)
{
    // A B A B: A = backbeat, B = kick on every beat with snare on 2880.
    Song s;
    for (int bar : {1, 3})
        s.backbeat (bar).add ("HI-HATS", bar, {0});
    for (int bar : {2, 4})
        s.add ("KICK", bar, {0, 960, 1920, 2880}).add ("SNARE", bar, {2880});
    s.add ("CRASH", 2, {0});

    const auto ps = extract (s, 2);
    ASSERT_EQ (ps.size(), 2u);
    const ArchetypePattern* a = nullptr;
    const ArchetypePattern* b = nullptr;
    for (const auto& p : ps)
        (p.lanes[laneSnare].front() == 960 ? a : b) = &p;
    ASSERT_NE (a, nullptr);
    ASSERT_NE (b, nullptr);

    EXPECT_EQ (a->barCount, 2);
    EXPECT_EQ (a->firstBarIndex, 1);
    EXPECT_EQ (a->timeSigBars, 2);
    // Second half from bars 2 and 4: the B skeleton, the crash of bar 2 only
    // (one of two successors is half).
    EXPECT_EQ (a->lanes[laneKick], (Ticks{0, 1920, 3840, 4800, 5760, 6720}));
    EXPECT_EQ (a->lanes[laneCrash], (Ticks{3840}));
    EXPECT_DOUBLE_EQ (a->firstBarStart, 0.0);
    EXPECT_DOUBLE_EQ (a->firstBarEnd, 4.0);

    // B's only successor is bar 3, so every tick of bar 3 enters; bar 4 has
    // no following bar and cannot represent it.
    EXPECT_EQ (b->barCount, 2);
    EXPECT_EQ (b->firstBarIndex, 2);
    EXPECT_EQ (b->lanes[laneSnare], (Ticks{2880, 4800, 6720}));
    EXPECT_EQ (b->lanes[laneHiHats], (Ticks{3840}));
    EXPECT_DOUBLE_EQ (b->firstBarStart, 2.0);
    EXPECT_DOUBLE_EQ (b->firstBarEnd, 6.0);
}

TEST (PatternExtraction, HalfOfTheGroupKeepsAVotedTick)
{
    struct Case
    {
        int groupBars, barsWithTick;
        bool kept;
    };
    for (const auto& c : {Case{2, 1, true}, Case{3, 1, false}, Case{3, 2, true}, Case{4, 1, false},
                          Case{4, 2, true}})
    {
        Song s;
        for (int bar = 1; bar <= c.groupBars; ++bar)
        {
            s.backbeat (bar);
            if (bar <= c.barsWithTick)
                s.add ("RIDE", bar, {720});
        }
        const auto ps = extract (s);
        ASSERT_EQ (ps.size(), 1u);
        EXPECT_EQ (ps[0].lanes[laneRide] == Ticks{720}, c.kept) << c.groupBars << " bars, " << c.barsWithTick << " with the tick";
    }
}

TEST (PatternExtraction, SecondBarKickNeedsSixtyPercentInSinglePrecision)
{
    struct Case
    {
        int successors, withKick;
        bool kept;
    };
    // 25 x 0.6 in single precision lies just above 15.
    for (const auto& c : {Case{5, 3, true}, Case{5, 2, false}, Case{25, 15, false}, Case{25, 16, true}})
    {
        // The group on odd bars; each is followed by a bar of another
        // skeleton, some of which carry a kick on 480.
        Song s;
        for (int i = 0; i < c.successors; ++i)
        {
            const int bar = 2 * i + 1;
            s.add ("KICK", bar, {0}).add ("SNARE", bar, {1920});
            s.add ("SNARE", bar + 1, {960});
            if (i < c.withKick)
                s.add ("KICK", bar + 1, {480});
        }
        const auto ps = extract (s, 2);
        const auto* p = withBarCount (ps, c.successors);
        ASSERT_NE (p, nullptr);
        const auto& kick = p->lanes[laneKick];
        EXPECT_EQ (std::count (kick.begin(), kick.end(), 3840 + 480) == 1, c.kept)
            << c.withKick << " of " << c.successors << " successors";
        EXPECT_EQ (p->lanes[laneSnare], (Ticks{1920, 3840 + 960}));
    }
}

TEST (PatternExtraction, AtMostThreePatternsAndAFailedSkeletonLetsTheNextIn)
{
    // Bar counts 6 (hats only, fails the keep test), 5, 4, 3 and 2.
    Song s;
    int bar = 1;
    auto group = [&] (int count, std::initializer_list<int> kicks)
    {
        for (int i = 0; i < count; ++i, ++bar)
        {
            if (kicks.size() == 0)
                s.add ("HI-HATS", bar, {0});
            else
                s.add ("KICK", bar, kicks).add ("SNARE", bar, {960});
        }
    };
    group (6, {});
    group (5, {0});
    group (4, {240});
    group (3, {480});
    group (2, {720});

    const auto ps = extract (s);
    ASSERT_EQ ((int)ps.size(), kMaxArchetypes);
    EXPECT_EQ (ps[0].barCount, 5);
    EXPECT_EQ (ps[1].barCount, 4);
    EXPECT_EQ (ps[2].barCount, 3);
    EXPECT_EQ (ps[0].firstBarIndex, 7);
}

TEST (PatternExtraction, DrumEditorHandsTheWholeTracksPatternsOver)
{
    DrumEditorComponent editor;
    int calls = 0;
    std::vector<ArchetypePattern> got;
    editor.onPatternsExtracted = [&] (const std::vector<ArchetypePattern>& ps)
    {
        ++calls;
        got = ps;
    };

    // Two bars of kick and snare at 120 BPM; the view shows only the start.
    editor.setGridInfo (120.0, 8.0, 0.0, nullptr);
    editor.lanes[indexOf (laneKick)]->setPeaks ({0.0, 1.0, 2.0, 3.0});
    editor.lanes[indexOf (laneSnare)]->setPeaks ({0.5, 1.5, 2.5, 3.5});
    editor.updateViewRange (0.0, 1.0);
    editor.updateArchetypes (0);
    ASSERT_EQ (calls, 1);
    ASSERT_EQ (got.size(), 1u);
    EXPECT_EQ (got[0].barCount, 2);
    EXPECT_EQ (editor.patternBars, 1);

    editor.updateArchetypes (2);
    EXPECT_EQ (editor.patternBars, 2);
    ASSERT_EQ (got.size(), 1u);
    EXPECT_EQ (got[0].timeSigBars, 2);

    // Before, a track left without hits kept its old patterns on screen:
    // the editor said nothing at all.
    for (auto* lane : editor.lanes)
        lane->setPeaks ({});
    editor.updateArchetypes (0);
    EXPECT_EQ (calls, 3);
    EXPECT_TRUE (got.empty());
}
