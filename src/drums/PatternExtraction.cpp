#include "drums/PatternExtraction.h"
#include "drums/LaneQuantiser.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace tamril::drums
{
namespace
{
using BarLists = ByLane<std::vector<int>>;
using BarTable = std::map<int, BarLists>;

// Instruments voted by the group's bars in its first bar; kick and snare are
// the skeleton itself and shaker never enters a pattern.
constexpr std::array<InstrumentLane, 6> kVotedLanes{laneHiHats, laneOpenHat, laneRide, laneToms, laneClap, laneCrash};
constexpr std::array<InstrumentLane, 8> kPatternLanes{laneKick, laneSnare, laneHiHats, laneOpenHat,
                                                      laneRide, laneToms, laneClap, laneCrash};
// How much each instrument's agreement weighs when the representative bar is
// chosen: the skeleton and the clap count double.
constexpr ByLane<int> kScoreWeights{{2, 2, 1, 1, 1, 1, 2, 1, 0}};

BarTable buildBarTable (const juce::Array<MidiEventRecord>& events)
{
    BarTable bars;
    for (const auto& e : events)
    {
        auto& lists = bars[e.bar]; // every event makes its bar exist
        InstrumentLane lane{};
        if (laneForName (e.instrument.toRawUTF8(), lane) && lane != laneShaker)
            lists[lane].push_back ((int)e.tickInBar);
    }
    for (auto& [bar, lists] : bars)
        for (auto& ticks : lists)
            std::sort (ticks.begin(), ticks.end());
    return bars;
}

std::string skeletonKey (const BarLists& lists)
{
    std::string key = "K:";
    for (int t : lists[laneKick])
        key += std::to_string (t) + ",";
    key += "|S:";
    for (int t : lists[laneSnare])
        key += std::to_string (t) + ",";
    return key;
}

// Per tick, how many of the given bars hold the lane's hit there.
std::map<int, int> countTicks (const BarTable& table, const std::vector<int>& bars, InstrumentLane lane)
{
    std::map<int, int> counts;
    for (int b : bars)
        if (auto it = table.find (b); it != table.end())
            for (int t : it->second[lane])
                ++counts[t];
    return counts;
}

int scoreBar (const BarTable& table, int bar, const ArchetypePattern& p, int barsPerPattern)
{
    const auto next = table.find (bar + 1);
    const bool twoBars = barsPerPattern == 2;
    int score = twoBars && next == table.end() ? -10000 : 0;
    const auto& lists = table.at (bar);

    for (auto lane : kPatternLanes)
    {
        std::set<int> inBar (lists[lane].begin(), lists[lane].end());
        if (twoBars && next != table.end())
            for (int t : next->second[lane])
                inBar.insert (t + kTicksPerBar);
        const std::set<int> inPattern (p.lanes[lane].begin(), p.lanes[lane].end());

        int matched = 0;
        for (int t : inBar)
            matched += (int)inPattern.count (t);
        const int onlyBar = (int)inBar.size() - matched, onlyPattern = (int)inPattern.size() - matched;
        score += kScoreWeights[lane] * (2 * matched - onlyBar - onlyPattern);
    }
    return score;
}
} // namespace

std::vector<ArchetypePattern> extractArchetypes (const juce::Array<MidiEventRecord>& events, int barsPerPattern,
                                                 const GridTimeMapper& grid)
{
    std::vector<ArchetypePattern> result;
    if (events.isEmpty())
        return result;

    const auto table = buildBarTable (events);

    std::map<std::string, std::vector<int>> skeletons; // ordered by key text
    for (const auto& [bar, lists] : table)
        skeletons[skeletonKey (lists)].push_back (bar);

    // Most bars first; equal counts keep the key order.
    std::vector<const std::vector<int>*> ranked;
    for (const auto& [key, bars] : skeletons)
        ranked.push_back (&bars);
    std::stable_sort (ranked.begin(), ranked.end(), [] (auto* a, auto* b)
                      { return a->size() > b->size(); });

    for (const auto* groupPtr : ranked)
    {
        if ((int)result.size() >= kMaxArchetypes)
            break;
        const auto& group = *groupPtr;
        const int n = (int)group.size();

        ArchetypePattern p;
        p.barCount = n;
        p.timeSigBars = barsPerPattern;
        const auto& first = table.at (group.front());
        p.lanes[laneKick] = first[laneKick];
        p.lanes[laneSnare] = first[laneSnare];

        // At least half of the group's bars keep a tick.
        for (auto lane : kVotedLanes)
            for (const auto& [tick, count] : countTicks (table, group, lane))
                if (count >= n * 0.5)
                    p.lanes[lane].push_back (tick);

        if (barsPerPattern == 2)
        {
            std::vector<int> successors;
            for (int b : group)
                if (table.count (b + 1) != 0)
                    successors.push_back (b + 1);
            const int m = (int)successors.size();
            if (m > 0)
            {
                // Single precision on purpose: 25 x 0.6 lands just above 15,
                // so 15 of 25 bars stay out and 16 get in.
                const float skeletonNeed = (float)m * 0.6f, otherNeed = (float)m * 0.5f;
                for (auto lane : kPatternLanes)
                {
                    const bool skeleton = lane == laneKick || lane == laneSnare;
                    for (const auto& [tick, count] : countTicks (table, successors, lane))
                        if ((float)count >= (skeleton ? skeletonNeed : otherNeed))
                            p.lanes[lane].push_back (tick + kTicksPerBar);
                    std::sort (p.lanes[lane].begin(), p.lanes[lane].end());
                }
            }
        }

        // A pattern needs at least two hits of kick, snare and clap together.
        if (p.lanes[laneKick].size() + p.lanes[laneSnare].size() + p.lanes[laneClap].size() < 2)
            continue;

        int bestBar = group.front(), bestScore = 0;
        bool scored = false;
        for (int b : group)
        {
            const int s = scoreBar (table, b, p, barsPerPattern);
            if (!scored || s > bestScore)
            {
                bestBar = b;
                bestScore = s;
                scored = true;
            }
        }
        p.firstBarIndex = bestBar;
        const double startBeat = (bestBar - 1) * 4.0;
        p.firstBarStart = grid.beatToTime (startBeat);
        p.firstBarEnd = grid.beatToTime (startBeat + barsPerPattern * 4.0);
        result.push_back (std::move (p));
    }
    return result;
}
} // namespace tamril::drums
