/*
 * Describes drum hits by numbers taken from three consecutive stretches of channel 0: attack, body
 * and tail. The attack gives crossing rate and level, the body spectrum gives cepstra and
 * centroid, and the tail gives level and rolloff. One spectrum frame and one mel bank serve all
 * hits of a call. Hits cut too short by the buffer's end are dropped, so a record is matched to
 * its hit by its time, not by its position.
 */
#include "analysis/AnalysisEngine.h"
#include "analysis/SpectrumFrame.h"

#include <cmath>

namespace
{
using tamril::analysis::SpectrumFrame;

constexpr int kMelFilters = 40;
// The cepstra fill features 2 to 14, so changing this count means moving the fixed indices from 15
// on in extractBaseFeatures.
constexpr int kCepstra = 13;
constexpr int kMinSegment = 64;     // samples an attack or body needs to be measured
constexpr int kMinTail = 128;       // samples a tail needs beyond this to be measured
constexpr double kLogFloor = 1e-10; // keeps the log of a silent band finite

// Triangular mel filters over the magnitude bins. They depend only on the
// sample rate, so one bank serves every hit of a call.
class MelBank
{
public:
    // Places 42 points at equal mel steps from 0 to half the sample rate. Filter j spans points j
    // to j + 2, so neighbouring filters overlap.
    explicit MelBank (double sampleRate)
    {
        const double melTop = 2595.0 * std::log10 (1.0 + (sampleRate / 2.0) / 700.0);
        int points[kMelFilters + 2];
        for (int i = 0; i < kMelFilters + 2; ++i)
        {
            const double mel = melTop * i / (kMelFilters + 1);
            const double hz = 700.0 * (std::pow (10.0, mel / 2595.0) - 1.0);
            // The top point is floor(2049 / 2) = 1024 at any sample rate, just past the last bin.
            points[i] = (int)std::floor (hz * (AnalysisEngine::spectrumSize + 1) / sampleRate);
        }

        for (int j = 0; j < kMelFilters; ++j)
        {
            auto& f = filters[(size_t)j];
            const int lo = points[j], mid = points[j + 1], hi = points[j + 2];
            // A side whose two points coincide (or cross) has no slope.
            if (mid > lo)
                for (int k = juce::jmax (0, lo); k < juce::jmin (mid, AnalysisEngine::spectrumBins); ++k)
                    f.push_back ({k, (double)(k - lo) / (double)(mid - lo)});
            // The falling side starts at mid with weight 1, and the rising side stops before it,
            // so the peak bin enters once. Points 10, 12, 15 give bins 10 to 14 the weights 0,
            // 1/2, 1, 2/3, 1/3.
            if (hi > mid)
                for (int k = juce::jmax (0, mid); k < juce::jmin (hi, AnalysisEngine::spectrumBins); ++k)
                    f.push_back ({k, (double)(hi - k) / (double)(hi - mid)});
        }

        // Tabulated once so that a hit costs no cosines. Row 0 is all ones, which makes c0 the
        // plain sum of the log energies.
        for (int n = 0; n < kCepstra; ++n)
            for (int j = 0; j < kMelFilters; ++j)
                dct[(size_t)n][(size_t)j] = std::cos (juce::MathConstants<double>::pi * n * (j + 0.5) / kMelFilters);
    }

    // c0..c12 of the magnitudes (band energies of magnitudes, not powers).
    void cepstra (const float* magnitudes, float* out) const
    {
        double logEnergy[kMelFilters];
        for (int j = 0; j < kMelFilters; ++j)
        {
            double e = 0.0;
            for (const auto& [bin, weight] : filters[(size_t)j])
                e += weight * magnitudes[bin];
            // A filter left without bins has zero energy, like a silent band, and comes out at
            // log(1e-10), about -23.
            logEnergy[j] = std::log (e + kLogFloor);
        }
        for (int n = 0; n < kCepstra; ++n)
        {
            double c = 0.0;
            for (int j = 0; j < kMelFilters; ++j)
                c += logEnergy[j] * dct[(size_t)n][(size_t)j];
            out[n] = (float)c;
        }
    }

private:
    std::array<std::vector<std::pair<int, double>>, kMelFilters> filters;
    std::array<std::array<double, kMelFilters>, kCepstra> dct{};
};

// Needs n > 0; the callers' minimum segment lengths ensure it.
double rms (const float* x, juce::int64 n)
{
    double sum = 0.0;
    for (juce::int64 i = 0; i < n; ++i)
        sum += (double)x[i] * x[i];
    return std::sqrt (sum / (double)n);
}

double binHz (int bin, double sampleRate)
{
    return bin * sampleRate / AnalysisEngine::spectrumSize;
}
} // namespace

// Copies the bins into a vector of their own, so the result does not depend on the local frame.
std::vector<float> AnalysisEngine::computeMagnitudeSpectrum (const float* samples, int numSamples)
{
    SpectrumFrame frame;
    const float* m = frame.magnitudes (samples, numSamples);
    return std::vector<float> (m, m + spectrumBins);
}

std::vector<HitFeatures> AnalysisEngine::extractBaseFeatures (const juce::AudioBuffer<float>& buffer,
                                                              const juce::Array<double>& hitTimes,
                                                              double sampleRate,
                                                              double preRollMs)
{
    std::vector<HitFeatures> result;
    const juce::int64 N = buffer.getNumSamples();
    // Written as a negated comparison so that a NaN sample rate is turned away too.
    if (buffer.getNumChannels() == 0 || N == 0 || !(sampleRate > 0.0) || !std::isfinite (sampleRate) || !std::isfinite (preRollMs))
        return result;

    const float* x = buffer.getReadPointer (0);
    const auto pre = (juce::int64) (preRollMs / 1000.0 * sampleRate);
    // At 48 kHz the segments are 960, 4800 and 14400 samples. Below 3200 Hz the attack falls short
    // of kMinSegment, so no hit yields a record.
    const auto attackLen = (juce::int64) (0.02 * sampleRate);
    const auto bodyLen = (juce::int64) (0.1 * sampleRate);
    const auto tailLen = (juce::int64) (0.3 * sampleRate);

    SpectrumFrame frame;
    const MelBank mel (sampleRate);
    result.reserve ((size_t)hitTimes.size());

    for (double t : hitTimes)
    {
        if (!std::isfinite (t))
            continue;
        // Held just beyond the buffer before truncating: a far-off time then
        // still yields an empty segment instead of an overflow.
        const double pos = juce::jlimit (-1.0, (double)(N + juce::jmax ((juce::int64)0, pre) + 1), t * sampleRate);
        // A hit nearer to the start than the pre-roll is analysed from sample 0. Each segment
        // begins where the previous one ends, and clipping to N shortens the later ones first.
        const juce::int64 s = juce::jmax ((juce::int64)0, (juce::int64)pos - pre);
        const juce::int64 a = juce::jmin (s + attackLen, N);
        const juce::int64 b = juce::jmin (a + bodyLen, N);
        const juce::int64 c = juce::jmin (b + tailLen, N);
        if (a - s < kMinSegment || b - a < kMinSegment)
            continue;

        HitFeatures h;
        h.time = t;
        // Zeroed up front, so features 16 and 17 stay 0 for a hit without a measurable tail.
        h.features.assign (HitFeatures::numFeatures, 0.0f);
        auto* f = h.features.data();

        int crossings = 0;
        for (juce::int64 i = s + 1; i < a; ++i)
            if ((x[i] >= 0.0f) != (x[i - 1] >= 0.0f))
                ++crossings;
        f[0] = (float)((double)crossings / (double)(a - s) * 5.0);
        f[1] = (float)(rms (x + s, a - s) * 2.0);

        const bool hasTail = c - b > kMinTail;
        // The spectra see at most the first 2048 samples of body and tail, while the RMS values
        // cover the whole segments. Without a tail the length passed is 0 and its magnitudes are
        // not read.
        const auto [body, tail] = frame.magnitudes (x + a, (int)juce::jmin (b - a, (juce::int64)spectrumSize), x + b,
                                                    hasTail ? (int)juce::jmin (c - b, (juce::int64)spectrumSize) : 0);
        mel.cepstra (body, f + 2);
        double sum = 0.0, weighted = 0.0;
        for (int k = 0; k < spectrumBins; ++k)
        {
            sum += body[k];
            weighted += binHz (k, sampleRate) * body[k];
        }
        // Centroid in kHz, or 0 for a silent body. Equal magnitudes in bins 100 and 300 alone
        // balance at bin 200, which is 4.6875 at 48 kHz.
        f[15] = sum < 1e-9 ? 0.0f : (float)(weighted / sum * 0.001);

        if (hasTail)
        {
            f[16] = (float)(rms (x + b, c - b) * 4.0);
            double total = 0.0;
            for (int k = 0; k < spectrumBins; ++k)
                total += tail[k];
            double running = 0.0;
            // Finds the bin below or at which 85 % of the summed magnitude lies. Magnitudes 6, 3,
            // 1 need 8.5 and stop at bin 1. A silent tail stops at bin 0, and the limit below
            // covers a search that ends without a hit.
            int k = 0;
            for (; k < spectrumBins; ++k)
            {
                running += tail[k];
                if (running >= 0.85 * total)
                    break;
            }
            f[17] = (float)(binHz (juce::jmin (k, spectrumBins - 1), sampleRate) * 0.001);
        }

        // The body's level, unscaled; buildAveragedSample uses it as the member's share in the
        // mix.
        h.weight = (float)rms (x + a, b - a);
        result.push_back (std::move (h));
    }
    return result;
}
