#include "dsp/Stft.h"

#include <cmath>
#include <map>
#include <memory>

namespace tamril::service
{
Stft::Stft (int fftOrder)
    : size (1 << fftOrder), hop (size / 2), half (size / 2)
{
    // The square root of a periodic Hann window for analysis and synthesis at
    // a hop of half a frame: the squared windows of overlapping frames sum to
    // exactly 1, and half the frames of a denser overlap are needed.
    window.resize ((size_t) size);
    for (int i = 0; i < size; ++i)
        window[(size_t) i] = (float) std::sqrt (0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * i / size));

    twiddles.resize ((size_t) half + 1);
    for (int k = 0; k <= half; ++k)
    {
        const double a = -2.0 * juce::MathConstants<double>::pi * k / size;
        twiddles[(size_t) k] = Complex ((float) std::cos (a), (float) std::sin (a));
    }
}

const juce::dsp::FFT& Stft::fftForThisThread() const
{
    thread_local std::map<int, std::unique_ptr<juce::dsp::FFT>> ffts;
    auto& f = ffts[half];
    if (f == nullptr)
    {
        int order = 0;
        while ((1 << order) < half)
            ++order;
        f = std::make_unique<juce::dsp::FFT> (order);
    }
    return *f;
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
    thread_local std::vector<juce::dsp::Complex<float>> z, Z;
    z.resize ((size_t) half);
    Z.resize ((size_t) half);
    for (int n = 0; n < half; ++n)
        z[(size_t) n] = { samples[2 * n], samples[2 * n + 1] };
    fftForThisThread().perform (z.data(), Z.data(), false);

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
    thread_local std::vector<juce::dsp::Complex<float>> Z, z;
    Z.resize ((size_t) half);
    z.resize ((size_t) half);
    for (int k = 0; k < half; ++k)
    {
        const Complex a = bins[k];
        const Complex b = std::conj (bins[half - k]);
        const Complex even = 0.5f * (a + b);
        const Complex odd = 0.5f * (a - b) * std::conj (twiddles[(size_t) k]);
        Z[(size_t) k] = even + Complex (0.0f, 1.0f) * odd;
    }
    fftForThisThread().perform (Z.data(), z.data(), true);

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
    thread_local std::vector<float> frame;
    frame.assign ((size_t) size, 0.0f);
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
        frame[i] *= window[(size_t) i];
}
} // namespace tamril::service
