#pragma once

#include "grid/HitSearch.h"
#include "grid/MeasureBpmDebugEntry.h"
#include "grid/SnapMeasures.h"

// The beat grid computation: turns the analysed tempo, the analysed anchor and
// the user's grid edits into a static beat list (constant tempo) and a dynamic
// one (bars follow the drum hits), one tempo row per measure and an average
// tempo. Pure: the editor copies its state in, and publishes the result to the
// processor, the drum editor and the debug window.

// The grab snapshot a timeline grid drag takes when a bar line is grabbed.
struct GridDragSnapshot
{
    juce::Array<double> secondaryAnchors;
    juce::Array<double> dynamicBeats;
    juce::Array<double> staticBeats;
    double primaryAnchor = -1.0;            // the primary anchor at the grab
    juce::Array<MeasureBpmDebugEntry> rows; // the measure rows at the grab
};

struct BeatGridInput
{
    double songLength = 0.0; // seconds; 0 or less: nothing is computed

    double baseGridBpm = 0.0;         // the grid tempo when usable (> 0)
    double boxBpm = 120.0;            // the BPM box value, used otherwise
    bool bpmMatchedToDynamic = false; // the box is frozen at a matched value

    double anchorTime = -1.0;         // the analysis "anchor_time"; negative = none
    juce::Array<double> analysedGrid; // the analysis "grid"
    double gridOffset = 0.0;          // seconds added to the anchor
    double gridShift = 0.0;           // seconds added to the anchor (a drag in progress)
    double gridPivotTime = -1.0;      // negative = none
    bool dynamicGridMode = false;

    double primaryAnchor = -1.0; // the editor's current primary anchor (kept by a drag without one)
    bool gridDragged = false;
    GridDragSnapshot drag;

    GridHits hits; // kick, snare, clap and raw hits

    int timeSignatureId = 1; // 1 "4/4", 2 "8/4"
};

struct BeatGridResult
{
    enum class Kind
    {
        none,      // song length <= 0: the grid is left as it was
        dragShift, // a drag in progress: the grab snapshot moved by the shift
        full       // a full recalculation
    };
    Kind kind = Kind::none;

    double gridBpm = 120.0;           // T, the tempo the grid is built from
    juce::Array<double> staticBeats;  // gridBeatTimes[0]
    juce::Array<double> dynamicBeats; // gridBeatTimes[1]
    bool dynamicMode = false;         // which of the two is active

    double primaryAnchor = -1.0;
    juce::Array<double> secondaryAnchors;

    bool rowsUpdated = false; // false: keep the current measure rows
    juce::Array<MeasureBpmDebugEntry> rows;

    // Full recalculations only.
    double dynamicAverageBpm = 0.0;
    juce::String averageBpmText; // "123.46", or "---" without an average
    bool setBoxValue = false;    // set the box (without its callback) to boxValue
    double boxValue = 0.0;
    bool setProcessorBpm = false; // store processorBpm in the processor's tempo
    double processorBpm = 0.0;
    double drumEditorBpm = 120.0; // tempo for the drum editor's grid
    double firstBarTime = 0.0;    // first bar start at or after 0 s of the active grid
    int patternBars = 1;          // 2 for 8/4, else 1

    const juce::Array<double>& activeBeats() const noexcept { return dynamicMode ? dynamicBeats : staticBeats; }
};

BeatGridResult computeBeatGrid (const BeatGridInput& input);

// The dynamic grid from the tracked bars: four even beats per bar (a bar far
// from the nominal length R is drawn at R from its start) and one row per bar
// inside the song.
void addDynamicBeatsAndRows (BeatGridResult& result, const SnapMeasuresResult& tracked,
                             double gridBpm, double barLength, double songLength);

// The average tempo of a dynamic grid: over the rows' starts, else the one
// row's own tempo, else the beats' mean spacing; 0 without any.
double dynamicAverageTempo (const juce::Array<MeasureBpmDebugEntry>& rows, const juce::Array<double>& dynamicBeats);

// The tempo the grid is built from: the base tempo when it is usable, else
// the box value. A tempo that is not finite, not positive or above 1000 BPM
// (a broken analysis file) counts as missing.
double gridTempoFor (double baseGridBpm, double boxBpm);

// The first of the entries 0, 4, 8, ... that is >= 0, with its index; time 0
// and index 0 when there is none.
double firstBarStart (const juce::Array<double>& beats, int* indexOut = nullptr);

// Moves t to the nearest kick or snare hit within tol (kick list first; only
// a strictly closer hit replaces the best), else to the nearest raw hit
// within tol; leaves t unchanged when nothing is close enough.
void findClosestSnapPeak (double time, double tolerance, const GridHits& hits, double& outTime);

// Whether a tempo can build a grid: finite, positive and at most 1000 BPM.
bool isUsableTempo (double bpm) noexcept;

// The tempo box's range. Every tempo shown or typed goes through
// clampBoxBpm; nothing else spells the range out.
constexpr double kMinBoxBpm = 30.0, kMaxBoxBpm = 240.0;

// Limits a tempo to the BPM box range 30..240; a value that is not a number
// gives 30, like text that is not a number.
double clampBoxBpm (double bpm) noexcept;
