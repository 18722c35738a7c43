/*
 * Decides whether a hit is leakage by looking for detected hits of other lanes close to it in time
 * and, for some lanes, comparing stem levels. isLaneHitBleed picks the lanes to compare and who
 * loses a tie; the two helpers it calls both search through anyDetectedNear, whose binary search
 * needs notes sorted by time.
 */
#include "drums/BleedCheck.h"

#include <algorithm>
#include <cmath>

namespace tamril::drums
{
namespace
{
// Times are sums of seconds in binary floating point: 30 ms apart must count
// as 30 ms, not as 30.000000000000004.
constexpr double kTimeSlack = 1.0e-9;

// The detected hits within the coincidence window of t, in list order.
template <typename Visit>
bool anyDetectedNear (const std::vector<DrumNote>& notes, double t, Visit&& visit)
{
    const double from = t - kBleedCoincidenceSeconds - kTimeSlack;
    auto it = std::lower_bound (notes.begin(), notes.end(), from, [] (const DrumNote& n, double x)
                                { return n.time < x; });
    for (; it != notes.end() && it->time <= t + kBleedCoincidenceSeconds + kTimeSlack; ++it)
        if (!isUserHit (*it) && visit (*it))
            return true;
    return false;
}

double levelAround (const StemLevelReader& level, InstrumentLane lane, double t)
{
    // Without a reader both levels are 0.0, so each comparison is a tie. The start is held at 0
    // for hits in the song's first 15 ms.
    return level ? level (lane, std::max (0.0, t - kLevelWindowBefore), t + kLevelWindowAfter) : 0.0;
}
} // namespace

bool isBleedFromLane (InstrumentLane lane, double t, InstrumentLane other, const std::vector<DrumNote>& otherNotes,
                      bool tieIsBleed, const StemLevelReader& level)
{
    bool ownMeasured = false;
    double own = 0.0;
    return anyDetectedNear (otherNotes, t, [&] (const DrumNote& hit)
                            {
        // The lane's own level is read at the first nearby hit and then kept, so a hit without
        // neighbours costs no level read.
        if (! ownMeasured)
        {
            own = levelAround (level, lane, t);
            ownMeasured = true;
        }
        const double theirs = levelAround (level, other, hit.time);
        return tieIsBleed ? theirs >= own : theirs > own; });
}

bool hasDetectedHitNear (const std::vector<DrumNote>& notes, double t)
{
    return anyDetectedNear (notes, t, [] (const DrumNote&)
                            { return true; });
}

bool isLaneHitBleed (InstrumentLane lane, double t, const LaneNotes& notes, const StemLevelReader& level)
{
    auto from = [&] (InstrumentLane other, bool tieIsBleed)
    {
        return notes[other] != nullptr && isBleedFromLane (lane, t, other, *notes[other], tieIsBleed, level);
    };
    auto near = [&] (InstrumentLane other)
    { return notes[other] != nullptr && hasDetectedHitNear (*notes[other], t); };

    // In each pair of kick, snare and toms only one side loses a tie. With kick and snare both at
    // 0.5, the snare hit is bleed and the kick hit stays, so equal levels never remove both.
    switch (lane)
    {
        case InstrumentLane::kick:
            return from (laneSnare, false) || from (laneToms, false);
        case InstrumentLane::snare:
            return from (laneKick, true) || from (laneToms, false);
        case InstrumentLane::toms:
            return from (laneKick, true) || from (laneSnare, true);
        case InstrumentLane::clap:
            return near (laneKick) || near (laneToms);
        case InstrumentLane::shaker:
            return near (laneSnare);
        case InstrumentLane::hiHats:
        case InstrumentLane::openHat:
        case InstrumentLane::ride:
        case InstrumentLane::crash:
            break;
    }
    return false;
}
} // namespace tamril::drums
