/*
 * Turns drum hits into MIDI note sequences and writes them as one-track files. The note builders
 * add on and off events at absolute ticks, withTrackName copies them in time order behind the
 * name, trackBytes encodes them as deltas, and midiFileBytes puts the header in front.
 * writeSingleTrackMidiFile then brings those bytes to disk through a temporary file. Ticks stay
 * floating point in the sequence and are rounded only when encoded.
 */
#include "drums/MidiFileWriter.h"

#include <algorithm>
#include <cmath>

namespace tamril::drums
{
namespace
{
void writeBigEndian (juce::MemoryOutputStream& out, juce::uint32 value, int bytes)
{
    // Writes only the low `bytes` bytes: 960 in two bytes becomes 03 C0.
    for (int i = bytes - 1; i >= 0; --i)
        out.writeByte ((char)((value >> (8 * i)) & 0xff));
}

// Seven bits a byte, most significant group first, bit 7 set on all but the
// last byte.
void writeVariableLength (juce::MemoryOutputStream& out, juce::uint32 value)
{
    // Five groups of seven bits hold 35 bits, enough for any 32-bit value.
    juce::uint8 groups[5];
    int n = 0;
    // Runs at least once, so a delta of 0 still yields its one byte. 240 splits into 0x70 and 0x01
    // and is written as 81 70.
    do
    {
        groups[n++] = (juce::uint8) (value & 0x7f);
        value >>= 7;
    } while (value != 0);

    while (--n > 0)
        out.writeByte ((char)(groups[n] | 0x80));
    out.writeByte ((char)groups[0]);
}

juce::MemoryBlock trackBytes (const juce::MidiMessageSequence& events)
{
    juce::MemoryOutputStream out;
    juce::int64 previousTick = 0;
    int previousStatus = -1;

    for (const auto* holder : events)
    {
        const auto& message = holder->message;
        const auto tick = std::max<juce::int64> ((juce::int64)std::llround (message.getTimeStamp()), 0);
        // Deltas are taken between rounded absolute ticks, so rounding errors do not add up along
        // the track. The floor of 0 keeps an out-of-order event from wrapping round to a huge
        // unsigned delta.
        writeVariableLength (out, (juce::uint32)std::max<juce::int64> (tick - previousTick, 0));
        previousTick = std::max (previousTick, tick);

        const auto* data = message.getRawData();
        const int size = message.getRawDataSize();
        if (size <= 0)
            continue;
        const int status = data[0];
        // Running status: a channel message repeats no status byte that the
        // event before it already had.
        const bool skipStatus = status == previousStatus && status < 0xf0;
        out.write (data + (skipStatus ? 1 : 0), (size_t)(size - (skipStatus ? 1 : 0)));
        // Meta events are remembered too, so the first note after the track name carries its full
        // status byte; running status does not carry across a meta event.
        previousStatus = status;
    }

    // The end-of-track meta event, FF 2F 00, which must close the track, directly after the last
    // event.
    writeVariableLength (out, 0);
    out.writeByte ((char)0xff);
    out.writeByte ((char)0x2f);
    out.writeByte (0);
    return out.getMemoryBlock();
}
} // namespace

juce::MidiMessageSequence withTrackName (const juce::String& trackName, const juce::MidiMessageSequence& sequence)
{
    juce::MidiMessageSequence named;
    // Meta event type 3 is the track name.
    named.addEvent (juce::MidiMessage::textMetaEvent (3, trackName).withTimeStamp (0.0));

    // Sorts pointers to the events, leaving the caller's sequence as it was.
    std::vector<const juce::MidiMessageSequence::MidiEventHolder*> ordered (sequence.begin(), sequence.end());
    std::stable_sort (ordered.begin(), ordered.end(), [] (const auto* a, const auto* b)
                      { return a->message.getTimeStamp() < b->message.getTimeStamp(); });
    // addEvent puts each event after every event of equal or earlier time,
    // so the name stays first and equal times keep their order.
    for (const auto* holder : ordered)
        named.addEvent (holder->message);
    return named;
}

juce::MemoryBlock midiFileBytes (const juce::MidiMessageSequence& notes, const juce::String& trackName)
{
    // Encoded first because the track chunk's header states its length in bytes.
    const auto track = trackBytes (withTrackName (trackName, notes));

    juce::MemoryOutputStream out;
    out.write ("MThd", 4);
    // The header's length: the three two-byte fields that follow.
    writeBigEndian (out, 6, 4);
    writeBigEndian (out, 0, 2); // format 0
    writeBigEndian (out, 1, 2); // one track
    writeBigEndian (out, (juce::uint32)kMidiTicksPerQuarter, 2);
    out.write ("MTrk", 4);
    writeBigEndian (out, (juce::uint32)track.getSize(), 4);
    out.write (track.getData(), track.getSize());
    return out.getMemoryBlock();
}

bool writeSingleTrackMidiFile (const juce::MidiMessageSequence& notes, const juce::String& trackName,
                               const juce::File& target)
{
    // A folder of that name is never replaced, and the folder the file goes
    // into is the caller's to create.
    if (target == juce::File() || target.isDirectory() || !target.getParentDirectory().isDirectory())
        return false;

    const auto bytes = midiFileBytes (notes, trackName);
    juce::TemporaryFile temp (target, juce::TemporaryFile::useHiddenFile);
    {
        // The block closes the stream before the file is measured and moved, since an open file
        // cannot be replaced on every platform. On an early return the TemporaryFile deletes what
        // was written.
        juce::FileOutputStream out (temp.getFile(), 16384);
        if (!out.openedOk())
            return false;
        if (!out.write (bytes.getData(), bytes.getSize()))
            return false;
        // The stream buffers, so a write error may show up only once it is flushed.
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    if (temp.getFile().getSize() != (juce::int64)bytes.getSize())
        return false;
    return temp.overwriteTargetFileWithTemporary();
}

void addNote (juce::MidiMessageSequence& sequence, int note, double onTick, double offTick)
{
    // A note-on added at the tick of an earlier note's end lands behind that note-off, so a
    // repeated note is not cut at its start.
    sequence.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8)100).withTimeStamp (onTick));
    sequence.addEvent (juce::MidiMessage::noteOff (1, note, (juce::uint8)0).withTimeStamp (offTick));
}

int lowestBar (const juce::Array<MidiEventRecord>& records)
{
    int lowest = 999999;
    for (const auto& r : records)
        lowest = std::min (lowest, r.bar);
    return lowest == 999999 ? 1 : lowest;
}

double recordTick (const MidiEventRecord& record, int firstBar)
{
    // With firstBar 3, bar 5 at tick 480 gives 2 * 3840 + 480 = 8160.
    return std::max (record.bar - firstBar, 0) * (double)kMidiTicksPerBar + record.tickInBar;
}

void addRecordNotes (juce::MidiMessageSequence& sequence, const juce::Array<MidiEventRecord>& records, int firstBar,
                     int note)
{
    for (const auto& r : records)
    {
        const double tick = recordTick (r, firstBar);
        // Unlike pattern notes, these keep their full length even when the next hit comes sooner,
        // so they may overlap.
        addNote (sequence, note, tick, tick + kMidiNoteTicks);
    }
}

// Takes the ticks by value because it sorts them.
void addPatternNotes (juce::MidiMessageSequence& sequence, std::vector<int> ticks, int note)
{
    std::sort (ticks.begin(), ticks.end());
    for (size_t i = 0; i < ticks.size(); ++i)
    {
        const int d = ticks[i];
        int end = d + kMidiNoteTicks;
        // For ticks 0, 1 and 120 the first hit skips 1 and ends at 118. For ticks 0 and 2 the end
        // would be 0, so the note gets 10 ticks instead.
        const auto next = std::find_if (ticks.begin() + (std::ptrdiff_t)i + 1, ticks.end(), [d] (int f)
                                        { return f > d + 1; });
        if (next != ticks.end())
            end = std::min (end, *next - 2);
        addNote (sequence, note, d, end > d ? end : d + 10);
    }
}

bool writeRecordsToMidiFile (const juce::Array<MidiEventRecord>& records, int firstBar, const juce::File& file,
                             const juce::String& trackName, int note)
{
    if (records.isEmpty())
        return false;
    // exportFirstBar returns 0 to ask for this.
    if (firstBar < 1)
        firstBar = lowestBar (records);

    juce::MidiMessageSequence notes;
    addRecordNotes (notes, records, firstBar, note);
    return writeSingleTrackMidiFile (notes, trackName.isNotEmpty() ? trackName : file.getFileNameWithoutExtension(), file);
}

juce::MidiMessageSequence patternKitNotes (const ArchetypePattern& pattern)
{
    juce::MidiMessageSequence notes;
    // Lanes are indexed through rowToLane but pitches by the row itself; the two orders must not
    // be mixed.
    for (auto row : allOf<SequencerRow>)
        if (row != rowShaker)
            addPatternNotes (notes, pattern.lanes[rowToLane[row]], kGmPitch[row]);
    return notes;
}

std::vector<int> gridRowTicks (const StepGrid& grid, SequencerRow row, int steps)
{
    std::vector<int> ticks;
    for (int s = 0; s < std::min (steps, kMaxPatternSteps); ++s)
    {
        const int n = grid[row][(size_t)s];
        // An empty cell skips this loop, so there is no division by 0. Three hits in step 2 give
        // 480, 560 and 640.
        for (int j = 0; j < n; ++j)
            ticks.push_back (s * kTicksPerStep + j * (kTicksPerStep / n));
    }
    return ticks;
}
} // namespace tamril::drums
