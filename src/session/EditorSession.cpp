// The editor's session operations: the snapshot exchanged with the processor,
// saving edits into the song's analysis file, and leaving, clearing and
// resetting a session.

#include "app/PluginProcessor.h"
#include "drums/DrumInstruments.h"
#include "platform/JsonText.h"
#include "session/AnalysisFile.h"
#include "session/AnalysisFileWrite.h"
#include "session/AnalysisJsonWriteLock.h"
#include "session/SessionGlue.h"

using namespace tamril;
using namespace tamril::session::glue;

namespace
{
// Entries are matched by position. The array is emptied first and the copy stops at the shorter of
// the two lengths, so a value that is not an array leaves every path empty, and two entries read
// into four slots leave the last two empty. Surplus entries are dropped.
template <size_t N>
void pathsFromVar (const juce::var& v, std::array<juce::String, N>& paths)
{
    paths.fill ({});
    if (auto* a = v.getArray())
        for (int i = 0; i < juce::jmin ((int)N, a->size()); ++i)
            paths[(size_t)i] = a->getReference (i).toString();
}

// The drum paths are written in AnalysisInstrument order.
void pathsFromVar (const juce::var& v, drums::ByAnalysis<juce::String>& paths)
{
    // Emptied first, so an instrument whose index lies past the end of the stored array ends with
    // an empty path and does not keep the one it had before.
    paths.fill ({});
    if (auto* a = v.getArray())
        for (auto i : drums::allOf<drums::AnalysisInstrument>)
            if (drums::indexOf (i) < a->size())
                paths[i] = a->getReference (drums::indexOf (i)).toString();
}

// Clearing comes before the test, so a path that is empty, relative or no longer on disk leaves a
// blank waveform where the previous song's would otherwise stay.
void setSourceIfFile (juce::AudioThumbnail& thumbnail, const juce::String& path)
{
    thumbnail.clear();
    // The absolute-path test comes before a juce::File is built, because that class expects an
    // absolute path. The thumbnail takes ownership of the input source, so nothing here deletes
    // it.
    if (path.isNotEmpty() && juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile())
        thumbnail.setSource (new juce::FileInputSource (juce::File (path)));
}
} // namespace

//==============================================================================
void VexlorAudioProcessorEditor::exportSnapshotToProcessor()
{
    // The current tab's view, as a tab switch keeps it.
    if (activeTab == aiSummaryTab || activeTab == sampleExtractorTab)
        tabViewStates[activeTab == aiSummaryTab ? 0 : 1] = {visibleStart, visibleEnd, sampleExtractor.currentPeakIndex, true};

    // In the results state the session edits come first.
    juce::var root = appState == AppState::results ? buildSessionEditsVar() : juce::var (new juce::DynamicObject());
    // The view keys go into the same object as the session edits, so one flat document carries
    // both and applySessionEditsFromVar can later be handed the whole snapshot. The pointer stays
    // valid because root holds the object for the rest of the function.
    auto* obj = root.getDynamicObject();

    // The twenty view keys.
    obj->setProperty ("app_state", appState);
    obj->setProperty ("active_tab", (int)activeTab);
    obj->setProperty ("active_sub_tab", activeSubTab);
    obj->setProperty ("project_folder", projectFolder.getFullPathName());
    obj->setProperty ("loaded_file_path", loadedFilePath);
    obj->setProperty ("selected_audio_type", analysisMode);
    obj->setProperty ("active_song_name", activeSongName);
    // Written as it stands now, so a caller that changes the flag has to do so before exporting.
    // saveEditsToLibrary clears it first for this reason.
    obj->setProperty ("has_unsaved_edits", hasUnsavedEdits);
    obj->setProperty ("visible_start", visibleStart);
    obj->setProperty ("visible_end", visibleEnd);
    obj->setProperty ("trim_start_top", trimStart);
    obj->setProperty ("trim_end_top", trimEnd);
    obj->setProperty ("playhead_pos", playheadSeconds);
    obj->setProperty ("repeat_on", repeatButton.activeState);
    obj->setProperty ("metronome_vol_top", metronomeVolumeSlider.getValue());
    obj->setProperty ("summary_instrument", summaryInstrument);
    obj->setProperty ("sample_extractor_mode", sampleExtractor.extractorMode);
    obj->setProperty ("sample_extractor_peak_idx", sampleExtractor.currentPeakIndex);
    // Both path lists are stored as plain arrays without names. pathsFromVar reads them back by
    // position, so the order of stemPaths and of AnalysisInstrument is part of the format.
    obj->setProperty ("stem_paths", toVarArray (stemPaths));
    obj->setProperty ("drum_paths", toVarArray (drumPaths));

    // The processor is given text, so nothing in the snapshot refers back to objects of this
    // editor.
    audioProcessor.setSessionSnapshot (juce::JSON::toString (root, false));
}

// Puts the editor back from the processor's text. The stored state and whether the processor still
// holds audio select one of three ways: rebuild the views around the held audio, open the song
// folder again, or show an imported file. The two results ways continue into a shared tail that
// restores the view and exports again; the imported file finishes in its own branch, and any other
// state ends after the metronome volume.
void VexlorAudioProcessorEditor::restoreSnapshotFromProcessor()
{
    const auto text = audioProcessor.getSessionSnapshot();
    // Cleared ahead of the early returns below, so an empty or unreadable snapshot also leaves no
    // restore pending.
    audioProcessor.pendingSessionRestore = false;

    if (text.isEmpty())
        return;
    juce::var snap;
    if (!tamril::platform::parseJson (text, snap).wasOk() || snap.getDynamicObject() == nullptr)
        return;

    const int state = integer (snap, "app_state");
    const auto folderPath = snap.getProperty ("project_folder", {}).toString();
    // A missing or relative folder path becomes the empty File, which the branches below treat as
    // having no folder.
    const juce::File folder = juce::File::isAbsolutePath (folderPath) ? juce::File (folderPath) : juce::File();
    const auto filePath = snap.getProperty ("loaded_file_path", {}).toString();
    auto& p = audioProcessor;
    // Either decoded audio in the first buffer or at least one raw sample counts as material. This
    // decides between keeping what the processor has and loading it again.
    const bool holdsMaterial = p.memoryBuffers[0].getNumSamples() > 0 || !p.rawSampleBuffers.empty();

    // Bound to the function's scope, so it covers each branch, the tail and the early returns
    // alike.
    const ScopedEditTrackingSuppressor suppress (suppressEditTracking);

    // The metronome volume, in every state.
    {
        // Without a stored volume the slider's own value is used, so the settings overlay and the
        // processor are still brought in line with it.
        const double v = isPresent (snap, "metronome_vol_top") ? number (snap, "metronome_vol_top") : metronomeVolumeSlider.getValue();
        metronomeVolumeSlider.setValue (v, juce::dontSendNotification);
        // Read back from the slider and not taken from v, because the slider holds a value to its
        // range. All three places then agree on the number.
        settingsOverlay.metronomeVolumeSlider.setValue (metronomeVolumeSlider.getValue(), juce::dontSendNotification);
        p.metronomeVolume = (float)metronomeVolumeSlider.getValue();
    }

    auto restoreVisibleRange = [this, &snap]
    {
        // The range is taken as a pair or not at all: one key alone, or an end that does not lie
        // after the start, leaves the current view. A stored 12.0 to 12.0 would show nothing and
        // is skipped.
        if (isPresent (snap, "visible_start") && isPresent (snap, "visible_end"))
        {
            const double start = number (snap, "visible_start"), end = number (snap, "visible_end");
            if (end > start)
            {
                visibleStart = start;
                visibleEnd = end;
            }
        }
    };

    if (state == AppState::results && holdsMaterial)
    {
        // A. In place: the processor still holds the session's audio and samples.
        projectFolder = folder;
        activeSongName = snap.getProperty ("active_song_name", {}).toString();
        analysisMode = snap.getProperty ("selected_audio_type", {}).toString();
        // A snapshot without a song name falls back to the name of the folder above the project
        // folder: for Songs/Blue/Take the name becomes Blue.
        if (activeSongName.isEmpty() && projectFolder != juce::File() && projectFolder.isDirectory())
            activeSongName = projectFolder.getParentDirectory().getFileName();

        songTitleLabel.setText (cleanSongTitle (activeSongName), juce::dontSendNotification);
        drumEditor.setSongName (activeSongName);

        const auto read = projectFolder != juce::File()
                              ? session::readAnalysisFile (projectFolder.getChildFile (session::kAnalysisFileName))
                              : session::AnalysisFileRead{};
        // Any other status skips this block and the restore goes on, with peaks, tempo and grid
        // left as the editor has them.
        if (read.status == session::AnalysisFileRead::Status::ok)
        {
            const auto analysis = session::readAnalysisData (read.root);
            rawPeaks = analysis.rawPeaks;
            onsetEnvelope = analysis.onsetEnvelope;
            for (auto i : drums::allOf<drums::AnalysisInstrument>)
            {
                instrumentAnalysis[i].peaks = analysis.peaks[i];
                instrumentAnalysis[i].onset = analysis.onsets[i];
            }
            // Tempo and grid are taken over when the file really provides them; otherwise the
            // values already held stay. The anchor time below is assigned in either case.
            if (analysis.hasBpm)
                analysedBpm = analysis.bpm;
            if (analysis.gridKey == session::AnalysisData::GridKey::array)
                analysedGrid = analysis.grid;
            anchorTime = analysis.anchorTime;
        }

        pathsFromVar (snap.getProperty ("stem_paths", {}), stemPaths);
        pathsFromVar (snap.getProperty ("drum_paths", {}), drumPaths);

        // The upper limit depends on each stem's headroom and must be in place before
        // applySessionEditsFromVar sets the stored volumes. A slider cuts a value to its range, so
        // a boost above the old maximum would be lost if the range came later.
        for (size_t i = 0; i < stemVolumeSliders.size(); ++i)
            stemVolumeSliders[i].setRange (-60.0, p.stemHeadroomDb[i], 0.1);

        setSourceIfFile (trackThumbnail, stemPaths[0]);
        // Tested again because setSourceIfFile does not report whether it found the file, and the
        // two calls below need one that exists.
        if (juce::File::isAbsolutePath (stemPaths[0]) && juce::File (stemPaths[0]).existsAsFile())
        {
            analyzeTrackThreeBand (juce::File (stemPaths[0]));
            extractTrackMetadataAndArtwork (juce::File (stemPaths[0]));
        }
        // Path 0 is the whole track and went to trackThumbnail, so the stem thumbnails are shifted
        // by one: thumbnail 0 takes path 1 and thumbnail 2 takes path 3.
        for (int i = 0; i < 3; ++i)
            setSourceIfFile (*stemThumbnails[i], stemPaths[(size_t)i + 1]);
        for (auto i : drums::allOf<drums::AnalysisInstrument>)
            setSourceIfFile (*laneThumbnails[drums::indexOf (i)], drumPaths[i]);

        // Needs instrumentAnalysis as filled above, and comes before the stored edits so that
        // their lane thresholds and notes have the last word.
        showAnalysisInLanes (*this);

        appState = AppState::results;
        sampleExtractor.rebuildBrowser (activeSongName.isNotEmpty() ? activeSongName : juce::String ("TAMRIL_Analysis"), {});
        // False because the processor still holds its samples, so the raw hits are not cut from
        // the drum stems again. The branch that reloads the folder passes true.
        applySessionEditsFromVar (snap, false);

        // Playback is read from the live transports and not from the snapshot, since the processor
        // can go on playing without an editor. Either the first stem or the kick lane running
        // counts as the song playing.
        songPlaying = p.stemTransports[0].isPlaying() || p.laneTransports[drums::analysisKick].isPlaying();
        playButton.activeState = songPlaying;
        sequencerPreviewPlaying = p.sequencerPlaying.load();
        sequencerPlayButton.activeState = sequencerPreviewPlaying;
        playButton.repaint();
        sequencerPlayButton.repaint();
    }
    else if (state == AppState::results)
    {
        // B. The processor holds nothing: the song is opened again.
        if (folder == juce::File() || !folder.isDirectory())
            return;
        // A folder without an analysis file ends the restore here, before loadProjectFromFolder is
        // asked to open it.
        if (!folder.getChildFile (session::kAnalysisFileName).existsAsFile())
            return;
        loadProjectFromFolder (folder);
        // A file that no longer loads has shown its notice; nothing to restore into.
        if (appState != AppState::results || projectFolder != folder)
            return;
        // Applied after the load, so the snapshot's edits, which may never have been saved,
        // replace those the song's file brought in.
        applySessionEditsFromVar (snap, true);
    }
    else if (state == AppState::fileLoaded || state == AppState::modeChosen)
    {
        // C. The imported file, before an analysis.
        if (filePath.isEmpty() || !juce::File::isAbsolutePath (filePath) || !juce::File (filePath).existsAsFile())
            return;
        const juce::File file (filePath);
        loadedFilePath = filePath;
        analysisMode = snap.getProperty ("selected_audio_type", {}).toString();
        songTitleLabel.setText (cleanSongTitle (file.getFileNameWithoutExtension()), juce::dontSendNotification);
        trackThumbnail.setSource (new juce::FileInputSource (file));
        // The waveform, band analysis and artwork belong to the new editor and are rebuilt each
        // time. The audio is loaded again when the processor has none.
        if (!holdsMaterial)
            p.loadAudioFile (loadedFilePath);
        analyzeTrackThreeBand (file);
        extractTrackMetadataAndArtwork (file);

        if (isPresent (snap, "trim_start_top"))
            trimStart = juce::jmax (0.0, number (snap, "trim_start_top"));
        // Compared with the trimStart restored just above, so the start has to come first. With a
        // start of 5.0 a stored end of 4.0 is ignored, and trimRestoredFromSnapshot is then not
        // set here.
        if (isPresent (snap, "trim_end_top") && number (snap, "trim_end_top") > trimStart)
        {
            trimEnd = number (snap, "trim_end_top");
            trimRestoredFromSnapshot = true;
        }
        restoreVisibleRange();

        appState = state;
        updateUIState();
        repaint();
        // Leaves before the tail, which is meant for results: no tab, playhead or extractor state
        // is restored for an imported file, and the snapshot is not exported again.
        return;
    }
    else
    {
        // Nothing else is resumed: an analysis in particular never is.
        return;
    }

    // T. The tail of both results paths.
    appState = AppState::results;
    if (isPresent (snap, "active_tab"))
    {
        const int tab = integer (snap, "active_tab");
        // A tab number outside the known three is held to the nearest one, so 7 becomes 2 and -1
        // becomes 0, and the cast yields a valid tab.
        activeTab = (ActiveTab)juce::jlimit (0, 2, tab);
        p.drumLaneMode = tab == 1;
    }
    // Reduced to the two sub tabs there are: any positive number selects 1, and zero or less
    // selects 0.
    if (isPresent (snap, "active_sub_tab"))
        activeSubTab = integer (snap, "active_sub_tab") > 0 ? 1 : 0;
    // Comes after the edits were applied, because selecting a pad there also sets
    // summaryInstrument. A stored name replaces that one; an empty name leaves it.
    if (const auto name = snap.getProperty ("summary_instrument", {}).toString(); name.isNotEmpty())
        summaryInstrument = name;
    restoreVisibleRange();
    if (isPresent (snap, "playhead_pos"))
    {
        // While the song runs the stored position is already out of date, so the transport's own
        // position is shown. A stopped song takes the stored one, never below zero.
        if (songPlaying)
            playheadSeconds = p.stemTransports[0].getCurrentPosition();
        else
        {
            playheadSeconds = juce::jmax (0.0, number (snap, "playhead_pos"));
        }
    }
    if (isPresent (snap, "repeat_on"))
    {
        repeatButton.activeState = (bool)snap.getProperty ("repeat_on", false);
        repeatButton.repaint();
    }
    if (isPresent (snap, "sample_extractor_mode"))
    {
        sampleExtractor.extractorMode = integer (snap, "sample_extractor_mode") > 0 ? 1 : 0;
        sampleExtractor.updateMode();
    }
    if (isPresent (snap, "sample_extractor_peak_idx"))
    {
        // Held at zero from below only; the number of peaks is not checked here.
        sampleExtractor.currentPeakIndex = juce::jmax (0, integer (snap, "sample_extractor_peak_idx"));
        sampleExtractor.updateHitInfoLabel();
    }
    // Set near the end, so the stored flag replaces whatever the steps above left in it, and
    // before the export below, which writes it out again.
    hasUnsavedEdits = (bool)snap.getProperty ("has_unsaved_edits", false);
    updateUIState();
    repaint();
    // Replaces the text just read with one built from the restored editor, so values that were
    // limited or defaulted on the way are stored as they now stand.
    exportSnapshotToProcessor();
}

//==============================================================================
bool VexlorAudioProcessorEditor::saveEditsToLibrary()
{
    // A save that cannot happen says why: the quit and leave questions stay
    // open on a failed save, and the user must know what keeps them there.
    auto failed = [] (const juce::String& message)
    {
        // Returning false from here lets each check below report its reason and fail the save in
        // one statement.
        Services::get().showNotice (Services::Icon::warning, "Save Failed", message);
        return false;
    };

    if (projectFolder == juce::File())
        return failed ("Could not save changes: this session has no song folder to save them in.");
    if (!projectFolder.isDirectory())
        return failed ("Could not save changes: the song's folder is missing:\n" + projectFolder.getFullPathName());

    // Held from before the read until the function returns, so no other holder of this lock can
    // change the file between reading and writing it. Without that, such a change would be
    // overwritten by the older content read here.
    const juce::ScopedLock fileLock (session::getAnalysisJsonWriteLock());

    const auto analysisFile = projectFolder.getChildFile (session::kAnalysisFileName);
    auto read = session::readAnalysisFile (analysisFile);
    if (read.status == session::AnalysisFileRead::Status::missing)
        return failed ("Could not save changes: the song's analysis file is missing:\n" + analysisFile.getFullPathName());
    if (read.status != session::AnalysisFileRead::Status::ok)
        return failed ("Could not save changes: the song's analysis file cannot be read:\n" + analysisFile.getFullPathName());

    auto* root = read.root.getDynamicObject();
    const auto edits = buildSessionEditsVar();
    // The edits are merged into the file's own object. Keys of the same name are replaced and the
    // rest, the analysis itself among them, are written back as they were read.
    for (auto& property : edits.getDynamicObject()->getProperties())
        root->setProperty (property.name, property.value);
    // Stored beside the edits in rounded form, from the tempo the box shows.
    root->setProperty ("library_bpm", session::roundLibraryBpm (bpmBox.getValue()));

    // On failure the function leaves before the flag below is cleared, so the session still counts
    // as unsaved.
    if (!session::writeJsonFile (analysisFile, read.root))
        return failed ("Could not write changes to:\n" + analysisFile.getFullPathName());

    // Cleared only once the file is written, and before the export, because the snapshot records
    // this flag.
    hasUnsavedEdits = false;
    exportSnapshotToProcessor();
    return true;
}

// Outside the results state there is nothing to ask and the continuation runs at once, inside this
// call. In the results state it runs later, from the answer to a question, or not at all, so a
// caller must not rely on it having run on return.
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
    // Becomes null when the editor is deleted. The message and the answer both arrive after this
    // function has returned, so each tests it before touching the editor.
    juce::Component::SafePointer<VexlorAudioProcessorEditor> safe (this);

    // Posted to the message loop, so the event that asked to leave is finished before the question
    // appears. The continuation is captured by value because the parameter is gone by then.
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
                                                 // The answer is the index of the button. Leaving
                                                 // depends on the save succeeding: after a failure
                                                 // saveEditsToLibrary has shown its notice and the
                                                 // session stays open.
                                                 if (safe->saveEditsToLibrary() && continuation)
                                                     continuation();
                                             }
                                             else if (choice == 1)
                                             {
                                                 // Cleared before the continuation runs, so that code
                                                 // no longer sees the edits the user has just given
                                                 // up. Cancel, index 2, matches neither case and
                                                 // changes nothing.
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
        } });
}

//==============================================================================
void VexlorAudioProcessorEditor::clearCurrentSession()
{
    hasUnsavedEdits = false;
    const ScopedEditTrackingSuppressor suppress (suppressEditTracking);

    // A job still running would otherwise land its result on the empty page.
    endRunningJob (*this);

    // A region play ends the one way every region play ends, so what it
    // switched off for its duration (the metronome among it) comes back.
    if (regionPlayActive)
        finishRegionPlay();
    trimRestoredFromSnapshot = false;
    trimUserSet = false;
    gridDragged = false;
    regionPlayPeakIndex = -1;
    // Entries 2 and 3 are not touched here.
    for (int i : {0, 1, 4, 5})
        timelineMouseState[(size_t)i] = false;

    // Runs while loadedFilePath and projectFolder still describe the session; the lines after it
    // empty them.
    discardTemporaryUpload (*this);
    loadedFilePath.clear();
    activeSongName.clear();
    projectFolder = juce::File();
    stemPaths.fill ({});
    drumPaths.fill ({});

    for (auto& t : tabViewStates)
        t = TabViewState();

    // The processor to silence, without material.
    auto& p = audioProcessor;
    // Playback stops before the sources are removed, so nothing is still meant to be playing from
    // them.
    p.stopAllPlayback();
    p.clearAllAudioSources(); // also forgets the decoded song and its rate

    trackThumbnail.clear();
    for (auto* t : stemThumbnails)
        t->clear();

    // Moves the shared counter on before the points are cleared, so a request numbered earlier no
    // longer matches it.
    threeBandRequestId->fetch_add (1);
    threeBandReady = false;
    threeBandPoints.clear();
    timelineLayerCache = juce::Image();
    paintCache = juce::Image();

    patternCache.clear();
    patternUndoStacks.clear();
    patternUndoPositions.clear();

    stopTransportDisplay (*this);
    // Points at the main play button again and never at nothing.
    activePlayButton = &playButton;

    trackTitle.clear();
    trackArtist.clear();
    trackArtwork = juce::Image();
    songTitleLabel.setText ({}, juce::dontSendNotification);

    visibleStart = visibleEnd = playheadSeconds = trimStart = trimEnd = 0.0;

    auto& bar = extractorOverviewBar;
    auto near = [] (double a, double b)
    { return std::abs (a - b) <= 0.000001; };
    // An empty page shows 0 to 10. The bar is changed and repainted only if one of its four values
    // differs by more than a millionth, so clearing an already empty session causes no repaint
    // here.
    if (!(near (bar.totalStart, 0.0) && near (bar.totalEnd, 10.0) && near (bar.viewStart, 0.0) && near (bar.viewEnd, 10.0)))
    {
        bar.totalStart = bar.viewStart = 0.0;
        bar.totalEnd = bar.viewEnd = 10.0;
        bar.repaint();
    }

    rawPeaks.clearQuick();
    for (auto& g : gridBeatTimes)
        g.clearQuick();
    analysedGrid.clearQuick();
    // Set to -1 because 0 is a real position in a song and could not stand for having no anchor.
    gridPivotTime = anchorTime = primaryAnchor = -1.0;
    secondaryAnchors.clearQuick();

    // Must go with the session: buildSessionEditsVar copies members from this document into what
    // it saves, and the old song's unknown keys and mutes would otherwise end up in the next
    // song's file.
    storedSessionEdits.reset();

    appState = AppState::empty;
    activeTab = aiSummaryTab;
    applyGridModeState (defaultDynamicGrid, false);
    updateUIState();
    repaint();
}

void VexlorAudioProcessorEditor::resetAllSessionChanges()
{
    // The reset works by loading the folder again, so without results or an existing folder there
    // is nothing to return to.
    if (appState != AppState::results || projectFolder == juce::File() || !projectFolder.isDirectory())
        return;

    juce::Component::SafePointer<VexlorAudioProcessorEditor> safe (this);
    juce::MessageManager::callAsync ([safe]
                                     {
        if (safe == nullptr)
            return;
        Services::get().askQuestion (
            Services::Icon::warning, "Reset All Changes?",
            "This will discard all changes (BPM, Grid, Mixer, Best Patterns, Editor MIDI & Thresholds, "
            "and Sample Extractor tweaks) and restore the original analysis. Continue?",
            { "Reset", "Cancel" },
            [safe] (int choice)
            {
                // Tested again because the editor may have been closed while the question was
                // open.
                if (choice != 0 || safe == nullptr)
                    return;
                auto& ed = *safe;

                // The saved edits leave the file first. When they cannot, the
                // reload would bring them straight back: nothing is reset, and
                // the user is told why. (A missing or unreadable file goes on:
                // the reload reports that itself.)
                if (session::removeSessionKeys (ed.projectFolder) == session::SessionKeysRemoval::notWritten)
                {
                    Services::get().showNotice (Services::Icon::warning, "Reset Failed",
                                                "Could not remove the saved changes from:\n"
                                                    + ed.projectFolder.getChildFile (session::kAnalysisFileName).getFullPathName()
                                                    + "\n\nNothing was reset.");
                    return;
                }

                const ScopedEditTrackingSuppressor suppress (ed.suppressEditTracking);

                // Stem mixer.
                for (size_t i = 0; i < 4; ++i)
                {
                    ed.stemVolumeSliders[i].setValue (0.0, juce::dontSendNotification);
                    ed.stemPanSliders[i].setValue (0.0, juce::dontSendNotification);
                    // By default the first stem alone is switched on; the other three are off.
                    ed.stemButtons[i].setToggleState (i == 0, juce::dontSendNotification);
                }
                // The controls above were set without notifications, so the processor learns of
                // the new mixer state through this one call.
                ed.notifyProcessorOfMixerState();

                // Lanes and drum editor.
                resetLanesToDefaults (ed);
                ed.drumEditor.magnetButton.setToggleState (true, juce::dontSendNotification);
                ed.drumEditor.snapCombo.setSelectedId (6, juce::dontSendNotification);
                ed.drumEditor.rangeCombo.setSelectedId (1, juce::dontSendNotification);
                ed.drumEditor.rangeBeatIndex = 0;
                clearDrumEditorHistory (ed);

                // Sample extractor.
                resetExtractorState (ed);
                ed.sampleExtractor.resetAllToDefaultState (false);

                // Playback.
                stopTransportDisplay (ed);

                // Patterns and sequencer.
                ed.patternCache.clear();
                // The undo history refers to the patterns just dropped and has to go with them.
                ed.patternUndoStacks.clear();
                ed.patternUndoPositions.clear();
                ed.patternsUserEdited = false;
                ed.drumEditor.patternBars = 1;
                ed.timeSignatureCombo.setSelectedId (1, juce::dontSendNotification);
                ed.patternPage1Button.setEnabled (false);
                ed.patternPage2Button.setEnabled (false);
                ed.patternPage1Button.setToggleState (true, juce::dontSendNotification);
                ed.patternPage2Button.setToggleState (false, juce::dontSendNotification);
                ed.drumEditor.setCurrentPage (0);
                // One bar of sixteen steps, matching patternBars and the time signature chosen
                // above.
                ed.audioProcessor.setSequencerLength (16);
                for (auto r : drums::allOf<drums::SequencerRow>)
                {
                    // The shaker row is held muted even in the default state. Its button shows the
                    // opposite of the mute flag, so it is off while the other rows are on.
                    const bool shaker = r == drums::rowShaker;
                    ed.sequencerLaneMutes[r] = shaker;
                    ed.sequencerLaneButtons[r].setToggleState (! shaker, juce::dontSendNotification);
                }

                // The unedited analysis, loaded again.
                ed.trimRestoredFromSnapshot = false;
                ed.pendingViewReset = true;
                // Cleared before the reload, since the edits it stood for are gone from both the
                // controls and the file.
                ed.hasUnsavedEdits = false;
                // Copied, so the argument does not change if loading assigns projectFolder.
                const auto folder = ed.projectFolder;
                ed.loadProjectFromFolder (folder);
            }); });
}
