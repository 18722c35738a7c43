#pragma once

#include "analysis/PadRenderer.h"
#include "analysis/PeakCategory.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <map>
#include <vector>

// Re-analysis of samples after thresholds changed or hits were added by
// hand: which instruments changed, the question that lists them, and the
// rebuild of one instrument's versions from its valid hits.
namespace tamril::extractor
{
// Milliseconds cut before and after each hit by the re-analysis.
struct CutWindow
{
    double beforeMs, afterMs;
};
CutWindow reanalysisWindow (const juce::String& instrument);

// A threshold as a whole percentage, rounded: 0.53 is "53".
int roundedPercent (float fraction);

// The analysed hits, then the user's hits not already listed, ascending.
juce::Array<double> combinedHitTimes (const juce::Array<double>& analysed, const juce::Array<double>& user);

// What one instrument's classification finds: one category per combined
// hit, and the user's hits that count (category 0 or 2).
struct Classification
{
    juce::Array<double> combined;
    std::vector<PeakCategory> categories;
    juce::Array<double> validUserTimes;
};
struct ClassificationInput
{
    juce::String instrument;
    juce::Array<double> analysedHits, userTimes, kickHits, snareHits, tomHits, onset;
    float threshold = 0.4f;
    double stemSeconds = 0.0;
};
Classification classifyHits (const ClassificationInput& in);

// One instrument's state against what its samples were built from.
struct InstrumentChange
{
    juce::String instrument;
    float lastThreshold = 0.4f, threshold = 0.4f;
    int lastUserNotes = 0, userNotes = 0;

    bool thresholdChanged() const;
    bool userNotesChanged() const;
    bool changed() const { return thresholdChanged() || userNotesChanged(); }
};

// "Snare: threshold (40% -> 30%) & user notes (0 -> 2)" and a line break;
// empty when nothing changed.
juce::String changeLine (const InstrumentChange& change);

// The question's text around the changed instruments' lines.
juce::String reanalysisQuestion (const juce::String& lines);

// The processor's sample caches the re-run writes.
struct SampleCacheRefs
{
    tamril::analysis::PadVersionMap& versions;
    tamril::analysis::RawSampleMap& raw;
    std::map<juce::String, double>& v1Times;
};

// Deletes every sample of the instrument ("Hats" with "Hi-Hats").
void removeInstrumentSamples (SampleCacheRefs caches, const juce::String& instrument);

// Rebuilds one instrument from its stem and valid hit times: V1 stays when it
// is still loud enough, V2 to V4 come from the three largest groups of
// similar hits. A too quiet stem or no valid hit removes the instrument.
// The hi-hats are mirrored under "Hats".
void rebuildInstrumentSamples (SampleCacheRefs caches, const juce::String& instrument, const juce::AudioBuffer<float>& stem,
                               const juce::Array<double>& validHitTimes, double sampleRate, float minPeak);
} // namespace tamril::extractor
