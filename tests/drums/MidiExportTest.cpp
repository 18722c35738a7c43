// The MIDI exports as the user reaches them: a lane's and all lanes' hits of
// the selected range into a chosen folder or dragged out, the lane label's
// own drag file, the ranked patterns into the song's folder and a chosen
// one, and the step grid dragged out. Questions, choosers, notices and drags
// go to the scripted desktop; every file is read back with juce::MidiFile.

#include "app/PluginProcessor.h"
#include "drums/DrumInstruments.h"
#include "drums/MidiFileWriter.h"
#include "editor/AppState.h"
#include "platform/DragFolder.h"
#include "support/EditorSupport.h"
#include "support/FakePlatformServices.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tamril::drums;
using Kind = tamril::test::FakePlatformServices::Kind;
using Icon = tamril::platform::PlatformServices::Icon;

namespace
{
struct Note
{
    int note;
    double on, off;
    bool operator== (const Note& o) const { return note == o.note && on == o.on && off == o.off; }
};

std::ostream& operator<< (std::ostream& os, const Note& n)
{
    return os << "{" << n.note << " " << n.on << "-" << n.off << "}";
}

// A file read back with JUCE: its track name and its notes in file order,
// each note-on paired with the next note-off of its key.
struct ReadFile
{
    juce::String trackName;
    std::vector<Note> notes;
};

ReadFile readMidi (const juce::File& f)
{
    ReadFile result;
    juce::FileInputStream in (f);
    juce::MidiFile midi;
    int format = -1;
    EXPECT_TRUE (in.openedOk() && midi.readFrom (in, false, &format)) << f.getFullPathName();
    EXPECT_EQ (format, 0);
    EXPECT_EQ (midi.getTimeFormat(), 960);
    if (midi.getNumTracks() != 1)
    {
        ADD_FAILURE() << "tracks: " << midi.getNumTracks();
        return result;
    }
    const auto& track = *midi.getTrack (0);
    for (int i = 0; i < track.getNumEvents(); ++i)
    {
        const auto& m = track.getEventPointer (i)->message;
        if (i == 0 && m.isTrackNameEvent())
            result.trackName = m.getTextFromTextMetaEvent();
        if (!m.isNoteOn())
            continue;
        EXPECT_EQ (m.getChannel(), 1);
        EXPECT_EQ (m.getVelocity(), 100);
        double off = -1;
        for (int j = i + 1; j < track.getNumEvents(); ++j)
        {
            const auto& o = track.getEventPointer (j)->message;
            if (o.isNoteOff() && o.getNoteNumber() == m.getNoteNumber())
            {
                off = o.getTimeStamp();
                break;
            }
        }
        result.notes.push_back ({m.getNoteNumber(), m.getTimeStamp(), off});
    }
    return result;
}

juce::MemoryBlock bytesOf (const juce::File& f)
{
    juce::MemoryBlock block;
    f.loadFileAsData (block);
    return block;
}

class MidiExport : public ::testing::Test
{
protected:
    MidiExport()
    {
        ed = tamril::test::makeEditor (processor);
        ed->stopTimer();
        ed->appState = AppState::results;
    }

    TrackLaneComponent& lane (InstrumentLane l) { return *ed->drumEditor.lanes[indexOf (l)]; }

    // The selected range, as the range selector leaves it, on every lane.
    void setRange (int rangeId, int beatIndex, double start, double end)
    {
        auto& drums = ed->drumEditor;
        drums.rangeCombo.setSelectedId (rangeId, juce::dontSendNotification);
        drums.rangeBeatIndex = beatIndex;
        drums.rangeStartSeconds = start;
        drums.rangeEndSeconds = end;
        for (auto* l : drums.lanes)
        {
            l->viewStartSeconds = start;
            l->viewEndSeconds = end;
        }
    }

    // User hits, which always count, at 120 bpm (a bar is 2 s).
    void setHits (InstrumentLane l, const juce::Array<double>& times)
    {
        lane (l).setPeaks (times);
        for (auto& n : lane (l).notes)
            n.user = 1;
    }

    const tamril::test::FakePlatformServices::Call* lastNotice() { return fake().lastOf (Kind::notice); }
    tamril::test::FakePlatformServices& fake() { return services.get(); }

    juce::File dragged (int call, int file) { return juce::File (fake().callsOf (Kind::drag)[(size_t)call].files[file]); }

    tamril::test::ScopedTestHome home;
    tamril::test::ScopedFakePlatformServices services;
    tamril::test::TempDir dir{"tamril_midi"};
    VexlorAudioProcessor processor;
    std::unique_ptr<VexlorAudioProcessorEditor> ed;
};
} // namespace

TEST_F (MidiExport, ALaneExportWritesItsRangeAndAsksBeforeReplacing)
{
    // 8/4 from beat 16: bar 5 of the song is bar 1 of the file.
    setRange (2, 16, 8.0, 12.0);
    setHits (laneKick, {7.0, 8.0, 8.25, 10.0, 13.0});
    const auto events = lane (laneKick).getQuantizedEvents (false);
    ASSERT_EQ (events.size(), 3);

    const auto chosen = dir["chosen"];
    ASSERT_TRUE (chosen.createDirectory());
    fake().scriptChooserResult ({chosen});
    ed->exportLaneMidi (indexOf (laneKick), false);
    ASSERT_TRUE (tamril::test::pumpUntil ([this]
                                          { return lastNotice() != nullptr; }));

    const auto* chooser = fake().lastOf (Kind::chooser);
    ASSERT_NE (chooser, nullptr);
    EXPECT_EQ (chooser->title, "Select Folder to Save Drum_MIDI_8-4_00m08s_to_00m12s...");
    EXPECT_EQ (chooser->chooser.mode, tamril::platform::PlatformServices::ChooserRequest::Mode::chooseFolder);

    const auto exportFolder = chosen.getChildFile ("Drum_MIDI_8-4_00m08s_to_00m12s");
    const auto file = exportFolder.getChildFile ("KICK.mid");
    EXPECT_EQ (lastNotice()->title, "Export Complete");
    EXPECT_EQ (lastNotice()->icon, Icon::info);
    EXPECT_EQ (lastNotice()->message, "KICK MIDI successfully exported to:\n" + exportFolder.getFullPathName());

    // Exactly the lane's visible, quantised hits of the range.
    const auto read = readMidi (file);
    EXPECT_EQ (read.trackName, "KICK");
    std::vector<Note> expected;
    for (const auto& e : events)
        expected.push_back ({60, recordTick (e, 5), recordTick (e, 5) + 240});
    EXPECT_EQ (read.notes, expected);
    EXPECT_EQ (read.notes, (std::vector<Note>{{60, 0, 240}, {60, 480, 720}, {60, 3840, 4080}}));

    // Again, with other hits: the question comes first; "No" keeps the old
    // bytes, "Yes" replaces them.
    const auto oldBytes = bytesOf (file);
    setHits (laneKick, {9.0});
    for (const int answer : {1, 0})
    {
        fake().scriptChooserResult ({chosen});
        ed->exportLaneMidi (indexOf (laneKick), false);
        ASSERT_TRUE (tamril::test::pumpUntil ([this]
                                              { return fake().numOpenQuestions() == 1; }));
        const auto* question = fake().lastOf (Kind::question);
        EXPECT_EQ (question->title, "Overwrite?");
        EXPECT_EQ (question->icon, Icon::warning);
        EXPECT_EQ (question->message, "A file named KICK.mid already exists in this folder. Do you want to overwrite it?");
        EXPECT_EQ (question->buttons, juce::StringArray ({"Yes", "No"}));
        const int noticesBefore = fake().count (Kind::notice);
        ASSERT_TRUE (fake().answerQuestion (answer));
        if (answer == 1)
        {
            EXPECT_EQ (bytesOf (file), oldBytes);
            EXPECT_EQ (fake().count (Kind::notice), noticesBefore);
        }
        else
        {
            EXPECT_EQ (readMidi (file).notes, (std::vector<Note>{{60, 1920, 2160}}));
            EXPECT_EQ (lastNotice()->title, "Export Complete");
        }
    }
}

TEST_F (MidiExport, NothingToExportIsSaidOnAClickAndSilentOnADrag)
{
    setRange (1, 0, 0.0, 2.0);
    setHits (laneShaker, {0.5});
    setHits (laneKick, {5.0}); // outside the range

    struct Case
    {
        InstrumentLane lane;
        Icon icon;
        const char* title;
        const char* message;
    };
    for (const auto& c : {Case{laneShaker, Icon::warning, "SHAKER", "Currently Unavailable"},
                          Case{laneKick, Icon::info, "KICK", "No MIDI notes found for KICK in the current range."}})
    {
        ed->exportLaneMidi (indexOf (c.lane), false);
        ASSERT_NE (lastNotice(), nullptr);
        EXPECT_EQ (lastNotice()->icon, c.icon);
        EXPECT_EQ (lastNotice()->title, c.title);
        EXPECT_EQ (lastNotice()->message, c.message);
        ed->exportLaneMidi (indexOf (c.lane), true);
    }

    // Only the shaker has hits: the kit has nothing either.
    ed->exportAllLanesMidi (false, false);
    EXPECT_EQ (lastNotice()->title, "No MIDI Notes");
    EXPECT_EQ (lastNotice()->message, "No MIDI notes found in the current range.");
    ed->exportAllLanesMidi (true, false);
    ed->exportAllLanesMidi (true, true);

    EXPECT_EQ (fake().count (Kind::drag), 0);
    EXPECT_EQ (fake().count (Kind::chooser), 0);
    EXPECT_EQ (lane (laneShaker).writeLabelDragFile(), juce::String());
    EXPECT_EQ (lane (laneKick).writeLabelDragFile(), juce::String());
}

// Before, a file that could not be written was announced as exported.
TEST_F (MidiExport, AFailedWriteIsReportedAsAFailure)
{
    setRange (1, 0, 0.0, 2.0);
    setHits (laneKick, {0.5});
    const auto chosen = dir["chosen"];
    const auto blocker = chosen.getChildFile ("Drum_MIDI_4-4_00m00s_to_00m02s/KICK.mid/inside.txt");
    ASSERT_TRUE (blocker.create());

    fake().scriptChooserResult ({chosen});
    ed->exportLaneMidi (indexOf (laneKick), false);
    ASSERT_TRUE (tamril::test::pumpUntil ([this]
                                          { return lastNotice() != nullptr; }));
    EXPECT_EQ (lastNotice()->title, "Export Failed");
    EXPECT_EQ (lastNotice()->icon, Icon::warning);
    EXPECT_TRUE (lastNotice()->message.contains (blocker.getParentDirectory().getFullPathName()));
    EXPECT_TRUE (blocker.existsAsFile());
}

TEST_F (MidiExport, LaneDragsWriteFreshFilesInTheUsersDragFolder)
{
    setRange (1, 16, 8.0, 10.0);
    setHits (laneKick, {8.5});
    setHits (laneHiHats, {9.0});

    ed->exportLaneMidi (indexOf (laneKick), true);
    ed->exportLaneMidi (indexOf (laneKick), true);
    ASSERT_EQ (fake().count (Kind::drag), 2);
    const auto first = dragged (0, 0), second = dragged (1, 0);
    EXPECT_EQ (first.getFileName(), "KICK_Drum_MIDI_4-4_00m08s_to_00m10s.mid");
    EXPECT_EQ (first.getParentDirectory().getParentDirectory(), tamril::platform::DragFolder::root());
    // The first drop may still be reading its file: the second drag has its own.
    EXPECT_NE (first, second);
    EXPECT_TRUE (first.existsAsFile());
    const auto read = readMidi (second);
    EXPECT_EQ (read.trackName, "KICK");
    EXPECT_EQ (read.notes, (std::vector<Note>{{60, 960, 1200}}));

    // The label's file: "<lane> - <song>.mid", the lowest hit's bar as bar 1.
    struct Case
    {
        InstrumentLane lane;
        const char* song;
        const char* fileName;
    };
    for (const auto& c : {Case{laneHiHats, "My Song!", "HI-HATS - My Song.mid"},
                          Case{laneKick, "???", "KICK - Project.mid"}})
    {
        lane (c.lane).projectName = c.song;
        const juce::File labelFile (lane (c.lane).writeLabelDragFile());
        EXPECT_EQ (labelFile.getFileName(), c.fileName);
        const auto labelRead = readMidi (labelFile);
        EXPECT_EQ (labelRead.trackName, lane (c.lane).laneName);
        ASSERT_EQ (labelRead.notes.size(), 1u);
        EXPECT_EQ (labelRead.notes[0].on, c.lane == laneKick ? 960 : 1920);
    }
}

TEST_F (MidiExport, TheKitExportWritesTheHitsOfTheClick)
{
    // The whole track: the lowest bar over all lanes is bar 1 of every file.
    setRange (5, 0, 0.0, 20.0);
    setHits (laneKick, {2.0, 3.0});
    setHits (laneHiHats, {4.5});
    setHits (laneShaker, {2.0});

    const auto chosen = dir["chosen"];
    ASSERT_TRUE (chosen.createDirectory());
    ed->exportAllLanesMidi (false, false);
    const auto* chooser = fake().lastOf (Kind::chooser);
    ASSERT_NE (chooser, nullptr);
    EXPECT_EQ (chooser->title, "Select Folder to Save All Tracks for Drum_MIDI_Free_00m00s_to_00m20s...");

    // Before, the hits were read again once the folder was chosen, so a range
    // changed in between mixed two ranges into one export.
    setRange (1, 0, 0.0, 2.0);
    setHits (laneKick, {0.5});
    setHits (laneSnare, {0.5});
    ASSERT_TRUE (fake().completeChooser ({chosen}));
    ASSERT_TRUE (tamril::test::pumpUntil ([this]
                                          { return lastNotice() != nullptr; }));

    const auto exportFolder = chosen.getChildFile ("Drum_MIDI_Free_00m00s_to_00m20s");
    EXPECT_EQ (lastNotice()->title, "Export Complete");
    EXPECT_EQ (lastNotice()->message, "All tracks successfully exported to:\n" + exportFolder.getFullPathName());
    EXPECT_EQ (exportFolder.findChildFiles (juce::File::findFiles, false).size(), 2);

    const auto kick = readMidi (exportFolder.getChildFile ("KICK.mid"));
    EXPECT_EQ (kick.trackName, "KICK");
    EXPECT_EQ (kick.notes, (std::vector<Note>{{60, 0, 240}, {60, 1920, 2160}}));
    const auto hats = readMidi (exportFolder.getChildFile ("HI_HATS.mid"));
    EXPECT_EQ (hats.trackName, "HI-HATS");
    EXPECT_EQ (hats.notes, (std::vector<Note>{{60, 4800, 5040}}));

    // The folder is there now: "No" writes nothing.
    const auto kickBytes = bytesOf (exportFolder.getChildFile ("KICK.mid"));
    setRange (5, 0, 0.0, 20.0);
    fake().scriptChooserResult ({chosen});
    ed->exportAllLanesMidi (false, false);
    ASSERT_TRUE (tamril::test::pumpUntil ([this]
                                          { return fake().numOpenQuestions() == 1; }));
    EXPECT_EQ (fake().lastOf (Kind::question)->message,
               "A folder named Drum_MIDI_Free_00m00s_to_00m20s already exists here. This will merge or overwrite existing MIDI files inside it. Continue?");
    ASSERT_TRUE (fake().answerQuestion (1));
    EXPECT_EQ (bytesOf (exportFolder.getChildFile ("KICK.mid")), kickBytes);
    EXPECT_FALSE (exportFolder.getChildFile ("SNARE.mid").exists());
}

TEST_F (MidiExport, KitDragsGiveOneFilePerLaneOrOneKitFileWithShift)
{
    setRange (1, 16, 8.0, 10.0);
    setHits (laneSnare, {8.0});
    setHits (laneKick, {8.0});
    setHits (laneHiHats, {9.0});

    ed->exportAllLanesMidi (true, false);
    ASSERT_EQ (fake().count (Kind::drag), 1);
    juce::StringArray names;
    const auto drags = fake().callsOf (Kind::drag);
    for (const auto& f : drags[0].files)
        names.add (juce::File (f).getFileName());
    EXPECT_EQ (names, juce::StringArray ({"KICK_Drum_MIDI_4-4_00m08s_to_00m10s.mid", "SNARE_Drum_MIDI_4-4_00m08s_to_00m10s.mid",
                                          "HI_HATS_Drum_MIDI_4-4_00m08s_to_00m10s.mid"}));
    EXPECT_EQ (readMidi (dragged (0, 2)).trackName, "HI-HATS");

    ed->exportAllLanesMidi (true, true);
    ASSERT_EQ (fake().count (Kind::drag), 2);
    ASSERT_EQ (fake().callsOf (Kind::drag)[1].files.size(), 1);
    const auto kitFile = dragged (1, 0);
    EXPECT_EQ (kitFile.getFileName(), "TAMRIL_Drums_Drum_MIDI_4-4_00m08s_to_00m10s.mid");
    const auto kit = readMidi (kitFile);
    EXPECT_EQ (kit.trackName, "TAMRIL Drums");
    // Kick before snare at one tick, whatever order the lanes were filled in.
    EXPECT_EQ (kit.notes, (std::vector<Note>{{36, 0, 240}, {38, 0, 240}, {42, 1920, 2160}}));
}

TEST_F (MidiExport, ThePatternDragExportsTheStepGridAsItIs)
{
    auto& grid = ed->sequencerGrid;
    for (auto& row : grid)
        row.fill (0);
    grid[rowKick][0] = 3;
    grid[rowKick][1] = 1;
    grid[rowHiHats][20] = 1; // only inside an 8/4 pattern
    grid[rowShaker][0] = 1;
    ed->timeSignatureCombo.setSelectedId (2, juce::dontSendNotification);
    ed->currentPatternIndex = 1;
    ed->activePlayButton = &ed->playButton;

    ed->dragPatternMidi (false);
    EXPECT_EQ (ed->activePlayButton, &ed->sequencerPlayButton);
    ASSERT_EQ (fake().count (Kind::drag), 1);
    ASSERT_EQ (fake().callsOf (Kind::drag)[0].files.size(), 2);
    EXPECT_EQ (dragged (0, 0).getFileName(), "Kick_Rank_2_8_4.mid");
    EXPECT_EQ (dragged (0, 1).getFileName(), "Hi_Hats_Rank_2_8_4.mid");
    const auto kick = readMidi (dragged (0, 0));
    EXPECT_EQ (kick.trackName, "Kick");
    EXPECT_EQ (kick.notes, (std::vector<Note>{{60, 0, 78}, {60, 80, 158}, {60, 160, 238}, {60, 240, 480}}));
    EXPECT_EQ (readMidi (dragged (0, 1)).trackName, "Hi Hats");

    ed->dragPatternMidi (true);
    ASSERT_EQ (fake().count (Kind::drag), 2);
    ASSERT_EQ (fake().callsOf (Kind::drag)[1].files.size(), 1);
    EXPECT_EQ (dragged (1, 0).getFileName(), "TAMRIL_Drums_Rank_2_8_4.mid");
    const auto kit = readMidi (dragged (1, 0));
    EXPECT_EQ (kit.trackName, "TAMRIL Drums");
    ASSERT_EQ (kit.notes.size(), 5u);
    EXPECT_EQ (kit.notes.back(), (Note{42, 4800, 5040}));

    // 4/4 ends the grid at step 16; the shaker row alone drags nothing.
    ed->timeSignatureCombo.setSelectedId (1, juce::dontSendNotification);
    grid[rowKick].fill (0);
    ed->dragPatternMidi (true);
    EXPECT_EQ (fake().count (Kind::drag), 2);
}

TEST_F (MidiExport, ThePatternExportWritesEveryRankIntoTheSongAndTheChosenFolder)
{
    const auto project = dir["Library/Full_Mixes/Song/Whole_Song"];
    ASSERT_TRUE (project.createDirectory());
    ed->projectFolder = project;

    // Four bars of kick on 1 and snare on 2 (120 bpm, whole track).
    setRange (5, 0, 0.0, 8.0);
    setHits (laneKick, {0.0, 2.0, 4.0, 6.0});
    setHits (laneSnare, {0.5, 2.5, 4.5, 6.5});

    // The panel shows the first 4/4 pattern, edited: hats added at step 2.
    ed->drumEditor.patternBars = 1;
    ed->currentPatternIndex = 0;
    auto& grid = ed->sequencerGrid;
    for (auto& row : grid)
        row.fill (0);
    grid[rowKick][0] = 1;
    grid[rowHiHats][2] = 1;

    const auto chosen = dir["chosen"];
    ASSERT_TRUE (chosen.createDirectory());
    fake().scriptChooserResult ({chosen});
    ed->exportFrequentPatternsMidi();
    ASSERT_TRUE (tamril::test::pumpUntil ([this]
                                          { return lastNotice() != nullptr; }));
    EXPECT_EQ (fake().lastOf (Kind::chooser)->title, "Select Folder to Save MIDI Patterns...");
    EXPECT_EQ (lastNotice()->title, "Export Complete");
    EXPECT_EQ (lastNotice()->message,
               "MIDI patterns successfully exported to:\n" + chosen.getChildFile ("AI_Frequent_Patterns").getFullPathName());

    const auto songSide = project.getParentDirectory().getChildFile ("MIDIs/AI_Frequent_Patterns");
    for (const auto* sub : {"4_4/Rank_1.mid", "8_4/Rank_1.mid"})
    {
        SCOPED_TRACE (sub);
        const auto mine = songSide.getChildFile (sub), theirs = chosen.getChildFile ("AI_Frequent_Patterns").getChildFile (sub);
        ASSERT_TRUE (mine.existsAsFile());
        EXPECT_EQ (bytesOf (mine), bytesOf (theirs));
        EXPECT_EQ (readMidi (mine).trackName, "TAMRIL Drums");
    }
    // The edited grid, not the extracted pattern, for the shown 4/4 rank.
    EXPECT_EQ (readMidi (songSide.getChildFile ("4_4/Rank_1.mid")).notes,
               (std::vector<Note>{{36, 0, 240}, {42, 480, 720}}));
    // The 8/4 pattern comes from the song: kick and snare of two bars.
    const auto twoBars = readMidi (songSide.getChildFile ("8_4/Rank_1.mid")).notes;
    EXPECT_NE (std::find (twoBars.begin(), twoBars.end(), Note{36, 3840, 4080}), twoBars.end());
    EXPECT_NE (std::find (twoBars.begin(), twoBars.end(), Note{38, 960, 1200}), twoBars.end());

    // Now the chooser opens in the song's MIDI folder, and an existing
    // pattern folder needs a "Yes".
    fake().scriptChooserResult ({chosen});
    ed->exportFrequentPatternsMidi();
    ASSERT_TRUE (tamril::test::pumpUntil ([this]
                                          { return fake().numOpenQuestions() == 1; }));
    EXPECT_EQ (fake().lastOf (Kind::chooser)->chooser.initialLocation, songSide.getParentDirectory());
    EXPECT_EQ (fake().lastOf (Kind::question)->message,
               "An AI_Frequent_Patterns folder already exists here. Do you want to overwrite its contents?");
    ASSERT_TRUE (fake().answerQuestion (1));
}

// The download writes the patterns the panel shows, step-grid edits included.
// Before, once a hit edit changed how many patterns the hits give, the fresh
// patterns went out instead: the grid edits were lost, and the notice still
// said the patterns were exported.
TEST_F (MidiExport, ThePatternExportKeepsTheGridEditsAfterHitEditsChangeThePatterns)
{
    const auto project = dir["Library/Full_Mixes/Song/Whole_Song"];
    ASSERT_TRUE (project.createDirectory());
    ed->projectFolder = project;

    // Every row has a sample, so the grid can be edited.
    ed->sampleExtractor.hasSampleForInstrument = [] (const juce::String&)
    { return true; };

    // Four bars at 120 BPM of kick on 1 and snare on 2: one 4/4 pattern.
    auto& drums = ed->drumEditor;
    drums.setGridInfo (120.0, 8.0, 0.0, nullptr);
    auto& kick = lane (laneKick);
    kick.setPeaks ({0.0, 2.0, 4.0, 6.0});
    lane (laneSnare).setPeaks ({0.5, 2.5, 4.5, 6.5});
    drums.updateArchetypes (1);
    ASSERT_EQ (ed->currentPatterns.size(), 1u);

    // A hat added in the grid, then a kick on beat 3 of bar 1: the hits now
    // give two patterns, while the panel keeps its edited one.
    ed->editPatternCell (rowHiHats, 2, true, false);
    ASSERT_EQ (ed->sequencerGrid[rowHiHats][2], 1);
    kick.onEditStarted();
    kick.notes.insert (kick.notes.begin() + 1, DrumNote{1.0, 1, 0.25});
    kick.onEditFinished();
    ASSERT_EQ (drums.extractArchetypes (drums.gatherPatternEvents(), 1).size(), 2u);
    ASSERT_EQ (ed->currentPatterns.size(), 1u);

    const auto chosen = dir["chosen"];
    ASSERT_TRUE (chosen.createDirectory());
    fake().scriptChooserResult ({chosen});
    ed->exportFrequentPatternsMidi();
    ASSERT_TRUE (tamril::test::pumpUntil ([this]
                                          { return lastNotice() != nullptr; }));
    EXPECT_EQ (lastNotice()->title, "Export Complete");

    const auto fourFour = chosen.getChildFile ("AI_Frequent_Patterns/4_4");
    EXPECT_EQ (readMidi (fourFour.getChildFile ("Rank_1.mid")).notes,
               (std::vector<Note>{{36, 0, 240}, {42, 480, 720}, {38, 960, 1200}}));
    EXPECT_FALSE (fourFour.getChildFile ("Rank_2.mid").exists());
}

// With no pattern holding a hit no file is written, and the export says so.
// Before, it announced "MIDI patterns successfully exported" all the same.
TEST_F (MidiExport, APatternExportThatWritesNothingIsReportedAsAFailure)
{
    const auto project = dir["Library/Full_Mixes/Song/Whole_Song"];
    ASSERT_TRUE (project.createDirectory());
    ed->projectFolder = project;
    setRange (5, 0, 0.0, 8.0);

    // A file of an earlier export stays.
    const auto chosen = dir["chosen"];
    const auto earlier = chosen.getChildFile ("AI_Frequent_Patterns/4_4/Rank_3.mid");
    ASSERT_TRUE (earlier.create());

    fake().scriptChooserResult ({chosen});
    ed->exportFrequentPatternsMidi();
    ASSERT_TRUE (tamril::test::pumpUntil ([this]
                                          { return fake().numOpenQuestions() == 1; }));
    ASSERT_TRUE (fake().answerQuestion (0));
    ASSERT_TRUE (tamril::test::pumpUntil ([this]
                                          { return lastNotice() != nullptr; }));
    EXPECT_EQ (lastNotice()->title, "Export Failed");
    EXPECT_EQ (lastNotice()->icon, Icon::warning);
    EXPECT_EQ (lastNotice()->message, "No MIDI pattern files were written to:\n" + chosen.getChildFile ("AI_Frequent_Patterns").getFullPathName() + "\nNo 4/4 or 8/4 pattern holds any hit.");
    EXPECT_TRUE (earlier.existsAsFile());
}
