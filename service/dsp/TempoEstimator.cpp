/*
 * Turns per-frame beat and downbeat activations into beat times in seconds, a tempo and the time
 * of a first downbeat. Autocorrelation gives a rough period, dynamic programming picks the beat
 * frames near that spacing, and parabolic interpolation moves them between frames. The median
 * spacing then sets the tempo and extends the tracked beats to both ends of the song. Input that
 * is too quiet, or that yields fewer than two beats, gets an evenly spaced grid at the result's
 * default tempo, and the found flag is left unset.
 */
#include "dsp/TempoEstimator.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tamril::service
{
namespace
{
// The beat period in frames: the autocorrelation's best lag under a
// log-normal pull towards the preferred tempo, refined between lags. A
// train of beats correlates as well at two beats as at one, so where half
// the period holds nearly as much, the beat is the shorter one.
double beatPeriod (const std::vector<float>& beat, double fps, const TempoEstimator::Options& o)
{
    const int n = (int)beat.size();
    // Without removing the mean, a constant level in the activation would correlate at every lag
    // and hide the peaks.
    const double mean = std::accumulate (beat.begin(), beat.end(), 0.0) / std::max (1, n);
    std::vector<double> e ((size_t)n);
    for (int i = 0; i < n; ++i)
        e[(size_t)i] = beat[(size_t)i] - mean;
    const int minLag = std::max (1, (int)std::floor (fps * 60.0 / o.maxBpm));
    const int maxLag = std::min (n - 1, (int)std::ceil (fps * 60.0 / o.minBpm));
    // Also catches empty or very short input, where maxLag falls to n - 1 or below; the preferred
    // tempo stands in.
    if (maxLag <= minLag + 1)
        return fps * 60.0 / o.preferredBpm;
    std::vector<double> acf ((size_t)maxLag + 2, 0.0), score ((size_t)maxLag + 2, -1.0e300);
    int best = minLag;
    for (int l = minLag; l <= maxLag; ++l)
    {
        double s = 0.0;
        for (int i = l; i < n; ++i)
            s += e[(size_t)i] * e[(size_t)(i - l)];
        // Dividing by the number of products keeps long lags, which have fewer of them, comparable
        // with short ones.
        acf[(size_t)l] = s / (double)(n - l);
        // Distance is counted in octaves, so half and double the preferred tempo are pulled down
        // equally; with priorOctaves at 1 both are scaled by exp(-0.5), about 0.61.
        const double octaves = std::log2 ((60.0 * fps / l) / o.preferredBpm) / o.priorOctaves;
        score[(size_t)l] = acf[(size_t)l] * std::exp (-0.5 * octaves * octaves);
        if (score[(size_t)l] > score[(size_t)best])
            best = l;
    }
    for (;;)
    {
        const int half = (int)std::lround (best / 2.0);
        if (half - 1 < minLag)
            break;
        // Halving rounds, so the neighbours are tried too: a lag of 51 gives 26 and tests 25 to
        // 27. The raw correlation is compared here, without the tempo pull.
        int h = half;
        for (int l = half - 1; l <= half + 1; ++l)
            if (acf[(size_t)l] > acf[(size_t)h])
                h = l;
        if (acf[(size_t)h] < o.halfPeriodShare * acf[(size_t)best])
            break;
        best = h;
    }
    double lag = best;
    if (best > minLag && best < maxLag)
    {
        // Vertex of the parabola through three points: 0.6, 1.0, 0.8 give d = -0.6 and a shift of
        // +0.17, towards the higher neighbour.
        const double a = acf[(size_t)best - 1], b = acf[(size_t)best], c = acf[(size_t)best + 1];
        const double d = a - 2.0 * b + c;
        if (d < 0.0)
            lag += std::clamp (0.5 * (a - c) / d, -0.5, 0.5);
    }
    return lag;
}

// The best path of beats through the activation (frames), each step near
// the period.
std::vector<int> bestPath (const std::vector<float>& beat, double period, double tightness)
{
    const int n = (int)beat.size();
    std::vector<double> total ((size_t)n);
    std::vector<int> from ((size_t)n, -1);
    const int shortest = std::max (1, (int)std::floor (period * 0.5)), longest = (int)std::ceil (period * 2.0);
    for (int t = 0; t < n; ++t)
    {
        // Starting from zero means a predecessor is linked only if it adds to the score; otherwise
        // a new path begins at t, marked by -1.
        double best = 0.0;
        int bestFrom = -1;
        for (int step = shortest; step <= longest && step <= t; ++step)
        {
            // The logarithm makes a step of half the period cost as much as one of double, and a
            // step of exactly one period cost nothing.
            const double off = std::log ((double)step / period);
            const double v = total[(size_t)(t - step)] - tightness * off * off;
            if (v > best)
            {
                best = v;
                bestFrom = t - step;
            }
        }
        total[(size_t)t] = beat[(size_t)t] + best;
        from[(size_t)t] = bestFrom;
    }
    // The path ends at the best total within the last period.
    int end = n - 1;
    for (int t = std::max (0, n - (int)std::ceil (period)); t < n; ++t)
        if (total[(size_t)t] > total[(size_t)end])
            end = t;
    std::vector<int> path;
    for (int t = end; t >= 0; t = from[(size_t)t])
        path.push_back (t);
    std::reverse (path.begin(), path.end());
    return path;
}

// Peak position around frame i in fractional frames, at most half a frame away; edge frames and
// points without a downward curve stay at i.
double refine (const std::vector<float>& a, int i)
{
    if (i <= 0 || i + 1 >= (int)a.size())
        return i;
    const double l = a[(size_t)i - 1], c = a[(size_t)i], r = a[(size_t)i + 1];
    const double d = l - 2.0 * c + r;
    return d < 0.0 ? i + std::clamp (0.5 * (l - r) / d, -0.5, 0.5) : (double)i;
}
} // namespace

std::vector<double> TempoEstimator::steadyGrid (double bpm, double firstBeat, double durationSeconds)
{
    std::vector<double> g;
    const double period = 60.0 / std::max (1.0, bpm);
    // Folds the beat into the first period: at 120 BPM, 1.3 s becomes 0.3 s, and so does -0.2 s.
    double t = firstBeat - std::floor (firstBeat / period) * period;
    for (; t < durationSeconds; t += period)
        g.push_back (t);
    return g;
}

TempoEstimator::Result TempoEstimator::estimate (const std::vector<float>& beat, const std::vector<float>& downbeat, double fps,
                                                 double duration, const Options& o)
{
    Result r;
    const float loudest = beat.empty() ? 0.0f : *std::max_element (beat.begin(), beat.end());
    // The negated comparisons also send a NaN frame rate to the fallback.
    if (!(loudest >= o.silence) || !(fps > 0.0))
    {
        r.grid = steadyGrid (r.bpm, 0.0, duration);
        return r;
    }
    const double period = beatPeriod (beat, fps, o);
    const auto path = bestPath (beat, period, o.tightness);
    if (path.size() < 2)
    {
        r.grid = steadyGrid (r.bpm, path.empty() ? 0.0 : path[0] / fps, duration);
        return r;
    }
    std::vector<double> beats;
    for (const int f : path)
        beats.push_back (refine (beat, f) / fps);
    std::vector<double> steps;
    for (size_t i = 1; i < beats.size(); ++i)
        steps.push_back (beats[i] - beats[i - 1]);
    // The median ignores an occasional missed beat: steps of 0.5, 0.5, 1.0 and 0.5 s give 0.5,
    // where the mean would give 0.625.
    std::nth_element (steps.begin(), steps.begin() + (long)steps.size() / 2, steps.end());
    const double step = steps[steps.size() / 2];
    // Only the reported tempo is clamped; the grid below is extended with the unclamped step.
    r.bpm = std::clamp (60.0 / step, 30.0, 240.0);

    // The bar phase the downbeat activation marks most.
    int phase = 0;
    double bestMark = -1.0;
    for (int p = 0; p < 4; ++p)
    {
        double sum = 0.0;
        int count = 0;
        for (size_t i = (size_t)p; i < path.size(); i += 4)
        {
            const int f = path[i];
            float m = 0.0f;
            // Takes the strongest downbeat value within two frames, as the two activations need
            // not peak on the same frame.
            for (int d = -2; d <= 2; ++d)
                if (f + d >= 0 && f + d < (int)downbeat.size())
                    m = std::max (m, downbeat[(size_t)(f + d)]);
            sum += m;
            ++count;
        }
        // A mean, so a phase that happens to hold one more beat gains nothing; ties keep the
        // earliest phase.
        const double mark = count > 0 ? sum / count : 0.0;
        if (mark > bestMark)
        {
            bestMark = mark;
            phase = p;
        }
    }

    // The grid: the tracked beats, continued at the typical step to the
    // song's start and end.
    std::vector<double> before;
    for (double t = beats.front() - step; t >= 0.0; t -= step)
        before.push_back (t);
    std::reverse (before.begin(), before.end());
    // Beats put in front shift the bar phase: with phase 1 and three added beats, the first
    // downbeat is grid index (1 + 3) % 4 = 0.
    const int added = (int)before.size();
    r.grid = before;
    for (const double b : beats)
        if (b >= 0.0 && b < duration)
            r.grid.push_back (b);
    for (double t = beats.back() + step; t < duration; t += step)
        r.grid.push_back (t);
    // The first downbeat: the chosen phase, counted back into the added beats.
    int first = ((phase + added) % 4 + 4) % 4;
    // A grid of fewer than four beats may not reach the chosen phase, so its first beat becomes
    // the anchor.
    if (first >= (int)r.grid.size())
        first = 0;
    r.anchorTime = r.grid.empty() ? 0.0 : r.grid[(size_t)first];
    r.found = true;
    return r;
}
} // namespace tamril::service
