#pragma once

#include <juce_dsp/juce_dsp.h>

#include <vector>

namespace tamril::analysis
{
// A reusable 2048-point Hann-windowed magnitude transform, so a run over many
// hits builds its transform and window once, and can take two signals per
// transform.
class SpectrumFrame
{
public:
    static constexpr int order = 11;
    static constexpr int size = 1 << order;

    SpectrumFrame()
        : fft (order), window (hannTable()), in ((size_t)size), out ((size_t)size),
          bins ((size_t)size / 2), otherBins ((size_t)size / 2)
    {
    }

    // Magnitudes of bins 0..size/2-1 of the first min(numSamples, size)
    // samples, zero-padded. Valid until the next call.
    const float* magnitudes (const float* samples, int numSamples)
    {
        transform (samples, numSamples, nullptr, 0);
        return bins.data();
    }

    // The same for two signals at once, in one complex transform (the first
    // as its real part, the second as its imaginary part). Each result is
    // valid until the next call.
    std::pair<const float*, const float*> magnitudes (const float* first, int firstCount, const float* second,
                                                      int secondCount)
    {
        transform (first, firstCount, second, secondCount);
        return {bins.data(), otherBins.data()};
    }

private:
    void transform (const float* first, int firstCount, const float* second, int secondCount)
    {
        std::fill (in.begin(), in.end(), Complex());
        const auto* w = window.data();
        for (int i = 0; i < juce::jlimit (0, size, firstCount); ++i)
            in[(size_t)i].real (first[i] * w[i]);
        for (int i = 0; i < juce::jlimit (0, size, secondCount); ++i)
            in[(size_t)i].imag (second[i] * w[i]);
        fft.perform (in.data(), out.data(), false);

        // Z = A + iB for real a and b: A(k) = (Z(k) + conj Z(N-k)) / 2 and
        // B(k) = (Z(k) - conj Z(N-k)) / 2i, so |A| and |B| follow directly.
        for (size_t k = 0; k < bins.size(); ++k)
        {
            const Complex z = out[k];
            const Complex zm = std::conj (out[(size - k) % size]);
            bins[k] = 0.5f * std::sqrt (std::norm (z + zm));
            otherBins[k] = 0.5f * std::sqrt (std::norm (z - zm));
        }
    }

    using Complex = juce::dsp::Complex<float>;

    static std::vector<float> hannTable()
    {
        std::vector<float> w ((size_t)size, 1.0f);
        juce::dsp::WindowingFunction<float> (size, juce::dsp::WindowingFunction<float>::hann, true)
            .multiplyWithWindowingTable (w.data(), (size_t)size);
        return w;
    }

    juce::dsp::FFT fft;
    std::vector<float> window;
    std::vector<Complex> in, out;
    std::vector<float> bins, otherBins;
};
} // namespace tamril::analysis
