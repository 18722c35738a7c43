#pragma once

#include "drums/DrumInstruments.h"

#include <array>
#include <cmath>
#include <vector>

namespace tamril::service
{
// What the drum transcription knows about drums before it hears a song: the
// frequency bands it works in, one spectral template per drum class (the
// typical spectrum of its first 50 ms, in a few kinds), the delay between a hit and the frame
// where the model finds it, and one small detector per class that
// tells its real hits from crosstalk and from the classes sharing its band
// (closed vs open hi-hat, crash vs ride, snare vs clap, kick vs tom). The numbers are fitted by bench/fit_drum_model.sh on
// sound-font kits it renders itself and kept as a readable table in
// DrumModelTable.h.
struct DrumModel
{
    static constexpr int numBands = 30;
    static constexpr int numClasses = drums::numInstruments; // AnalysisInstrument order

    // Band edges in Hz (numBands + 1).
    static const std::array<float, numBands + 1>& bandEdges();

    // Every peak of a class's activation is a candidate hit; a linear
    // detector per class decides from the candidate's features whether the
    // class was really struck there (see DrumTranscriber::Candidate). Each
    // class has a partner it is easily taken for (kick and tom, snare and
    // clap, closed and open hi-hat, ride and crash, shaker and hi-hat).
    static constexpr int numFeatures = 17;

    // A small network: the standardised features, one hidden layer of
    // numHidden tanh units, a score above 0 for a hit.
    static constexpr int numHidden = 8;

    struct Detector
    {
        int partner = 0;                                // AnalysisInstrument
        std::array<float, numFeatures> mean{}, scale{}; // standardisation
        std::array<std::array<float, numFeatures>, numHidden> hidden{};
        std::array<float, numHidden> hiddenBias{}, output{};
        float bias = 0;

        float score (const std::array<float, numFeatures>& x) const
        {
            std::array<float, numFeatures> z{};
            for (size_t i = 0; i < (size_t)numFeatures; ++i)
                z[i] = (x[i] - mean[i]) / (scale[i] > 1.0e-6f ? scale[i] : 1.0e-6f);
            float s = bias;
            for (size_t h = 0; h < (size_t)numHidden; ++h)
            {
                float a = hiddenBias[h];
                for (size_t i = 0; i < (size_t)numFeatures; ++i)
                    a += hidden[h][i] * z[i];
                s += output[h] * std::tanh (a);
            }
            return s;
        }
    };

    // Each class has a few templates (kinds of kick, of snare...), each summing to 1.
    static constexpr int templatesPerClass = 3;
    std::array<std::array<std::array<float, numBands>, templatesPerClass>, numClasses> templates{};
    std::array<float, numClasses> onsetLag{}; // seconds, per class
    std::array<Detector, numClasses> detectors{};

    // The table compiled into the service.
    static const DrumModel& fitted();
};
} // namespace tamril::service
