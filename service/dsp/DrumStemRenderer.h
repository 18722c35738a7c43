#pragma once

#include "dsp/DrumTranscriber.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>

namespace tamril::service
{
// Cuts the nine per-instrument drum stems out of the drum signal: each
// instrument takes its own frequency region, and only while its gate is open
// (from just before each of its hits until its sound has died away or another
// instrument of its family strikes). Where two open gates share frequencies
// they share the energy, so no sound is counted twice. An instrument without
// hits gets silence.
class DrumStemRenderer
{
public:
    // Receives channels[instrument * numChannels + c] (AnalysisInstrument order).
    using Sink = std::function<void (const float* const* channels, juce::int64 start, int count)>;

    static void render (const juce::AudioBuffer<float>& drums, double sampleRate,
                        const std::vector<DrumTranscriber::Hit>& hits, const Sink& sink,
                        const std::function<void (double)>& progress = {},
                        const std::atomic<bool>* cancelled = nullptr);

    // Each instrument's share of the drum signal's bins, frame by frame, for
    // a pass that already has the drums' spectrum (the stem separation makes
    // the nine stems from the masked mix and saves transforming the drum
    // stem again). Frames are those of an Stft of fftOrder.
    class Split
    {
    public:
        Split (const std::vector<DrumTranscriber::Hit>& hits, double sampleRate, int fftOrder, juce::int64 numSamples);

        int getNumBins() const noexcept { return bins; }

        // Each instrument's share of the drums from a factorisation that knew
        // its hits (classShares[i]: frames x numBands, empty where unknown;
        // bandOfBin: the band of each bin, -1 for none): where several open
        // gates overlap, they divide the bin by it rather than evenly.
        void setClassShares (std::vector<std::vector<float>> classShares, std::vector<int> bandOfBin, int numBands);

        // Fills shares (numInstruments x getNumBins(), instrument-major) for
        // frame k and open[i] with whether instrument i sounds there at all
        // (its row is then valid). Returns false when none does.
        bool shares (int frame, float* shares, bool* open) const;

    private:
        int bins = 0, frames = 0;
        std::vector<std::vector<float>> band, gates, classShares;
        std::vector<int> bandOfBin;
        int numBands = 0;
    };
};
} // namespace tamril::service
