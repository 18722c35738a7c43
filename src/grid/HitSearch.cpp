/*
 * Turns an unordered list of hit times into a sorted index and answers closest-hit questions from
 * it by binary search. The constructor filters and sorts pairs of time and original index, and
 * nearest examines the neighbours on both sides of the query time. The tolerance test of anyWithin
 * and the competition between several lists in findNearestHit both rest on nearest.
 */
#include "grid/HitSearch.h"

#include <algorithm>
#include <cmath>

SortedHits::SortedHits (const juce::Array<double>& hits)
{
    entries.reserve ((size_t)hits.size());
    for (int i = 0; i < hits.size(); ++i)
        if (std::isfinite (hits.getUnchecked (i)))
            entries.emplace_back (hits.getUnchecked (i), i);
    std::sort (entries.begin(), entries.end());
}

bool SortedHits::nearest (double t, double tol, Candidate& out) const
{
    // Written as a negated comparison so that a NaN tolerance is turned away as well as a negative
    // one.
    if (entries.empty() || !(tol >= 0.0) || !std::isfinite (t))
        return false;

    const auto first = entries.begin();
    const auto last = entries.end();
    const auto p = std::lower_bound (first, last, t, [] (const std::pair<double, int>& e, double v)
                                     { return e.first < v; });

    bool found = false;
    Candidate best;

    auto consider = [&] (const std::pair<double, int>& e)
    {
        const double d = std::abs (e.first - t);
        // With hits at 1.0 and 3.0 and t = 2.0 both distances are 1.0, so the smaller original
        // index decides, not the side.
        if (!found || d < best.distance || (d == best.distance && e.second < best.index))
        {
            best = {e.first, d, e.second};
            found = true;
        }
    };

    // Below t the distance only grows going left, above t going right; walk on
    // while it stays equal so that equally close hits compete by list order.
    if (p != first)
    {
        auto it = p - 1;
        const double d0 = std::abs (it->first - t);
        for (;;)
        {
            consider (*it);
            if (it == first || std::abs ((it - 1)->first - t) != d0)
                break;
            --it;
        }
    }
    for (auto it = p; it != last; ++it)
    {
        const double d = std::abs (it->first - t);
        if (it != p && d != std::abs (p->first - t))
            break;
        consider (*it);
    }

    if (!found || !(best.distance <= tol))
        return false;

    out = best;
    return true;
}

bool SortedHits::anyWithin (double t, double tol) const
{
    Candidate c;
    return nearest (t, tol, c);
}

bool findNearestHit (double t, double tol, std::initializer_list<const SortedHits*> lists, double& hitOut)
{
    // The strict comparison below lets the earlier list win a tie; hitOut keeps its old value when
    // nothing is found.
    double bestDistance = 999.0;
    bool found = false;
    for (const auto* list : lists)
    {
        SortedHits::Candidate c;
        if (list != nullptr && list->nearest (t, tol, c) && c.distance < bestDistance)
        {
            bestDistance = c.distance;
            hitOut = c.time;
            found = true;
        }
    }
    return found;
}
