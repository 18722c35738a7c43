// Leaving, clearing and resetting a session, and marking it modified.

#include "drums/DrumInstruments.h"
#include "session/AnalysisFileWrite.h"
#include "session/SessionTests.h"

#include <gtest/gtest.h>

using namespace tamril::test;
using namespace tamril::drums;
using Kind = FakePlatformServices::Kind;

namespace
{
// A rig whose editor already shows a loaded song. The language fixes the order: first the
// SessionRig base, then the project made from it, then the constructor body that loads the
// project.
struct LoadedRig : SessionRig
{
    ProjectFixture project = addProject();
    LoadedRig()
    {
        editor->loadProjectFromFolder (project.projectFolder);
        // Loading also writes library_bpm into the analysis file. Waiting for that key keeps this
        // write out of the tests, which compare the file's text before and after their own action.
        pumpUntil ([this]
                   { return readAnalysis (project).hasProperty ("library_bpm"); });
    }
};
} // namespace

TEST (LeaveSession, OutsideResultsTheActionRunsAtOnce)
{
    SessionRig rig;
    int runs = 0;
    // Even with unsaved edits there is no question here, because no song was loaded and the editor
    // is not in the results state.
    rig.editor->hasUnsavedEdits = true;
    rig.editor->confirmLeaveCurrentSession ([&]
                                            { ++runs; });
    EXPECT_EQ (runs, 1);
    EXPECT_EQ (rig.desktop().count (Kind::question), 0);
}

TEST (LeaveSession, TheQuestionFollowsTheEditsAtTheRequest)
{
    struct Case
    {
        bool unsaved;
        // Sets the flag after the request was made but before the question opens.
        bool editAfterRequest;
        const char* title;
        juce::StringArray buttons;
        // Index into buttons, from 0: in the longer list 0 is Save, 1 is Don't Save and 2 is
        // Cancel.
        int answer;
        int expectedRuns;
    };
    const Case cases[] = {
        {false, false, "Leave Current Session?", {"Continue", "Cancel"}, 0, 1},
        {false, false, "Leave Current Session?", {"Continue", "Cancel"}, 1, 0},
        // An edit between the request and the question does not change it.
        {false, true, "Leave Current Session?", {"Continue", "Cancel"}, 0, 1},
        {true, false, "Unsaved Changes", {"Save", "Don't Save", "Cancel"}, 2, 0},
        {true, false, "Unsaved Changes", {"Save", "Don't Save", "Cancel"}, 1, 1},
        {true, false, "Unsaved Changes", {"Save", "Don't Save", "Cancel"}, 0, 1},
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.title) + " " + juce::String (c.answer));
        // A fresh rig for each row, since an answer can change both the session and the file.
        LoadedRig rig;
        auto& e = *rig.editor;
        e.hasUnsavedEdits = c.unsaved;
        const auto fileBefore = rig.project.analysisFile.loadFileAsString();
        int runs = 0;
        e.confirmLeaveCurrentSession ([&]
                                      { ++runs; });
        // The question opens only while the message loop is pumped below, so this edit falls
        // between request and question.
        if (c.editAfterRequest)
            e.hasUnsavedEdits = true;
        // Has to stop the test on failure, because the pointer to the last question is used right
        // after.
        ASSERT_TRUE (pumpUntil ([&]
                                { return rig.desktop().numOpenQuestions() == 1; }));
        const auto* q = rig.desktop().lastOf (Kind::question);
        EXPECT_EQ (q->title, c.title);
        EXPECT_EQ (q->buttons, c.buttons);
        EXPECT_EQ (q->icon, FakePlatformServices::Icon::warning);
        // While the question is open the action must wait; it may only run from the answer.
        EXPECT_EQ (runs, 0);

        rig.desktop().answerQuestion (c.answer);
        EXPECT_EQ (runs, c.expectedRuns);
        // Only Save touches the file. Answer 0 in the rows without edits is Continue, which writes
        // nothing.
        const bool saved = c.unsaved && c.answer == 0;
        EXPECT_EQ (rig.project.analysisFile.loadFileAsString() != fileBefore, saved);
        // Don't Save drops the flag as well as Save does. Rows that began without edits are left
        // out, since one of them sets the flag on purpose.
        if (c.unsaved && c.answer != 2)
        {
            EXPECT_FALSE (e.hasUnsavedEdits);
        }
    }
}

TEST (LeaveSession, AFailedSaveStopsTheAction)
{
    LoadedRig rig;
    auto& e = *rig.editor;
    e.hasUnsavedEdits = true;
    int runs = 0;
    e.confirmLeaveCurrentSession ([&]
                                  { ++runs; });
    ASSERT_TRUE (pumpUntil ([&]
                            { return rig.desktop().numOpenQuestions() == 1; }));
    // The folder goes while the question is open, so the request was still valid and only the save
    // finds nothing to write into.
    rig.project.projectFolder.deleteRecursively();
    rig.desktop().answerQuestion (0);
    // Going on would lose the edits, so the action is held back and the flag stays set for another
    // try.
    EXPECT_EQ (runs, 0);
    EXPECT_TRUE (e.hasUnsavedEdits);
    // It used to stop silently; now the save says what it could not find.
    ASSERT_EQ (rig.desktop().count (Kind::notice), 1);
    EXPECT_EQ (rig.desktop().lastOf (Kind::notice)->title, "Save Failed");
    EXPECT_EQ (rig.desktop().lastOf (Kind::notice)->message,
               "Could not save changes: the song's folder is missing:\n" + rig.project.projectFolder.getFullPathName());
}

TEST (LeaveSession, MarkingFollowsStateAndSuppression)
{
    SessionRig rig;
    auto& e = *rig.editor;
    // The states other than results: an edit callback arriving there must not mark the session.
    for (int state : {0, 1, 2, 3})
    {
        e.appState = state;
        e.sampleExtractor.onSettingsEdited();
        EXPECT_FALSE (e.hasUnsavedEdits) << state;
    }
    e.appState = AppState::results;
    // Suppression wins over the state: the same callback marks nothing now and marks the session
    // once the flag is cleared.
    e.suppressEditTracking = true;
    e.sampleExtractor.onThresholdChanged (0.5f);
    EXPECT_FALSE (e.hasUnsavedEdits);
    e.suppressEditTracking = false;
    e.sampleExtractor.onThresholdChanged (0.5f);
    EXPECT_TRUE (e.hasUnsavedEdits);
}

TEST (ClearSession, BackToTheStartPageWithoutMaterial)
{
    LoadedRig rig;
    auto& e = *rig.editor;
    auto& p = *rig.processor;
    // Playback, edits and polling are all switched on first, so the checks below see them being
    // undone and not merely their starting values.
    e.songPlaying = true;
    e.playButton.activeState = true;
    e.hasUnsavedEdits = true;
    e.statusPollingActive = true;
    // Read before clearing, as the check below asks only that the number grows, not by how much.
    const int generation = e.analysisGeneration->load();
    const auto fileBefore = rig.project.analysisFile.loadFileAsString();

    e.clearCurrentSession();

    EXPECT_EQ (e.appState, AppState::empty);
    EXPECT_FALSE (e.hasUnsavedEdits);
    EXPECT_EQ (e.projectFolder, juce::File());
    EXPECT_TRUE (e.stemPaths[0].isEmpty());
    EXPECT_TRUE (e.rawPeaks.isEmpty());
    EXPECT_DOUBLE_EQ (e.anchorTime, -1.0);
    EXPECT_FALSE (e.playButton.activeState);
    EXPECT_FALSE (p.isPlaying);
    // The processor holds audio of its own, so both its memory buffer and its reader for the first
    // stem must be gone too.
    EXPECT_EQ (p.memoryBuffers[0].getNumSamples(), 0);
    EXPECT_EQ (p.stemReaderSources[0], nullptr);
    EXPECT_GT (e.analysisGeneration->load(), generation);
    EXPECT_FALSE (e.statusPollingActive);
    EXPECT_DOUBLE_EQ (e.extractorOverviewBar.totalEnd, 10.0);
    // Nothing is written.
    EXPECT_EQ (rig.project.analysisFile.loadFileAsString(), fileBefore);
}

TEST (ClearSession, TheUploadGoesOnlyFromTheCacheFolder)
{
    SessionRig rig;
    auto& e = *rig.editor;
    const auto cached = rig.home.temp().getChildFile ("TAMRIL_Cache/upload.flac");
    const auto dropped = rig.home.music().getChildFile ("my song.flac");
    cached.create();
    dropped.create();

    // tempAudioFile can point at a user's own file. Whether it is deleted depends on the folder it
    // lies in, not on being held in this member.
    e.tempAudioFile = dropped;
    e.clearCurrentSession();
    EXPECT_TRUE (dropped.existsAsFile());
    // The file stays on disk, but the editor forgets it all the same.
    EXPECT_EQ (e.tempAudioFile, juce::File());

    e.tempAudioFile = cached;
    e.clearCurrentSession();
    EXPECT_FALSE (cached.exists());
}

TEST (ResetSession, AsksOnlyInResultsWithAnExistingFolder)
{
    SessionRig rig;
    rig.editor->resetAllSessionChanges();
    // A question would open from the message loop, so the loop has to run for a while before its
    // absence means anything.
    pumpFor (50);
    EXPECT_EQ (rig.desktop().count (Kind::question), 0);

    // This one is in the results state, so the missing folder is the only reason for not asking.
    LoadedRig gone;
    gone.project.projectFolder.deleteRecursively();
    gone.editor->resetAllSessionChanges();
    pumpFor (50);
    EXPECT_EQ (gone.desktop().count (Kind::question), 0);
}

TEST (ResetSession, ResetRestoresTheAnalysisAndCancelKeepsEverything)
{
    LoadedRig rig;
    auto& e = *rig.editor;
    auto& p = *rig.processor;
    pretendEverySampleExists (e);
    e.bpmBox.setValue (140.0);
    e.drumEditor.lanes[indexOf (laneKick)]->threshold = 0.5f;
    // The shaker starts out muted, so the change made here is to unmute it. No notification is
    // sent, so the save has to read the button's state itself.
    e.drumEditor.lanes[indexOf (laneShaker)]->muteButton.setToggleState (false, juce::dontSendNotification);
    e.timeSignatureCombo.setSelectedId (2, juce::dontSendNotification);
    e.drumEditor.undoStack.push_back ({});
    ASSERT_TRUE (e.saveEditsToLibrary());
    // Proves that the file holds saved edits; without them the reset below would have nothing to
    // remove.
    ASSERT_TRUE (readAnalysis (rig.project).hasProperty ("user_edits"));
    const auto saved = rig.project.analysisFile.loadFileAsString();

    // Cancel: nothing changes.
    e.resetAllSessionChanges();
    ASSERT_TRUE (pumpUntil ([&]
                            { return rig.desktop().numOpenQuestions() == 1; }));
    const auto* q = rig.desktop().lastOf (Kind::question);
    EXPECT_EQ (q->title, "Reset All Changes?");
    EXPECT_EQ (q->buttons, juce::StringArray ({"Reset", "Cancel"}));
    // Answer 1 is Cancel, which must leave both the file and the tempo of 140 alone.
    rig.desktop().answerQuestion (1);
    EXPECT_EQ (rig.project.analysisFile.loadFileAsString(), saved);
    EXPECT_DOUBLE_EQ (e.bpmBox.getValue(), 140.0);

    // Reset.
    e.resetAllSessionChanges();
    // The cancelled question is no longer open, so a count of 1 means the new one.
    ASSERT_TRUE (pumpUntil ([&]
                            { return rig.desktop().numOpenQuestions() == 1; }));
    rig.desktop().answerQuestion (0);

    const auto json = readAnalysis (rig.project);
    // Checked by prefix and not by a list of keys, so any saved edit left in the file would be
    // noticed.
    for (auto& prop : json.getDynamicObject()->getProperties())
        EXPECT_FALSE (prop.name.toString().startsWith ("user_")) << prop.name.toString();
    for (auto* key : {"library_bpm", "artist", "album", "bpm", "kick_peaks"})
        EXPECT_TRUE (json.hasProperty (key)) << key;

    EXPECT_EQ (e.appState, AppState::results);
    EXPECT_FALSE (e.hasUnsavedEdits);
    // The tempo of the analysis is back in place of the 140 that was saved.
    EXPECT_DOUBLE_EQ (e.bpmBox.getValue(), 120.0);
    for (auto a : allOf<AnalysisInstrument>)
    {
        // The editor's lanes have an order of their own, hence the mapping; laneMute below is
        // indexed by the analysis instrument directly.
        auto& lane = *e.drumEditor.lanes[indexOf (analysisToLane[a])];
        EXPECT_FLOAT_EQ (lane.threshold, a == analysisHiHats ? 0.04f : 0.05f) << indexOf (a);
        EXPECT_EQ (p.laneMute[a], a == analysisShaker) << indexOf (a);
    }
    EXPECT_EQ (e.timeSignatureCombo.getSelectedId(), 1);
    EXPECT_TRUE (e.patternPage1Button.getToggleState());
    // An undo step from before the reset could bring back an edit that the reset has just removed.
    EXPECT_TRUE (e.drumEditor.undoStack.empty());
    EXPECT_FALSE (e.drumEditor.undoButton.isEnabled());
}

// A reset whose rewrite failed used to go on without a word, and the reload
// then brought every saved edit back.
TEST (ResetSession, ARewriteThatFailsResetsNothingAndSaysSo)
{
    LoadedRig rig;
    auto& e = *rig.editor;
    e.bpmBox.setValue (140.0);
    e.drumEditor.lanes[indexOf (laneKick)]->threshold = 0.5f;
    e.timeSignatureCombo.setSelectedId (2, juce::dontSendNotification);
    ASSERT_TRUE (e.saveEditsToLibrary());
    // Made after the save, so the session now holds saved edits and an unsaved one, and the failed
    // reset must keep both.
    e.drumEditor.lanes[indexOf (laneSnare)]->threshold = 0.3f;
    // Set by hand, because writing the threshold member directly runs no callback that would mark
    // the session.
    e.hasUnsavedEdits = true;
    const auto saved = rig.project.analysisFile.loadFileAsString();

    e.resetAllSessionChanges();
    ASSERT_TRUE (pumpUntil ([&]
                            { return rig.desktop().numOpenQuestions() == 1; }));
    {
        // As a full disk would: the file cannot be written again.
        const ScopedFileSizeLimit fullDisk (1024);
        rig.desktop().answerQuestion (0);
    }

    // Exactly one notice, and the test stops here without it, as its pointer is used below.
    ASSERT_EQ (rig.desktop().count (Kind::notice), 1);
    const auto* notice = rig.desktop().lastOf (Kind::notice);
    EXPECT_EQ (notice->title, "Reset Failed");
    EXPECT_EQ (notice->icon, FakePlatformServices::Icon::warning);
    EXPECT_EQ (notice->message, "Could not remove the saved changes from:\n" + rig.project.analysisFile.getFullPathName() + "\n\nNothing was reset.");

    // The file, the saved and the unsaved edits are all as they were.
    EXPECT_EQ (rig.project.analysisFile.loadFileAsString(), saved);
    EXPECT_DOUBLE_EQ (e.bpmBox.getValue(), 140.0);
    EXPECT_FLOAT_EQ (e.drumEditor.lanes[indexOf (laneKick)]->threshold, 0.5f);
    EXPECT_FLOAT_EQ (e.drumEditor.lanes[indexOf (laneSnare)]->threshold, 0.3f);
    EXPECT_EQ (e.timeSignatureCombo.getSelectedId(), 2);
    EXPECT_TRUE (e.hasUnsavedEdits);
    // If suppression stayed on after the failure, later edits would no longer mark the session.
    EXPECT_FALSE (e.suppressEditTracking);
}
