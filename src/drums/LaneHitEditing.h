#pragma once

// The rules of editing a lane's hits by mouse, in the lane's own time terms
// (the component turns pixels into seconds): which hit a click picks, where a
// new hit goes, how a dragged hit is pulled onto the nearest onset peak and
// what happens when a dropped hit lands where another one is shown.

#include "drums/LaneQuantiser.h"

#include <vector>

namespace tamril::drums
{
constexpr double kSmartSnapRadiusSeconds = 0.025;
constexpr double kCollisionSeconds = 0.002;    // shown times closer than this collide
constexpr double kRefinableGapSeconds = 0.015; // real times at least this far apart may be told apart
constexpr double kFinestStepBeats = 1.0 / 24.0;
constexpr double kRefinableStepBeats = 0.042666; // steps coarser than this can be refined to 1/24

// The hits a click can reach: the visible detected hits in index order,
// grouped into phrases, and the user hits in index order.
struct ClickableHits
{
    std::vector<int> detected;
    std::vector<HitPhrase> phrases; // over `detected`
    std::vector<int> user;
};
ClickableHits clickableHitsOf (const DrumLaneModel& lane);

// The hit whose drawn block (its shown time to one 24th of a beat later,
// widened by the tolerance on each side) holds the click time, the one whose
// block centre is nearest; on a tie the earlier candidate, detected hits
// before user hits. step: the step it is shown at (its phrase step, or a user
// hit's own grid). index -1: none.
struct HitPick
{
    int index = -1;
    double step = 0.25;
};
HitPick pickHitAt (const DrumLaneModel& lane, const ClickableHits& hits, double clickTime, double toleranceSeconds);

// The step a new hit snaps to: the snap box's, except on the hi-hats lane
// inside a phrase detected finer than a sixteenth note (with an eighth of a
// beat around it), whose step wins.
double stepForNewHit (const DrumLaneModel& lane, const ClickableHits& hits, double clickTime, double snapStep);

// The grid line at or before t for the step (t itself without a step),
// never before 0 s.
double gridLineAtOrBefore (const GridTimeMapper& grid, double t, double step);

// Adds a user hit at time with the grid step and keeps the list sorted;
// returns the index of the first user hit at exactly that time.
int addUserHit (DrumLaneModel& lane, double time, double grid);

// Moves a hit to another time and keeps the list sorted; returns its new index.
int moveHit (DrumLaneModel& lane, int index, double time);

// With an envelope: t pulled onto the onset peak nearest to it within 25 ms
// (of two equally near, the higher), else onto the largest frame of the
// inner half of that window; values at or below 2 % of the shown maximum
// do not count. Without an envelope, or with nothing above that floor, t.
double smartSnapTime (const DrumLaneModel& lane, double t);

// Settles the hit at index after a drag: when its shown time meets the shown
// time of another visible hit (a detected hit counts at a quarter beat, a
// user hit at its own grid), the two are refined to the 24th-beat grid if
// they lie at least 15 ms apart and the dropped hit's step is coarser;
// otherwise (or if they still meet) the dropped hit is removed. Returns
// whether it was kept. The list is not re-sorted.
bool settleDroppedHit (DrumLaneModel& lane, int index);
} // namespace tamril::drums
