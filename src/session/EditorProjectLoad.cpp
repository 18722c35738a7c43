// Opening a song's project folder from the library: the analysis file into
// the model, the stems into the processor, every view of the previous session
// back to its defaults, the lanes filled, the grid built, the saved edits
// applied; and the library tempo written after it.

#include "app/PluginProcessor.h"
#include "drums/DrumInstruments.h"
#include "grid/BeatGrid.h"
#include "session/AnalysisFile.h"
#include "session/AnalysisFileWrite.h"
#include "session/LaneAnalysis.h"
#include "session/SessionEdits.h"
#include "platform/Workers.h"
#include "session/SessionGlue.h"
#include "grid/BeatGrid.h"
#include "library/LibraryTableModel.h"

using namespace tamril;
using namespace tamril::session::glue;

void VexlorAudioProcessorEditor::loadProjectFromFolder (const juce::File& folder)
{
    // Validate before anything changes.
    const auto read = folder.isDirectory() ? session::readAnalysisFile (folder.getChildFile (session::kAnalysisFileName))
                                           : session::AnalysisFileRead{};
    if (read.status == session::AnalysisFileRead::Status::missing)
    {
        Services::get().showNotice (Services::Icon::warning, "Cannot Load Track",
                                    "The selected folder does not contain an TAMRIL analysis file.");
        return;
    }
    if (read.status != session::AnalysisFileRead::Status::ok)
    {
        Services::get().showNotice (Services::Icon::warning, "Cannot Load Track",
                                    "The analysis data file in this folder is corrupted or invalid.");
        return;
    }
    const auto& root = read.root;
    const auto analysis = session::readAnalysisData (root);

    const ScopedEditTrackingSuppressor suppress (suppressEditTracking);

    // A job still running belongs to the session being left: its late result
    // must not land on this one.
    endRunningJob (*this);

    // View, playback and caches of the previous session.
    auto& p = audioProcessor;
    trimRestoredFromSnapshot = false;
    trimUserSet = false;
    visibleStart = visibleEnd = trimStart = trimEnd = 0.0;
    libraryPreviewBusy = false;

    p.stopPreview();
    for (auto* model : {fullMixesModel.get(), isolatedDrumsModel.get()})
        if (model != nullptr)
        {
            model->previewRow = -1;
            model->previewPlaying = false;
        }
    fullMixesTable.repaint();
    isolatedDrumsTable.repaint();

    projectFolder = folder;
    stemPaths.fill ({});
    drumPaths.fill ({});
    loadedFilePath.clear();
    trackTitle.clear();
    trackArtist.clear();
    trackArtwork = juce::Image();

    threeBandRequestId->fetch_add (1);
    threeBandReady = false;
    threeBandPoints.clear();
    timelineLayerCache = juce::Image();
    paintCache = juce::Image();

    for (auto& t : tabViewStates)
        t = TabViewState();

    patternCache.clear();
    patternUndoStacks.clear();
    patternUndoPositions.clear();
    patternsUserEdited = false;
    currentPatterns.clear();
    patternUndoStack.clear();
    patternUndoIndex = -1;

    trackThumbnail.clear();
    for (auto* t : stemThumbnails)
        t->clear();
    for (auto* t : laneThumbnails)
        t->clear();

    addRecentTrack (folder);

    stopTransportDisplay (*this);
    playheadSeconds = 0.0;
    pendingViewReset = true;

    // The previous song's sources go first: an analysis without "stems" must
    // neither play the old audio nor derive its lanes from the old drum stems.
    p.clearAllAudioSources();

    // Arrays; tempo, grid and anchor where the file has usable ones.
    applyAnalysisData (*this, analysis);

    // Stems, only with "stems"; a path outside the library counts as missing.
    if (analysis.hasStems)
    {
        std::array<juce::String, 4> paths;
        for (int i = 0; i < 4; ++i)
            paths[(size_t)i] = analysis.stemFileInLibrary (libraryFolder, i).getFullPathName();

        p.loadStemFiles (paths[0], paths[1], paths[2], paths[3]);

        for (size_t i = 0; i < 4; ++i)
        {
            stemVolumeSliders[i].setRange (-60.0, p.stemHeadroomDb[i], 0.1);
            stemVolumeSliders[i].setValue (0.0, juce::dontSendNotification);
            stemPanSliders[i].setValue (0.0, juce::dontSendNotification);
        }

        const juce::File drums (paths[0]);
        if (paths[0].isNotEmpty() && drums.existsAsFile())
        {
            trackThumbnail.setSource (new juce::FileInputSource (drums));
            analyzeTrackThreeBand (drums);
            extractTrackMetadataAndArtwork (drums);
        }
        for (int i = 1; i < 4; ++i)
            if (paths[(size_t)i].isNotEmpty() && juce::File (paths[(size_t)i]).existsAsFile())
                stemThumbnails[i - 1]->setSource (new juce::FileInputSource (juce::File (paths[(size_t)i])));

        const double length = songLengthSeconds (*this);
        if (length > 0.0)
        {
            visibleStart = 0.0;
            visibleEnd = juce::jmin (length, 25.0);
            trimStart = 0.0;
            trimEnd = length;
        }

        analysisMode = paths[1].isNotEmpty() || paths[2].isNotEmpty() || paths[3].isNotEmpty() ? "FULL_MIX" : "DRUMS_ONLY";

        drums::ByAnalysis<juce::String> drumStems;
        if (paths[0].isNotEmpty())
            drumStems = session::findDrumStems (drums.getParentDirectory(), libraryFolder);
        for (auto i : drums::allOf<drums::AnalysisInstrument>)
            if (drumStems[i].isNotEmpty())
                laneThumbnails[drums::indexOf (i)]->setSource (new juce::FileInputSource (juce::File (drumStems[i])));

        juce::StringArray drumList;
        for (auto& d : drumStems)
            drumList.add (d);
        p.loadDrumStems (drumList);

        stemPaths = paths;
        drumPaths = drumStems;

        for (auto i : drums::allOf<drums::AnalysisInstrument>)
            p.loadDrumStemIntoMemory (drums::indexOf (i), drumStems[i]);
    }

    // Lanes.
    resetLanesToDefaults (*this);

    // Drum editor.
    drumEditor.magnetButton.setToggleState (true, juce::dontSendNotification);
    drumEditor.snapCombo.setSelectedId (6, juce::dontSendNotification);
    drumEditor.rangeCombo.setSelectedId (2, juce::dontSendNotification);
    drumEditor.rangeBeatIndex = 0;
    drumEditor.patternBars = 1;
    drumEditor.setCurrentPage (0);
    clearDrumEditorHistory (*this);

    // Pattern panel.
    timeSignatureCombo.setSelectedId (1, juce::dontSendNotification);
    patternPage1Button.setEnabled (false);
    patternPage2Button.setEnabled (false);
    patternPage1Button.setToggleState (true, juce::dontSendNotification);
    patternPage2Button.setToggleState (false, juce::dontSendNotification);
    p.setSequencerLength (16);

    // Sample extractor.
    resetExtractorState (*this);
    for (int pad = 0; pad < SampleExtractorComponent::numPads; ++pad)
        for (auto& v : sampleExtractor.padSettings[(size_t)pad])
            v = SampleExtractorComponent::getDefaultForPad (pad);
    // The controls show the fresh table: the last song's knobs must not be
    // saved into this one's pads.
    if (juce::isPositiveAndBelow (sampleExtractor.selectedPad, SampleExtractorComponent::numPads))
        sampleExtractor.loadSettingsFromPad (sampleExtractor.selectedPad, -1);

    // What the file left empty, from the drum stems.
    completeLaneAnalysis();

    // Lanes filled.
    showAnalysisInLanes (*this);

    // Grid state; three session keys are read here directly.
    gridOffset = gridShift = 0.0;
    gridPivotTime = primaryAnchor = -1.0;
    secondaryAnchors.clearQuick();
    metronomeEnabled = true;
    metronomeButton.activeState = true;
    metronomeButton.repaint();
    bpmMatchedToDynamic = false;
    if (matchBpmButton.getButtonText() != "Match")
    {
        matchBpmButton.setButtonText ("Match");
        matchBpmButton.repaint();
    }
    const auto stored = session::SessionEdits::fromVar (root);
    if (stored.bpm)
    {
        sessionBpm = *stored.bpm;
        bpmBox.value = clampBoxBpm (sessionBpm);
        bpmBox.repaint();
        if (sessionBpm > 0.0)
            p.bpm = sessionBpm;
    }
    gridShift = stored.gridShift.value_or (gridShift);
    gridPivotTime = stored.gridPivotTime.value_or (gridPivotTime);
    applyGridModeState (defaultDynamicGrid, false);
    pendingViewReset = true;
    recalculateGrid();

    // All four stems on, through their handlers.
    for (auto& b : stemButtons)
        b.setToggleState (true, juce::sendNotificationSync);
    notifyProcessorOfMixerState();

    // Names: the song folder names the song.
    const auto songName = folder.getParentDirectory().getFileName();
    songTitleLabel.setText (cleanSongTitle (songName), juce::dontSendNotification);
    drumEditor.setSongName (songName);
    activeSongName = songName;

    appState = AppState::results;
    runFullAIAnalysisForAllInstruments();
    applySessionEditsFromVar (root, true);
    activeTab = aiSummaryTab;
    hasUnsavedEdits = false;
    updateUIState();
    repaint();
    exportSnapshotToProcessor();
    persistLibraryBpm();

    // The song opens all the same (its hits and grid are in the file), but
    // silent, which must not look like a fault of playback.
    if (!analysis.hasStems)
        Services::get().showNotice (Services::Icon::warning, "No Audio Loaded",
                                    "This song's analysis file lists no stem files, so the song opened without audio:\n" + folder.getChildFile (session::kAnalysisFileName).getFullPathName());
}

void VexlorAudioProcessorEditor::completeLaneAnalysis()
{
    session::LaneStems stems;
    for (auto i : drums::allOf<drums::AnalysisInstrument>)
    {
        stems.samples[i] = &audioProcessor.memoryBuffers[(size_t)drums::indexOf (i) + 1];
        stems.laneThumbnailSeconds[i] = laneThumbnails[drums::indexOf (i)]->getTotalLength();
    }
    stems.trackThumbnailSeconds = trackThumbnail.getTotalLength();
    session::completeLaneAnalysis (rawPeaks, onsetEnvelope, instrumentAnalysis, stems);
}

//==============================================================================
void VexlorAudioProcessorEditor::persistLibraryBpm()
{
    if (projectFolder == juce::File() || !projectFolder.isDirectory())
        return;

    const double tempo = session::roundLibraryBpm (bpmBox.getValue());
    const auto folder = projectFolder;
    juce::Component::SafePointer<VexlorAudioProcessorEditor> safe (this);

    // The worker touches only the file; the rows change back on the message
    // thread, and only while this editor exists.
    tamril::platform::launchWorker ([safe, folder, tempo]
                                    {
        if (session::storeLibraryBpm (folder, tempo) == session::LibraryBpmWrite::notStored)
            return;
        juce::MessageManager::callAsync ([safe, path = folder.getFullPathName(), tempo]
        {
            if (safe == nullptr)
                return;
            const juce::String text (tempo, 1);
            bool changed = false;
            for (auto* model : { safe->fullMixesModel.get(), safe->isolatedDrumsModel.get() })
            {
                if (model == nullptr)
                    continue;
                for (auto& row : model->entries)
                    if (row.folderPath.equalsIgnoreCase (path) && row.bpm != text)
                    {
                        row.bpm = text;
                        changed = true;
                    }
            }
            if (changed)
            {
                safe->fullMixesTable.repaint();
                safe->isolatedDrumsTable.repaint();
            }
        }); });
}
