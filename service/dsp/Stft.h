#pragma once

#include "dsp/Fft.h"

#include <juce_core/juce_core.h>

#include <complex>
#include <vector>

namespace tamril::service
{
// Short-time Fourier transform with a square-root Hann window at 50 % overlap.
// Frame k covers the samples [k * hop - (size - hop), k * hop + hop), so every
// sample of a signal lies in exactly two frames and windowed analysis plus
// windowed synthesis reconstructs it exactly. Outside the signal the frames
// read zeros. The real transform runs as a complex transform of half the size.
class Stft
{
public:
    using Complex = std::complex<float>;

    explicit Stft (int fftOrder);

    int getSize() const noexcept { return size; }
    int getHop() const noexcept { return hop; }
    int getNumBins() const noexcept { return size / 2 + 1; }

    // The first sample a frame covers (negative for the first three frames).
    juce::int64 frameStart (juce::int64 frameIndex) const noexcept { return frameIndex * hop - (size - hop); }

    // Frames needed to cover numSamples samples.
    juce::int64 numFramesFor (juce::int64 numSamples) const noexcept;

    // Windowed forward transform of one frame of the signal into getNumBins() bins.
    void analyse (const float* signal, juce::int64 numSamples, juce::int64 frameIndex, Complex* bins) const;

    // The same for the mean of several channels (a downmix never held whole).
    void analyseMean (const float* const* channels, int numChannels, juce::int64 numSamples, juce::int64 frameIndex, Complex* bins) const;

    // Inverse transform of getNumBins() bins into size samples, windowed and
    // scaled so that the overlap-added frames give back the signal.
    void synthesise (const Complex* bins, float* frame) const;

    // Plain real transforms of size samples (no window): forward writes
    // getNumBins() bins; inverse reads them and writes size samples (scaled by 1/size).
    void forward (const float* samples, Complex* bins) const;
    void inverse (const Complex* bins, float* samples) const;

private:
    int size, hop, half;
    Fft fft; // of half the size
    std::vector<float> window;
    std::vector<Complex> twiddles;
};
} // namespace tamril::service
