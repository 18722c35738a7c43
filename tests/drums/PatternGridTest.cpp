// The step grid's rules as plain values: ticks to hit counts and back, the
// click cycle, the page a column edits and the caption.

#include "drums/PatternGrid.h"

#include <gtest/gtest.h>

using namespace tamril::drums;

TEST (PatternGrid, TicksLoadAsHitsPerStep)
{
    ArchetypePattern p;
    p.lanes[laneKick] = {0, 60, 120, 180, 200};    // five in step 0: the count stops at 4
    p.lanes[laneSnare] = {-100, 7680, 7679, -240}; // -100 in step 0; 7680 and -240 outside
    p.lanes[laneClap] = {1200, 1280, 1360};
    p.lanes[laneShaker] = {0};

    const auto g = gridFromPattern (p);
    EXPECT_EQ (g[rowKick][0], 4);
    EXPECT_EQ (g[rowSnare][0], 1);
    EXPECT_EQ (g[rowSnare][31], 1);
    EXPECT_EQ (g[rowClap][5], 3); // the clap lane lands in the clap row
    EXPECT_EQ (g[rowShaker][0], 0);
    int total = 0;
    for (auto r : allOf<SequencerRow>)
        for (int n : g[r])
            total += n;
    EXPECT_EQ (total, 4 + 2 + 3);
}

TEST (PatternGrid, HitsSaveAsEvenlySpacedTicks)
{
    StepGrid g{};
    g[rowClap][5] = 3;
    g[rowHiHats][0] = 4;
    g[rowKick][16] = 1;
    g[rowShaker][2] = 1;

    ArchetypePattern p;
    p.lanes[laneShaker] = {480};
    writeGridIntoPattern (g, 2, p);
    EXPECT_EQ (p.lanes[laneClap], (std::vector<int>{1200, 1280, 1360}));
    EXPECT_EQ (p.lanes[laneHiHats], (std::vector<int>{0, 60, 120, 180}));
    EXPECT_EQ (p.lanes[laneKick], (std::vector<int>{3840}));
    EXPECT_TRUE (p.lanes[laneShaker].empty());
    EXPECT_EQ (gridFromPattern (p)[rowClap][5], 3); // and back again

    // A one-bar pattern keeps steps 0 to 15 only.
    writeGridIntoPattern (g, 1, p);
    EXPECT_TRUE (p.lanes[laneKick].empty());
    EXPECT_EQ (p.lanes[laneClap].size(), 3u);
}

TEST (PatternGrid, ClicksCycleAndRightClickClears)
{
    int n = 0;
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i)
        seen.push_back (n = nextCellCount (n, true, false));
    EXPECT_EQ (seen, (std::vector<int>{1, 2, 3, 4, 1}));
    EXPECT_EQ (nextCellCount (3, false, true), 0);
    EXPECT_EQ (nextCellCount (3, true, true), 4); // the left button wins
    EXPECT_EQ (nextCellCount (3, false, false), 3);
}

TEST (PatternGrid, ColumnsEditTheStepOfTheShownPage)
{
    EXPECT_EQ (stepForColumn (0, 3, 2), 3);
    EXPECT_EQ (stepForColumn (1, 0, 2), 16);
    EXPECT_EQ (stepForColumn (1, 15, 2), 31);
    // Before, a page stored beyond the pattern's pages reached past the grid
    // (page 2 wrote step 32 and on); now the page is held to the pattern's.
    EXPECT_EQ (stepForColumn (2, 15, 2), 31);
    EXPECT_EQ (stepForColumn (1, 4, 1), 4);
    EXPECT_EQ (stepForColumn (-1, 4, 2), 4);
}

TEST (PatternGrid, CaptionAndIndex)
{
    ArchetypePattern p;
    p.firstBarIndex = 5;
    p.firstBarStart = 12.4;
    p.firstBarEnd = 14.6;
    p.timeSigBars = 1;
    EXPECT_EQ (patternCaption (p, 1, 3), "2/3 | Bar 5 (0:12 - 0:14)");
    p.timeSigBars = 2;
    p.firstBarStart = 61.9;
    p.firstBarEnd = 125.0;
    EXPECT_EQ (patternCaption (p, 0, 1), "1/1 | Bar 5-6 (1:01 - 2:05)");

    EXPECT_EQ (clampPatternIndex (-3, 3), 0);
    EXPECT_EQ (clampPatternIndex (7, 3), 2);
    EXPECT_EQ (clampPatternIndex (2, 0), 0);
}
