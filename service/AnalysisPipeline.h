#pragma once

#include <juce_core/juce_core.h>

#include "dsp/DrumNet.h"

#include <atomic>
#include <functional>

namespace tamril::service
{
// One analysis job from the uploaded audio to the project folder and the
// results ZIP: decode and cut the selection, separate the stems (full mixes),
// find the drum hits, cut the nine drum stems, estimate tempo, grid, first
// downbeat and key, write "analysis_data.json" and pack everything.
class AnalysisPipeline
{
public:
    struct Request
    {
        juce::File audioFile;              // the uploaded audio
        juce::String mode;                 // "FULL_MIX" or "DRUMS_ONLY"
        bool preTrimmed = true;            // the upload is the selection itself
        double trimStart = 0, trimEnd = 0; // the selection in the upload when not pre-trimmed
        bool wholeSong = false;
        juce::String songFolder;          // already cleaned (see Naming)
        juce::File workFolder;            // the job's own folder; everything is written below it
        const DrumNet* drumNet = nullptr; // the drum network that finds the hits
    };

    struct Outcome
    {
        bool ok = false;
        juce::String error;       // a sentence for the user when not ok
        juce::var analysis;       // the analysis file's object
        juce::File archive;       // the results ZIP
        juce::String projectPath; // the project folder relative to the library root
    };

    using Progress = std::function<void (double fraction, const juce::String& message)>;

    static constexpr double minSelectionSeconds = 9.999;
    static constexpr double maxSelectionSeconds = 600.05;

    static Outcome run (const Request& request, const Progress& progress = {}, const std::atomic<bool>* cancelled = nullptr);

    // The project folder's name: "Whole_Song", or the range it covers.
    static juce::String projectFolderName (bool wholeSong, double trimStart, double trimEnd);

    // "m:ss" of a duration in seconds (whole seconds, truncated).
    static juce::String formatTime (double seconds);
};
} // namespace tamril::service
