#pragma once

#include "dsp/DrumNet.h"

#include <juce_core/juce_core.h>
#include "drums/DrumInstruments.h"

#include <array>
#include <vector>

namespace tamril::service
{
// Finds the hits of the nine drum instruments in a drum signal (or a whole
// mix) with the trained drum network, and builds what the analysis file
// carries of them: per instrument the hit times and an onset envelope (one
// value per 512 samples at 96 kHz), the hits of all instruments together,
// and the network's beat and downbeat activations for the tempo.
//
// The network hears the signal's log-frequency spectrogram (DrumFeatures)
// and gives, per frame, how likely each instrument is struck there; a hit
// is a peak of an instrument's activation that reaches the threshold fitted
// for that instrument with the model. Several instruments struck together
// are each found on their own activation.
class DrumTranscriber
{
public:
    static constexpr double frameRate = 96000.0 / 512.0; // 187.5 envelope frames per second

    struct Hit
    {
        double time = 0;    // seconds
        float strength = 0; // the network's activation at the hit, 0..1
        int instrument = 0; // AnalysisInstrument
    };

    struct Result
    {
        int numFrames = 0;                                            // envelope frames
        std::vector<Hit> hits;                                        // every hit, ascending
        std::array<std::vector<double>, drums::numInstruments> peaks; // seconds, ascending
        std::array<std::vector<float>, drums::numInstruments> onsets; // numFrames values, maximum 1 (or all 0)
        std::vector<double> rawPeaks;                                 // every hit of the drum mix
        std::vector<float> onsetEnv;                                  // numFrames values, maximum 1 (or all 0)
        DrumNet::Activations activations;                             // the network's, at DrumFeatures::frameRate
    };

    // The envelope frame count of a duration: round(seconds x 187.5), at least 1.
    static int numFramesFor (double seconds);

    static Result transcribe (const DrumNet& net, const float* mono, juce::int64 numSamples, double sampleRate);

    // The hits and envelopes of given activations (what transcribe does
    // after running the network).
    static Result fromActivations (const DrumNet& net, DrumNet::Activations activations, double seconds);
};
} // namespace tamril::service
