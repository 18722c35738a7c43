#pragma once

#include "dsp/DrumStemRenderer.h"
#include "dsp/OverlapAdd.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <functional>

namespace tamril::service
{
// Splits a full mix into drums, bass, other and vocals in two steps.
// analyse() finds the percussive part by harmonic/percussive separation
// (median filtering of the magnitude spectrogram across time and across
// frequency, soft masks). synthesise() then writes the stems with the drum
// mask sharpened by what the transcription found: where no drum sounds,
// the percussive part is bass or keys striking, and it leaves the drums; where
// factorisations of the mix that know each class's hits hear drums or
// accompaniment (see GatedDrumFactorisation), they decide the low bins, kick
// against bass, and weigh most above. Bass and
// vocals are cut from the rest by frequency and, for vocals, by how centred a
// component is between the channels; other is what remains, so the four
// stems add up to the mix sample for sample.
class StemSeparator
{
public:
    enum Stem
    {
        drums = 0,
        bass,
        other,
        vocals,
        numStems
    };

    // Receives every stem's samples in order (see OverlapAdd::Sink), for all
    // four stems at once: channels[stem * numChannels + c].
    using Sink = std::function<void (const float* const* channels, juce::int64 start, int count)>;

    // The percussive masks of a mix (kept between the two steps).
    struct Analysis
    {
        int fftOrder = 11, frames = 0, bins = 0;
        double sampleRate = 44100.0;
        std::vector<float> mask;         // frames x bins, percussive share 0..1
        std::array<double, 12> chroma{}; // pitch-class energy of the harmonic part (C first)
        int lowBins = 0;
        std::vector<float> lowMagnitude; // frames x lowBins: the mix's magnitudes below lowHz
        std::vector<int> bandOfBin;      // bins entries: the band of each bin (-1 below the first)
        int numBands = 0;
        std::vector<float> bandMagnitude; // frames x numBands: the mix's magnitudes summed per band
        double frameCentre (int frame) const;
        double frameStep() const;
    };

    // Below this the low drums are told from the bass by a factorisation of
    // the low bins (GatedDrumFactorisation).
    static constexpr double lowHz = 600.0;

    // An opinion on the drum share of each bin of a frame: called with the
    // frame's centre in seconds, the bin spacing in Hz and getNumBins() values
    // to fill with 0..1.
    using DrumShare = std::function<void (double seconds, double binHz, float* share)>;

    // progress receives values in [0, 1]; cancelled stops early (the result is then partial).
    static Analysis analyse (const juce::AudioBuffer<float>& mix, double sampleRate,
                             const std::function<void (double)>& progress = {},
                             const std::atomic<bool>* cancelled = nullptr);

    // The nine drum stems, made in the same pass from the drum stem's
    // spectrum: split gives each instrument's share of it, sink receives
    // channels[instrument * numChannels + c].
    struct NineStems
    {
        const DrumStemRenderer::Split* split = nullptr;
        DrumStemRenderer::Sink sink;
    };

    // lowDrumShare (frames x analysis.lowBins) and bandDrumShare (frames x
    // analysis.numBands), both optional (null or empty): the drums' share
    // from factorisations of the mix; the low one decides the drum mask
    // below 150 Hz, the banded one weighs most above.
    static void synthesise (const Analysis& analysis, const juce::AudioBuffer<float>& mix, const DrumShare& drumShare,
                            const std::vector<float>* lowDrumShare, const std::vector<float>* bandDrumShare, const Sink& sink, const std::function<void (double)>& progress = {},
                            const std::atomic<bool>* cancelled = nullptr, const NineStems* nineStems = nullptr);

    // The FFT order used at a sample rate (about 46 ms frames).
    static int fftOrderFor (double sampleRate);
};
} // namespace tamril::service
