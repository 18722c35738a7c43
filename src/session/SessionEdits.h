#pragma once

// The session edits document as a plain value: everything the user can change
// in an analysed session (tempo and grid, the selection, the metronome, the
// stem mixer, the patterns and the step sequencer, the nine drum lanes and
// the drum editor, the sample extractor with its sixteen pads of four
// versions), read from and written to the JSON that the song's analysis file
// and the session snapshot carry. It needs no component: the editor fills
// one from its controls and applies one to them.
//
// Reading never fails. A key that is absent or JSON null, or an object or
// array key holding something else, leaves its member empty (std::nullopt):
// the editor then keeps what it shows. Scalars go through the framework's
// conversions (a string "3" is 3, true is 1), anything that is not a finite
// number reads as 0, and every value is held to the range it is valid in.
//
// Writing puts each member that holds a value under its key, in the order
// the document has always been written in (a document filled from the
// controls holds every member, so every key is written; only the two
// pattern lists may be missing). Keys this version does not know, inside
// "user_edits", its objects, the lanes and the pads, are kept in otherKeys
// and written back after the known ones, so a document from a newer version
// survives being opened and saved here. Root keys other than the session's
// own are the analysis file's business and are not read.

#include "drums/ArchetypePattern.h"
#include "drums/DrumNote.h"
#include "drums/PatternTicks.h"
#include "analysis/PadSettings.h"

#include <juce_core/juce_core.h>

#include <array>
#include <map>
#include <optional>
#include <vector>

namespace tamril::session
{
using PadSettings = tamril::analysis::PadSettings;

struct SessionEdits
{
    static constexpr int numLanes = 9;                // "editor_lanes", AnalysisInstrument order
    static constexpr int numRows = 9;                 // "channel_mutes", SequencerRow order
    static constexpr int numStems = 4;                // DRUMS, BASS, INSTRUMENTAL, VOCALS
    static constexpr int numExtractorInstruments = 9; // AnalysisInstrument order
    static constexpr int numPads = 16;
    static constexpr int numVersions = 4; // V1 to V4

    // A tick outside the longest pattern would address a step the sequencer
    // does not have.
    static constexpr int maxPatternTicks = tamril::drums::kMaxPatternTicks;
    // The largest beat index a stored drum editor range may start at.
    static constexpr int maxBeatIndex = 1000000;

    //==========================================================================
    // "mixer": each array is taken only when it holds at least four elements.
    struct Mixer
    {
        std::optional<std::array<bool, numStems>> toggles;     // "toggles": stem on
        std::optional<std::array<double, numStems>> volumesDb; // "vols"
        std::optional<std::array<double, numStems>> pans;      // "pans"
        juce::NamedValueSet otherKeys;
    };

    // "best_patterns": the pattern panel and the step sequencer.
    struct BestPatterns
    {
        std::optional<int> timeSigBars;                // "time_sig_bars": 2 for 8/4, any other stored value is 1
        std::optional<int> archetypeIndex;             // "archetype_index", at least 0
        std::optional<int> page;                       // "page", 0 or 1
        std::optional<bool> midiMode;                  // "midi_mode"
        std::optional<std::vector<bool>> channelMutes; // "channel_mutes", at most numRows
        // "patterns_4_4" and "patterns_8_4". A pattern's SHAKER lane is never
        // stored; ticks lie in 0..maxPatternTicks - 1.
        std::optional<std::vector<ArchetypePattern>> patternsOneBar, patternsTwoBars;
        juce::NamedValueSet otherKeys;
    };

    // One entry of "editor_lanes".
    struct Lane
    {
        std::optional<float> threshold;             // "threshold", 0..1 of the envelope maximum
        std::optional<double> volume;               // "vol", linear gain 0..1.5
        std::optional<double> pan;                  // "pan", -1..1
        std::optional<bool> mute, solo;             // "mute", "solo"
        std::optional<double> attackMs;             // "attack"
        std::optional<double> releaseMs;            // "release"
        std::optional<int> snapId;                  // "snap_id", 1..12
        std::optional<std::vector<DrumNote>> notes; // "peaks", in stored order
        juce::NamedValueSet otherKeys;
    };

    // One entry of "pads": every field read without a presence test (absent
    // gives 0 or false), then held to the range its control allows.
    struct Pad
    {
        PadSettings settings;
        juce::NamedValueSet otherKeys;
    };
    // Pad p, version v; an entry stays empty when the stored one is not an
    // object (or its pad not an array).
    using PadTable = std::array<std::array<std::optional<Pad>, numVersions>, numPads>;

    // "sample_extractor"; the nine-entry arrays hold at most nine values.
    struct SampleExtractor
    {
        std::optional<std::vector<float>> thresholds;               // "thresholds", 0.01..0.99
        std::optional<std::vector<float>> lastAnalyzedThresholds;   // "last_analyzed_thresholds", 0.01..0.99
        std::optional<std::vector<int>> lastAnalyzedUserNotesCount; // "last_analyzed_user_notes_count", at least 0
        std::optional<int> selectedPad;                             // "selected_pad", 0..15
        std::optional<int> activeVersion;                           // "active_version", 0..3
        std::optional<double> hitStartPct;                          // "hit_start_pct", 0..1
        std::optional<double> hitEndPct;                            // "hit_end_pct", 0..1
        std::optional<double> lastExtractedTime;                    // "last_extracted_time", seconds, -1 for none
        // "custom_v1_times": instrument name to the source time of its raw V1
        // hit, in the plain character order of the names.
        std::optional<std::map<juce::String, double>> customV1Times;
        std::optional<PadTable> pads; // "pads"
        juce::NamedValueSet otherKeys;
    };

    // "user_edits".
    struct UserEdits
    {
        std::optional<double> trimStart;       // "trim_start", seconds, at least 0
        std::optional<double> trimEnd;         // "trim_end", seconds
        std::optional<bool> metronomeOn;       // "metronome_on"
        std::optional<double> metronomeVolume; // "metronome_vol", linear click gain
        std::optional<Mixer> mixer;
        std::optional<BestPatterns> bestPatterns;
        std::optional<std::vector<std::optional<Lane>>> lanes; // "editor_lanes", at most numLanes; non-objects empty
        std::optional<bool> editorMagnet;                      // "editor_magnet"
        std::optional<int> editorRangeId;                      // "editor_range_id", 1..5
        std::optional<int> editorBeatIndex;                    // "editor_beat_idx", 0..maxBeatIndex
        std::optional<int> editorSnapId;                       // "editor_snap_id", 1..12
        std::optional<SampleExtractor> sampleExtractor;
        juce::NamedValueSet otherKeys;
    };

    //==========================================================================
    // The root keys.
    std::optional<double> bpm;                           // "user_bpm": a tempo a grid can be built from (0 < bpm <= 1000)
    std::optional<double> baseGridBpm;                   // "user_base_grid_bpm": such a tempo, or 0 for none of its own
    std::optional<bool> bpmMatchedToDynamic;             // "user_matched_bpm_state"
    std::optional<double> gridShift;                     // "user_grid_shift", seconds
    std::optional<double> gridOffset;                    // "user_grid_offset", seconds
    std::optional<double> gridPivotTime;                 // "user_pivot_time", seconds, -1 for none
    std::optional<double> primaryAnchor;                 // "user_primary_anchor", seconds, -1 for none
    std::optional<bool> dynamicGridMode;                 // "user_dynamic_mode"
    std::optional<juce::Array<double>> secondaryAnchors; // "user_secondary_anchors"
    std::optional<UserEdits> edits;                      // "user_edits"

    //==========================================================================
    // Reads the session keys of a parsed analysis file, snapshot or document.
    // Anything that is not a JSON object gives an empty value.
    static SessionEdits fromVar (const juce::var& document);

    // A new JSON object with the members that hold a value.
    juce::var toVar() const;
};
} // namespace tamril::session
