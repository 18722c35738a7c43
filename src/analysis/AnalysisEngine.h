#pragma once

#include "analysis/HitFeatures.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <vector>

// The numeric side of the hit analysis: describing hits, grouping them and
// rebuilding clean one-shots from many of them. Holds no state; every
// operation takes its inputs by constant reference and answers unusable input
// (too short, silent, empty) with an empty or shorter result.
class AnalysisEngine
{
public:
    using Points = std::vector<std::vector<float>>;

    //==========================================================================
    // Size of the spectra the features use, and the number of bins returned.
    static constexpr int spectrumSize = 2048;
    static constexpr int spectrumBins = spectrumSize / 2;

    // Magnitudes of bins 0..1023 of a Hann-windowed 2048-point transform of
    // the first min(numSamples, 2048) samples (zero-padded).
    static std::vector<float> computeMagnitudeSpectrum (const float* samples, int numSamples);

    // One record per hit whose attack and body segments are long enough, in
    // the order of `hitTimes`; only channel 0 of `buffer` is read. Each hit's
    // analysis starts `preRollMs` before it.
    static std::vector<HitFeatures> extractBaseFeatures (const juce::AudioBuffer<float>& buffer,
                                                         const juce::Array<double>& hitTimes,
                                                         double sampleRate,
                                                         double preRollMs);

    //==========================================================================
    // Seeded k-means++ with `restarts` restarts, keeping the labelling of least
    // inertia. With no more points than clusters every point is its own cluster.
    static std::vector<int> kMeans (const Points& points, int k, int restarts, std::uint64_t seed,
                                    int maxIterations = 100);

    // Mean silhouette of a labelling, in [-1, 1]; 0 for fewer than two points.
    static float silhouetteScore (const Points& points, const std::vector<int>& labels, int k);

    // Writes each record's sound group and loudness sub-group in place.
    static void performSmartSplit (std::vector<HitFeatures>& hits);

    //==========================================================================
    // The averaged one-shot of a group: every member cut `preMs` before and
    // `postMs` after its hit, peak-normalised, aligned on the most typical
    // member, the best-matching three quarters mixed by weight. One channel,
    // or empty without members.
    static juce::AudioBuffer<float> buildAveragedSample (const juce::AudioBuffer<float>& buffer,
                                                         const std::vector<int>& memberIndices,
                                                         const std::vector<HitFeatures>& hits,
                                                         double sampleRate,
                                                         double preMs,
                                                         double postMs);

    // The group's most typical raw hit (the member closest to the group's mean
    // shape), with every channel of `buffer` and a 5 ms fade-out; `outTime`
    // receives that member's time. Empty (and `outTime` untouched) without
    // members.
    static juce::AudioBuffer<float> extractRawMedoid (const juce::AudioBuffer<float>& buffer,
                                                      const std::vector<int>& memberIndices,
                                                      const std::vector<HitFeatures>& hits,
                                                      double sampleRate,
                                                      double& outTime,
                                                      double preMs,
                                                      double postMs);

    AnalysisEngine() = delete;
};
