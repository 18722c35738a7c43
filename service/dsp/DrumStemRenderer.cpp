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
    { 0, 0, 300, 600, 0.15, 0.15, 0 },            // kick
    { 100, 150, 12000, 16000, 0.12, 0.12, 1 },    // snare
    { 3000, 5000, 30000, 30000, 0.05, 0.05, 2 },  // hi-hats
    { 40, 60, 600, 1200, 0.25, 0.20, 0 },         // toms
    { 2500, 4000, 30000, 30000, 0.25, 0.20, 2 },  // open hats
    { 1500, 2500, 30000, 30000, 0.50, 0.50, 2 },  // ride
    { 250, 400, 12000, 16000, 0.10, 0.10, 1 },    // claps
    { 500, 1000, 30000, 30000, 1.00, 0.80, 2 },   // crash
    { 2000, 3000, 30000, 30000, 0.04, 0.04, 2 },  // shaker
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

// Gate values of every instrument at the centres of the STFT frames.
std::vector<std::vector<float>> computeGates (const std::vector<DrumTranscriber::Hit>& hits, const Stft& stft,
                                             int frames, double sampleRate)
{
    std::vector<std::vector<float>> gates ((size_t) numInstruments, std::vector<float> ((size_t) frames, 0.0f));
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
        auto& g = gates[(size_t) h.instrument];
        const int k0 = std::max (0, (int) std::floor ((h.time - 0.015 - firstCentre) / frameStep));
        const int k1 = std::min (frames - 1, (int) std::ceil ((end - firstCentre) / frameStep));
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
                v = (float) ((dt + 0.015) / 0.01);
            else if (dt <= shape.hold)
                v = 1.0f;
            else
                v = (float) std::exp (-(dt - shape.hold) / shape.release);
            g[(size_t) k] = std::max (g[(size_t) k], v);
        }
    }
    return gates;
}
} // namespace

void DrumStemRenderer::render (const juce::AudioBuffer<float>& drums, double sampleRate,
                               const std::vector<DrumTranscriber::Hit>& hits, const Sink& sink,
                               const std::function<void (double)>& progress, const std::atomic<bool>* cancelled)
{
    const int numChannels = drums.getNumChannels();
    const juce::int64 n = drums.getNumSamples();
    const int outChannels = numInstruments * numChannels;

    const Stft stft (StemSeparator::fftOrderFor (sampleRate));
    const int size = stft.getSize(), hop = stft.getHop(), bins = stft.getNumBins();
    const auto frames = (int) stft.numFramesFor (n);

    std::vector<std::vector<float>> band ((size_t) numInstruments, std::vector<float> ((size_t) bins));
    for (int i = 0; i < numInstruments; ++i)
        for (int f = 0; f < bins; ++f)
            band[(size_t) i][(size_t) f] = bandWeight (kShapes[i], (float) (f * sampleRate / size));

    // Hits in time order, for the gates.
    std::vector<DrumTranscriber::Hit> sorted (hits);
    std::sort (sorted.begin(), sorted.end(), [] (const auto& a, const auto& b) { return a.time < b.time; });

    const auto gateTable = computeGates (sorted, stft, frames, sampleRate);

    OverlapAdd ola (outChannels, size, hop, n, sink);
    if (n == 0 || numChannels == 0)
    {
        ola.finish();
        return;
    }

    constexpr int block = 96;
    std::vector<float> synth ((size_t) block * (size_t) outChannels * (size_t) size);
    std::vector<char> written ((size_t) block * (size_t) outChannels);
    for (int blockStart = 0; blockStart < frames; blockStart += block)
    {
        if (cancelled != nullptr && cancelled->load())
            return;
        const int count = std::min (block, frames - blockStart);
        std::fill (written.begin(), written.end(), 0);
        parallelFor (count, [&] (int begin, int end)
        {
            std::vector<Stft::Complex> spec ((size_t) bins), out ((size_t) bins);
            std::vector<float> weights ((size_t) numInstruments * (size_t) bins), total ((size_t) bins);
            for (int j = begin; j < end; ++j)
            {
                const int k = blockStart + j;
                float gates[numInstruments] = {};
                bool open = false;
                for (int i = 0; i < numInstruments; ++i)
                {
                    // An instrument without hits has a closed gate throughout.
                    gates[i] = gateTable[(size_t) i][(size_t) k];
                    open = open || gates[i] > 0.0f;
                }
                if (! open)
                    continue;

                std::fill (total.begin(), total.end(), 0.0f);
                for (int i = 0; i < numInstruments; ++i)
                    if (gates[i] > 0.0f)
                        for (int f = 0; f < bins; ++f)
                        {
                            const float w = band[(size_t) i][(size_t) f] * gates[i];
                            weights[(size_t) i * (size_t) bins + (size_t) f] = w;
                            total[(size_t) f] += w;
                        }

                for (int c = 0; c < numChannels; ++c)
                {
                    stft.analyse (drums.getReadPointer (c), n, k, spec.data());
                    for (int i = 0; i < numInstruments; ++i)
                    {
                        if (gates[i] <= 0.0f)
                            continue;
                        const float* w = weights.data() + (size_t) i * (size_t) bins;
                        for (int f = 0; f < bins; ++f)
                            out[(size_t) f] = spec[(size_t) f] * (w[f] / std::max (1.0f, total[(size_t) f]));
                        const size_t slot = (size_t) j * (size_t) outChannels + (size_t) (i * numChannels + c);
                        stft.synthesise (out.data(), synth.data() + slot * (size_t) size);
                        written[slot] = 1;
                    }
                }
            }
        });
        for (int j = 0; j < count; ++j)
        {
            for (int ch = 0; ch < outChannels; ++ch)
            {
                const size_t slot = (size_t) j * (size_t) outChannels + (size_t) ch;
                if (written[slot])
                    ola.addFrame (ch, blockStart + j, synth.data() + slot * (size_t) size);
            }
            ola.endFrame (blockStart + j);
        }
        if (progress)
            progress ((blockStart + count) / (double) frames);
    }
    ola.finish();
}
} // namespace tamril::service
