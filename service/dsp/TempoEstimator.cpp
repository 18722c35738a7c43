#include "dsp/TempoEstimator.h"
#include "dsp/DrumClasses.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tamril::service
{
namespace
{
using namespace tamril::drums;
constexpr double kMinBpm = 30.0, kMaxBpm = 240.0;
// Where songs' counted tempi lie; the octave chosen stays inside.
constexpr double kPreferredMinBpm = 55.0, kPreferredMaxBpm = 210.0;

double autocorrelation (const std::vector<double>& e, double lag)
{
    // Linear interpolation between integer lags.
    const int l0 = (int)std::floor (lag);
    const double frac = lag - l0;
    auto at = [&e] (int l)
    {
        double s = 0;
        for (size_t i = (size_t)l; i < e.size(); ++i)
            s += e[i] * e[i - (size_t)l];
        return s / (double)std::max<size_t> (1, e.size() - (size_t)l);
    };
    return (1.0 - frac) * at (l0) + (frac > 0 ? frac * at (l0 + 1) : 0.0);
}

double coarseBeatPeriod (const std::vector<float>& env)
{
    const double fps = DrumTranscriber::frameRate;
    std::vector<double> e (env.begin(), env.end());
    const double mean = e.empty() ? 0.0 : std::accumulate (e.begin(), e.end(), 0.0) / (double)e.size();
    for (auto& v : e)
        v -= mean;

    const int minLag = (int)std::floor (fps * 60.0 / kMaxBpm);
    const int maxLag = (int)std::ceil (fps * 60.0 / kMinBpm);
    if ((int)e.size() < minLag * 4)
        return 0.5;

    std::vector<double> acf ((size_t)(2 * maxLag + 2), 0.0);
    for (int l = minLag / 2; l < (int)acf.size() && l < (int)e.size(); ++l)
        acf[(size_t)l] = autocorrelation (e, l);

    // A log-normal prior around 0.5 s per beat, and the support of the
    // doubled period, which favours the beat over its subdivisions.
    double best = -1.0e300;
    int bestLag = (int)std::lround (fps * 0.5);
    std::vector<double> score ((size_t)maxLag + 1, 0.0);
    for (int l = minLag; l <= maxLag; ++l)
    {
        const double octaves = std::log2 ((l / fps) / 0.5);
        const double prior = std::exp (-0.5 * (octaves / 0.9) * (octaves / 0.9));
        const double support = acf[(size_t)l] + 0.5 * ((size_t)(2 * l) < acf.size() ? acf[(size_t)(2 * l)] : 0.0);
        score[(size_t)l] = prior * support;
        if (score[(size_t)l] > best)
        {
            best = score[(size_t)l];
            bestLag = l;
        }
    }
    double lag = bestLag;
    if (bestLag > minLag && bestLag < maxLag)
    {
        const double a = score[(size_t)bestLag - 1], b = score[(size_t)bestLag], c = score[(size_t)bestLag + 1];
        const double d = a - 2 * b + c;
        if (d < 0)
            lag += std::clamp (0.5 * (a - c) / d, -0.5, 0.5);
    }
    return lag / fps;
}

// Phase of a beat period that best lines up with the onset envelope.
double bestPhase (const std::vector<float>& env, double period)
{
    const double fps = DrumTranscriber::frameRate;
    double best = -1.0, bestPhase = 0.0;
    const int steps = std::max (1, (int)std::ceil (period * fps));
    for (int s = 0; s < steps; ++s)
    {
        const double phase = s / fps;
        double sum = 0.0;
        for (double t = phase; t * fps < (double)env.size() - 1; t += period)
        {
            const auto k = (size_t)std::lround (t * fps);
            sum += env[k];
        }
        if (sum > best)
        {
            best = sum;
            bestPhase = phase;
        }
    }
    return bestPhase;
}

// Least-squares line through the hits near the beats: time = phase + index x period.
void refine (const std::vector<double>& hits, double& period, double& phase)
{
    for (int pass = 0; pass < 3; ++pass)
    {
        const double tolerance = (pass == 0 ? 0.12 : 0.08) * period;
        double sn = 0, st = 0, snn = 0, snt = 0;
        int count = 0;
        for (const double t : hits)
        {
            const double idx = std::round ((t - phase) / period);
            if (std::abs (t - (phase + idx * period)) > tolerance)
                continue;
            sn += idx;
            st += t;
            snn += idx * idx;
            snt += idx * t;
            ++count;
        }
        const double det = count * snn - sn * sn;
        if (count < 4 || std::abs (det) < 1.0e-9)
            return;
        const double newPeriod = (count * snt - sn * st) / det;
        if (!(newPeriod > period * 0.9 && newPeriod < period * 1.1))
            return;
        period = newPeriod;
        phase = (st - newPeriod * sn) / count;
    }
}

float strengthNear (const std::vector<DrumTranscriber::Hit>& hits, double t, double tolerance, int instrument)
{
    float s = 0.0f;
    for (const auto& h : hits)
        if (h.instrument == instrument && std::abs (h.time - t) <= tolerance)
            s = std::max (s, h.strength);
    return s;
}

// A loud hit's strength among some: the 90th percentile, so that a flam or
// an accent found far louder than the rest does not make every ordinary hit
// look faint.
float loudHit (std::vector<float> strengths)
{
    if (strengths.empty())
        return 0.0f;
    const auto i = (size_t)((double)(strengths.size() - 1) * 0.9);
    std::nth_element (strengths.begin(), strengths.begin() + (std::ptrdiff_t)i, strengths.end());
    return strengths[i];
}

// How well the found kicks and backbeats fit a 4/4 bar at a beat period and
// phase: snares and claps on beats 2 and 4, kicks on the beats (mostly 1 and
// 3). At half the tempo the backbeats fall between the beats, at double the
// tempo on only one beat of each bar (beats 2 and 4 take turns), at 2/3 or
// 4/3 off the grid: all score lower. Returns about -1..1 (0 when there is
// nothing to judge by).
double barStructure (const std::vector<DrumTranscriber::Hit>& hits, double period, double phase)
{
    std::vector<float> kicks, snares, claps;
    for (const auto& h : hits)
    {
        if (h.instrument == analysisKick)
            kicks.push_back (h.strength);
        if (h.instrument == analysisSnare)
            snares.push_back (h.strength);
        if (h.instrument == analysisClaps)
            claps.push_back (h.strength);
    }
    // Snares and claps are each judged against their own kind: a few loud
    // claps (or accents taken for claps) must not make every snare look faint.
    const float kickTop = loudHit (std::move (kicks));
    const float snareTop = loudHit (std::move (snares)), clapTop = loudHit (std::move (claps));
    double best = 0.0;
    for (int q = 0; q < 4; ++q)
    {
        double score = 0.0, weight = 0.0;
        // Backbeats on beat 2, on beat 4, on 1 or 3, and between the beats.
        int onTwo = 0, onFour = 0, onOneOrThree = 0, between = 0;
        for (const auto& h : hits)
        {
            const bool back = h.instrument == analysisSnare || h.instrument == analysisClaps;
            const bool kick = h.instrument == analysisKick;
            // Only clear hits: ghost notes and soft kicks fall anywhere, and a
            // backbeat found with a kick is as likely the kick heard in its band.
            const float top = kick ? kickTop : (h.instrument == analysisSnare ? snareTop : clapTop);
            if (!((back || kick) && h.strength >= 0.35f * top))
                continue;
            if (back && std::any_of (hits.begin(), hits.end(), [&h] (const DrumTranscriber::Hit& o)
                                     { return o.instrument == analysisKick && std::abs (o.time - h.time) < 0.03; }))
                continue;
            const double x = (h.time - phase) / period - q;
            const double b = std::round (x);
            const bool onBeat = std::abs (x - b) < 0.15;
            if (back)
            {
                const int beat = (int)(((long long)b % 4 + 4) % 4);
                if (!onBeat)
                    ++between;
                else if (beat == 1)
                    ++onTwo;
                else if (beat == 3)
                    ++onFour;
                else
                    ++onOneOrThree;
                weight += 1.0;
            }
            else
            {
                const bool odd = ((long long)b % 2 + 2) % 2 == 1;
                score += onBeat ? (odd ? 0.0 : 0.5) : -0.25;
                weight += 0.5;
            }
        }
        // Only as many backbeats count as both beats 2 and 4 have.
        score += 2.0 * std::min (onTwo, onFour) - onOneOrThree - between;
        if (weight > 0)
            best = q == 0 ? score / weight : std::max (best, score / weight);
    }
    return best;
}

// How strongly the onset envelope beats at a period and phase, against its mean.
double beatSalience (const std::vector<float>& env, double period, double phase)
{
    const double fps = DrumTranscriber::frameRate;
    double on = 0.0, all = 0.0;
    int count = 0;
    // The strongest value within two frames of each beat: a beat a few
    // milliseconds off its onset still counts.
    const auto size = (long)env.size();
    for (double t = phase; t * fps < (double)env.size() - 1; t += period, ++count)
    {
        const long k = std::lround (t * fps);
        float best = 0.0f;
        for (long j = std::max (0L, k - 2); j <= std::min (size - 1, k + 2); ++j)
            best = std::max (best, env[(size_t)j]);
        on += best;
    }
    for (const float v : env)
        all += v;
    if (count == 0 || all <= 0)
        return 0.0;
    return (on / count) / (all / (double)env.size());
}
} // namespace

TempoEstimator::Result TempoEstimator::estimate (const DrumTranscriber::Result& drums, double duration)
{
    Result r;
    const double coarse = std::clamp (coarseBeatPeriod (drums.onsetEnv), 60.0 / kMaxBpm, 60.0 / kMinBpm);

    // The autocorrelation's pick and its octave, triple and 4/3 relatives; the
    // bar structure of the found hits chooses among them.
    double period = coarse, phase = bestPhase (drums.onsetEnv, coarse);
    refine (drums.rawPeaks, period, phase);
    double bestScore = -1.0e9;
    for (const double factor : {1.0, 0.5, 2.0, 2.0 / 3.0, 1.5, 0.75, 4.0 / 3.0})
    {
        const double p0 = coarse * factor;
        if (p0 < 60.0 / kPreferredMaxBpm || p0 > 60.0 / kPreferredMinBpm)
            continue;
        // The envelope's strongest phase may sit on the off-beats (kicks
        // on the "and", even eighth hats): the beats half a period later are
        // weighed too, so the octave is not lost to a phase half a beat out.
        const double envelopePhase = bestPhase (drums.onsetEnv, p0);
        for (const double shift : {0.0, 0.5})
        {
            double p = p0, ph = envelopePhase + shift * p0;
            refine (drums.rawPeaks, p, ph);
            const double octaves = std::log2 ((60.0 / p) / 115.0);
            const double prior = -0.5 * octaves * octaves;
            const double salience = std::log (std::max (1.0e-3, beatSalience (drums.onsetEnv, p, ph)));
            const double structure = barStructure (drums.hits, p, ph);
            const double score = structure + 2.0 * salience + 0.3 * prior;
            if (score > bestScore)
            {
                bestScore = score;
                period = p;
                phase = ph;
            }
        }
    }
    period = std::clamp (period, 60.0 / kMaxBpm, 60.0 / kMinBpm);
    r.bpm = std::clamp (60.0 / period, kMinBpm, kMaxBpm);
    if (!std::isfinite (r.bpm))
        r.bpm = 120.0, period = 0.5;

    // The beats covering the selection.
    double first = std::fmod (phase, period);
    if (first < 0)
        first += period;
    for (double t = first; t < duration; t += period)
        r.grid.push_back (t);
    if (r.grid.empty())
    {
        r.anchorTime = 0.0;
        return r;
    }

    // Kicks on 1 and 3, snares or claps on 2 and 4. The two phases half a bar
    // apart score alike; the earlier first downbeat wins unless the kicks of
    // one of them are clearly stronger.
    const double tolerance = std::min (0.07, 0.2 * period);
    std::vector<float> kick (r.grid.size()), back (r.grid.size());
    for (size_t b = 0; b < r.grid.size(); ++b)
    {
        kick[b] = strengthNear (drums.hits, r.grid[b], tolerance, analysisKick);
        back[b] = std::max (strengthNear (drums.hits, r.grid[b], tolerance, analysisSnare),
                            strengthNear (drums.hits, r.grid[b], tolerance, analysisClaps));
    }
    const float kickTop = std::max (1.0e-12f, *std::max_element (kick.begin(), kick.end()));
    const float backTop = std::max (1.0e-12f, *std::max_element (back.begin(), back.end()));
    std::array<double, 4> score{}, kicksOn{};
    for (size_t b = 0; b < r.grid.size(); ++b)
    {
        const double k = kick[b] / kickTop, s = back[b] / backTop;
        for (int p = 0; p < 4; ++p)
        {
            const int pos = (int)((b + 4 - (size_t)p) % 4);
            score[(size_t)p] += (pos % 2 == 0) ? (k - s) : (s - k);
            if (pos == 0)
                kicksOn[(size_t)p] += k;
        }
    }
    const int bestPair = score[1] + score[3] > score[0] + score[2] ? 1 : 0;
    const int other = bestPair + 2;
    // The later phase only when its kicks are clearly stronger; a tie keeps the earlier beat.
    const int downbeat = kicksOn[(size_t)other] > kicksOn[(size_t)bestPair] * 1.25 ? other : bestPair;
    r.anchorTime = r.grid[(size_t)downbeat < r.grid.size() ? (size_t)downbeat : 0];
    return r;
}
} // namespace tamril::service
