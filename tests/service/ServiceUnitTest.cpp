// Building blocks of the service that need no running program.

#include "AnalysisPipeline.h"
#include "Naming.h"
#include "ServiceOptions.h"
#include "dsp/OverlapAdd.h"
#include "dsp/Stft.h"

#include <gtest/gtest.h>

#include <random>

using namespace tamril::service;

TEST (ServiceStft, AnalysisAndSynthesisGiveTheSignalBack)
{
    for (const int order : { 9, 11 })
    {
        const Stft stft (order);
        std::mt19937 rng (7);
        std::uniform_real_distribution<float> d (-1.0f, 1.0f);
        std::vector<float> x (5000);
        for (auto& v : x)
            v = d (rng);

        std::vector<float> y (x.size(), 0.0f);
        OverlapAdd ola (1, stft.getSize(), stft.getHop(), (juce::int64) x.size(),
                        [&] (const float* const* ch, juce::int64 start, int count)
                        { std::copy (ch[0], ch[0] + count, y.begin() + start); });
        std::vector<Stft::Complex> bins ((size_t) stft.getNumBins());
        std::vector<float> frame ((size_t) stft.getSize());
        const auto frames = stft.numFramesFor ((juce::int64) x.size());
        for (juce::int64 k = 0; k < frames; ++k)
        {
            stft.analyse (x.data(), (juce::int64) x.size(), k, bins.data());
            stft.synthesise (bins.data(), frame.data());
            ola.addFrame (0, k, frame.data());
            ola.endFrame (k);
        }
        ola.finish();
        float worst = 0.0f;
        for (size_t i = 0; i < x.size(); ++i)
            worst = std::max (worst, std::abs (x[i] - y[i]));
        EXPECT_LT (worst, 1.0e-4f) << "order " << order;
    }
}
