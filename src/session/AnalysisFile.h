#pragma once

// A song's analysis as the service delivers it: the analysis file
// "analysis_data.json" of a project folder (and the final status reply of a
// cloud job, which carries the same keys). Reading never fails on content:
// absent or mistyped keys give empty arrays or leave a value as it was; only
// a missing file or a top level that is no JSON object is an error.

#include "drums/DrumInstruments.h"

#include <juce_core/juce_core.h>

#include <array>

namespace tamril::session
{
constexpr const char* kAnalysisFileName = "analysis_data.json";
constexpr const char* kSeparatedDrumsFolderName = "separated_drums";

// Analysis frames: one envelope value per 512 samples at 96000 Hz.
constexpr double kAnalysisFrameRate = 96000.0 / 512.0;
constexpr double kAnalysisFrameSeconds = 512.0 / 96000.0;

// Arrays longer than this are cut: no real song comes near it (it is more
// than six hours of envelope frames), and a crafted file must not make every
// later pass over the arrays crawl.
constexpr int kMaxAnalysisArraySize = 1 << 22;

// The largest tempo taken from an analysis or a session (beats per minute).
constexpr double kMaxAnalysisBpm = 1000.0;

// A file larger than this is refused as invalid before it is parsed.
constexpr juce::int64 kMaxAnalysisFileBytes = (juce::int64)256 * 1024 * 1024;

// A JSON value as a number: a number unchanged, text by the number it starts
// with, true and false as 1 and 0, anything else 0. A value that is not
// finite (1e999, "nan", "inf") also reads as 0, so no later sort, comparison
// or index ever sees one.
double analysisNumber (const juce::var& value);

// The same number as an int, held to the int range.
int analysisInteger (const juce::var& value);

// Empties target, then appends every element of json[key] as a number when
// that is an array (at most kMaxAnalysisArraySize of them).
void readAnalysisArray (const juce::var& json, const juce::Identifier& key, juce::Array<double>& target);

// As readAnalysisArray without the emptying, and only when target is empty.
void fillAnalysisArrayIfEmpty (const juce::var& json, const juce::Identifier& key, juce::Array<double>& target);

// The analysis result keys.
struct AnalysisData
{
    juce::Array<double> rawPeaks;                  // "raw_peaks"
    juce::Array<double> onsetEnvelope;             // "onset_env"
    drums::ByAnalysis<juce::Array<double>> peaks;  // "<instrument>_peaks", AnalysisInstrument order
    drums::ByAnalysis<juce::Array<double>> onsets; // "<instrument>_onset", AnalysisInstrument order

    bool hasBpm = false; // without a usable "bpm" (0 < bpm <= kMaxAnalysisBpm) the session keeps its tempo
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

    bool hasStems = false; // the analysis has "stems"; without it no audio is loaded
    enum StemIndex
    {
        stemDrums = 0,
        stemBass,
        stemOther,
        stemVocals
    };
    std::array<juce::String, 4> stems; // as given: relative to the library folder, or absolute

    // The file of a stem as given (no file for an empty entry).
    juce::File stemFile (const juce::File& libraryFolder, int stemIndex) const;

    // The same, but only when it lies inside the library folder: a stem named
    // "../../x" or "/etc/x" counts as missing, so nothing the program later
    // writes beside a stem can land outside the library.
    juce::File stemFileInLibrary (const juce::File& libraryFolder, int stemIndex) const;

    // "FULL_MIX" when the bass, other or vocals stem is named, else "DRUMS_ONLY".
    juce::String analysisMode() const;
};

// Reads the analysis result keys of a parsed analysis (a file or a reply).
// Anything that is no JSON object gives an empty record.
AnalysisData readAnalysisData (const juce::var& json);

// Reading "analysis_data.json" itself.
struct AnalysisFileRead
{
    enum class Status
    {
        ok,
        missing, // no such file (a folder of that name counts as missing)
        invalid  // unreadable, too large, no JSON, or a top level that is no object
    };

    Status status = Status::missing;
    juce::var root; // the parsed object when ok
};

AnalysisFileRead readAnalysisFile (const juce::File& analysisFile);

// The drum stem of one instrument in a "separated_drums" folder: the first
// existing file of name.flac, alternative.flac, name.wav, name.mp3,
// alternative.wav, alternative.mp3; a folder of that name does not count.
// Empty text when there is none.
juce::String findDrumStemFile (const juce::File& folder, const juce::String& name, const juce::String& alternative);

// True when file lies strictly inside folder once both are resolved
// (symbolic links followed, "." and ".." taken out).
bool isInsideFolder (const juce::File& file, const juce::File& folder);

// A path read from an analysis: relative paths are taken from the library
// folder, absolute ones as they are; the result is empty unless it lies
// inside the library folder.
juce::File resolveInsideLibrary (const juce::File& libraryFolder, const juce::String& path);

// The nine drum stems in AnalysisInstrument order, searched in the
// "separated_drums" folder beside the drums stem; entries that are missing or
// lie outside the library folder are empty.
drums::ByAnalysis<juce::String> findDrumStems (const juce::File& drumsStemFolder, const juce::File& libraryFolder);
} // namespace tamril::session
