#pragma once

// The rules that decide which of a lane's hits count and where each lands:
// the visibility of a hit (bleed and threshold), phrases of close hits with
// the step they snap to, and the quantisation of a lane into MIDI records.
// The lane's drawing, its mouse editing, every MIDI export and the pattern
// extraction use these same rules, so what a lane shows is what it exports.

#include "drums/DrumLaneModel.h"
#include "drums/MidiEventRecord.h"

#include <vector>

namespace tamril::drums
{
constexpr int kTicksPerBar = 3840;          // four beats of 960 ticks
constexpr double kRangeMarginSeconds = 0.2; // hits this far outside a range may still snap into it
constexpr double kEdgeToleranceSeconds = 0.002;
constexpr double kPhraseGapBeats = 0.25;
constexpr double kHiHatPhraseGapBeats = 0.15;
constexpr double kHiHatTieMeanGapBeats = 0.05208;

// Whether a hit counts as shown: user hits always; detected hits unless they
// are bleed or their envelope peak, measured against the lane's normaliser,
// is below the threshold. A lane without envelope shows every detected hit
// that is not bleed.
bool isHitVisible (const DrumLaneModel& lane, const DrumNote& note);

// The threshold part of that test alone, for a detected hit at t.
bool passesThreshold (const DrumLaneModel& lane, double t);

// A run of consecutive hits of a time-ordered list that lie no further apart
// than a quarter beat (0.15 beat on the hi-hats), with the step they snap to.
struct HitPhrase
{
    std::size_t begin = 0, end = 0; // positions in the list given to groupIntoPhrases
    double step = 0.25;             // beats
};

// Groups a time-ordered list of hits (indices into lane.notes) into phrases.
std::vector<HitPhrase> groupIntoPhrases (const DrumLaneModel& lane, const std::vector<int>& hits);

// The step of one phrase: a sixteenth note, or on the hi-hats lane, for two
// or more hits, 1/16 or 1/24 of a beat, whichever grid tells more of the hits
// apart (on a tie, 1/24 for hits closer than 0.05208 beat on average).
double phraseStep (const DrumLaneModel& lane, const std::vector<int>& hits, std::size_t begin, std::size_t end);

// The lane's visible hits as MIDI records, snapped by phrase (user hits by
// their own grid), one per tick, in the order of the hits. wholeTrack: every
// hit, absolute times. Otherwise only what snaps into the shown range (from
// 2 ms before its start to 2 ms before its end), times relative to its start.
// Bars always count from beat 0 of the grid.
juce::Array<MidiEventRecord> quantizeLaneEvents (const DrumLaneModel& lane, bool wholeTrack);
} // namespace tamril::drums
