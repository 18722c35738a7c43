#pragma once

// Completing an analysis from the drum stems. An analysis may leave an
// instrument's onset envelope or hit list empty, and a drum stem may turn out
// to be practically silent. Both loaders (a project folder, a finished cloud
// job) run completeLaneAnalysis after the analysis arrays are read and the drum
// stems are decoded: a silent stem empties its lane, a missing envelope is
// built from the stem's level, missing hits are picked from the envelope, an
// empty list of all hits is the union of the lanes, and kick, snare, hi-hats
// and toms without any stem fall back to the drum mix's data.

#include "drums/DrumInstruments.h"
#include "session/InstrumentAnalysis.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace tamril::session
{
// One instrument's constants, AnalysisInstrument order.
struct LaneParameters
{
    float minimumStemPeak; // a stem whose loudest sample is below this is silent
    bool dense;            // smoothing radius 4 and hit distance 6 frames (else 9 and 16)
    bool cymbal;           // hits move to the strongest nearby frame and need a dip between them
    bool levelGate;        // a hit needs some level in the stem around it
    bool silenceFloor;     // quiet frames build no onset strength
};

constexpr drums::ByAnalysis<LaneParameters> kLaneParameters{{{
    {0.015f, false, false, false, false}, // kick
    {0.015f, false, false, false, false}, // snare
    {0.015f, true, false, false, false},  // hi-hats
    {0.0316f, false, false, true, true},  // toms
    {0.0316f, false, true, true, true},   // open hat
    {0.0316f, false, true, true, true},   // ride
    {0.0316f, false, false, true, true},  // claps
    {0.0316f, false, true, true, true},   // crash
    {0.0316f, true, false, true, true},   // shaker
}}};

// What the completion reads besides the model's arrays.
struct LaneStems
{
    // The drum stems as the processor holds them in memory, AnalysisInstrument
    // order; nullptr or a buffer without samples or channels means no stem.
    drums::ByAnalysis<const juce::AudioBuffer<float>*> samples{};
    // Total lengths (seconds) of the nine lane thumbnails and of the track
    // thumbnail: the song length when there is no mix envelope to count frames.
    drums::ByAnalysis<double> laneThumbnailSeconds{};
    double trackThumbnailSeconds = 0.0;
};

// The procedure for one instrument: reads its stem, may empty or fill its
// onset and hit arrays. mixOnsetEnvelope gives the frame count when it holds
// values.
void deriveLaneAnalysis (drums::AnalysisInstrument instrument, const LaneStems& stems, const juce::Array<double>& mixOnsetEnvelope,
                         juce::Array<double>& onset, juce::Array<double>& peaks, bool dense);

// The whole completion: deriveLaneAnalysis for the nine instruments in order,
// then the union of the hit lists into an empty rawPeaks, then the fallback of
// the first four instruments.
void completeLaneAnalysis (juce::Array<double>& rawPeaks, const juce::Array<double>& onsetEnvelope,
                           drums::ByAnalysis<InstrumentAnalysis>& instruments, const LaneStems& stems);
} // namespace tamril::session
