// The session snapshot the editor leaves in the processor for the next editor.

#include "drums/DrumInstruments.h"
#include "session/SessionTests.h"

#include <gtest/gtest.h>

using namespace tamril::test;
using namespace tamril::drums;

namespace
{
// Holds the lock through the parse, because sessionJson is read in place rather than copied first.
// Text that does not parse comes back as a void value, and keysOf cannot work on that, so a
// snapshot has to be in the processor already.
juce::var snapshotOf (VexlorAudioProcessor& p)
{
    const juce::ScopedLock sl (p.sessionLock);
    return juce::JSON::parse (p.sessionJson);
}

void setSnapshot (VexlorAudioProcessor& p, const juce::var& snap)
{
    const juce::ScopedLock sl (p.sessionLock);
    p.sessionJson = juce::JSON::toString (snap, false);
}

// Taking snap by value copies only a reference to its object, so the keys are also set on the
// caller's document. An existing key has its value replaced in place and a new one goes to the
// end.
juce::var withKeys (juce::var snap, std::initializer_list<std::pair<const char*, juce::var>> keys)
{
    for (auto& [k, v] : keys)
        snap.getDynamicObject()->setProperty (k, v);
    return snap;
}

// The names are compared as one joined string, so their order counts as well as their presence.
const char* const kViewKeys = "app_state,active_tab,active_sub_tab,project_folder,loaded_file_path,selected_audio_type,"
                              "active_song_name,has_unsaved_edits,visible_start,visible_end,trim_start_top,trim_end_top,"
                              "playhead_pos,repeat_on,metronome_vol_top,summary_instrument,sample_extractor_mode,"
                              "sample_extractor_peak_idx,stem_paths,drum_paths";

// The properties keep the order of the parsed text: {"a": 1, "b": 2} gives "a,b". The value must
// hold an object, since its pointer is used unchecked.
juce::String keysOf (const juce::var& v)
{
    juce::StringArray keys;
    for (auto& p : v.getDynamicObject()->getProperties())
        keys.add (p.name.toString());
    return keys.joinIntoString (",");
}
} // namespace

// An editor with no song must export exactly the view keys. After a load the same keys must come
// last, right behind user_edits, with user_bpm at the front; the keys in between are not compared.
TEST (Snapshot, OutsideResultsOnlyTheViewKeys)
{
    SessionRig rig;
    rig.editor->exportSnapshotToProcessor();
    EXPECT_EQ (keysOf (snapshotOf (*rig.processor)), kViewKeys);

    rig.editor->loadProjectFromFolder (rig.addProject().projectFolder);
    // There is no export call after the load, so this passes only if loading a project leaves a
    // snapshot by itself.
    const auto keys = keysOf (snapshotOf (*rig.processor));
    EXPECT_TRUE (keys.startsWith ("user_bpm,"));
    EXPECT_TRUE (keys.endsWith (juce::String ("user_edits,") + kViewKeys));
}

// Changes the first editor's state, destroys it and checks that a new editor on the same processor
// shows that state. There is no explicit export or restore in the first half: closing one editor
// and opening the next has to do both.
TEST (Snapshot, ASecondEditorOnTheSameProcessorRestoresTheFirstsState)
{
    SessionRig rig;
    const auto f = rig.addProject();
    auto* e = rig.editor.get();
    // The callbacks sit in this editor's sampleExtractor and are lost with it, which is why the
    // second editor is given them again further down.
    pretendEverySampleExists (*e);
    e->loadProjectFromFolder (f.projectFolder);
    // The hit analysis would leave samples in the processor.
    rig.processor->rawSampleBuffers["Kick"] = juce::AudioBuffer<float> (1, 100);

    e->bpmBox.setValue (131.25, juce::sendNotification);
    e->drumEditor.lanes[indexOf (laneSnare)]->notes.push_back ({3.9, 1, 0.5});
    e->activeTab = VexlorAudioProcessorEditor::sampleExtractorTab;
    e->activeSubTab = 1;
    e->visibleStart = 0.5;
    e->visibleEnd = 2.5;
    e->playheadSeconds = 1.75;
    e->repeatButton.activeState = true;
    e->summaryInstrument = "Ride";
    e->sampleExtractor.extractorMode = 0;
    e->sampleExtractor.currentPeakIndex = 3;
    e->hasUnsavedEdits = true;
    // Taken as text now, because the editor that builds it is destroyed below.
    const auto edits = jsonText (e->buildSessionEditsVar());
    // The number of notices recorded so far. A notice shown during either restore raises it and
    // fails the comparison near the end.
    const int loads = rig.desktop().count (FakePlatformServices::Kind::notice);

    rig.editor.reset();
    // Read while no editor exists, so the second editor cannot have replaced it. It is put back
    // later for a second restore from the same text.
    const auto leftBehind = snapshotOf (*rig.processor);
    rig.editor = makeEditor (*rig.processor);
    e = rig.editor.get();

    EXPECT_EQ (e->appState, AppState::results);
    EXPECT_EQ (e->projectFolder, f.projectFolder);
    EXPECT_EQ (e->activeSongName, "Fixture Song");
    EXPECT_EQ (e->analysisMode, "FULL_MIX");
    EXPECT_EQ (e->activeTab, VexlorAudioProcessorEditor::sampleExtractorTab);
    EXPECT_EQ (e->activeSubTab, 1);
    EXPECT_DOUBLE_EQ (e->visibleStart, 0.5);
    EXPECT_DOUBLE_EQ (e->visibleEnd, 2.5);
    EXPECT_DOUBLE_EQ (e->playheadSeconds, 1.75);
    EXPECT_TRUE (e->repeatButton.activeState);
    EXPECT_EQ (e->summaryInstrument, "Ride");
    EXPECT_EQ (e->sampleExtractor.extractorMode, 0);
    EXPECT_EQ (e->sampleExtractor.currentPeakIndex, 3);
    EXPECT_TRUE (e->hasUnsavedEdits);
    // The fixture orders its stems drums, bass, other, vocals, so index 2 is the other stem.
    EXPECT_EQ (e->stemPaths[2], f.stems[2].getFullPathName());
    EXPECT_EQ (e->drumPaths[analysisRide], f.drumStems[(size_t)indexOf (analysisRide)].getFullPathName());
    // The model comes back from the song's file, the edits from the snapshot.
    EXPECT_EQ (e->instrumentAnalysis[analysisKick].peaks.size(), 4);
    EXPECT_DOUBLE_EQ (e->bpmBox.getValue(), 131.25);
    // With the samples known (the main window wires that callback before the
    // restore), the whole document comes back.
    pretendEverySampleExists (*e);
    setSnapshot (*rig.processor, leftBehind);
    e->restoreSnapshotFromProcessor();
    EXPECT_EQ (jsonText (e->buildSessionEditsVar()), edits);
    // In place: nothing was loaded again.
    EXPECT_EQ (rig.desktop().count (FakePlatformServices::Kind::notice), loads);
    // This entry was put in by hand, not by a load, so a restore that cleared the processor's
    // samples would lose it.
    EXPECT_EQ (rig.processor->rawSampleBuffers.count ("Kick"), 1u);
}

// The snapshot outlives the processor it came from, but the audio does not. The new editor
// therefore has to read the song from its folder again and still show the edited tempo of 99.5.
TEST (Snapshot, AnEmptyProcessorOpensTheSongAgain)
{
    SessionRig rig;
    const auto f = rig.addProject();
    rig.editor->loadProjectFromFolder (f.projectFolder);
    rig.editor->bpmBox.setValue (99.5, juce::sendNotification);
    rig.editor->exportSnapshotToProcessor();
    const auto snap = snapshotOf (*rig.processor);

    // A new processor (as a plug-in host would build) with the old snapshot.
    rig.editor.reset();
    // The old editor is already gone at this point: JUCE requires an editor to be destroyed before
    // its processor.
    rig.processor = std::make_unique<VexlorAudioProcessor>();
    // Has to come before makeEditor, because opening the editor is what triggers the restore.
    setSnapshot (*rig.processor, snap);
    rig.editor = makeEditor (*rig.processor);

    EXPECT_EQ (rig.editor->appState, AppState::results);
    EXPECT_GT (rig.processor->memoryBuffers[0].getNumSamples(), 0);
    EXPECT_DOUBLE_EQ (rig.editor->bpmBox.getValue(), 99.5);

    // The same snapshot with the folder gone leaves the new editor empty.
    rig.editor.reset();
    rig.processor = std::make_unique<VexlorAudioProcessor>();
    setSnapshot (*rig.processor, snap);
    f.projectFolder.deleteRecursively();
    rig.editor = makeEditor (*rig.processor);
    EXPECT_EQ (rig.editor->appState, AppState::empty);
}

TEST (Snapshot, TheTailClampsWhatItRestores)
{
    SessionRig rig;
    rig.editor->loadProjectFromFolder (rig.addProject().projectFolder);
    rig.editor->exportSnapshotToProcessor();
    const auto base = snapshotOf (*rig.processor);

    struct Case
    {
        int tab;
        int expectedTab;
        bool drumLaneMode;
    };
    // Tab 5 is above the range and becomes 2, tab -1 is below it and becomes 0, and tab 1 is kept.
    // Only tab 1 is expected to switch drumLaneMode on.
    for (auto c : {Case{5, 2, false}, Case{-1, 0, false}, Case{1, 1, true}})
    {
        SCOPED_TRACE (c.tab);
        // Printing and parsing base gives every pass an object of its own; withKeys would
        // otherwise write into base.
        auto snap = withKeys (juce::JSON::parse (juce::JSON::toString (base)),
                              {{"active_tab", c.tab}, {"sample_extractor_peak_idx", -4}, {"visible_start", 3.0}, {"visible_end", 3.0}, {"active_sub_tab", 7}});
        setSnapshot (*rig.processor, snap);
        // A known range is set before each restore, so a view taken from the snapshot (3.0 to 3.0)
        // can be told from one left alone.
        rig.editor->visibleStart = 0.25;
        rig.editor->visibleEnd = 1.25;
        rig.editor->restoreSnapshotFromProcessor();
        EXPECT_EQ ((int)rig.editor->activeTab, c.expectedTab);
        EXPECT_EQ (rig.processor->drumLaneMode.load(), c.drumLaneMode);
        EXPECT_EQ (rig.editor->sampleExtractor.currentPeakIndex, 0);
        EXPECT_EQ (rig.editor->activeSubTab, 1);
        EXPECT_DOUBLE_EQ (rig.editor->visibleStart, 0.25); // an empty range is ignored
        EXPECT_DOUBLE_EQ (rig.editor->visibleEnd, 1.25);
    }
}

// The three parts share one editor and depend on their order: state 3 leaves it empty, state 2
// brings it to modeChosen, and the unusable texts must then leave it there.
TEST (Snapshot, OtherStatesRestoreLittle)
{
    SessionRig rig;
    auto& e = *rig.editor;
    auto& p = *rig.processor;
    const auto song = rig.home.music().getChildFile ("import.wav");
    writeAudioFile (song, makeSine (220.0, 1.0, 44100.0, 1), 44100.0, 16);

    // State 3: only "metronome_vol_top"; an analysis is never resumed.
    setSnapshot (p, juce::JSON::parse (R"({"app_state": 3, "metronome_vol_top": 0.4, "loaded_file_path": )" + juce::JSON::toString (song.getFullPathName()) + R"(, "active_tab": 2})"));
    // The snapshot also carries a valid file path and tab 2, so the checks below show that these
    // are passed over and only the metronome volume is taken.
    e.restoreSnapshotFromProcessor();
    EXPECT_EQ (e.appState, AppState::empty);
    EXPECT_DOUBLE_EQ (e.metronomeVolumeSlider.getValue(), 0.4);
    EXPECT_FLOAT_EQ (p.metronomeVolume, 0.4f);
    EXPECT_TRUE (e.loadedFilePath.isEmpty());
    EXPECT_EQ ((int)e.activeTab, 0);

    // State 2: the imported file, its mode, trim and view.
    setSnapshot (p, juce::JSON::parse (R"({"app_state": 2, "selected_audio_type": "DRUMS_ONLY", "trim_start_top": 0.2,
        "trim_end_top": 0.1, "visible_start": 0, "visible_end": 1, "loaded_file_path": )" +
                                       juce::JSON::toString (song.getFullPathName()) + "}"));
    e.restoreSnapshotFromProcessor();
    EXPECT_EQ (e.appState, AppState::modeChosen);
    EXPECT_EQ (e.loadedFilePath, song.getFullPathName());
    EXPECT_EQ (e.analysisMode, "DRUMS_ONLY");
    // The start is taken as 0.2 even though the end of 0.1 lies before it.
    EXPECT_DOUBLE_EQ (e.trimStart, 0.2);
    EXPECT_FALSE (e.trimRestoredFromSnapshot); // the end was not after the start
    EXPECT_DOUBLE_EQ (e.visibleEnd, 1.0);
    EXPECT_GT (p.memoryBuffers[0].getNumSamples(), 0);

    // Text that is no object changes nothing, and the flag is cleared all the same. (Before: the
    // deeply nested one took the parser one stack level deeper per "[", and ended the program.)
    for (const juce::String& text : {juce::String(), juce::String ("[1]"), juce::String ("{ broken"), juce::String::repeatedString ("[", 200000)})
    {
        {
            // Written directly, because setSnapshot prints a parsed value and could not store
            // broken text.
            const juce::ScopedLock sl (p.sessionLock);
            p.sessionJson = text;
        }
        // Raised again for each text, so that finding it false shows this restore cleared it.
        p.pendingSessionRestore = true;
        e.restoreSnapshotFromProcessor();
        EXPECT_FALSE (p.pendingSessionRestore);
        EXPECT_EQ (e.appState, AppState::modeChosen);
    }
}
