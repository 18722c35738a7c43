#pragma once

// A song's project folder as the analysis service leaves it in the library,
// generated at test time: short stems (FLAC and WAV), the nine drum stems in
// "separated_drums" and an "analysis_data.json". Each drum stem holds short
// decaying bursts at known times, so the hits the program derives from the
// stems can be checked against them.

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <array>
#include <vector>

namespace tamril::test
{
struct ProjectFixtureOptions
{
    juce::String category = "Full_Mixes"; // or "Isolated_Drums"
    juce::String song = "Fixture Song";
    juce::String project = "Whole_Song";
    double seconds = 4.0;
    double sampleRate = 44100.0;
    bool fullMix = true;   // bass, other and vocals stems too
    bool drumStems = true; // the nine files in "separated_drums"
    double bpm = 120.0;
    // Hit times (seconds) per instrument, AnalysisInstrument order: the bursts
    // written into each drum stem. The analysis file lists the first four
    // instruments' hits and envelopes; the five rarer ones are left for the
    // program to derive from the stems.
    std::array<std::vector<double>, 9> hits{{
        {0.0, 1.0, 2.0, 3.0},                         // kick
        {0.5, 1.5, 2.5, 3.5},                         // snare
        {0.0, 0.25, 0.5, 0.75, 1.0, 1.25, 1.5, 1.75}, // hi-hats
        {3.25},                                       // toms
        {2.25},                                       // open hat
        {1.1, 2.6},                                   // ride
        {1.5, 3.5},                                   // claps
        {0.02},                                       // crash
        {},                                           // shaker (a silent stem)
    }};
};

struct ProjectFixture
{
    juce::File libraryRoot, projectFolder, analysisFile;
    std::array<juce::File, 4> stems;     // drums, bass, other, vocals (missing ones empty)
    std::array<juce::File, 9> drumStems; // AnalysisInstrument order
    juce::var analysis;                  // what analysis_data.json holds
};

// Writes the project below libraryRoot/<category>/<song>/<project>.
ProjectFixture writeProjectFixture (const juce::File& libraryRoot, const ProjectFixtureOptions& options = {});

// One drum stem: a decaying burst of `frequency` Hz at each hit time.
juce::AudioBuffer<float> makeBurstStem (const std::vector<double>& hitTimes, double seconds, double sampleRate,
                                        double frequency, float amplitude = 0.8f);

// Rewrites the fixture's analysis file with `analysis` (multi-line JSON).
bool writeAnalysis (const ProjectFixture& fixture, const juce::var& analysis);

// The analysis file parsed again.
juce::var readAnalysis (const ProjectFixture& fixture);
} // namespace tamril::test
