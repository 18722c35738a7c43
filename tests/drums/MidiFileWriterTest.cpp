// The MIDI file writer: the exact bytes of every kind of file the exports
// write, the pattern note rule, the export names, and what a failed write
// leaves behind. Every file is read back with juce::MidiFile as well.

#include "drums/MidiExportNames.h"
#include "drums/MidiFileWriter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>

using namespace tamril::drums;
using tamril::test::TempDir;

namespace
{
// Fields not set here keep their defaults. beatInBar is derived from the tick at 960 ticks a beat,
// so tick 240 gives beat 0.25.
MidiEventRecord record (int bar, double tickInBar)
{
    MidiEventRecord r;
    r.instrument = "KICK";
    r.bar = bar;
    r.tickInBar = tickInBar;
    r.beatInBar = tickInBar / 960.0;
    return r;
}

// JUCE skips characters that are not hex digits, so the spaces in the literals only group the
// bytes for the reader.
juce::MemoryBlock hexBytes (const juce::String& hex)
{
    juce::MemoryBlock block;
    block.loadFromHexString (hex);
    return block;
}

// A whole format-0 file around these track bytes.
juce::MemoryBlock fileWithTrack (const juce::String& trackHex)
{
    const auto track = hexBytes (trackHex);
    // Header chunk of 6 bytes: format 0, one track, 03C0 = 960 ticks a quarter note; then the tag
    // of the track chunk, whose length must follow.
    auto file = hexBytes ("4D546864 00000006 0000 0001 03C0 4D54726B");
    const auto n = (juce::uint32)track.getSize();
    // MIDI stores the length with the highest byte first. The track of a single KICK hit has 8 + 4
    // + 5 + 4 = 21 bytes, so its length reads 00 00 00 15.
    const juce::uint8 length[] = {(juce::uint8) (n >> 24), (juce::uint8) (n >> 16), (juce::uint8) (n >> 8), (juce::uint8)n};
    file.append (length, 4);
    file.append (track.getData(), track.getSize());
    return file;
}

// The result of the load is dropped: a file that cannot be read gives an empty block, which then
// fails the comparison with the expected bytes.
juce::MemoryBlock bytesOf (const juce::File& f)
{
    juce::MemoryBlock block;
    f.loadFileAsData (block);
    return block;
}

// Reads a file back with JUCE: one track at 960 ticks, named first.
juce::MidiMessageSequence readBack (const juce::File& f, const juce::String& expectedName)
{
    juce::FileInputStream in (f);
    juce::MidiFile midi;
    int format = -1;
    // The false keeps JUCE from adding note-offs of its own while it reads, so the sequence holds
    // just the events that stand in the file. The roll test counts note-offs and depends on this.
    EXPECT_TRUE (midi.readFrom (in, false, &format)) << f.getFileName();
    EXPECT_EQ (format, 0);
    EXPECT_EQ (midi.getTimeFormat(), 960);
    EXPECT_EQ (midi.getNumTracks(), 1);
    // An EXPECT does not end the function, so without this return a file with no tracks would lead
    // to a null track below.
    if (midi.getNumTracks() != 1)
        return {};
    const auto& track = *midi.getTrack (0);
    EXPECT_TRUE (track.getNumEvents() > 0 && track.getEventPointer (0)->message.isTrackNameEvent());
    if (track.getNumEvents() > 0)
    {
        EXPECT_EQ (track.getEventPointer (0)->message.getTextFromTextMetaEvent(), expectedName);
    }
    // Returned as a copy, since the track belongs to the local MidiFile and goes away with it.
    return track;
}

// Each pair is a note number and that lane's hits. The lanes go into one sequence in list order,
// and that order decides which note comes first when two fall on the same tick.
juce::MidiMessageSequence kitOf (std::initializer_list<std::pair<int, juce::Array<MidiEventRecord>>> lanes, int firstBar)
{
    juce::MidiMessageSequence kit;
    for (const auto& [note, records] : lanes)
        addRecordNotes (kit, records, firstBar, note);
    return kit;
}

// The ticks may come in any order; one case passes 240, 0, 160, 80 and still expects the notes in
// time order.
juce::MidiMessageSequence patternOf (std::vector<int> ticks, int note)
{
    juce::MidiMessageSequence s;
    addPatternNotes (s, std::move (ticks), note);
    return s;
}
} // namespace

TEST (MidiFileWriter, WritesTheExactBytesOfEveryKindOfFile)
{
    struct Case
    {
        const char* label;
        // The name the file must carry when read back. It is kept apart from what write passes in:
        // the HAT case passes an empty name and expects the file's stem.
        juce::String trackName;
        // Gets the path of out.mid and returns the writer's own result. It may write to a sibling
        // instead, which the loop below allows for.
        std::function<bool (const juce::File&)> write;
        const char* trackHex; // after the header and the track length
    };
    // How to read the track bytes: a delta time comes first, seven bits a byte with the high bit
    // set on all but the last, so 81 70 = 1 x 128 + 112 = 240 ticks, the note length. 90 3C 64 is
    // note-on 60 at velocity 100, 80 3C 00 its note-off, FF 03 the track name and FF 2F 00 the
    // end. Under running status an event with the same status byte as the one before leaves it
    // out, as in 78 3C64.
    const Case cases[] = {
        {"one hit at tick 0", "KICK",
         [] (const juce::File& f)
         { return writeRecordsToMidiFile ({record (1, 0)}, 1, f, "KICK"); },
         "00FF03044B49434B 00903C64 81 70 803C00 00FF2F00"},
        {"two hits 240 apart: the note-off first, both with status", "KICK",
         [] (const juce::File& f)
         { return writeRecordsToMidiFile ({record (1, 0), record (1, 240)}, 1, f, "KICK"); },
         "00FF03044B49434B 00903C64 8170803C00 00903C64 8170803C00 00FF2F00"},
        {"two hits 120 apart: running status", "KICK",
         [] (const juce::File& f)
         { return writeRecordsToMidiFile ({record (1, 0), record (1, 120)}, 1, f, "KICK"); },
         "00FF03044B49434B 00903C64 783C64 78803C00 783C00 00FF2F00"},
        {"tick 720 in two bytes", "KICK",
         [] (const juce::File& f)
         { return writeRecordsToMidiFile ({record (1, 720)}, 1, f, "KICK"); },
         "00FF03044B49434B 8550903C64 8170803C00 00FF2F00"},
        {"bar 3 of a file starting at bar 2; an earlier bar lands in bar 1", "KICK",
         [] (const juce::File& f)
         { return writeRecordsToMidiFile ({record (1, 480), record (3, 0)}, 2, f, "KICK"); },
         // 480 = 83 60; 3840 - 720 = 3120 = 98 30
         "00FF03044B49434B 8360903C64 8170803C00 9830903C64 8170803C00 00FF2F00"},
        {"first bar 0: the lowest bar of the records is bar 1", "KICK",
         [] (const juce::File& f)
         { return writeRecordsToMidiFile ({record (7, 0)}, 0, f, "KICK"); },
         "00FF03044B49434B 00903C64 8170803C00 00FF2F00"},
        {"a track name outside ASCII goes out as UTF-8, its length in bytes", juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9")),
         [] (const juce::File& f)
         { return writeRecordsToMidiFile ({record (1, 0)}, 1, f, juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9"))); },
         "00FF0305436166C3A9 00903C64 8170803C00 00FF2F00"},
        {"an empty track name names the track after the file", "HAT",
         [] (const juce::File& f)
         { return writeRecordsToMidiFile ({record (1, 0)}, 1, f.getSiblingFile ("HAT.mid"), {}); },
         "00FF0303484154 00903C64 8170803C00 00FF2F00"},
        {"kick and snare at one tick: kick's note-on first, offs in the same order", "TAMRIL Drums",
         [] (const juce::File& f)
         { return writeSingleTrackMidiFile (kitOf ({{36, {record (1, 0)}}, {38, {record (1, 0)}}}, 1), kKitTrackName, f); },
         "00FF030C54414D52494C204472756D73 00902464 002664 8170802400 002600 00FF2F00"},
        {"the pattern note rule: ticks 0, 80, 160, 240 end at 78, 158, 238, 480", "Kick",
         [] (const juce::File& f)
         { return writeSingleTrackMidiFile (patternOf ({240, 0, 160, 80}, 60), "Kick", f); },
         "00FF03044B69636B 00903C64 4E803C00 02903C64 4E803C00 02903C64 4E803C00 02903C64 8170803C00 00FF2F00"},
        {"the pattern note rule: a hit 2 ticks before the next lasts 10, ticks 1 apart are passed over", "Kick",
         [] (const juce::File& f)
         { return writeSingleTrackMidiFile (patternOf ({0, 1, 3}, 60), "Kick", f); },
         // 0 ends at 1 (3 - 2); 1 would end at 1 too, so it ends at 11; 3 ends at 243
         "00FF03044B69636B 00903C64 01803C00 00903C64 023C64 08803C00 81683C00 00FF2F00"},
    };

    TempDir dir;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        const auto file = dir["out.mid"];
        // Both possible outputs are removed before each case. An out.mid left by an earlier case
        // would be picked below in place of HAT.mid and compared with the wrong bytes.
        file.deleteFile();
        dir["HAT.mid"].deleteFile();
        ASSERT_TRUE (c.write (file));
        const auto written = file.existsAsFile() ? file : dir["HAT.mid"];
        EXPECT_EQ (bytesOf (written), fileWithTrack (c.trackHex)) << juce::String::toHexString (bytesOf (written).getData(), (int)bytesOf (written).getSize());
        // The returned sequence is not needed: the expectations inside readBack are the check.
        readBack (written, c.trackName);
    }
}

// Before, JUCE's note-pair matching closed each note of a roll faster than
// the note length again before the next note-on: extra note-offs in the file.
TEST (MidiFileWriter, AHiHatRollKeepsOneNoteOffPerHit)
{
    // Hits 60 ticks apart with notes of 240 ticks, so up to four notes of the same pitch sound at
    // once.
    juce::Array<MidiEventRecord> roll;
    for (int i = 0; i < 8; ++i)
        roll.add (record (1, i * 60.0));

    TempDir dir;
    const auto file = dir["HI_HATS.mid"];
    // The track name is passed on its own, so it keeps the hyphen that the file name lacks.
    ASSERT_TRUE (writeRecordsToMidiFile (roll, 1, file, "HI-HATS"));

    const auto track = readBack (file, "HI-HATS");
    juce::Array<double> ons, offs;
    for (const auto* e : track)
    {
        if (e->message.isNoteOn())
            ons.add (e->message.getTimeStamp());
        else if (e->message.isNoteOff())
            offs.add (e->message.getTimeStamp());
    }
    const juce::Array<double> expectedOns{0, 60, 120, 180, 240, 300, 360, 420};
    // Each note-off lies 240 after its own note-on, whatever starts in between: 0 ends at 240, 420
    // at 660. From 240 to 420 a note-off and a note-on share the tick.
    const juce::Array<double> expectedOffs{240, 300, 360, 420, 480, 540, 600, 660};
    EXPECT_EQ (ons, expectedOns);
    EXPECT_EQ (offs, expectedOffs);
    // 3C is a step of 60 ticks. The first four note-ons share a status byte; then note-off and
    // note-on alternate and each needs its own; the last three note-offs run on without one.
    EXPECT_EQ (bytesOf (file), fileWithTrack ("00FF030748492D48415453 00903C64 3C3C64 3C3C64 3C3C64"
                                              "3C803C00 00903C64 3C803C00 00903C64 3C803C00 00903C64 3C803C00 00903C64"
                                              "3C803C00 3C3C00 3C3C00 3C3C00 00FF2F00"));
}

TEST (MidiExportNames, NamesAndBarsFollowTheRange)
{
    struct Case
    {
        int rangeId;
        // Seconds. The name shows whole minutes and seconds with the fraction cut off, not
        // rounded: 75.9 gives 01m15s and 59.99 gives 00m59s. A start of -0.3 still reads 00m00s.
        double start, end;
        const char* baseName;
    };
    for (const auto& c : {Case{1, 75.9, 81.2, "Drum_MIDI_4-4_01m15s_to_01m21s"},
                          Case{5, 0.0, 200.4, "Drum_MIDI_Free_00m00s_to_03m20s"},
                          Case{2, 8.0, 12.0, "Drum_MIDI_8-4_00m08s_to_00m12s"},
                          Case{3, 59.99, 600.0, "Drum_MIDI_16-4_00m59s_to_10m00s"},
                          Case{4, 0.5, 16.5, "Drum_MIDI_32-4_00m00s_to_00m16s"},
                          Case{0, -0.3, 1.0, "Drum_MIDI_Free_00m00s_to_00m01s"}})
        EXPECT_EQ (exportBaseName (rangeWord (c.rangeId), c.start, c.end), c.baseName);

    // The hyphen turns into an underscore, while a space stays.
    EXPECT_EQ (laneFileStem ("HI-HATS"), "HI_HATS");
    EXPECT_EQ (laneFileStem ("OPEN HAT"), "OPEN HAT");
    EXPECT_EQ (fileNameWord ("My Song!", "Project"), "My Song");
    // With no usable character left, the second argument becomes the name.
    EXPECT_EQ (fileNameWord ("???", "Unknown_Song"), "Unknown_Song");
    // Made from its UTF-8 bytes. Before, a plain literal took each byte for a
    // character of its own (U+00C3 and U+00A9 instead of one U+00E9).
    const juce::String cafe (juce::CharPointer_UTF8 ("Caf\xc3\xa9 (Live)"));
    // Eleven characters from twelve bytes. A string decoded byte by byte would have twelve, and
    // the next check would then test the wrong input.
    ASSERT_EQ (cafe.length(), 11);
    // The accented letter and the brackets are dropped without a substitute; the space stays.
    EXPECT_EQ (fileNameWord (cafe, "Project"), "Caf Live");

    // The bar in which a bar range starts; 0 (the lowest exported bar) for
    // the whole track.
    EXPECT_EQ (exportFirstBar (2, 16), 5);
    // The expected bars fit four beats a bar, counted from 1: 16 / 4 + 1 = 5, and 3 still lies in
    // bar 1.
    EXPECT_EQ (exportFirstBar (1, 3), 1);
    // A start below zero also gives 0, even though this id stands for a bar range.
    EXPECT_EQ (exportFirstBar (4, -8), 0);
    EXPECT_EQ (exportFirstBar (5, 16), 0);
}

// The folders are created one at a time and the answer is checked after each step, so the order of
// the lines matters: each expectation holds only for the folders that exist by then.
TEST (MidiExportNames, ChoosersOpenInTheSongsMidiFolderWhenItExists)
{
    TempDir dir;
    const auto song = dir["Full_Mixes/Song"];
    const auto project = song.getChildFile ("Whole_Song");
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);

    // None of the song's folders exists yet, since a File is only a path, so the user's documents
    // folder is the last resort.
    EXPECT_EQ (chooserStartFolder (song, project, false), documents);
    ASSERT_TRUE (project.createDirectory());
    EXPECT_EQ (chooserStartFolder (song, project, false), project);
    ASSERT_TRUE (song.getChildFile ("MIDIs").createDirectory());
    EXPECT_EQ (chooserStartFolder (song, project, true), song.getChildFile ("MIDIs"));
    // With false, MIDIs alone is not enough: the project folder stays the answer until
    // Editor_Exports exists inside it.
    EXPECT_EQ (chooserStartFolder (song, project, false), project);
    ASSERT_TRUE (song.getChildFile ("MIDIs/Editor_Exports").createDirectory());
    EXPECT_EQ (chooserStartFolder (song, project, false), song.getChildFile ("MIDIs/Editor_Exports"));
}

TEST (MidiFileWriter, AFailedWriteLeavesWhatWasThere)
{
    TempDir dir;
    const juce::Array<MidiEventRecord> one{record (1, 0)};

    // A folder of that name is neither replaced nor emptied.
    ASSERT_TRUE (dir["KICK.mid/keep.txt"].create());
    // Creating keep.txt also created its parent, so the target path is itself a folder here.
    EXPECT_FALSE (writeRecordsToMidiFile (one, 1, dir["KICK.mid"], "KICK"));
    EXPECT_TRUE (dir["KICK.mid/keep.txt"].existsAsFile());

    // The writer creates no folder.
    EXPECT_FALSE (writeRecordsToMidiFile (one, 1, dir["missing/KICK.mid"], "KICK"));
    EXPECT_FALSE (dir["missing"].exists());

    // Nothing to write: no file.
    EXPECT_FALSE (writeRecordsToMidiFile ({}, 1, dir["EMPTY.mid"], "KICK"));
    EXPECT_FALSE (dir["EMPTY.mid"].exists());

    // A longer file is replaced, not written over in part.
    const auto target = dir["SNARE.mid"];
    ASSERT_TRUE (target.replaceWithText (juce::String::repeatedString ("x", 500)));
    ASSERT_TRUE (writeRecordsToMidiFile (one, 1, target, "KICK"));
    // 14 bytes of header, 8 of track tag and length, 21 of track. Writing over the old text
    // without cutting it off would leave 500.
    EXPECT_EQ (target.getSize(), 43);
    const auto good = bytesOf (target);

    // A disk that fills up part-way (a file-size limit stands in for it):
    // the old file stays as it was and the write reports failure.
    std::signal (SIGXFSZ, SIG_IGN);
    // The signal is ignored before the limit is set because its default action ends the process;
    // ignored, a write past the limit fails with an error the writer can report.
    rlimit old{};
    ASSERT_EQ (getrlimit (RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // Only the soft limit drops, so the process may raise it again afterwards. The file with two
    // hits needs 14 + 8 + 30 = 52 bytes, so 30 stops it part-way.
    small.rlim_cur = 30;
    ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked only after the limit is lifted, because the limit holds for
    // the whole process, including any test output that goes to a file.
    const bool written = writeRecordsToMidiFile ({record (1, 0), record (1, 240)}, 1, target, "KICK");
    setrlimit (RLIMIT_FSIZE, &old);
    std::signal (SIGXFSZ, SIG_DFL);

    EXPECT_FALSE (written);
    EXPECT_EQ (bytesOf (target), good);
    // The search does not enter subfolders and skips folders, so keep.txt and KICK.mid do not
    // count and SNARE.mid is the one file left.
    EXPECT_EQ (dir.get().findChildFiles (juce::File::findFiles, false, "*").size(), 1) << "no temporary file is left";
}
