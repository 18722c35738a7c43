/*
 * Turns mono audio into a table of log-compressed band levels, one row per frame and one column
 * per band. The band centres are fixed and do not depend on the sample rate; the filterbank maps
 * them onto the transform's bins for the rate at hand. The audio's peak sets a gain, then the
 * frames are windowed, transformed and summed into bands in parallel. Column count and meaning
 * follow from the centres, so a change there changes the layout for whatever reads the table.
 */
#include "dsp/DrumFeatures.h"

#include "dsp/Fft.h"
#include "dsp/Parallel.h"

#include <algorithm>
#include <cmath>

namespace tamril::service
{
namespace
{
constexpr double kLowestHz = 30.0, kLinearStepHz = 44100.0 / 2048.0, kHighestHz = 17000.0;
constexpr double kLowEdgeHz = 20.0;
constexpr float kCompression = 1000.0f;

std::vector<double> makeCentres()
{
    std::vector<double> c;
    const double semitone = std::pow (2.0, 1.0 / 12.0);
    // Equal steps of about 21.5 Hz run until a semitone is at least as wide, near 362 Hz. The last
    // linear centre is about 353 Hz; the next loop starts one step higher, at about 374.5 Hz, and
    // goes up by semitones.
    for (double f = kLowestHz; f * (semitone - 1.0) < kLinearStepHz; f += kLinearStepHz)
        c.push_back (f);
    for (double f = c.back() + kLinearStepHz; f <= kHighestHz; f *= semitone)
        c.push_back (f);
    return c;
}

// Per band, the first transform bin it reads and its weights.
struct Filterbank
{
    std::vector<int> first;
    std::vector<std::vector<float>> weights;
};

Filterbank makeFilterbank (double sampleRate, int fftSize)
{
    const auto& centres = DrumFeatures::bandCentres();
    const int bands = (int)centres.size();
    const int bins = fftSize / 2 + 1;
    const double binHz = sampleRate / fftSize, nyquist = sampleRate / 2.0;
    const double semitone = std::pow (2.0, 1.0 / 12.0);
    Filterbank fb;
    fb.first.assign ((size_t)bands, 0);
    fb.weights.resize ((size_t)bands);
    for (int b = 0; b < bands; ++b)
    {
        const double centre = centres[(size_t)b];
        // A band at or above half the sample rate keeps an empty weight list and reads 0, so the
        // number of columns stays the same at low rates.
        if (centre >= nyquist)
            continue;
        // A band is a triangle whose feet lie on the neighbouring centres; the outermost bands
        // have no neighbour on one side and get a fixed or computed edge.
        const double left = b > 0 ? centres[(size_t)b - 1] : kLowEdgeHz;
        const double right = b + 1 < bands ? centres[(size_t)b + 1] : centre * semitone;
        const int k0 = std::max (0, (int)std::ceil (left / binHz));
        const int k1 = std::min (bins - 1, (int)std::floor (right / binHz));
        std::vector<float> w;
        double sum = 0.0;
        for (int k = k0; k <= k1; ++k)
        {
            const double f = k * binHz;
            // Neither divisor can be zero: the centres rise strictly, and the lowest one, 30 Hz,
            // lies above the 20 Hz edge.
            const double v = f <= centre ? (f - left) / (centre - left) : (right - f) / (right - centre);
            w.push_back ((float)std::max (0.0, v));
            sum += std::max (0.0, v);
        }
        if (sum <= 0.0)
        {
            // A band narrower than a bin: it reads the bin nearest its centre.
            const int k = std::clamp ((int)std::lround (centre / binHz), 0, bins - 1);
            fb.first[(size_t)b] = k;
            fb.weights[(size_t)b] = {1.0f};
            continue;
        }
        // With weights that add up to 1, a band gives a weighted mean of its bins, so wide bands
        // do not read higher just for having more of them.
        for (auto& v : w)
            v = (float)(v / sum);
        fb.first[(size_t)b] = k0;
        fb.weights[(size_t)b] = std::move (w);
    }
    return fb;
}
} // namespace

const std::vector<double>& DrumFeatures::bandCentres()
{
    // Built on the first call and shared from then on; the language makes this safe when several
    // threads call at once.
    static const std::vector<double> centres = makeCentres();
    return centres;
}

int DrumFeatures::numBands()
{
    return (int)bandCentres().size();
}

int DrumFeatures::numFramesFor (juce::int64 numSamples, double sampleRate)
{
    if (numSamples <= 0 || !(sampleRate > 0.0))
        return 0;
    // Frame 0 sits at time zero, hence the extra one: at 100 frames a second, exactly one second
    // of audio gives 101 frames.
    return (int)std::floor ((double)numSamples / sampleRate * frameRate) + 1;
}

std::vector<float> DrumFeatures::compute (const float* mono, juce::int64 numSamples, double sampleRate)
{
    const int frames = numFramesFor (numSamples, sampleRate);
    const int bands = numBands();
    std::vector<float> out ((size_t)frames * (size_t)bands, 0.0f);
    if (frames == 0)
        return out;

    float peak = 0.0f;
    for (juce::int64 i = 0; i < numSamples; ++i)
        if (std::isfinite (mono[i]))
            peak = std::max (peak, std::abs (mono[i]));
    // Silence, or audio without a finite sample, keeps its rows of zeros; going on would divide by
    // zero.
    if (peak <= 0.0f)
        return out;
    // The peak is brought to 1, but the cap keeps near-silent audio from being raised without
    // limit.
    const float gain = std::min (1.0f / peak, juce::Decibels::decibelsToGain ((float)maxGainDb));

    // The smallest window, 16, matches the starting order of 4. The transform is the next power of
    // two: a window of 2000 samples gives order 11, or 2048 points.
    const int window = std::max (16, (int)std::lround (windowSeconds * sampleRate));
    int order = 4;
    while ((1 << order) < window)
        ++order;
    const Fft fft (order);
    const int size = fft.getSize();
    const auto fb = makeFilterbank (sampleRate, size);

    std::vector<float> hann ((size_t)window);
    double hannSum = 0.0;
    for (int i = 0; i < window; ++i)
    {
        hann[(size_t)i] = 0.5f - 0.5f * std::cos (2.0f * juce::MathConstants<float>::pi * (float)i / (float)window);
        hannSum += hann[(size_t)i];
    }
    // A full-scale sine reads 1 in its band at any window length.
    const float scale = gain * (float)(2.0 / hannSum);

    parallelFor (frames, [&] (int begin, int end)
                 {
        // These buffers belong to one range of frames, and a range writes just its own rows of
        // out, so the threads need no lock.
        std::vector<Fft::Complex> in ((size_t) size), spectrum ((size_t) size), work ((size_t) size);
        std::vector<float> mag ((size_t) size / 2 + 1);
        for (int k = begin; k < end; ++k)
        {
            // Worked out from k afresh, so rounding does not add up over a long song.
            const auto centre = (juce::int64) std::llround (k * sampleRate / frameRate);
            const juce::int64 start = centre - window / 2;
            // The buffer is reused: without clearing, samples of the previous frame would remain
            // wherever this one skips a position before the start, past the end or at a non-finite
            // sample.
            std::fill (in.begin(), in.end(), Fft::Complex{});
            for (int i = 0; i < window; ++i)
            {
                const juce::int64 s = start + i;
                if (s >= 0 && s < numSamples && std::isfinite (mono[s]))
                    in[(size_t) i] = { mono[s] * hann[(size_t) i], 0.0f };
            }
            fft.forward (in.data(), spectrum.data(), work.data());
            // For real input the upper half of the spectrum mirrors the lower, so size / 2 + 1
            // bins are enough.
            for (size_t b = 0; b < mag.size(); ++b)
                mag[b] = std::abs (spectrum[b]) * scale;
            float* row = out.data() + (size_t) k * (size_t) bands;
            for (int b = 0; b < bands; ++b)
            {
                const auto& w = fb.weights[(size_t) b];
                const float* m = mag.data() + fb.first[(size_t) b];
                float v = 0.0f;
                for (size_t j = 0; j < w.size(); ++j)
                    v += w[j] * m[j];
                // Zero stays zero and a level of 1 gives ln 1001, about 6.9, so quiet bands keep a
                // visible share of the range.
                row[b] = std::log1p (kCompression * v);
            }
        } });
    return out;
}
} // namespace tamril::service
