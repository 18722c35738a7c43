#include "dsp/DrumStemRenderer.h"

#include "dsp/OverlapAdd.h"
#include "dsp/Parallel.h"
#include "dsp/StemSeparator.h"
#include "dsp/Stft.h"

#include <algorithm>
#include <cmath>

namespace tamril::service
{
namespace
{
using namespace tamril::drums;

struct Shape
{
    float lowStart, lowFull, highFull, highEnd; // Hz: fades in from lowStart to lowFull, out from highFull to highEnd
    double hold, release;                       // seconds
    int family;                                 // 0 low, 1 mid, 2 high
};

// AnalysisInstrument order.
constexpr Shape kShapes[numInstruments] = {
    {0, 0, 300, 600, 0.15, 0.15, 0},           // kick
    {100, 150, 12000, 16000, 0.12, 0.12, 1},   // snare
    {3000, 5000, 30000, 30000, 0.05, 0.05, 2}, // hi-hats
    {40, 60, 600, 1200, 0.25, 0.20, 0},        // toms
    {2500, 4000, 30000, 30000, 0.25, 0.20, 2}, // open hats
    {1500, 2500, 30000, 30000, 0.50, 0.50, 2}, // ride
    {250, 400, 12000, 16000, 0.10, 0.10, 1},   // claps
    {500, 1000, 30000, 30000, 1.00, 0.80, 2},  // crash
    {2000, 3000, 30000, 30000, 0.04, 0.04, 2}, // shaker
};

float bandWeight (const Shape& s, float hz)
{
    float w = 1.0f;
    if (hz < s.lowFull)
        w = s.lowFull > s.lowStart ? std::clamp ((hz - s.lowStart) / (s.lowFull - s.lowStart), 0.0f, 1.0f) : 1.0f;
    if (hz > s.highFull)
        w *= s.highEnd > s.highFull ? std::clamp ((s.highEnd - hz) / (s.highEnd - s.highFull), 0.0f, 1.0f) : 1.0f;
    return w;
}

// Where open gates share a bin, each class's share of the drums from the
// banded factorisation (plus this floor) weighs its part. Measured on the
// accuracy benchmark's full mixes (held-out kits, stem SDR in dB): kick
// 3.3 -> 3.5, snare 2.3 -> 2.9, open hat -0.8 -> -0.5, closed hi-hat
// 0.3 -> 0.1, the others within 0.3; a floor of 0.05 took more from the hats.
constexpr float kClassShareFloor = 0.3f;

// Gate values of every instrument at the centres of the STFT frames.
std::vector<std::vector<float>> computeGates (const std::vector<DrumTranscriber::Hit>& hits, const Stft& stft,
                                              int frames, double sampleRate)
{
    std::vector<std::vector<float>> gates ((size_t)numInstruments, std::vector<float> ((size_t)frames, 0.0f));
    const double firstCentre = (stft.frameStart (0) + stft.getSize() / 2) / sampleRate;
    const double frameStep = stft.getHop() / sampleRate;
    for (size_t i = 0; i < hits.size(); ++i)
    {
        const auto& h = hits[i];
        const auto& shape = kShapes[h.instrument];
        // Another instrument of the family striking ends this hit's gate.
        double end = h.time + shape.hold + 6.0 * shape.release;
        for (size_t j = i + 1; j < hits.size(); ++j)
            if (kShapes[hits[j].instrument].family == shape.family)
            {
                if (hits[j].instrument != h.instrument)
                    end = std::min (end, hits[j].time - 0.005);
                break;
            }
        auto& g = gates[(size_t)h.instrument];
        const int k0 = std::max (0, (int)std::floor ((h.time - 0.015 - firstCentre) / frameStep));
        const int k1 = std::min (frames - 1, (int)std::ceil ((end - firstCentre) / frameStep));
        for (int k = k0; k <= k1; ++k)
        {
            const double t = firstCentre + k * frameStep;
            if (t >= end)
                break;
            const double dt = t - h.time;
            float v;
            if (dt < -0.015)
                v = 0.0f;
            else if (dt < -0.005)
                v = (float)((dt + 0.015) / 0.01);
            else if (dt <= shape.hold)
                v = 1.0f;
            else
                v = (float)std::exp (-(dt - shape.hold) / shape.release);
            g[(size_t)k] = std::max (g[(size_t)k], v);
        }
    }
    return gates;
}
} // namespace

DrumStemRenderer::Split::Split (const std::vector<DrumTranscriber::Hit>& hits, double sampleRate, int fftOrder, juce::int64 numSamples)
{
    const Stft stft (fftOrder);
    const int size = stft.getSize();
    bins = stft.getNumBins();
    frames = (int)stft.numFramesFor (numSamples);
    band.assign ((size_t)numInstruments, std::vector<float> ((size_t)bins));
    for (int i = 0; i < numInstruments; ++i)
        for (int f = 0; f < bins; ++f)
            band[(size_t)i][(size_t)f] = bandWeight (kShapes[i], (float)(f * sampleRate / size));

    // Hits in time order, for the gates.
    std::vector<DrumTranscriber::Hit> sorted (hits);
    std::sort (sorted.begin(), sorted.end(), [] (const auto& a, const auto& b)
               { return a.time < b.time; });
    gates = computeGates (sorted, stft, frames, sampleRate);
}

bool DrumStemRenderer::Split::shares (int k, float* out, bool* open) const
{
    bool any = false;
    float g[numInstruments] = {};
    for (int i = 0; i < numInstruments; ++i)
    {
        // An instrument without hits has a closed gate throughout.
        g[i] = k >= 0 && k < frames ? gates[(size_t)i][(size_t)k] : 0.0f;
        open[i] = g[i] > 0.0f;
        any = any || open[i];
    }
    if (!any)
        return false;
    const bool factorised = numBands > 0;
    float raw[numInstruments] = {};
    for (int f = 0; f < bins; ++f)
    {
        float total = 0.0f;
        for (int i = 0; i < numInstruments; ++i)
            if (open[i])
                total += (raw[i] = band[(size_t)i][(size_t)f] * g[i]);
        float scale = 1.0f / std::max (1.0f, total);
        const int b = factorised ? bandOfBin[(size_t)f] : -1;
        if (b >= 0 && total > 0.0f)
        {
            // The gates say who may sound; the factorisation divides what
            // they cover between them. The floor keeps a share for a class
            // the factorisation hears little of (it may have missed it).
            float weighted = 0.0f;
            for (int i = 0; i < numInstruments; ++i)
                if (open[i])
                {
                    const auto& cs = classShares[(size_t)i];
                    const float s = cs.empty() ? raw[i] / total : cs[(size_t)k * (size_t)numBands + (size_t)b];
                    raw[i] *= kClassShareFloor + s;
                    weighted += raw[i];
                }
            scale = weighted > 1.0e-20f ? std::min (1.0f, total) / weighted : 0.0f;
        }
        for (int i = 0; i < numInstruments; ++i)
            if (open[i])
                out[(size_t)i * (size_t)bins + (size_t)f] = raw[i] * scale;
    }
    return true;
}

void DrumStemRenderer::Split::setClassShares (std::vector<std::vector<float>> shares, std::vector<int> bands, int count)
{
    if ((int)bands.size() != bins || count <= 0 || (int)shares.size() != numInstruments)
        return;
    for (const auto& s : shares)
        if (!s.empty() && s.size() != (size_t)frames * (size_t)count)
            return;
    classShares = std::move (shares);
    bandOfBin = std::move (bands);
    numBands = count;
}

void DrumStemRenderer::render (const juce::AudioBuffer<float>& drums, double sampleRate,
                               const std::vector<DrumTranscriber::Hit>& hits, const Sink& sink,
                               const std::function<void (double)>& progress, const std::atomic<bool>* cancelled)
{
    const int numChannels = drums.getNumChannels();
    const juce::int64 n = drums.getNumSamples();
    const int outChannels = numInstruments * numChannels;

    const int fftOrder = StemSeparator::fftOrderFor (sampleRate);
    const Stft stft (fftOrder);
    const int size = stft.getSize(), hop = stft.getHop(), bins = stft.getNumBins();
    const auto frames = (int)stft.numFramesFor (n);
    const Split split (hits, sampleRate, fftOrder, n);

    OverlapAdd ola (outChannels, size, hop, n, sink);
    if (n == 0 || numChannels == 0)
    {
        ola.finish();
        return;
    }

    constexpr int block = 96;
    std::vector<float> synth ((size_t)block * (size_t)outChannels * (size_t)size);
    std::vector<char> written ((size_t)block * (size_t)outChannels);
    for (int blockStart = 0; blockStart < frames; blockStart += block)
    {
        if (cancelled != nullptr && cancelled->load())
            return;
        const int count = std::min (block, frames - blockStart);
        std::fill (written.begin(), written.end(), 0);
        parallelFor (count, [&] (int begin, int end)
                     {
            std::vector<Stft::Complex> spec ((size_t) bins), out ((size_t) bins);
            std::vector<float> weights ((size_t) numInstruments * (size_t) bins);
            bool open[numInstruments] = {};
            for (int j = begin; j < end; ++j)
            {
                const int k = blockStart + j;
                if (! split.shares (k, weights.data(), open))
                    continue;
                for (int c = 0; c < numChannels; ++c)
                {
                    stft.analyse (drums.getReadPointer (c), n, k, spec.data());
                    for (int i = 0; i < numInstruments; ++i)
                    {
                        if (! open[i])
                            continue;
                        const float* w = weights.data() + (size_t) i * (size_t) bins;
                        for (int f = 0; f < bins; ++f)
                            out[(size_t) f] = spec[(size_t) f] * w[f];
                        const size_t slot = (size_t) j * (size_t) outChannels + (size_t) (i * numChannels + c);
                        stft.synthesise (out.data(), synth.data() + slot * (size_t) size);
                        written[slot] = 1;
                    }
                }
            } });
        for (int j = 0; j < count; ++j)
        {
            for (int ch = 0; ch < outChannels; ++ch)
            {
                const size_t slot = (size_t)j * (size_t)outChannels + (size_t)ch;
                if (written[slot])
                    ola.addFrame (ch, blockStart + j, synth.data() + slot * (size_t)size);
            }
            ola.endFrame (blockStart + j);
        }
        if (progress)
            progress ((blockStart + count) / (double)frames);
    }
    ola.finish();
}
} // namespace tamril::service
