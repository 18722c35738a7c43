#pragma once

#include <juce_core/juce_core.h>
#include "drums/DrumInstruments.h"

#include <array>
#include <vector>

namespace tamril::service
{
// Finds the hits of the nine drum instruments in a drum signal and builds the
// onset envelopes the analysis file carries (one value per 512 samples at
// 96 kHz). Hits are found per frequency family (low: kick and toms; mid:
// snare and claps; high: hi-hats, open hats, rides, crashes and shakers) so
// that instruments struck together are all found; a hit in one family that is
// only the spill of a hit in another is dropped; within its family each hit
// goes to exactly one instrument by the character of its onset (pitch of the
// low body, body against noise, how fast it decays).
class DrumTranscriber
{
public:
    static constexpr double frameRate = 96000.0 / 512.0; // 187.5 analysis frames per second

    struct Hit
    {
        double time = 0;      // seconds
        float strength = 0;   // energy rise in its family's band (relative)
        int instrument = 0;   // AnalysisInstrument
    };

    struct Result
    {
        int numFrames = 0;
        std::vector<Hit> hits;                               // every hit, ascending
        std::array<std::vector<double>, drums::numInstruments> peaks;  // seconds, ascending
        std::array<std::vector<float>, drums::numInstruments> onsets;  // numFrames values, maximum 1 (or all 0)
        std::vector<double> rawPeaks;                        // every hit of the drum mix
        std::vector<float> onsetEnv;                         // numFrames values, maximum 1 (or all 0)
    };

    // The analysis frame count of a duration: round(seconds x 187.5), at least 1.
    static int numFramesFor (double seconds);

    static Result transcribe (const float* mono, juce::int64 numSamples, double sampleRate);
};
} // namespace tamril::service
