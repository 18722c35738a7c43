#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace tamril::service
{
// What the drum network hears: a log-frequency magnitude spectrogram of a
// mono signal, 100 frames a second, the same bands at every sample rate.
//
// Frame k is centred on k / frameRate seconds and covers a Hann window of
// about 46 ms (2048 samples at 44.1 kHz; the same duration at other rates,
// zero-padded to a power of two). The bands are fixed in hertz: about 21.5
// hertz wide up to 360 Hz, where a semitone is narrower than that, then
// twelve to the octave up to 17 kHz. Each band is a triangular average of
// the spectrum's magnitudes, so its value does not depend on the transform
// size; bands above a low rate's Nyquist frequency stay silent.
//
// The signal is first scaled so its peak is 1 (by at most +40 dB, so that
// near-silence is not blown up into a song), and magnitudes are compressed
// as log (1 + 1000 m): a full-scale sine reads about 6.9, a tone 60 dB down
// about 0.7.
class DrumFeatures
{
public:
    static constexpr double frameRate = 100.0;
    static constexpr double windowSeconds = 2048.0 / 44100.0;
    static constexpr double maxGainDb = 40.0;

    // The number of bands (fixed).
    static int numBands();

    // The centre frequency of each band, in hertz.
    static const std::vector<double>& bandCentres();

    // Frames for a duration: floor (seconds x frameRate) + 1.
    static int numFramesFor (juce::int64 numSamples, double sampleRate);

    // numFrames x numBands values, frame-major.
    static std::vector<float> compute (const float* mono, juce::int64 numSamples, double sampleRate);
};
} // namespace tamril::service
