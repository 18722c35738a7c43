#include "analysis/AnalysisEngine.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// A group's members as positions in the stem: members whose index or time is
// unusable are left out, so nothing below can read outside `hits`.
struct Member
{
    int index;
    juce::int64 start; // first sample of the cut; may lie before the stem
};

struct Window
{
    juce::int64 pre = 0, length = 0;
};

Window windowFor (double sampleRate, double preMs, double postMs)
{
    if (!(sampleRate > 0.0) || !std::isfinite (sampleRate) || !std::isfinite (preMs) || !std::isfinite (postMs))
        return {};
    const auto pre = (juce::int64) (sampleRate * preMs / 1000.0);
    const auto post = (juce::int64) (sampleRate * postMs / 1000.0);
    const auto length = pre + post;
    if (length <= 0 || length > std::numeric_limits<int>::max())
        return {};
    return {pre, length};
}

std::vector<Member> membersOf (const std::vector<int>& memberIndices, const std::vector<HitFeatures>& hits,
                               double sampleRate, Window w, juce::int64 stemLength)
{
    std::vector<Member> members;
    members.reserve (memberIndices.size());
    for (int index : memberIndices)
    {
        if (!juce::isPositiveAndBelow (index, (int)hits.size()) || !std::isfinite (hits[(size_t)index].time))
            continue;
        // Held just beyond the stem before truncating, so a far-off time gives
        // a silent cut rather than an overflow.
        const double pos = juce::jlimit ((double)-(w.length + 1), (double)(stemLength + w.pre + 1),
                                         hits[(size_t)index].time * sampleRate);
        members.push_back ({index, (juce::int64)pos - w.pre});
    }
    return members;
}

// Copies `length` samples of one channel from `start` on, zero outside the stem.
void cut (const juce::AudioBuffer<float>& stem, int channel, juce::int64 start, juce::int64 length, float* out)
{
    std::fill (out, out + length, 0.0f);
    const juce::int64 from = std::max ((juce::int64)0, start);
    const juce::int64 to = std::min ((juce::int64)stem.getNumSamples(), start + length);
    if (to > from)
        std::copy (stem.getReadPointer (channel) + from, stem.getReadPointer (channel) + to, out + (from - start));
}

float peakOf (const float* x, juce::int64 n)
{
    float peak = 0.0f;
    for (juce::int64 i = 0; i < n; ++i)
        peak = std::max (peak, std::abs (x[i]));
    return peak;
}

void scale (float* x, juce::int64 n, float factor)
{
    for (juce::int64 i = 0; i < n; ++i)
        x[i] *= factor;
}

// Pearson correlation of two equal-length signals; 0 when either is flat.
double pearson (const float* x, const float* y, juce::int64 n)
{
    double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    for (juce::int64 i = 0; i < n; ++i)
    {
        sx += x[i];
        sy += y[i];
        sxx += (double)x[i] * x[i];
        syy += (double)y[i] * y[i];
        sxy += (double)x[i] * y[i];
    }
    const double L = (double)n;
    const double den = std::sqrt (std::max (0.0, L * sxx - sx * sx) * std::max (0.0, L * syy - sy * sy));
    return den > 1e-9 ? (L * sxy - sx * sy) / den : 0.0;
}

// The member whose cut follows the mean of all cuts most closely; the first
// wins ties.
template <typename CutFn>
size_t mostTypical (size_t count, juce::int64 length, CutFn cutMember)
{
    std::vector<double> meanSum ((size_t)length, 0.0);
    std::vector<float> chunk ((size_t)length);
    for (size_t m = 0; m < count; ++m)
    {
        cutMember (m, chunk.data());
        for (juce::int64 j = 0; j < length; ++j)
            meanSum[(size_t)j] += chunk[(size_t)j];
    }
    std::vector<float> mean ((size_t)length);
    for (juce::int64 j = 0; j < length; ++j)
        mean[(size_t)j] = (float)(meanSum[(size_t)j] / (double)count);

    size_t best = 0;
    double bestR = -2.0;
    for (size_t m = 0; m < count; ++m)
    {
        cutMember (m, chunk.data());
        const double r = pearson (chunk.data(), mean.data(), length);
        if (r > bestR)
        {
            bestR = r;
            best = m;
        }
    }
    return best;
}

// Finds how far each member must move to line up with the reference: a
// normalised cross-correlation over +/-30 ms by FFT, refined on the attack
// within +/-5 ms. One transform engine serves every member, and members go
// through it two at a time (one as the real, one as the imaginary part),
// which halves the transforms of a long cymbal window.
class Aligner
{
public:
    using Complex = juce::dsp::Complex<float>;

    Aligner (const std::vector<float>& reference, juce::int64 pre, double sampleRate)
        : ref (reference), L ((juce::int64)reference.size()), pre (pre)
    {
        maxLag = (juce::int64) (0.03 * sampleRate);
        attack = std::min (pre + (juce::int64) (0.02 * sampleRate), L) - pre;
        fineRange = (juce::int64) (0.005 * sampleRate);

        // Only lags up to maxLag are read: the transform needs room for the
        // window plus those lags so that the circular correlation never wraps
        // onto them (shifts of a whole window or more are 0 anyway).
        const juce::int64 span = std::min (maxLag, L - 1);
        int order = 0;
        while (((juce::int64)1 << order) < L + span + 1)
            ++order;
        N = (juce::int64)1 << order;
        fft = std::make_unique<juce::dsp::FFT> (order);

        refSpectrum.assign ((size_t)N, Complex());
        in.assign ((size_t)N, Complex());
        out.assign ((size_t)N, Complex());
        for (juce::int64 j = 0; j < L; ++j)
            in[(size_t)j] = Complex (ref[(size_t)j], 0.0f);
        fft->perform (in.data(), refSpectrum.data(), false);

        for (float v : ref)
        {
            refSum += v;
            refSquares += (double)v * v;
        }
    }

    struct Result
    {
        juce::int64 lag;
        float score;
    };

    // Aligns one or two chunks of the window's length (second may be null).
    std::pair<Result, Result> align (const float* first, const float* second)
    {
        for (juce::int64 j = 0; j < N; ++j)
            in[(size_t)j] = j < L ? Complex (first[j], second != nullptr ? second[j] : 0.0f) : Complex();
        fft->perform (in.data(), out.data(), false);

        // Unpack the two real spectra A and B from Z = A + iB, and form
        // ref x conj(A) + i (ref x conj(B)): its inverse holds
        // sum ref(n) a(n - lag) in the real part and the same for b in the
        // imaginary part.
        for (juce::int64 k = 0; k < N; ++k)
        {
            const Complex z = out[(size_t)k];
            const Complex zm = std::conj (out[(size_t)((N - k) % N)]);
            const Complex a = (z + zm) * 0.5f;
            const Complex b = (z - zm) * Complex (0.0f, -0.5f);
            const Complex r = refSpectrum[(size_t)k];
            in[(size_t)k] = r * std::conj (a) + Complex (0.0f, 1.0f) * (r * std::conj (b));
        }
        fft->perform (in.data(), out.data(), true);

        const Result a = pick (first, [this] (juce::int64 index)
                               { return out[(size_t)index].real(); });
        if (second == nullptr)
            return {a, a};
        return {a, pick (second, [this] (juce::int64 index)
                         { return out[(size_t)index].imag(); })};
    }

private:
    template <typename Correlation>
    Result pick (const float* chunk, Correlation c) const
    {
        double sum = 0.0, squares = 0.0;
        for (juce::int64 j = 0; j < L; ++j)
        {
            sum += chunk[j];
            squares += (double)chunk[j] * chunk[j];
        }
        const double Ld = (double)L;
        const double den = std::sqrt (std::max (0.0, Ld * squares - sum * sum)) * std::sqrt (std::max (0.0, Ld * refSquares - refSum * refSum));

        juce::int64 lag = -maxLag;
        double best = -2.0;
        for (juce::int64 l = -maxLag; l <= maxLag; ++l)
        {
            double corr = 0.0;
            if (den > 1e-9)
            {
                // Shifts of a whole window or more share no sample.
                const double cl = std::abs (l) < L ? (double)c ((l + N) % N) : 0.0;
                corr = (Ld * cl - refSum * sum) / den;
            }
            if (corr > best)
            {
                best = corr;
                lag = l;
            }
        }
        const auto score = (float)best;
        if (attack > 15)
            lag = refineOnAttack (chunk, lag);
        return {lag, score};
    }

    juce::int64 refineOnAttack (const float* chunk, juce::int64 coarse) const
    {
        juce::int64 lag = coarse;
        float best = std::numeric_limits<float>::lowest();
        for (juce::int64 l = coarse - fineRange; l <= coarse + fineRange; ++l)
        {
            // Only the attack samples whose shifted partner lies in the chunk.
            const juce::int64 from = std::max ((juce::int64)0, l - pre);
            const juce::int64 to = std::min (attack, L + l - pre);
            const float dot = to > from ? dotProduct (ref.data() + pre + from, chunk + pre + from - l, to - from) : 0.0f;
            if (dot > best)
            {
                best = dot;
                lag = l;
            }
        }
        return lag;
    }

    // Eight running sums, so the compiler can keep them in one vector.
    static float dotProduct (const float* x, const float* y, juce::int64 n)
    {
        float lanes[8] = {};
        juce::int64 i = 0;
        for (; i + 8 <= n; i += 8)
            for (int k = 0; k < 8; ++k)
                lanes[k] += x[i + k] * y[i + k];
        float sum = 0.0f;
        for (; i < n; ++i)
            sum += x[i] * y[i];
        for (float v : lanes)
            sum += v;
        return sum;
    }

    const std::vector<float>& ref;
    juce::int64 L, pre, N = 0, maxLag = 0, attack = 0, fineRange = 0;
    std::unique_ptr<juce::dsp::FFT> fft;
    std::vector<Complex> refSpectrum, in, out;
    double refSum = 0.0, refSquares = 0.0;
};
} // namespace

juce::AudioBuffer<float> AnalysisEngine::buildAveragedSample (const juce::AudioBuffer<float>& buffer,
                                                              const std::vector<int>& memberIndices,
                                                              const std::vector<HitFeatures>& hits,
                                                              double sampleRate,
                                                              double preMs,
                                                              double postMs)
{
    const Window w = windowFor (sampleRate, preMs, postMs);
    if (w.length <= 0 || buffer.getNumChannels() == 0)
        return {};
    const auto members = membersOf (memberIndices, hits, sampleRate, w, buffer.getNumSamples());
    if (members.empty())
        return {};

    const juce::int64 L = w.length;
    // Members are cut again whenever needed rather than all held at once: a
    // long cymbal window over a thousand hits would otherwise take hundreds
    // of megabytes.
    auto cutMember = [&] (size_t m, float* out)
    {
        cut (buffer, 0, members[m].start, L, out);
        const float peak = peakOf (out, L);
        if (peak > 1e-6f)
            scale (out, L, 1.0f / peak);
    };

    std::vector<float> reference ((size_t)L);
    cutMember (mostTypical (members.size(), L, cutMember), reference.data());

    struct Aligned
    {
        size_t member;
        juce::int64 lag;
        float score, weight;
    };
    std::vector<Aligned> aligned;
    aligned.reserve (members.size());
    Aligner aligner (reference, w.pre, sampleRate);
    std::vector<float> chunk ((size_t)L), partner ((size_t)L);
    for (size_t m = 0; m < members.size(); m += 2)
    {
        const bool paired = m + 1 < members.size();
        cutMember (m, chunk.data());
        if (paired)
            cutMember (m + 1, partner.data());
        const auto [a, b] = aligner.align (chunk.data(), paired ? partner.data() : nullptr);
        aligned.push_back ({m, a.lag, a.score, hits[(size_t)members[m].index].weight});
        if (paired)
            aligned.push_back ({m + 1, b.lag, b.score, hits[(size_t)members[m + 1].index].weight});
    }

    std::stable_sort (aligned.begin(), aligned.end(), [] (const Aligned& a, const Aligned& b)
                      { return a.score > b.score; });
    const size_t count = aligned.size();
    const size_t keep = std::max ((size_t)(0.75 * (double)count), std::min (count, (size_t)2));

    double weightSum = 0.0;
    for (size_t i = 0; i < keep; ++i)
        weightSum += aligned[i].weight;

    juce::AudioBuffer<float> result (1, (int)L);
    result.clear();
    float* mix = result.getWritePointer (0);
    for (size_t i = 0; i < keep; ++i)
    {
        const auto& a = aligned[i];
        const float factor = weightSum > 1e-6 ? (float)(a.weight / weightSum) : 1.0f / (float)keep;
        cutMember (a.member, chunk.data());
        // The member shifted by its lag: mix[j] gets chunk[j - lag].
        const juce::int64 from = std::max ((juce::int64)0, a.lag);
        const juce::int64 to = std::min (L, L + a.lag);
        for (juce::int64 j = from; j < to; ++j)
            mix[j] += factor * chunk[(size_t)(j - a.lag)];
    }

    const float peak = peakOf (mix, L);
    if (peak > 1e-6f)
        scale (mix, L, 1.0f / peak);

    const auto fade = (juce::int64) (0.005 * sampleRate);
    for (juce::int64 j = std::max ((juce::int64)0, L - fade + 1); fade > 0 && j < L; ++j)
        mix[j] *= 1.0f - (float)(j - (L - fade)) / (float)fade;
    return result;
}

juce::AudioBuffer<float> AnalysisEngine::extractRawMedoid (const juce::AudioBuffer<float>& buffer,
                                                           const std::vector<int>& memberIndices,
                                                           const std::vector<HitFeatures>& hits,
                                                           double sampleRate,
                                                           double& outTime,
                                                           double preMs,
                                                           double postMs)
{
    const Window w = windowFor (sampleRate, preMs, postMs);
    if (w.length <= 0 || buffer.getNumChannels() == 0)
        return {};
    const auto members = membersOf (memberIndices, hits, sampleRate, w, buffer.getNumSamples());
    if (members.empty())
        return {};

    const juce::int64 L = w.length;
    const size_t medoid = mostTypical (members.size(), L, [&] (size_t m, float* out)
                                       { cut (buffer, 0, members[m].start, L, out); });
    outTime = hits[(size_t)members[medoid].index].time;

    juce::AudioBuffer<float> result (buffer.getNumChannels(), (int)L);
    const auto fade = (juce::int64) (0.005 * sampleRate);
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        float* out = result.getWritePointer (ch);
        cut (buffer, ch, members[medoid].start, L, out);
        for (juce::int64 j = std::max ((juce::int64)0, L - fade + 1); fade > 0 && j < L; ++j)
            out[j] *= 1.0f - (float)(j - (L - fade)) / (float)fade;
    }
    return result;
}
