/*
 * Fills in the onset envelope and hit times that each drum lane still lacks. completeLaneAnalysis
 * sends the lanes through deriveLaneAnalysis, which measures a stem's level per frame, shapes that
 * into an envelope and picks hits from it. An empty array marks work to be done, so data already
 * present is kept, except that a stem below its minimum peak loses its hits. Afterwards the lanes'
 * hits can supply the mix's hit list, and four of the lanes fall back on the mix's data when they
 * have no stem.
 */
#include "session/LaneAnalysis.h"
#include "session/AnalysisFile.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tamril::session
{
namespace
{
// A candidate hit: frame index and envelope value there.
struct CandPeak
{
    int frame;
    double value;
};

bool hasSamples (const juce::AudioBuffer<float>* b) noexcept
{
    return b != nullptr && b->getNumSamples() > 0 && b->getNumChannels() > 0;
}

// Number of frames for a lane, at least 1. A mix envelope decides it outright, so that lane and
// mix envelopes line up index by index; otherwise it follows from the first known duration.
int frameCount (drums::AnalysisInstrument instrument, const LaneStems& stems, const juce::Array<double>& mixOnsetEnvelope, int numSamples)
{
    if (!mixOnsetEnvelope.isEmpty())
        return mixOnsetEnvelope.size();

    double seconds = stems.laneThumbnailSeconds[instrument];
    // Written as a negated test so that NaN also falls through to the next source.
    if (!(seconds > 0.0))
        seconds = stems.trackThumbnailSeconds;
    if (!(seconds > 0.0))
        seconds = numSamples / 44100.0;

    // Halves away from zero; a length that is no number or absurdly long is
    // held to what the arrays may hold.
    const double frames = std::round (seconds * kAnalysisFrameRate);
    if (!std::isfinite (frames))
        return 1;
    return (int)juce::jlimit (1.0, (double)kMaxAnalysisArraySize, frames);
}

float stemPeak (const juce::AudioBuffer<float>& b)
{
    float peak = 0.0f;
    for (int c = 0; c < b.getNumChannels(); ++c)
        peak = juce::jmax (peak, b.getMagnitude (c, 0, b.getNumSamples()));
    return peak;
}

// r[j]: the RMS level over all channels of the samples of frame j.
std::vector<float> levelTrack (const juce::AudioBuffer<float>& b, int L)
{
    const auto N = (juce::int64)b.getNumSamples();
    const int C = b.getNumChannels();
    std::vector<float> r ((size_t)L, 0.0f);
    for (int j = 0; j < L; ++j)
    {
        // Multiplying before dividing spreads the remainder over the frames without gaps or
        // overlap: 10 samples in 4 frames give 0-2, 2-5, 5-7 and 7-10, ends excluded. The 64-bit
        // type keeps the product from overflowing.
        const auto s = N * j / L;
        const auto e = N * (j + 1) / L;
        // With more frames than samples a range can be empty; it then reads one sample, so the
        // level doesn't drop to zero between samples.
        const auto end = e > s ? e : juce::jmin (s + 1, N);
        if (end <= s)
            continue;
        float sum = 0.0f;
        for (int c = 0; c < C; ++c)
        {
            const float* data = b.getReadPointer (c);
            for (auto k = s; k < end; ++k)
                sum += data[k] * data[k];
        }
        r[(size_t)j] = std::sqrt (sum / (float)juce::jmax ((juce::int64)1, (end - s) * C));
    }
    return r;
}

// Turns frame levels into an envelope whose maximum is at most 1. P is the stem's peak sample and
// only affects the final scale.
void buildEnvelope (const std::vector<float>& r, float P, const LaneParameters& params, bool dense, juce::Array<double>& onset)
{
    const int L = (int)r.size();
    std::vector<float> raw ((size_t)L, 0.0f);
    for (int k = 0; k < L; ++k)
    {
        const float rk = r[(size_t)k];
        if (params.silenceFloor && rk < 0.02f)
            continue;
        const float previous = k > 0 ? r[(size_t)k - 1] : 0.0f;
        // A rise counts in full, a held level only by a quarter: going from 0.1 to 0.4 gives 0.1 +
        // 0.3 = 0.4, while staying at 0.4 gives 0.1.
        raw[(size_t)k] = 0.25f * rk + juce::jmax (rk - previous, 0.0f);
    }

    // Raised-cosine smoothing.
    const int R = dense ? 4 : 9;
    std::vector<float> weights;
    // The weight would reach zero at an offset of R, so the window stops at R - 1 on each side: 7
    // frames when dense, otherwise 17.
    for (int o = -(R - 1); o <= R - 1; ++o)
        weights.push_back (0.5f * (1.0f + std::cos (juce::MathConstants<float>::pi * (float)o / (float)R)));

    std::vector<float> smoothed ((size_t)L, 0.0f);
    float M = 0.0f;
    for (int k = 0; k < L; ++k)
    {
        float sum = 0.0f, weightSum = 0.0f;
        for (int o = -(R - 1); o <= R - 1; ++o)
        {
            const int idx = k + o;
            if (idx < 0 || idx >= L)
                continue;
            const float w = weights[(size_t)(o + R - 1)];
            sum += w * raw[(size_t)idx];
            weightSum += w;
        }
        // Dividing by the weights actually used keeps the first and last frames from being dimmed
        // by the cut-off window.
        smoothed[(size_t)k] = weightSum > 0.0f ? sum / weightSum : 0.0f;
        M = juce::jmax (M, smoothed[(size_t)k]);
    }

    // Normalising alone would lift a faint stem to full height. A peak of 0.02 caps the envelope
    // at 0.4, and one below 0.0075 keeps it under the 0.15 that pickHits requires.
    const float scale = juce::jmin (1.0f, P / 0.05f);
    onset.clearQuick();
    onset.ensureStorageAllocated (L);
    for (int k = 0; k < L; ++k)
        onset.add (M > 0.000001f ? (double)(smoothed[(size_t)k] / M * scale) : 0.0);
}

void pickHits (const juce::Array<double>& e, const std::vector<float>& r, const LaneParameters& params, bool dense,
               juce::Array<double>& peaks)
{
    const int n = e.size();
    if (n < 3)
        return;

    double maxE = 0.0001;
    for (auto v : e)
        maxE = juce::jmax (maxE, v);
    if (maxE < 0.15)
        return;

    const int D = dense ? 6 : 16;
    const double height = (params.cymbal ? 0.2 : 0.08) * maxE;
    const double prominence = (params.cymbal ? 0.05 : 0.03) * maxE;

    std::vector<CandPeak> candidates;
    for (int k = 1; k <= n - 2; ++k)
    {
        const double v = e.getUnchecked (k);
        // Strict on the left only, so a flat top yields its first frame and not several.
        if (v < height || !(v > e.getUnchecked (k - 1)) || v < e.getUnchecked (k + 1))
            continue;
        double leftMin = v, rightMin = v;
        for (int j = juce::jmax (0, k - D); j < k; ++j)
            leftMin = juce::jmin (leftMin, e.getUnchecked (j));
        for (int j = k + 1; j <= juce::jmin (k + D, n - 1); ++j)
            rightMin = juce::jmin (rightMin, e.getUnchecked (j));
        // The peak must stand out from the higher of its two side minima. With maxE 1 and no
        // cymbal, a value of 0.5 between minima of 0.1 and 0.48 rises only 0.02, short of 0.03,
        // and is dropped.
        if (v - juce::jmax (leftMin, rightMin) >= prominence)
            candidates.push_back ({k, v});
    }

    // The level track can differ in length from an envelope that was passed in, hence the separate
    // bound; frames beyond its reach fail the gate.
    const int L = (int)r.size();
    auto passesGate = [&] (int k)
    {
        if (!params.levelGate)
            return true;
        const int from = juce::jmax (k - 2, 0), to = juce::jmin (k + 3, L - 1);
        if (from > to)
            return false;
        float level = 0.0f;
        for (int j = from; j <= to; ++j)
            level = juce::jmax (level, r[(size_t)j]);
        return level >= 0.025f;
    };

    std::vector<int> taken;
    if (!params.cymbal)
    {
        // Strongest first, so that a weaker neighbour can't displace a stronger hit; equal values
        // stay in time order.
        std::stable_sort (candidates.begin(), candidates.end(),
                          [] (const CandPeak& a, const CandPeak& b)
                          { return a.value > b.value; });
        std::vector<bool> occupied ((size_t)n, false);
        for (auto& c : candidates)
        {
            if (!passesGate (c.frame))
                continue;
            bool tooClose = false;
            // Taken hits end up at least D frames apart: when dense, a hit at frame 100 blocks 95
            // to 105 and leaves 106 free.
            for (int j = juce::jmax (0, c.frame - D + 1); j <= juce::jmin (n - 1, c.frame + D - 1) && !tooClose; ++j)
                tooClose = occupied[(size_t)j];
            if (tooClose)
                continue;
            occupied[(size_t)c.frame] = true;
            taken.push_back (c.frame);
        }
    }
    else
    {
        for (auto& c : candidates)
        {
            // Moves the candidate to the highest envelope value from 3 frames before to 6 after.
            // Several may land on the same frame, so they are sorted and reduced to one each
            // below.
            int best = c.frame;
            double bestValue = e.getUnchecked (c.frame);
            for (int j = juce::jmax (c.frame - 3, 0); j <= juce::jmin (c.frame + 6, n - 1); ++j)
            {
                if (e.getUnchecked (j) > bestValue)
                {
                    best = j;
                    bestValue = e.getUnchecked (j);
                }
            }
            c = {best, bestValue};
        }
        std::stable_sort (candidates.begin(), candidates.end(), [] (const CandPeak& a, const CandPeak& b)
                          { return a.frame != b.frame ? a.frame < b.frame : a.value > b.value; });
        candidates.erase (std::unique (candidates.begin(), candidates.end(),
                                       [] (const CandPeak& a, const CandPeak& b)
                                       { return a.frame == b.frame; }),
                          candidates.end());

        double lastTime = -999.0, lastValue = 0.0;
        int lastFrame = -1;
        for (auto& c : candidates)
        {
            if (!passesGate (c.frame))
                continue;
            const double t = c.frame * kAnalysisFrameSeconds;
            bool take = lastFrame < 0 || t - lastTime >= 0.6;
            if (!take)
            {
                // Within 0.6 s of the last taken hit, the envelope must have dipped in between.
                // With maxE 1, a last value of 0.5 and a candidate of 0.3, a valley of 0.1 passes
                // (0.2 against 0.15) and one of 0.2 doesn't.
                double lowest = c.value;
                for (int j = lastFrame; j <= c.frame; ++j)
                    lowest = juce::jmin (lowest, e.getUnchecked (j));
                const double dip = c.value - lowest;
                take = dip >= 0.3 * maxE || dip >= 0.3 * lastValue;
            }
            if (take)
            {
                taken.push_back (c.frame);
                lastTime = t;
                lastFrame = c.frame;
                lastValue = c.value;
            }
        }
    }

    // The non-cymbal branch takes hits by strength, so time order has to be restored here.
    std::sort (taken.begin(), taken.end());
    for (int k : taken)
        peaks.add (k * kAnalysisFrameSeconds);
}
} // namespace

// Fills whichever of onset and peaks is empty. Without a stem both stay untouched, which leaves
// room for the mix fallback in completeLaneAnalysis.
void deriveLaneAnalysis (drums::AnalysisInstrument instrument, const LaneStems& stems, const juce::Array<double>& mixOnsetEnvelope,
                         juce::Array<double>& onset, juce::Array<double>& peaks, bool dense)
{
    const auto* stem = stems.samples[instrument];
    if (!hasSamples (stem))
        return;

    const auto& params = kLaneParameters[instrument];
    const int L = frameCount (instrument, stems, mixOnsetEnvelope, stem->getNumSamples());

    const float P = stemPeak (*stem);
    if (P < params.minimumStemPeak)
    {
        // A stem this quiet counts as a lane without hits: it gets a flat envelope and loses even
        // hits passed in. As the stem exists, the mix fallback doesn't refill them.
        if (onset.isEmpty())
            onset.insertMultiple (0, 0.0, L);
        peaks.clearQuick();
        return;
    }

    const auto r = levelTrack (*stem, L);

    // Must come before the hit picking, which reads this envelope.
    if (onset.isEmpty())
        buildEnvelope (r, P, params, dense, onset);

    if (peaks.isEmpty())
        pickHits (onset, r, params, dense, peaks);
}

void completeLaneAnalysis (juce::Array<double>& rawPeaks, const juce::Array<double>& onsetEnvelope,
                           drums::ByAnalysis<InstrumentAnalysis>& instruments, const LaneStems& stems)
{
    for (auto i : drums::allOf<drums::AnalysisInstrument>)
    {
        auto& a = instruments[i];
        deriveLaneAnalysis (i, stems, onsetEnvelope, a.onset, a.peaks, kLaneParameters[i].dense);
    }

    // Every hit of the mix: the lanes' hits joined, with hits closer than
    // 15 ms to the last kept one merged into it.
    if (rawPeaks.isEmpty())
    {
        std::vector<double> all;
        for (auto& a : instruments)
            all.insert (all.end(), a.peaks.begin(), a.peaks.end());
        // Comparing with the last kept hit alone needs ascending times. Hits at 1.000, 1.010 and
        // 1.020 s leave 1.000 and 1.020.
        std::sort (all.begin(), all.end());
        for (double t : all)
            if (rawPeaks.isEmpty() || t - rawPeaks.getLast() > 0.015)
                rawPeaks.add (t);
    }

    using namespace drums;
    // Runs after the join, so copied mix hits never feed back into it. A lane that has a stem but
    // no hits stays empty.
    for (auto i : {analysisKick, analysisSnare, analysisHiHats, analysisToms})
        if (instruments[i].peaks.isEmpty() && !hasSamples (stems.samples[i]))
            instruments[i].peaks = rawPeaks;
    for (auto i : {analysisKick, analysisSnare, analysisHiHats, analysisToms})
        if (instruments[i].onset.isEmpty() && !hasSamples (stems.samples[i]))
            instruments[i].onset = onsetEnvelope;
}
} // namespace tamril::session
