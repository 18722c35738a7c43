/*
 * Builds the beat grid of a song from tempo, anchor and detected hits. computeBeatGrid settles the
 * tempo first, then either shifts a snapshot during a drag and returns early, or rebuilds
 * everything. A rebuild always lays a static grid of even beats; in dynamic mode it also has
 * snapMeasures track the bars, possibly twice, and derives beats, table rows and an average tempo
 * from them. Beat lists hold four beats per bar and begin on a bar start, which the functions that
 * step through them by four depend on.
 */
#include "grid/BeatGrid.h"

#include "grid/SnapMeasures.h"

#include <cmath>

namespace
{
// A beat list longer than this is not a song; it only comes from broken
// input (an absurd length or anchor) and would exhaust memory.
constexpr int kMaxGridBeats = 1000000;

// An anchor or start further than this many bars outside the song is moved by
// whole bars next to 0 s: bars that far away never show, and walking to them
// bar by bar would not end in useful time.
constexpr double kMaxBarsOutside = 1000.0;

// A NaN or infinite offset would otherwise spread into every beat time.
double finiteOr (double v, double fallback) noexcept
{
    return std::isfinite (v) ? v : fallback;
}

// v moved by whole bars of length R into [-R, 0).
double lastBarStartBelowZero (double v, double R)
{
    // fmod keeps the sign of v. With R 2, a v of 5 gives 1 and then -1, -5 gives -1 directly, and
    // 4 gives 0 and then -2, so the result is never 0 itself.
    double m = std::fmod (v, R);
    if (m >= 0.0)
        m -= R;
    return m;
}

double changePct (double value, const MeasureBpmDebugEntry* previous, double (*field) (const MeasureBpmDebugEntry&))
{
    if (previous == nullptr)
        return 0.0;
    // A previous value near zero gives 0 rather than a huge percentage. From 120 to 123 the change
    // is 2.5.
    const double before = field (*previous);
    return before > 0.01 ? (value - before) / before * 100.0 : 0.0;
}

void findClosestSnapPeakSorted (double t, double tol, const SortedGridHits& hits, double& out)
{
    double h = 0.0;
    // Kicks and snares are searched first, and raw hits only when neither lies within tol, so a
    // kick wins over a closer raw hit. Without a match out keeps the value the caller put there.
    if (findNearestHit (t, tol, {&hits.kick, &hits.snare}, h) || findNearestHit (t, tol, {&hits.raw}, h))
        out = h;
}

// Bars whose snare falls on beats 1 and 3 rather than 2 and 4 mean the
// tracker locked half a bar off: returns the start to track from instead.
bool downbeatCorrectedStart (const SnapMeasuresResult& tracked, const SortedGridHits& hits,
                             double B, double R, double len, double& startOut)
{
    const auto& bars = tracked.bars;
    // The tolerance is 15 percent of a beat, at most 55 ms: 0.055 s at 120 BPM, 0.0375 s at 240
    // BPM.
    const double tol = std::min (0.15 * B, 0.055);
    int K[4] = {}, S[4] = {};
    int counted = 0;

    for (int i = 0; i < bars.size(); ++i)
    {
        const double t = bars.getUnchecked (i);
        // One millisecond of slack keeps a bar that rounding put just below 0. Written as a
        // negation, the test also skips a NaN time.
        if (!(t >= -0.001 && t < len))
            continue;
        const double next = i + 1 < bars.size() ? bars.getUnchecked (i + 1) : t + R;
        const double I = next - t;
        // An implausible gap to the next bar would put the beat positions in the wrong places, so
        // the nominal length stands in for it. With R 2, a gap of 5 s is read as 2 s.
        const double Ip = (I > 0.5 * R && I < 1.5 * R) ? I : R;

        bool k[4], s[4], any = false;
        for (int q = 0; q < 4; ++q)
        {
            const double pos = t + q / 4.0 * Ip;
            k[q] = hits.kick.anyWithin (pos, tol);
            s[q] = hits.snare.anyWithin (pos, tol) || hits.clap.anyWithin (pos, tol);
            any = any || k[q] || s[q];
        }
        // Bars with no drum on any beat are left out, so breaks do not water down the shares
        // computed below.
        if (!any)
            continue;
        ++counted;
        for (int q = 0; q < 4; ++q)
        {
            K[q] += k[q] ? 1 : 0;
            S[q] += s[q] ? 1 : 0;
        }
    }

    // Fewer than six bars with drums are too little evidence to move the grid.
    if (counted <= 5)
        return false;

    const double N = counted;
    double kf[4], sf[4];
    for (int q = 0; q < 4; ++q)
    {
        kf[q] = K[q] / N;
        sf[q] = S[q] / N;
    }

    // Each score rewards kicks on its own beats 1 and 3 and snares on 2 and 4, and subtracts
    // snares on 1 and 3; shifted reads the same counts one beat later. With kicks always on 2 and
    // 4 and snares on 1 and 3, current is -2 and shifted is 4.
    const double current = kf[0] + kf[2] - (sf[0] + sf[2]) + (sf[1] + sf[3]);
    const double shifted = kf[1] + kf[3] - (sf[1] + sf[3]) + (sf[0] + sf[2]);

    // All conditions must hold, so an unclear pattern leaves the start alone. The count of four
    // matters for few bars: with six of them a share of 0.4 would already be met by three snares.
    const bool correct = shifted > current && S[0] >= 4 && sf[0] >= 0.4 && (sf[0] + sf[2]) - (sf[1] + sf[3]) >= 0.4 && shifted - current >= 0.5;
    if (!correct)
        return false;

    const double A = tracked.primaryAnchor;
    // Moves by one beat, backwards when that stays at or above 0 and otherwise forwards: with B
    // 0.5, an anchor of 1.2 becomes 0.7 and one of 0.3 becomes 0.8.
    double s = A + (A - B >= 0.0 ? -B : B);
    if (s < 0.0)
        s = A + B;
    // The time is passed by value, so s can be input and output at once. It stays as computed when
    // no hit lies within 50 ms.
    findClosestSnapPeakSorted (s, 0.05, hits, s);
    startOut = s;
    return true;
}

void addStaticRows (BeatGridResult& r, double T, double R, double len)
{
    const auto& beats = r.staticBeats;
    // Counts the bars before 0 so that the first bar at or after 0 gets number 1. Starts of -2, 0
    // and 2 are numbered 0, 1 and 2.
    int leadingBelowZero = 0;
    for (int i = 0; i < beats.size(); i += 4)
    {
        if (beats.getUnchecked (i) >= 0.0)
            break;
        ++leadingBelowZero;
    }

    for (int i = 0, k = 0; i < beats.size(); i += 4, ++k)
    {
        const double t = beats.getUnchecked (i);
        if (!(t >= -0.001 && t < len))
            continue;
        MeasureBpmDebugEntry e;
        e.measure = 1 - leadingBelowZero + k;
        e.startSec = t;
        e.endSec = t + R;
        e.actualBpm = T;
        e.rollingBpm = T;
        e.history.add (T);
        e.status = "STATIC";
        r.rows.add (std::move (e));
    }
}

} // namespace

bool isUsableTempo (double bpm) noexcept
{
    // NaN, infinity, zero and negative values all fail here, so a tempo that passes can be divided
    // by.
    return std::isfinite (bpm) && bpm > 0.0 && bpm <= 1000.0;
}

double clampBoxBpm (double bpm) noexcept
{
    // NaN fails both comparisons inside jlimit and would pass through unchanged, while infinities
    // are limited normally.
    if (std::isnan (bpm))
        return kMinBoxBpm;
    return juce::jlimit (kMinBoxBpm, kMaxBoxBpm, bpm);
}

double gridTempoFor (double baseGridBpm, double boxBpm)
{
    if (isUsableTempo (baseGridBpm))
        return baseGridBpm;
    // The box normally holds 30..240; a box written with nonsense still gets
    // a grid at the box's own default.
    return isUsableTempo (boxBpm) ? boxBpm : 120.0;
}

double firstBarStart (const juce::Array<double>& beats, int* indexOut)
{
    // There is no slack here: a bar at -0.0005 is passed over for the next one. If no bar
    // qualifies, time and index are both 0, which looks the same as a real first bar at 0.
    for (int i = 0; i < beats.size(); i += 4)
        if (beats.getUnchecked (i) >= 0.0)
        {
            if (indexOut != nullptr)
                *indexOut = i;
            return beats.getUnchecked (i);
        }
    if (indexOut != nullptr)
        *indexOut = 0;
    return 0.0;
}

void findClosestSnapPeak (double time, double tolerance, const GridHits& hits, double& outTime)
{
    // Sorts the hits anew on each call, so repeated lookups are better served by one
    // SortedGridHits kept by the caller, as computeBeatGrid does.
    findClosestSnapPeakSorted (time, tolerance, SortedGridHits (hits), outTime);
}

void addDynamicBeatsAndRows (BeatGridResult& r, const SnapMeasuresResult& tracked, double T, double R, double len)
{
    const auto& bars = tracked.bars;
    const int n = bars.size();

    // Index of the bar that gets number 1. With f 2 the first bars are numbered -1, 0 and 1; if
    // every bar lies below 0, f stays n and the last one is number 0.
    int f = n;
    for (int i = 0; i < n; ++i)
        if (bars.getUnchecked (i) >= 0.0)
        {
            f = i;
            break;
        }

    r.dynamicBeats.ensureStorageAllocated (4 * n);
    for (int i = 0; i < n; ++i)
    {
        const double t = bars.getUnchecked (i);
        const double next = i + 1 < n ? bars.getUnchecked (i + 1) : t + R;
        const double I = next - t;
        // A bar far from the nominal length (a long gap, a broken hit list)
        // is drawn at the nominal length from its start.
        const double Ip = (I > 0.5 * R && I < 1.5 * R) ? I : R;
        // Beats are added for bars outside the song too, before the range check below, so that
        // every fourth entry remains a bar start.
        r.dynamicBeats.add (t);
        r.dynamicBeats.add (t + 0.25 * Ip);
        r.dynamicBeats.add (t + 0.5 * Ip);
        r.dynamicBeats.add (t + 0.75 * Ip);

        if (!(t >= -0.001 && t < len))
            continue;

        // Read with the bar's own index, so metas needs an entry for each bar.
        const auto& m = tracked.metas.getReference (i);
        // Points into r.rows and is used up before the add below, which may move the storage.
        const auto* previous = r.rows.isEmpty() ? nullptr : &r.rows.getReference (r.rows.size() - 1);

        MeasureBpmDebugEntry e;
        e.measure = i + 1 - f;
        e.startSec = t;
        e.endSec = t + Ip;
        // Four beats of 60 s give 240, so a bar of 2 s is 120 BPM.
        e.actualBpm = Ip > 0.01 ? 240.0 / Ip : T;
        e.rollingBpm = 240.0 / (m.smoothedBarLength > 0.01 ? m.smoothedBarLength : R);
        e.actualChangePct = changePct (e.actualBpm, previous, [] (const MeasureBpmDebugEntry& x)
                                       { return x.actualBpm; });
        e.rollingChangePct = changePct (e.rollingBpm, previous, [] (const MeasureBpmDebugEntry& x)
                                        { return x.rollingBpm; });
        e.history = m.bpmHistory;
        e.status = m.tag;
        r.rows.add (std::move (e));
    }
}

double dynamicAverageTempo (const juce::Array<MeasureBpmDebugEntry>& rows, const juce::Array<double>& dynamicBeats)
{
    const int m = rows.size();
    if (m >= 2)
    {
        // The rows span one bar fewer than their count. Starts at 0, 2 and 5 s give 240 * 2 / 5,
        // which is 96 BPM.
        const double span = rows.getReference (m - 1).startSec - rows.getReference (0).startSec;
        if (span > 0.0)
            return 240.0 * (m - 1) / span;
    }
    if (m == 1 && rows.getReference (0).actualBpm > 0.0)
        return rows.getReference (0).actualBpm;

    const int beats = dynamicBeats.size();
    // getFirst and getLast return 0 on an empty array, so the span can be taken before the size is
    // checked.
    const double span = dynamicBeats.getLast() - dynamicBeats.getFirst();
    if (beats >= 2 && span > 0.0)
        return 60.0 / (span / (beats - 1));
    return 0.0;
}

BeatGridResult computeBeatGrid (const BeatGridInput& in)
{
    BeatGridResult r;
    const double len = in.songLength;
    // The negated comparison also catches NaN. The result then keeps its defaults.
    if (!(len > 0.0) || !std::isfinite (len))
        return r;

    const double T = gridTempoFor (in.baseGridBpm, in.boxBpm);
    // B is the length of a beat and R that of a bar of four beats, in seconds: 0.5 and 2 at 120
    // BPM.
    const double B = 60.0 / T;
    const double R = 4.0 * B;
    r.gridBpm = T;
    r.dynamicMode = in.dynamicGridMode;
    r.primaryAnchor = in.primaryAnchor;
    const double shift = finiteOr (in.gridShift, 0.0);

    // A drag in progress only moves the grab snapshot; the full recalculation
    // follows at mouse-up.
    if (in.gridDragged && !in.drag.dynamicBeats.isEmpty() && !in.drag.staticBeats.isEmpty())
    {
        r.kind = BeatGridResult::Kind::dragShift;
        // The shift is applied to the snapshot and not to the previous result, so repeated calls
        // during a drag do not add up.
        for (auto t : in.drag.staticBeats)
            r.staticBeats.add (t + shift);
        for (auto t : in.drag.dynamicBeats)
            r.dynamicBeats.add (t + shift);
        // A negative anchor in the snapshot counts as none and is not shifted; the input's
        // primaryAnchor then stays.
        if (in.drag.primaryAnchor >= 0.0)
            r.primaryAnchor = in.drag.primaryAnchor + shift;
        for (auto t : in.drag.secondaryAnchors)
            r.secondaryAnchors.add (t + shift);
        if (!in.drag.rows.isEmpty())
        {
            r.rowsUpdated = true;
            r.rows = in.drag.rows;
            for (auto& e : r.rows)
            {
                e.startSec += shift;
                e.endSec += shift;
            }
        }
        // Average, box and processor tempo are not worked out on this path, so those fields keep
        // their defaults.
        return r;
    }

    r.kind = BeatGridResult::Kind::full;
    r.rowsUpdated = true;

    // Anchor: the analysed anchor, else the first analysed grid time, else the
    // first raw hit, else 0.
    double anchor = 0.0;
    if (in.anchorTime >= 0.0 && std::isfinite (in.anchorTime))
        anchor = in.anchorTime;
    else if (!in.analysedGrid.isEmpty() && std::isfinite (in.analysedGrid.getFirst()))
        anchor = in.analysedGrid.getFirst();
    else if (!in.hits.raw.isEmpty() && std::isfinite (in.hits.raw.getFirst()))
        anchor = in.hits.raw.getFirst();
    // Even finite parts can overflow in this sum, in which case the plain anchor is used.
    double a = anchor + finiteOr (in.gridOffset, 0.0) + shift;
    if (!std::isfinite (a))
        a = anchor;

    // Static grid: from the last bar start below 0 (a negative anchor stays
    // the start unless it lies absurdly far back) to one bar past the end.
    double start = a;
    // With R 2, an anchor of 5 starts the grid at -1, while one of -3 starts it at -3.
    if (a >= 0.0 || a < -kMaxBarsOutside * R)
        start = lastBarStartBelowZero (a, R);
    // The size limit ends the loop where the length alone would not in useful time; at 120 BPM it
    // is reached after 500000 s.
    for (double v = start; v <= len + R && r.staticBeats.size() < kMaxGridBeats; v += B)
        r.staticBeats.add (v);

    if (!in.dynamicGridMode)
    {
        // Dynamic beats mirror the static ones here, so both lists are filled in either mode, and
        // an anchor of -1 stands for none.
        r.dynamicBeats = r.staticBeats;
        r.primaryAnchor = -1.0;
        addStaticRows (r, T, R, len);
    }
    else
    {
        // A pivot at or after 0 takes precedence over the anchor as the place where tracking
        // starts.
        double s = in.gridPivotTime >= 0.0 ? in.gridPivotTime : a;
        if (!std::isfinite (s))
            s = a;
        if (s < -kMaxBarsOutside * R || s > len + kMaxBarsOutside * R)
            s = lastBarStartBelowZero (s, R) + R;

        const SortedGridHits hits (in.hits);
        BarTrackerParams params;
        params.start = s;
        params.beat = B;
        params.bar = R;
        // The bar length limits lie 6 percent either side of nominal: 1.88 and 2.12 s at 120 BPM.
        params.minBar = 0.94 * R;
        params.maxBar = 1.06 * R;
        params.songLength = len;
        params.pivotTime = in.gridPivotTime;

        auto tracked = snapMeasures (params, hits);

        const bool anyHits = !(in.hits.kick.isEmpty() && in.hits.snare.isEmpty() && in.hits.clap.isEmpty());
        // With a pivot the first tracking stands. Raw hits alone do not lead to a correction
        // either, since the check counts only kicks, snares and claps.
        if (in.gridPivotTime < 0.0 && anyHits && !tracked.bars.isEmpty())
        {
            double corrected = 0.0;
            if (downbeatCorrectedStart (tracked, hits, B, R, len, corrected))
            {
                params.start = corrected;
                // Tracks once more from the corrected start. The second result is not checked
                // again, so the start cannot flip back and forth.
                tracked = snapMeasures (params, hits);
            }
        }

        r.primaryAnchor = tracked.primaryAnchor;
        r.secondaryAnchors = tracked.secondaryAnchors;
        addDynamicBeatsAndRows (r, tracked, T, R, len);
    }

    // Average tempo.
    double avg = 0.0;
    // In static mode avg stays 0, which leads to the "---" text and the nominal tempo below.
    if (in.dynamicGridMode && r.dynamicBeats.size() >= 2)
        avg = dynamicAverageTempo (r.rows, r.dynamicBeats);

    if (avg > 0.0)
    {
        r.dynamicAverageBpm = avg;
        r.averageBpmText = juce::String (avg, 2);
        if (!in.bpmMatchedToDynamic)
        {
            r.setBoxValue = true;
            // Only the box value is limited to the box's range; the processor gets the average as
            // it is.
            r.boxValue = clampBoxBpm (avg);
            r.setProcessorBpm = true;
            r.processorBpm = avg;
        }
    }
    else
    {
        r.dynamicAverageBpm = 0.0;
        r.averageBpmText = "---";
        r.setProcessorBpm = true;
        r.processorBpm = T;
    }

    // Comes last because it reads the finished beat lists, and the next line the average set
    // above.
    r.firstBarTime = firstBarStart (r.activeBeats());
    r.drumEditorBpm = (in.dynamicGridMode && r.dynamicAverageBpm > 0.0) ? r.dynamicAverageBpm : T;
    r.patternBars = in.timeSignatureId == 2 ? 2 : 1;
    return r;
}
