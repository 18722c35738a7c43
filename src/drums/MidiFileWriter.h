#pragma once

#include "drums/ArchetypePattern.h"
#include "drums/MidiEventRecord.h"
#include "drums/PatternGrid.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// Every MIDI file the program writes has one shape: a Standard MIDI File of
// format 0 with one track, 960 ticks per quarter note, the track's name
// first, notes on channel 1 at velocity 100 and no tempo or other setup
// event. The track bytes are written here rather than by juce::MidiFile,
// whose note-pair matching adds note-offs to notes repeated faster than
// their length; what goes into the sequence is exactly what lands in the
// file.

namespace tamril::drums
{
constexpr int kMidiTicksPerQuarter = 960;
constexpr int kMidiTicksPerBar = 4 * kMidiTicksPerQuarter;
constexpr int kMidiNoteTicks = 240;       // a lane hit's note, one sequencer step
constexpr int kSingleInstrumentNote = 60; // files that hold one instrument
constexpr const char* kKitTrackName = "TAMRIL Drums";

// A new sequence: the track-name event at tick 0, then copies of all events
// of `sequence` in time order (equal times keep their order, the name stays
// first). Note pairs are left unmatched: no byte of a file depends on them.
juce::MidiMessageSequence withTrackName (const juce::String& trackName, const juce::MidiMessageSequence& sequence);

// The whole file for these notes under this track name: header, one track
// (the name, the notes with running status, end of track). Event times are
// ticks, rounded to the nearest whole tick.
juce::MemoryBlock midiFileBytes (const juce::MidiMessageSequence& notes, const juce::String& trackName);

// Writes the file for these notes into a temporary file beside the target
// and then puts it in the target's place, so a failed write (no permission,
// a full disk, a missing folder, a folder of that name) leaves whatever was
// there untouched. True when the target now holds the new file.
bool writeSingleTrackMidiFile (const juce::MidiMessageSequence& notes, const juce::String& trackName,
                               const juce::File& target);

// Adds a note-on and its note-off in time order: each event goes after every
// event of equal or earlier time.
void addNote (juce::MidiMessageSequence& sequence, int note, double onTick, double offTick);

// The lowest bar among the records (1 when none is below 999999).
int lowestBar (const juce::Array<MidiEventRecord>& records);

// A record's tick in a file whose bar 1 is the song's firstBar: a record of
// an earlier bar lands in bar 1 at its own place in the bar.
double recordTick (const MidiEventRecord& record, int firstBar);

// Lane hits as notes of kMidiNoteTicks, in record order.
void addRecordNotes (juce::MidiMessageSequence& sequence, const juce::Array<MidiEventRecord>& records, int firstBar,
                     int note);

// The pattern note rule: each hit of one instrument lasts kMidiNoteTicks, or
// ends 2 ticks before the next hit that comes sooner (ticks at most one
// after it are passed over); a note that would not last gets 10 ticks.
void addPatternNotes (juce::MidiMessageSequence& sequence, std::vector<int> ticks, int note);

// The lane writer: records to a file of one track whose bar 1 is firstBar
// (below 1: the lowest bar of the records). The track takes trackName, or
// the file's name without extension when that is empty. Nothing is written
// for no records. True when the file was written.
bool writeRecordsToMidiFile (const juce::Array<MidiEventRecord>& records, int firstBar, const juce::File& file,
                             const juce::String& trackName, int note = kSingleInstrumentNote);

// One drum-kit sequence of a pattern: the pattern note rule over the lanes of
// rows kick to toms, in row order, each on its General MIDI drum note; the
// shaker is left out.
juce::MidiMessageSequence patternKitNotes (const ArchetypePattern& pattern);

// A step-grid row's hits as ticks over its first `steps` steps: a cell of n
// hits stands for n ticks spaced 240 / n apart (truncated) from its step.
std::vector<int> gridRowTicks (const StepGrid& grid, SequencerRow row, int steps);
} // namespace tamril::drums
