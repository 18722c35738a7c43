/*
 * Builds the list of bar starts by walking from an anchor hit forward past the song's end, then
 * backward to below 0 s. Each step predicts the next bar from a weighted window of recent bar
 * lengths and looks for a hit near it. A miss keeps the predicted time for now; when a later hit
 * ends a run of misses, the bars between the two hits are spaced evenly. Both passes start from
 * the same anchor with a window of their own, and bars and metas are changed in step so that they
 * stay parallel.
 */
#include "grid/SnapMeasures.h"

#include <cmath>

namespace
{
// Tolerance around an expected bar start while the tracker is on the beat.
constexpr double kLockedTolerance = 0.05;

// A broken tempo or song length must not make the tracker run away: no pass
// ever produces more bars than this (about 16 hours at 240 BPM).
constexpr int kMaxBarsPerPass = 250000;

// The last (up to) three bar lengths, oldest first; the newest weighs most.
class RollingWindow
{
public:
    explicit RollingWindow (double first) { reset (first); }

    // Forgets the older lengths, so the next prediction rests on this one alone until push adds
    // more.
    void reset (double x) noexcept
    {
        v[0] = x;
        n = 1;
    }

    void push (double x) noexcept
    {
        if (n == 3)
        {
            v[0] = v[1];
            v[1] = v[2];
            v[2] = x;
        }
        else
        {
            v[n++] = x;
        }
    }

    double length() const noexcept
    {
        if (n == 1)
            return v[0];
        if (n == 2)
            return 0.4 * v[0] + 0.6 * v[1];
        // The weights add up to 1: lengths of 2.0, 2.1 and 1.9 s give 0.4 + 0.63 + 0.95 = 1.98 s.
        return 0.2 * v[0] + 0.3 * v[1] + 0.5 * v[2];
    }

    juce::Array<double> bpm() const
    {
        juce::Array<double> out;
        for (int i = 0; i < n; ++i)
            if (v[i] > 0.01)
                out.add (240.0 / v[i]);
        return out;
    }

private:
    double v[3]{};
    int n = 0;
};

double toleranceFor (int misses, double L)
{
    if (misses == 0)
        return kLockedTolerance;
    // The search widens with each miss as the prediction grows less certain. For L = 2 s one miss
    // gives 2 * 0.25 * 0.2 = 0.1 s, and from seven misses on the cap holds it at 0.25 s.
    return L * 0.25 * std::min (0.1 + 0.05 * (misses + 1), 0.5);
}

// Kick and snare first; after a miss, or when neither has a hit, the raw hits
// join the same competition.
bool searchBarStart (double expected, double tol, int misses, const SortedGridHits& hits, double& h)
{
    const bool found = findNearestHit (expected, tol, {&hits.kick, &hits.snare}, h);
    // After a miss a raw hit 0.01 s away beats a kick 0.03 s away; while on the beat the kick
    // would win. The wider search includes the first two lists, so it can't lose a hit already
    // found.
    if (misses > 0 || !found)
        return findNearestHit (expected, tol, {&hits.kick, &hits.snare, &hits.raw}, h);
    return found;
}

MeasureSnapMeta meta (const char* tag, double length, juce::Array<double> history)
{
    return {tag, length, std::move (history)};
}
} // namespace

juce::Array<double> barLengthsToBpm (const juce::Array<double>& barLengths)
{
    juce::Array<double> out;
    for (auto x : barLengths)
        if (x > 0.01)
            out.add (240.0 / x);
    return out;
}

SnapMeasuresResult snapMeasures (const BarTrackerParams& p, const SortedGridHits& hits)
{
    SnapMeasuresResult r;
    const double R = p.bar;
    const double len = p.songLength;
    auto clampBar = [&p] (double x)
    { return juce::jlimit (p.minBar, p.maxBar, x); };

    // Anchor.
    double hit = 0.0;
    bool found = findNearestHit (p.start, kLockedTolerance, {&hits.kick, &hits.snare}, hit);
    if (!found)
        found = findNearestHit (p.start, kLockedTolerance, {&hits.raw}, hit);
    // The wider window, 0.15 s for a beat of 0.5 s, applies only without a pivot; a pivot is moved
    // by at most the locked tolerance.
    if (!found && p.pivotTime < 0.0)
        found = findNearestHit (p.start, 0.3 * p.beat, {&hits.kick, &hits.snare, &hits.raw}, hit);

    const double A = found ? hit : p.start;
    r.primaryAnchor = A;
    // A start without a hit counts as one miss, so the first search is already wider and includes
    // raw hits. It is also no anchor: the first hit found after it must not re-space bars measured
    // from a guess.
    const int startMisses = found ? 0 : 1;
    const bool startHasAnchor = found;

    auto addSecondary = [&r] (double h)
    {
        if (!r.secondaryAnchors.contains (h))
            r.secondaryAnchors.add (h);
    };

    // Forward pass.
    auto& bars = r.bars;
    auto& metas = r.metas;
    {
        RollingWindow window (R);
        bars.add (A);
        metas.add (meta ("A1", R, window.bpm()));
        int lastAnchor = 0;
        int misses = startMisses;
        bool hasAnchor = startHasAnchor;
        double prev = A;
        double L = R;

        // Runs about two nominal bars past the end of the song. With no hits, A = 0, R = 2 and len
        // = 10, the last bar is added at 14. L is still the length used in the previous round
        // here.
        while (prev + L <= len + 2.0 * R && bars.size() < kMaxBarsPerPass)
        {
            L = window.length();
            const double tol = toleranceFor (misses, L);
            const double expected = prev + L;
            if (!(expected > prev))
                break; // no progress possible at this magnitude

            double h = 0.0;
            // A hit at or before prev counts as a miss, since taking it would break the ascending
            // order of the bars.
            if (!searchBarStart (expected, tol, misses, hits, h) || !(h > prev))
            {
                bars.add (expected);
                metas.add (meta ("MISS", L, window.bpm()));
                ++misses;
                prev = expected;
                continue;
            }

            if (misses == 0)
            {
                // With no misses, prev is itself a hit, so h - prev is one measured bar. The clamp
                // limits only what the window learns; the bar line still goes exactly on h.
                window.push (clampBar (h - prev));
            }
            else
            {
                addSecondary (h);
                if (hasAnchor)
                {
                    // The new hit will get index bars.size(), so k counts the bars since the last
                    // anchor. With the anchor at index 3 and 6.0 s, bars 4 and 5 missed and h =
                    // 12.09, k is 3 and Q is 2.03; the missed bars move to 8.03 and 10.06.
                    const int k = bars.size() - lastAnchor;
                    const double base = bars.getUnchecked (lastAnchor);
                    const double Q = (h - base) / k;
                    // A mean length too far from nominal suggests that the number of bars in the
                    // gap is off, so the predicted bars and the window stay as they are.
                    if (Q > 0.5 * R && Q < 1.5 * R)
                    {
                        const double cq = clampBar (Q);
                        window.reset (cq);
                        for (int j = 1; j < k; ++j)
                        {
                            // Placed with the unclamped Q so that the last interval ends exactly
                            // on h; the window gets the clamped value.
                            bars.set (lastAnchor + j, base + j * Q);
                            metas.set (lastAnchor + j, meta ("GAP", cq, window.bpm()));
                        }
                    }
                }
            }

            // The hit closes the bar before it, so that bar's entry is brought up to date with the
            // window that now includes its length.
            const double L2 = window.length();
            auto& lastMeta = metas.getReference (metas.size() - 1);
            lastMeta.smoothedBarLength = L2;
            lastMeta.bpmHistory = window.bpm();
            bars.add (h);
            metas.add (meta (misses > 0 ? "A2+" : "SNAP", L2, window.bpm()));
            misses = 0;
            lastAnchor = bars.size() - 1;
            hasAnchor = true;
            prev = h;
        }
    }

    // Backward pass, down to the first bar start below 0.
    if (A >= 0.0)
    {
        juce::Array<double> backBars;
        juce::Array<MeasureSnapMeta> backMetas;
        // Starts again from the nominal length, so tempo changes found later in the song don't
        // steer the bars before the anchor.
        RollingWindow window (R);
        int lastAnchor = -1; // -1 stands for A itself
        int misses = startMisses;
        bool hasAnchor = startHasAnchor;
        double prev = A;

        while (backBars.size() < kMaxBarsPerPass)
        {
            const double L = window.length();
            const double tol = toleranceFor (misses, L);
            const double expected = prev - L;
            if (!(expected < prev))
                break;

            double h = 0.0;
            if (!searchBarStart (expected, tol, misses, hits, h) || !(h < prev))
            {
                backBars.add (expected);
                backMetas.add (meta ("MISS", L, window.bpm()));
                ++misses;
                prev = expected;
            }
            else
            {
                if (misses == 0)
                {
                    window.push (clampBar (prev - h));
                }
                else
                {
                    addSecondary (h);
                    if (hasAnchor)
                    {
                        const double Ta = lastAnchor < 0 ? A : backBars.getUnchecked (lastAnchor);
                        // Index -1 makes the count work for A as well: with two missed bars at 0
                        // and 1, k = 2 - (-1) = 3, and the loop below fills just those two.
                        const int k = backBars.size() - lastAnchor;
                        const double Q = (Ta - h) / k;
                        if (Q > 0.5 * R && Q < 1.5 * R)
                        {
                            const double cq = clampBar (Q);
                            window.reset (cq);
                            for (int j = 1; j < k; ++j)
                            {
                                backBars.set (lastAnchor + j, Ta - j * Q);
                                backMetas.set (lastAnchor + j, meta ("GAP", cq, window.bpm()));
                            }
                        }
                    }
                }

                backBars.add (h);
                // Going backward, h starts the bar just measured, so the new window length belongs
                // to its own entry and the previous entry is left alone.
                backMetas.add (meta (misses > 0 ? "A2+" : "SNAP", window.length(), window.bpm()));
                misses = 0;
                lastAnchor = backBars.size() - 1;
                hasAnchor = true;
                prev = h;
            }

            // Tested after adding, so one bar start below 0 is kept and time 0 falls inside a bar.
            if (backBars.getLast() < 0.0)
                break;
        }

        // Backward bars, reversed, before the forward ones.
        if (!backBars.isEmpty())
        {
            // Back bars 2, 0, -2 before an anchor at 4 become -2, 0, 2, 4; the anchor's index
            // moves from 0 to backBars.size().
            juce::Array<double> allBars;
            juce::Array<MeasureSnapMeta> allMetas;
            allBars.ensureStorageAllocated (backBars.size() + bars.size());
            allMetas.ensureStorageAllocated (backMetas.size() + metas.size());
            for (int i = backBars.size(); --i >= 0;)
            {
                allBars.add (backBars.getUnchecked (i));
                allMetas.add (backMetas.getReference (i));
            }
            allBars.addArray (bars);
            allMetas.addArray (metas);
            bars.swapWith (allBars);
            metas.swapWith (allMetas);
        }
    }

    return r;
}
