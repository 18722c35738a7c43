#include "dsp/DrumStemRenderer.h"

#include "dsp/OverlapAdd.h"
#include "dsp/Parallel.h"
#include "dsp/StemSeparator.h"
#include "dsp/Stft.h"

#include <algorithm>
#include <cmath>

namespace tamril::service
{
using namespace tamril::drums;

void DrumStemRenderer::render (const juce::AudioBuffer<float>& drums, double sampleRate,
                               const DrumTranscriber::Model& model, const Sink& sink,
                               const std::function<void (double)>& progress, const std::atomic<bool>* cancelled)
{
    const int numChannels = drums.getNumChannels();
    const juce::int64 n = drums.getNumSamples();
    const int outChannels = numInstruments * numChannels;
    constexpr int numBands = DrumTranscriber::Model::numBands;

    const Stft stft (StemSeparator::fftOrderFor (sampleRate));
    const int size = stft.getSize(), hop = stft.getHop(), bins = stft.getNumBins();
    const auto frames = (int) stft.numFramesFor (n);
    const double binHz = sampleRate / size;
    std::vector<int> bandOfBin ((size_t) bins);
    for (int f = 0; f < bins; ++f)
        bandOfBin[(size_t) f] = DrumTranscriber::Model::bandOf (f * binHz);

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
            for (int j = begin; j < end; ++j)
            {
                const int k = blockStart + j;
                const double seconds = (stft.frameStart (k) + size / 2) / sampleRate;
                // Squared model magnitudes per band: each instrument's and the whole model's.
                std::array<std::array<float, numBands>, numInstruments> part {};
                std::array<float, numBands> total {};
                std::array<bool, numInstruments> active {};
                bool any = false;
                for (int b = 0; b < numBands; ++b)
                {
                    const float bg = model.backgroundAt (b, seconds);
                    total[(size_t) b] = bg * bg;
                }
                for (int i = 0; i < numInstruments; ++i)
                    for (int b = 0; b < numBands; ++b)
                    {
                        const float m = model.classAt (i, b, seconds);
                        part[(size_t) i][(size_t) b] = m * m;
                        total[(size_t) b] += m * m;
                        if (m > 0.0f)
                            active[(size_t) i] = any = true;
                    }
                if (! any)
                    continue;
                for (int c = 0; c < numChannels; ++c)
                {
                    stft.analyse (drums.getReadPointer (c), n, k, spec.data());
                    for (int i = 0; i < numInstruments; ++i)
                    {
                        if (! active[(size_t) i])
                            continue;
                        for (int f = 0; f < bins; ++f)
                        {
                            const int b = bandOfBin[(size_t) f];
                            const float t = total[(size_t) b];
                            out[(size_t) f] = t > 1.0e-20f ? spec[(size_t) f] * (part[(size_t) i][(size_t) b] / t) : Stft::Complex {};
                        }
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
