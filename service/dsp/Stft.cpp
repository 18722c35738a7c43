#include "dsp/Stft.h"

#include <algorithm>
#include <cmath>

namespace tamril::service
{
Stft::Stft (int fftOrder)
    : size (1 << fftOrder), hop (size / 2), half (size / 2), fft (fftOrder - 1)
{
    // The square root of a periodic Hann window for analysis and synthesis at
    // a hop of half a frame: the squared windows of overlapping frames sum to
    // exactly 1, and half the frames of a denser overlap are needed.
    window.resize ((size_t)size);
    for (int i = 0; i < size; ++i)
        window[(size_t)i] = (float)std::sqrt (0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * i / size));

    twiddles.resize ((size_t)half + 1);
    for (int k = 0; k <= half; ++k)
    {
        const double a = -2.0 * juce::MathConstants<double>::pi * k / size;
        twiddles[(size_t)k] = Complex ((float)std::cos (a), (float)std::sin (a));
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
    thread_local std::vector<Complex> z, Z, work;
    z.resize ((size_t)half);
    Z.resize ((size_t)half);
    work.resize ((size_t)half);
    for (int n = 0; n < half; ++n)
        z[(size_t)n] = {samples[2 * n], samples[2 * n + 1]};
    fft.forward (z.data(), Z.data(), work.data());

    // Bin k of the even samples is (Z[k] + conj Z[-k]) / 2, of the odd ones
    // (Z[k] - conj Z[-k]) / 2i; the odd ones are a sample late.
    for (int k = 0; k <= half; ++k)
    {
        const Complex a = Z[(size_t)(k == half ? 0 : k)], b = Z[(size_t)(k == 0 ? 0 : half - k)];
        const float evenRe = 0.5f * (a.real() + b.real()), evenIm = 0.5f * (a.imag() - b.imag());
        const float oddRe = 0.5f * (a.imag() + b.imag()), oddIm = -0.5f * (a.real() - b.real());
        const Complex w = twiddles[(size_t)k];
        bins[k] = {evenRe + w.real() * oddRe - w.imag() * oddIm, evenIm + w.real() * oddIm + w.imag() * oddRe};
    }
}

void Stft::inverse (const Complex* bins, float* samples) const
{
    thread_local std::vector<Complex> Z, z, work;
    Z.resize ((size_t)half);
    z.resize ((size_t)half);
    work.resize ((size_t)half);
    // The inverse of the split in forward, with the scale of the real
    // transform of size samples (1 / size overall, of which the split's
    // halves give 1 / 2) folded in.
    const float scale = 0.5f / (float)half;
    for (int k = 0; k < half; ++k)
    {
        const Complex a = bins[k], b = bins[half - k];
        const float evenRe = scale * (a.real() + b.real()), evenIm = scale * (a.imag() - b.imag());
        const float dRe = scale * (a.real() - b.real()), dIm = scale * (a.imag() + b.imag());
        const Complex w = twiddles[(size_t)k]; // conjugated below
        const float oddRe = dRe * w.real() + dIm * w.imag(), oddIm = dIm * w.real() - dRe * w.imag();
        Z[(size_t)k] = {evenRe - oddIm, evenIm + oddRe};
    }
    fft.inverse (Z.data(), z.data(), work.data());

    for (int n = 0; n < half; ++n)
    {
        samples[2 * n] = z[(size_t)n].real();
        samples[2 * n + 1] = z[(size_t)n].imag();
    }
}

void Stft::analyse (const float* signal, juce::int64 numSamples, juce::int64 frameIndex, Complex* bins) const
{
    thread_local std::vector<float> frame;
    frame.assign ((size_t)size, 0.0f);
    const auto start = frameStart (frameIndex);
    for (int i = 0; i < size; ++i)
    {
        const auto s = start + i;
        if (s >= 0 && s < numSamples)
            frame[(size_t)i] = signal[s] * window[(size_t)i];
    }
    forward (frame.data(), bins);
}

void Stft::analyseMean (const float* const* channels, int numChannels, juce::int64 numSamples, juce::int64 frameIndex, Complex* bins) const
{
    thread_local std::vector<float> frame;
    frame.assign ((size_t)size, 0.0f);
    const auto start = frameStart (frameIndex);
    const int first = (int)std::clamp<juce::int64> (-start, 0, size), last = (int)std::clamp<juce::int64> (numSamples - start, 0, size);
    for (int c = 0; c < numChannels; ++c)
    {
        const float* x = channels[c];
        for (int i = first; i < last; ++i)
            frame[(size_t)i] += x[start + i] / (float)numChannels;
    }
    for (int i = first; i < last; ++i)
        frame[(size_t)i] *= window[(size_t)i];
    forward (frame.data(), bins);
}

void Stft::synthesise (const Complex* bins, float* frame) const
{
    inverse (bins, frame);
    for (int i = 0; i < size; ++i)
        frame[i] *= window[(size_t)i];
}
} // namespace tamril::service
