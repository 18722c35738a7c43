#pragma once

#include <juce_dsp/juce_dsp.h>

#include <vector>

namespace tamril::analysis
{
// A reusable 2048-point Hann-windowed magnitude transform, so a run over many
// hits builds its transform and window once.
class SpectrumFrame
{
public:
    static constexpr int order = 11;
    static constexpr int size = 1 << order;

    SpectrumFrame() : fft (order), window ((size_t)size, juce::dsp::WindowingFunction<float>::hann, true),
                      frame ((size_t)size * 2), bins ((size_t)size / 2)
    {
    }

    // Magnitudes of bins 0..size/2-1 of the first min(numSamples, size)
    // samples, zero-padded. Valid until the next call.
    const float* magnitudes (const float* samples, int numSamples)
    {
        std::fill (frame.begin(), frame.end(), 0.0f);
        const int n = juce::jlimit (0, size, numSamples);
        if (n > 0)
            std::copy (samples, samples + n, frame.begin());
        window.multiplyWithWindowingTable (frame.data(), (size_t)size);
        fft.performRealOnlyForwardTransform (frame.data(), false);
        for (size_t k = 0; k < bins.size(); ++k)
            bins[k] = std::hypot (frame[2 * k], frame[2 * k + 1]);
        return bins.data();
    }

private:
    juce::dsp::FFT fft;
    juce::dsp::WindowingFunction<float> window;
    std::vector<float> frame, bins;
};
} // namespace tamril::analysis
