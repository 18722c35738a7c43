/*
 * Applies mouse edits to a lane's time-sorted list of hits. clickableHitsOf collects the reachable
 * hits, and pickHitAt and stepForNewHit search that result; it holds indices into lane.notes, so
 * it must be built again after the list changes. addUserHit and moveHit keep the order by time,
 * while smartSnapTime just proposes a time from the onset envelope. settleDroppedHit compares hits
 * where they are drawn, not where they were played, and may refine steps or erase the dropped hit.
 */
#include "drums/LaneHitEditing.h"

#include <algorithm>
#include <cmath>

namespace tamril::drums
{
ClickableHits clickableHitsOf (const DrumLaneModel& lane)
{
    ClickableHits hits;
    for (size_t i = 0; i < lane.notes.size(); ++i)
    {
        const auto& note = lane.notes[i];
        if (isUserHit (note))
            hits.user.push_back ((int)i);
        else if (isHitVisible (lane, note))
            hits.detected.push_back ((int)i);
    }
    // The phrases' begin and end count within hits.detected, so reaching a note takes two lookups.
    hits.phrases = groupIntoPhrases (lane, hits.detected);
    return hits;
}

HitPick pickHitAt (const DrumLaneModel& lane, const ClickableHits& hits, double v, double tol)
{
    // One 24th of a beat in seconds: at 120 bpm 60 / 120 / 24 is about 0.0208.
    const double blockLength = 60.0 / lane.bpm / 24.0;
    double best = 999.0;
    HitPick pick;

    auto consider = [&] (int index, double shown, double step)
    {
        if (v < shown - tol || v > shown + blockLength + tol)
            return;
        const double distance = std::abs (v - (shown + blockLength / 2.0));
        if (distance < best)
        {
            best = distance;
            pick.index = index;
            pick.step = step;
        }
    };

    for (const auto& phrase : hits.phrases)
        for (auto k = phrase.begin; k < phrase.end; ++k)
        {
            const int index = hits.detected[k];
            consider (index, snappedTime (lane.gridMapper, lane.notes[(size_t)index].time, phrase.step), phrase.step);
        }

    for (const int index : hits.user)
    {
        const auto& note = lane.notes[(size_t)index];
        consider (index, snappedTime (lane.gridMapper, note.time, note.grid), note.grid);
    }
    return pick;
}

double stepForNewHit (const DrumLaneModel& lane, const ClickableHits& hits, double v, double snapStep)
{
    if (!lane.isHiHats())
        return snapStep;

    // An eighth of a beat, 0.0625 s at 120 bpm. It is added to the real times of the phrase's
    // first and last hit, not to their snapped times.
    const double margin = 60.0 / lane.bpm * 0.125;
    for (const auto& phrase : hits.phrases)
    {
        if (phrase.step >= 0.25)
            continue;
        const double from = lane.notes[(size_t)hits.detected[phrase.begin]].time - margin;
        const double to = lane.notes[(size_t)hits.detected[phrase.end - 1]].time + margin;
        if (v >= from && v <= to)
            return phrase.step;
    }
    return snapStep;
}

double gridLineAtOrBefore (const GridTimeMapper& grid, double t, double step)
{
    // With step 0.25, beat 3.9 gives floor (15.6) = 15 and so beat 3.75.
    const double time = step > 0.0 ? grid.beatToTime (std::floor (grid.timeToBeat (t) / step) * step) : t;
    return std::max (0.0, time);
}

namespace
{
bool earlier (const DrumNote& a, const DrumNote& b)
{
    return a.time < b.time;
}
} // namespace

int addUserHit (DrumLaneModel& lane, double time, double grid)
{
    auto& notes = lane.notes;
    const DrumNote added{time, 1, grid};
    notes.insert (std::upper_bound (notes.begin(), notes.end(), added, earlier), added);
    // The search starts at the first note of equal time, so an older user hit at that time is
    // returned in place of the new one.
    for (auto it = std::lower_bound (notes.begin(), notes.end(), added, earlier); it != notes.end() && it->time == time; ++it)
        if (isUserHit (*it))
            return (int)(it - notes.begin());
    return -1;
}

int moveHit (DrumLaneModel& lane, int index, double time)
{
    auto& notes = lane.notes;
    // Copied before the erase, which shifts the later notes down. The insertion point is then
    // sought in the shortened list, so the returned index is valid as it stands.
    auto moved = notes[(size_t)index];
    moved.time = time;
    notes.erase (notes.begin() + index);
    const auto at = std::upper_bound (notes.begin(), notes.end(), moved, earlier);
    return (int)(notes.insert (at, moved) - notes.begin());
}

double smartSnapTime (const DrumLaneModel& lane, double t)
{
    const auto& env = lane.onsetEnvelope;
    const int n = env.size();
    const double span = envelopeSpanFor (n);
    if (n == 0 || !(span > 0.0))
        return t;

    // Seconds become frames: with 400 frames over 4 s, t = 1.0 gives centre 100, and the 25 ms
    // radius gives 2.5, cut to 2.
    const int centre = (int)((double)n * t / span);
    const int radius = (int)((double)n * kSmartSnapRadiusSeconds / span);
    const double floorValue = lane.envelopeDisplayMax * 0.02;
    // Frames outside the envelope read as 0, so the first and last frame can be peaks too.
    auto value = [&] (int i)
    { return i >= 0 && i < n ? env.getUnchecked (i) : 0.0; };

    const int from = std::max (0, centre - radius), to = std::min (n - 1, centre + radius);
    int peak = -1;
    for (int i = from; i <= to; ++i)
    {
        const double x = env.getUnchecked (i);
        // Equal neighbours are allowed, so each frame of a flat top counts as a peak and the
        // nearest one wins.
        if (!(x > floorValue) || x < value (i - 1) || x < value (i + 1))
            continue;
        if (peak < 0)
        {
            peak = i;
            continue;
        }
        const int d = std::abs (i - centre), bestD = std::abs (peak - centre);
        if (d < bestD || (d == bestD && x > env.getUnchecked (peak)))
            peak = i;
    }
    if (peak >= 0)
        return span * peak / n;

    // Half the radius, but at least 1 frame: radius 10 gives 5, radius 3 gives 1.
    int half = radius / 2;
    if (half < 2)
        half = 1;
    const int innerFrom = std::max (0, centre - half), innerTo = std::min (n - 1, centre + half);
    int largest = -1;
    for (int i = innerFrom; i <= innerTo; ++i)
        if (largest < 0 || env.getUnchecked (i) > env.getUnchecked (largest))
            largest = i;
    if (largest >= 0 && env.getUnchecked (largest) > floorValue)
        return span * largest / n;
    return t;
}

bool settleDroppedHit (DrumLaneModel& lane, int index)
{
    auto& notes = lane.notes;

    const double f = notes[(size_t)index].time;
    double step = isUserHit (notes[(size_t)index]) ? notes[(size_t)index].grid : 0.25;
    double shown = snappedTime (lane.gridMapper, f, step);

    for (size_t j = 0; j < notes.size(); ++j)
    {
        // Where the other visible hit counts: a user hit at its own grid, a
        // detected hit at a quarter beat, whatever step its phrase is drawn at.
        const bool user = isUserHit (notes[j]);
        if ((int)j == index || (!user && !isHitVisible (lane, notes[j])))
            continue;
        double other = snappedTime (lane.gridMapper, notes[j].time, user ? notes[j].grid : 0.25);
        if (std::abs (shown - other) >= kCollisionSeconds)
            continue;

        // Two user hits at 1.000 and 1.020 s on quarter-beat steps may both be drawn at 1.0 s at
        // 120 bpm. Being 20 ms apart, they can separate on the finer grid, whose lines lie about
        // 21 ms apart.
        if (std::abs (f - notes[j].time) >= kRefinableGapSeconds && step > kRefinableStepBeats)
        {
            notes[(size_t)index].grid = kFinestStepBeats;
            shown = snappedTime (lane.gridMapper, f, kFinestStepBeats);
            if (user && notes[j].grid > kRefinableStepBeats)
            {
                notes[j].grid = kFinestStepBeats;
                other = snappedTime (lane.gridMapper, notes[j].time, kFinestStepBeats);
            }
            if (std::abs (shown - other) >= kCollisionSeconds)
            {
                // The step is now the finest, so a collision with a later hit in the list removes
                // the dropped hit instead of refining it again.
                step = kFinestStepBeats;
                continue;
            }
        }
        // After this the caller's index no longer names the dropped hit.
        notes.erase (notes.begin() + index);
        return false;
    }
    return true;
}
} // namespace tamril::drums
