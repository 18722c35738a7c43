// Bringing one audio file into the editor, by drop or through the chooser.
// Both roads end in filesDropped, which checks the file, forgets the previous
// track, loads the new one for playback and display, starts its background
// work and shows the analysis-mode cards.

#include "editor/PluginEditor.h"
#include "app/PluginProcessor.h"
#include "library/LibraryTableModel.h"

namespace
{
using Services = tamril::platform::PlatformServices;

// What the chooser accepts, compared in lower case.
const juce::StringArray kAudioExtensions{".wav", ".mp3", ".aiff", ".aif", ".flac", ".m4a", ".ogg", ".aac", ".wma"};

const char* const kValidFormatsText = "Please select a valid audio file (WAV, MP3, AIFF, FLAC, M4A, OGG, AAC).";
} // namespace

//==============================================================================
bool VexlorAudioProcessorEditor::isInterestedInFileDrag (const juce::StringArray&)
{
    // Any list: the file itself is judged on the drop.
    return appState == AppState::empty || appState == AppState::fileLoaded || appState == AppState::modeChosen;
}

void VexlorAudioProcessorEditor::fileDragEnter (const juce::StringArray&, int, int)
{
    if (appState == AppState::empty || appState == AppState::fileLoaded || appState == AppState::modeChosen)
        repaint();
}

void VexlorAudioProcessorEditor::fileDragExit (const juce::StringArray&)
{
    repaint();
}

void VexlorAudioProcessorEditor::filesDropped (const juce::StringArray& files, int, int)
{
    // Neither an analysis nor shown results are replaced by a drop.
    if (files.isEmpty() || appState == AppState::analysing || appState == AppState::results)
    {
        repaint();
        return;
    }

    // Only the first file; a missing one or a folder is ignored silently.
    const auto& path = files[0];
    if (path.isEmpty())
    {
        repaint();
        return;
    }
    const auto file = juce::File::isAbsolutePath (path) ? juce::File (path)
                                                        : juce::File::getCurrentWorkingDirectory().getChildFile (path);
    if (!file.existsAsFile())
    {
        repaint();
        return;
    }

    // A file counts as audio when a reader can be made for it and it holds
    //    at least one sample at a real rate.
    double length = 0.0;
    {
        std::unique_ptr<juce::AudioFormatReader> reader (formatManager.createReaderFor (file));
        if (reader == nullptr || !(reader->sampleRate > 0.0) || reader->lengthInSamples < 1)
        {
            Services::get().showNotice (Services::Icon::warning, "Unsupported Audio File",
                                        "Could not read \"" + file.getFileName() + "\". " + kValidFormatsText);
            repaint();
            return;
        }
        length = (double)reader->lengthInSamples / reader->sampleRate;
    }

    // The previous track is forgotten.
    if (regionPlayActive)
        finishRegionPlay();
    hasUnsavedEdits = false;
    activeSongName.clear();
    analysisMode.clear();
    trimUserSet = false;
    for (size_t i = 0; i < 5; ++i)
        timelineMouseState[i] = false;
    if (tempAudioFile.existsAsFile() && tempAudioFile.getParentDirectory().getFileName() == "TAMRIL_Cache")
        tempAudioFile.deleteFile();
    tempAudioFile = juce::File();
    projectFolder = juce::File();
    for (auto& s : stemPaths)
        s.clear();
    for (auto& s : drumPaths)
        s.clear();

    // Library previews.
    libraryPreviewBusy = false;
    for (auto* model : {fullMixesModel.get(), isolatedDrumsModel.get()})
        if (model != nullptr)
        {
            model->previewPlaying = false;
            model->previewRow = -1;
        }
    fullMixesTable.repaint();
    isolatedDrumsTable.repaint();

    // Silence.
    audioProcessor.stopPreview();
    audioProcessor.setPlaybackState (false);
    audioProcessor.setSequencerPlaying (false);
    audioProcessor.clearAllAudioSources();

    trackThumbnail.clear();
    for (auto* t : stemThumbnails)
        t->clear();
    for (auto* t : laneThumbnails)
        t->clear();

    // A running three-band analysis of the previous track becomes stale.
    threeBandRequestId->fetch_add (1);
    threeBandReady = false;
    threeBandPoints.clear();
    timelineLayerCache = juce::Image();
    threeBandLayerCache = juce::Image();
    paintCache = juce::Image();

    patternCache.clear();
    patternUndoStacks.clear();
    patternUndoPositions.clear();
    patternsUserEdited = false;
    pendingViewReset = true;

    loadedFilePath = file.getFullPathName();
    trimStart = 0.0;
    trimEnd = length;
    visibleStart = 0.0;
    visibleEnd = length;

    songTitleLabel.setText (cleanSongTitle (file.getFileNameWithoutExtension()), juce::dontSendNotification);

    // Playback, display and the background work of the new track.
    trackThumbnail.setSource (new juce::FileInputSource (file));
    audioProcessor.loadAudioFile (loadedFilePath);
    analyzeTrackThreeBand (file);
    extractTrackMetadataAndArtwork (file);

    playheadSeconds = 0.0;
    songPlaying = false;
    playButton.activeState = false;
    playButton.repaint();

    // The grid mode returns to the settings' default.
    applyGridModeState (defaultDynamicGrid, false);

    appState = AppState::fileLoaded;
    updateUIState();
    resized();
    repaint();
}

//==============================================================================
void VexlorAudioProcessorEditor::openFileBrowser()
{
    Services::ChooserRequest request;
    request.mode = Services::ChooserRequest::Mode::openFile;
    request.title = "Select an Audio File...";

    juce::Component::SafePointer<VexlorAudioProcessorEditor> safe (this);
    fileChooser.reset();
    fileChooser = Services::get().chooseFiles (request, [safe] (const juce::Array<juce::File>& results)
                                               {
        if (safe == nullptr || results.isEmpty())
            return;
        const auto file = results.getFirst();
        if (file == juce::File() || ! file.existsAsFile())
            return;

        if (! kAudioExtensions.contains (file.getFileExtension().toLowerCase()))
        {
            Services::get().showNotice (Services::Icon::warning, "Unsupported File Type", kValidFormatsText);
            return;
        }

        auto& editor = *safe;
        if (editor.appState == AppState::analysing)
            return;
        if (editor.appState == AppState::results)
            editor.clearCurrentSession();
        editor.filesDropped (juce::StringArray (file.getFullPathName()), 0, 0); });
}
