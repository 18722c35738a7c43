// The editor's session operations: the snapshot exchanged with the processor,
// saving edits into the song's analysis file, and leaving, clearing and
// resetting a session.

#include "editor/PluginEditor.h"
#include "app/PluginProcessor.h"
#include "session/AnalysisJsonWriteLock.h"

namespace
{
// Keys of "analysis_data.json" that belong to the session edits.
const char* const kSessionKeys[] = { "user_bpm", "user_base_grid_bpm", "user_matched_bpm_state", "user_grid_shift",
                                     "user_grid_offset", "user_pivot_time", "user_primary_anchor",
                                     "user_secondary_anchors", "user_dynamic_mode", "user_edits" };

using Services = tamril::platform::PlatformServices;

// Remembers suppressEditTracking, sets it, and puts it back.
struct ScopedEditTrackingSuppressor
{
    explicit ScopedEditTrackingSuppressor (bool& f) : flag (f), previous (f) { flag = true; }
    ~ScopedEditTrackingSuppressor() { flag = previous; }
    bool& flag;
    const bool previous;
};
} // namespace

//==============================================================================
void VexlorAudioProcessorEditor::exportSnapshotToProcessor()
{
    auto* obj = new juce::DynamicObject();
    if (appState == AppState::results)
    {
        const auto edits = buildSessionEditsVar();
        if (auto* e = edits.getDynamicObject())
            for (auto& p : e->getProperties())
                obj->setProperty (p.name, p.value);
    }

    obj->setProperty ("app_state", appState);
    obj->setProperty ("active_tab", (int) activeTab);
    obj->setProperty ("project_folder", projectFolder.getFullPathName());
    obj->setProperty ("loaded_file_path", loadedFilePath);
    obj->setProperty ("metronome_vol_top", metronomeVolumeSlider.getValue());

    const auto text = juce::JSON::toString (juce::var (obj), true);
    const juce::ScopedLock sl (audioProcessor.sessionLock);
    audioProcessor.sessionJson = text;
}

void VexlorAudioProcessorEditor::restoreSnapshotFromProcessor()
{
    juce::String text;
    {
        const juce::ScopedLock sl (audioProcessor.sessionLock);
        text = audioProcessor.sessionJson;
    }
    audioProcessor.pendingSessionRestore = false;

    const auto parsed = juce::JSON::parse (text);
    auto* obj = parsed.getDynamicObject();
    if (obj == nullptr)
        return;

    {
        const ScopedEditTrackingSuppressor suppress (suppressEditTracking);

        if (obj->hasProperty ("app_state"))
            appState = juce::jlimit (0, 4, (int) obj->getProperty ("app_state"));
        if (obj->hasProperty ("active_tab"))
            activeTab = (ActiveTab) juce::jlimit (0, 2, (int) obj->getProperty ("active_tab"));
        if (obj->hasProperty ("loaded_file_path"))
            loadedFilePath = obj->getProperty ("loaded_file_path").toString();
        if (obj->hasProperty ("project_folder"))
        {
            const auto path = obj->getProperty ("project_folder").toString();
            projectFolder = juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
        }
        if (obj->hasProperty ("metronome_vol_top") && ! obj->getProperty ("metronome_vol_top").isVoid())
            metronomeVolumeSlider.setValue ((double) obj->getProperty ("metronome_vol_top"), juce::dontSendNotification);
    }

    updateUIState();
    exportSnapshotToProcessor();
}

juce::var VexlorAudioProcessorEditor::buildSessionEditsVar()
{
    // The session edits document arrives with the session code; until then
    // it carries nothing.
    return juce::var (new juce::DynamicObject());
}

//==============================================================================
bool VexlorAudioProcessorEditor::saveEditsToLibrary()
{
    if (projectFolder == juce::File() || ! projectFolder.isDirectory())
        return false;

    const juce::ScopedLock fileLock (tamril::session::getAnalysisJsonWriteLock());

    const auto analysisFile = projectFolder.getChildFile ("analysis_data.json");
    if (! analysisFile.existsAsFile())
        return false;

    auto root = juce::JSON::parse (analysisFile.loadFileAsString());
    auto* rootObj = root.getDynamicObject();
    if (rootObj == nullptr)
        return false;

    const auto edits = buildSessionEditsVar();
    if (auto* e = edits.getDynamicObject())
        for (auto& p : e->getProperties())
            rootObj->setProperty (p.name, p.value);

    const auto tempo = bpmBox.getValue();
    rootObj->setProperty ("library_bpm", (tempo >= 0.0 ? std::floor (tempo * 10.0 + 0.5) : std::ceil (tempo * 10.0 - 0.5)) / 10.0);

    if (! analysisFile.replaceWithText (juce::JSON::toString (root)))
    {
        Services::get().showNotice (Services::Icon::warning, "Save Failed",
                                    "Could not write changes to:\n" + analysisFile.getFullPathName());
        return false;
    }

    hasUnsavedEdits = false;
    exportSnapshotToProcessor();
    return true;
}

void VexlorAudioProcessorEditor::confirmLeaveCurrentSession (std::function<void()> continuation)
{
    if (appState != AppState::results)
    {
        if (continuation)
            continuation();
        return;
    }

    // The question is chosen by the edits as they are now, not when it shows.
    const bool unsaved = hasUnsavedEdits;
    juce::Component::SafePointer<VexlorAudioProcessorEditor> safe (this);

    juce::MessageManager::callAsync ([safe, unsaved, continuation]
    {
        if (safe == nullptr)
            return;

        if (unsaved)
        {
            Services::get().askQuestion (Services::Icon::warning, "Unsaved Changes",
                                         "You have unsaved changes in the current session. Do you want to save before leaving?",
                                         { "Save", "Don't Save", "Cancel" },
                                         [safe, continuation] (int choice)
                                         {
                                             if (safe == nullptr)
                                                 return;
                                             if (choice == 0)
                                             {
                                                 if (safe->saveEditsToLibrary() && continuation)
                                                     continuation();
                                             }
                                             else if (choice == 1)
                                             {
                                                 safe->hasUnsavedEdits = false;
                                                 if (continuation)
                                                     continuation();
                                             }
                                         });
        }
        else
        {
            Services::get().askQuestion (Services::Icon::warning, "Leave Current Session?",
                                         "Are you sure you want to leave the current track?", { "Continue", "Cancel" },
                                         [safe, continuation] (int choice)
                                         {
                                             if (choice == 0 && safe != nullptr && continuation)
                                                 continuation();
                                         });
        }
    });
}

void VexlorAudioProcessorEditor::clearCurrentSession()
{
    const ScopedEditTrackingSuppressor suppress (suppressEditTracking);

    songPlaying = false;
    audioProcessor.stopAllPlayback();
    audioProcessor.clearAllAudioSources();

    // Only an upload this program made in its cache folder is deleted.
    if (tempAudioFile != juce::File())
    {
        if (tempAudioFile.existsAsFile() && tempAudioFile.getParentDirectory().getFileName() == "TAMRIL_Cache")
            tempAudioFile.deleteFile();
        tempAudioFile = juce::File();
    }

    threeBandRequestId->fetch_add (1);
    threeBandReady = false;
    threeBandPoints.clear();
    timelineLayerCache = juce::Image();
    paintCache = juce::Image();

    patternCache.clear();
    patternUndoStacks.clear();
    patternUndoPositions.clear();
    currentPatterns.clear();
    currentPatternIndex = 0;
    patternsUserEdited = false;

    loadedFilePath.clear();
    projectFolder = juce::File();
    activeSongName.clear();
    hasUnsavedEdits = false;
    for (auto& t : tabViewStates)
        t = TabViewState();

    appState = AppState::empty;
    updateUIState();
}

void VexlorAudioProcessorEditor::resetAllSessionChanges()
{
    if (appState != AppState::results || projectFolder == juce::File() || ! projectFolder.isDirectory())
        return;

    juce::Component::SafePointer<VexlorAudioProcessorEditor> safe (this);
    juce::MessageManager::callAsync ([safe]
    {
        if (safe == nullptr)
            return;
        Services::get().askQuestion (Services::Icon::warning, "Reset All Changes?",
                                     "This will discard all changes (BPM, Grid, Mixer, Best Patterns, Editor MIDI & Thresholds, "
                                     "and Sample Extractor tweaks) and restore the original analysis. Continue?",
                                     { "Reset", "Cancel" },
                                     [safe] (int choice)
                                     {
                                         if (choice != 0 || safe == nullptr)
                                             return;
                                         auto& ed = *safe;
                                         const ScopedEditTrackingSuppressor suppress (ed.suppressEditTracking);
                                         {
                                             const juce::ScopedLock fileLock (tamril::session::getAnalysisJsonWriteLock());
                                             const auto file = ed.projectFolder.getChildFile ("analysis_data.json");
                                             if (file.existsAsFile())
                                             {
                                                 auto root = juce::JSON::parse (file.loadFileAsString());
                                                 if (auto* obj = root.getDynamicObject())
                                                 {
                                                     for (auto* key : kSessionKeys)
                                                         obj->removeProperty (key);
                                                     file.replaceWithText (juce::JSON::toString (root));
                                                 }
                                             }
                                         }
                                         ed.drumEditor.undoStack.clear();
                                         ed.drumEditor.redoStack.clear();
                                         ed.drumEditor.undoButton.setEnabled (false);
                                         ed.drumEditor.redoButton.setEnabled (false);
                                         if (ed.drumEditor.onUndoRedoStateChanged)
                                             ed.drumEditor.onUndoRedoStateChanged (false, false);
                                         ed.hasUnsavedEdits = false;
                                         ed.exportSnapshotToProcessor();
                                     });
    });
}

void VexlorAudioProcessorEditor::loadProjectFromFolder (const juce::File& folder)
{
    // Loading the analysis, its stems and the stored edits arrives with the
    // session code; this takes the folder as the session's project folder.
    const auto analysisFile = folder.getChildFile ("analysis_data.json");
    if (! analysisFile.existsAsFile() || juce::JSON::parse (analysisFile.loadFileAsString()).getDynamicObject() == nullptr)
        return;

    const ScopedEditTrackingSuppressor suppress (suppressEditTracking);
    threeBandRequestId->fetch_add (1);
    threeBandReady = false;
    threeBandPoints.clear();
    timelineLayerCache = juce::Image();
    paintCache = juce::Image();

    projectFolder = folder;
    activeSongName = folder.getParentDirectory().getFileName();
    drumEditor.undoStack.clear();
    drumEditor.redoStack.clear();
    drumEditor.undoButton.setEnabled (false);
    drumEditor.redoButton.setEnabled (false);
    if (drumEditor.onUndoRedoStateChanged)
        drumEditor.onUndoRedoStateChanged (false, false);

    appState = AppState::results;
    hasUnsavedEdits = false;
    updateUIState();
    exportSnapshotToProcessor();
}
