// The editor's library operations: the library folder and its location, the
// tables and the scan hand-back, recent tracks and the loaded track's title,
// artist and artwork. The work itself lives in the plain classes beside this
// file; this is the glue to the editor's members.

#include "app/PluginProcessor.h"
#include "editor/MainWindowLooks.h"
#include "editor/PluginEditor.h"
#include "library/AudioTagExtractor.h"
#include "library/LibraryFolder.h"
#include "library/LibraryScanner.h"
#include "library/LibraryTableModel.h"
#include "library/RecentTracks.h"
#include "library/SongTitles.h"
#include "platform/PlatformServices.h"
#include "platform/Workers.h"

using Services = tamril::platform::PlatformServices;

namespace
{
using Editor = VexlorAudioProcessorEditor;

void showRows (Editor& e, const std::vector<LibraryEntry>& fullMixes, const std::vector<LibraryEntry>& isolatedDrums)
{
    // Rows come in scan order; each table puts them in the order its header
    // shows.
    e.fullMixesModel->replaceEntries (fullMixes);
    e.isolatedDrumsModel->replaceEntries (isolatedDrums);
    e.fullMixesTable.updateContent();
    e.isolatedDrumsTable.updateContent();
    e.fullMixesTable.repaint();
    e.isolatedDrumsTable.repaint();
}

// The scan's hand-back on the message thread: only the newest scan of a
// living editor reaches the tables.
void applyLibraryScanResult (juce::Component::SafePointer<Editor> safe, std::shared_ptr<std::atomic<int>> cell, int generation,
                             const LibraryScanRows& rows)
{
    if (safe == nullptr || cell->load() != generation)
        return;
    showRows (*safe, rows.fullMixes, rows.isolatedDrums);
}

// The notice for a plain file standing where the library folder belongs. The
// file is the user's: it is named so they can find it, and left as it is.
void noticeLibraryBlockedByFile (const juce::File& file)
{
    Services::get().showNotice (Services::Icon::warning, "Library Folder Unavailable",
                                "TAMRIL cannot use its library folder because a file is in its place:\n" + file.getFullPathName() + "\n\nThe file has been left untouched. Until it is renamed or moved, or another "
                                                                                                                                    "library folder is chosen, analysed tracks cannot be stored or listed.");
}
} // namespace

void VexlorAudioProcessorEditor::setupLibraryFolder()
{
    libraryFolder = VexlorAudioProcessor::resolveLibraryFolder();

    // Other creation failures stay silent (the tables are then empty); a file
    // in the folder's place is told once per editor, since every later call
    // would find it again.
    if (tamril::library::prepareLibraryFolder (libraryFolder) == tamril::library::LibraryFolderState::blockedByFile && libraryBlockedNoticeShownFor != libraryFolder)
    {
        libraryBlockedNoticeShownFor = libraryFolder;
        noticeLibraryBlockedByFile (libraryFolder);
    }
}

void VexlorAudioProcessorEditor::changeLibraryFolder()
{
    Services::ChooserRequest request;
    request.mode = Services::ChooserRequest::Mode::chooseFolder;
    request.title = "Choose Custom TAMRIL Library Folder...";
    request.initialLocation = libraryFolder;

    juce::Component::SafePointer<VexlorAudioProcessorEditor> safe (this);
    fileChooser.reset();
    fileChooser = Services::get().chooseFiles (request, [safe] (const juce::Array<juce::File>& results)
                                               {
        if (safe == nullptr || results.isEmpty())
            return;
        const auto chosen = results.getFirst();
        if (chosen.getFullPathName().isEmpty() || !chosen.isDirectory())
            return;

        const auto root = tamril::library::libraryRootForChosenFolder (chosen);
        if (tamril::library::prepareLibraryFolder (root) == tamril::library::LibraryFolderState::blockedByFile)
        {
            // Recording it would only send the next start back to the default.
            noticeLibraryBlockedByFile (root);
            return;
        }
        tamril::library::recordLibraryFolder (VexlorAudioProcessor::getCustomLibraryConfigFile(), root);

        auto& e = *safe;
        e.libraryFolder = root;
        e.scanLibrary (false);
        e.audioProcessor.loadMetronomeFiles (0.0);
        Services::get().showNotice (Services::Icon::info, "Library Folder Updated",
                                    "TAMRIL Library location has been set to:\n" + root.getFullPathName()); });
}

juce::File VexlorAudioProcessorEditor::getSongExportFolder() const
{
    return tamril::library::songExportFolder (libraryFolder, projectFolder, analysisMode, activeSongName);
}

void VexlorAudioProcessorEditor::setupLibraryTable (juce::TableListBox& table, LibraryTableModel& model)
{
    model.table = &table;
    table.setModel (&model);
    table.setRowHeight (LibraryTableModel::rowHeight);

    table.getVerticalScrollBar().setLookAndFeel (&looks->libraryScrollbarLF);
    table.getHorizontalScrollBar().setLookAndFeel (&looks->libraryScrollbarLF);
    table.getViewport()->setScrollBarThickness (10);

    // Clicks on the rows' preview icons and anywhere in the table reach
    // mouseDown (handleLibraryMouseDown).
    table.addMouseListener (this, true);

    table.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    table.setColour (juce::ListBox::outlineColourId, juce::Colours::transparentBlack);
    auto& header = table.getHeader();
    header.setColour (juce::TableHeaderComponent::backgroundColourId, juce::Colour (0xe005070a));
    header.setColour (juce::TableHeaderComponent::textColourId, juce::Colour::fromString ("#FF66FCF1"));
    header.setColour (juce::TableHeaderComponent::outlineColourId, juce::Colours::transparentBlack);

    for (const auto& c : LibraryTableModel::columns())
    {
        int flags = juce::TableHeaderComponent::visible | juce::TableHeaderComponent::resizable;
        if (c.sortable)
            flags |= juce::TableHeaderComponent::sortable;
        header.addColumn (c.title, c.id, c.width, c.minimum, c.maximum, flags);
    }
}

void VexlorAudioProcessorEditor::scanLibrary (bool force)
{
    const int generation = libraryScanGeneration->fetch_add (1) + 1;

    // A preview of a row may be about to lose its row.
    libraryPreviewBusy = false;
    if (audioProcessor.previewTransport.isPlaying())
        audioProcessor.stopPreview();
    for (auto* model : {fullMixesModel.get(), isolatedDrumsModel.get()})
    {
        model->previewPlaying = false;
        model->previewRow = -1;
    }

    // The previous rows at once when they belong to this root; otherwise
    // empty tables until the worker delivers.
    const auto rootPath = libraryFolder.getFullPathName();
    std::vector<LibraryEntry> fullMixes, isolatedDrums;
    {
        auto& cache = libraryScanCache();
        const juce::ScopedLock locked (cache.lock);
        if (cache.valid && cache.rootPath == rootPath)
        {
            fullMixes = cache.fullMixesEntries;
            isolatedDrums = cache.isolatedDrumsEntries;
        }
    }
    showRows (*this, fullMixes, isolatedDrums);

    // libraryScanWorker: it sees only what it is handed here and the shared
    // generation cell, never the editor.
    juce::Component::SafePointer<VexlorAudioProcessorEditor> safe (this);
    auto cell = libraryScanGeneration;
    tamril::platform::launchWorker ([safe, cell, generation, rootPath, force, fullMixes, isolatedDrums]
                                    {
        auto rows = runLibraryScan (juce::File (rootPath), force, fullMixes, isolatedDrums,
                                    [cell, generation] { return cell->load() == generation; });
        if (!rows.has_value())
            return;
        juce::MessageManager::callAsync ([safe, cell, generation, rows = std::move (*rows)]
                                         { applyLibraryScanResult (safe, cell, generation, rows); }); });
}

juce::String VexlorAudioProcessorEditor::cleanSongTitle (const juce::String& name)
{
    return tamril::library::cleanSongTitle (name);
}

void VexlorAudioProcessorEditor::addRecentTrack (const juce::File& projectFolder)
{
    tamril::library::addRecentTrack (projectFolder);
}

void VexlorAudioProcessorEditor::extractTrackMetadataAndArtwork (const juce::File& audioFile)
{
    const auto texts = tamril::library::readTrackTitleAndArtist (audioFile);
    trackTitle = texts.title;
    trackArtist = texts.artist;
    trackArtwork = juce::Image();

    juce::Image artwork;
    if (AudioTagExtractor::extractArtwork (audioFile, artwork, {}))
        trackArtwork = artwork;
}
