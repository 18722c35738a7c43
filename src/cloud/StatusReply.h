#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstddef>

#include "drums/DrumInstruments.h"

namespace tamril::cloud
{
// A status reply of the analysis service, read the way the analysis file is
// read: absent or mistyped keys give empty arrays or their stated defaults,
// never an error. A finished job's reply carries the analysis result keys.
struct StatusReply
{
    bool isObject = false; // false for an empty, garbage or non-object reply

    float progress = 0.0f;    // "progress": < 0 failed, 0..1 running, >= 1 finished
    juce::String message;     // "message": the service's status or error text
    juce::String downloadUrl; // "download_url": where the results archive lies

    // The analysis result keys.
    juce::Array<double> rawPeaks;             // "raw_peaks"
    juce::Array<double> onsetEnvelope;        // "onset_env"
    drums::Table<juce::Array<double>> peaks;  // "<instrument>_peaks", AnalysisInstrument order
    drums::Table<juce::Array<double>> onsets; // "<instrument>_onset", AnalysisInstrument order

    bool hasBpm = false; // without "bpm" the session keeps its tempo
    double bpm = 0.0;

    enum class GridKey
    {
        absent,   // keep the current grid
        notArray, // empty the grid
        array
    };
    GridKey gridKey = GridKey::absent;
    juce::Array<double> grid; // "grid", seconds

    double anchorTime = -1.0; // "anchor_time"; -1 when absent or negative

    bool hasStems = false; // the reply has "stems"; without it no audio is loaded
    enum StemIndex
    {
        stemDrums = 0,
        stemBass,
        stemOther,
        stemVocals
    };
    std::array<juce::String, 4> stems; // as given: relative to the library folder, or absolute

    // The file of a stem (no file for an empty entry).
    juce::File stemFile (const juce::File& libraryFolder, int stemIndex) const;

    // "FULL_MIX" when the bass, other or vocals stem is named, else "DRUMS_ONLY".
    juce::String analysisMode() const;
};

StatusReply parseStatusReply (const juce::String& body);

// Empties target, then appends every element of json[key] as a number when
// that is an array (a number as it is, text by the number it starts with,
// true and false as 1 and 0, anything else 0).
void readAnalysisArray (const juce::var& json, const juce::Identifier& key, juce::Array<double>& target);

// As readAnalysisArray, but only when target is empty.
void fillAnalysisArrayIfEmpty (const juce::var& json, const juce::Identifier& key, juce::Array<double>& target);

// Fills the five rarer instruments (open hats, ride, claps, crash, shaker)
// whose hit or onset arrays the reply left empty from the song's own analysis
// file; the four common ones always come from the reply. Does nothing when
// the file is missing or holds no JSON object.
void fillRareInstrumentsFromAnalysisFile (StatusReply& reply, const juce::File& analysisFile);

// The song name a loaded result is shown under: the song folder's name (the
// project folder's parent), else the job's name without a leading
// eight-hex-digit id and its "_" ("0a1b2c3d_My Song" gives "My Song").
juce::String resultSongName (const juce::File& projectFolder, const juce::String& jobSongName);
} // namespace tamril::cloud
