#include "dsp/Stft.h"

#include <cmath>

namespace tamril::service
{
Stft::Stft (int fftOrder)
    : size (1 << fftOrder), hop (size / 4), half (size / 2), fft (fftOrder - 1)
{
    window.resize ((size_t) size);
    for (int i = 0; i < size; ++i)
        window[(size_t) i] = 0.5f - 0.5f * (float) std::cos (2.0 * juce::MathConstants<double>::pi * i / size);

    // Hann analysis and synthesis at a hop of a quarter frame: the squared
    // windows of overlapping frames sum to 1.5 everywhere.
    synthesisScale = 1.0f / 1.5f;

    twiddles.resize ((size_t) half + 1);
    for (int k = 0; k <= half; ++k)
    {
        const double a = -2.0 * juce::MathConstants<double>::pi * k / size;
        twiddles[(size_t) k] = Complex ((float) std::cos (a), (float) std::sin (a));
    }
}

juce::int64 Stft::numFramesFor (juce::int64 numSamples) const noexcept
{
    if (numSamples <= 0)
        return 0;
    return (numSamples - 1 + size - hop) / hop + 1;
}

void Stft::forward (const float* samples, Complex* bins) const
{
    // Pack the even samples into the real and the odd ones into the imaginary
    // parts, transform at half size, then split the two interleaved spectra.
    std::vector<juce::dsp::Complex<float>> z ((size_t) half), Z ((size_t) half);
    for (int n = 0; n < half; ++n)
        z[(size_t) n] = { samples[2 * n], samples[2 * n + 1] };
    fft.perform (z.data(), Z.data(), false);

    for (int k = 0; k <= half; ++k)
    {
        const Complex a = Z[(size_t) (k % half)];
        const Complex b = std::conj (Complex (Z[(size_t) ((half - k) % half)]));
        const Complex even = 0.5f * (a + b);
        const Complex odd = Complex (0.0f, -0.5f) * (a - b);
        bins[k] = even + twiddles[(size_t) k] * odd;
    }
}

void Stft::inverse (const Complex* bins, float* samples) const
{
    std::vector<juce::dsp::Complex<float>> Z ((size_t) half), z ((size_t) half);
    for (int k = 0; k < half; ++k)
    {
        const Complex a = bins[k];
        const Complex b = std::conj (bins[half - k]);
        const Complex even = 0.5f * (a + b);
        const Complex odd = 0.5f * (a - b) * std::conj (twiddles[(size_t) k]);
        Z[(size_t) k] = even + Complex (0.0f, 1.0f) * odd;
    }
    fft.perform (Z.data(), z.data(), true);

    // JUCE scales the inverse by 1 / (size / 2); the real transform of
    // size samples wants 1 / size overall, of which the split gave 1 / 2.
    for (int n = 0; n < half; ++n)
    {
        samples[2 * n] = z[(size_t) n].real();
        samples[2 * n + 1] = z[(size_t) n].imag();
    }
}

void Stft::analyse (const float* signal, juce::int64 numSamples, juce::int64 frameIndex, Complex* bins) const
{
    std::vector<float> frame ((size_t) size, 0.0f);
    const auto start = frameStart (frameIndex);
    for (int i = 0; i < size; ++i)
    {
        const auto s = start + i;
        if (s >= 0 && s < numSamples)
            frame[(size_t) i] = signal[s] * window[(size_t) i];
    }
    forward (frame.data(), bins);
}

void Stft::synthesise (const Complex* bins, float* frame) const
{
    inverse (bins, frame);
    for (int i = 0; i < size; ++i)
        frame[i] *= window[(size_t) i] * synthesisScale;
}
} // namespace tamril::service
