// The editor's library rows: previewing a song from its row's play icon and
// removing a song through the trash icon beside its table's heading. The
// file choice is plain code (findMainAudioFile); this is the glue to the
// editor, the tables and the processor's file preview.

#include "app/PluginProcessor.h"
#include "editor/PluginEditor.h"
#include "library/LibraryFolder.h"
#include "library/LibraryTableModel.h"
#include "library/LibraryProject.h"
#include "platform/PlatformServices.h"
#include "platform/Workers.h"

#include <array>
#include <atomic>
#include <memory>

using Services = tamril::platform::PlatformServices;

namespace
{
using Editor = VexlorAudioProcessorEditor;
using SafeEditor = juce::Component::SafePointer<Editor>;

std::array<LibraryTableModel*, 2> models (Editor& e)
{
    return {e.fullMixesModel.get(), e.isolatedDrumsModel.get()};
}

void clearPreviewMarks (Editor& e)
{
    for (auto* m : models (e))
        if (m != nullptr)
        {
            m->previewPlaying = false;
            m->previewRow = -1;
        }
}

bool anyPreviewMarked (Editor& e)
{
    for (auto* m : models (e))
        if (m != nullptr && m->previewPlaying)
            return true;
    return false;
}

void repaintTables (Editor& e)
{
    e.fullMixesTable.repaint();
    e.isolatedDrumsTable.repaint();
}

// Stops the processor's preview once the current event is over; a stop
// waits for the audio thread, which a click should not.
void stopPreviewLater (SafeEditor safe)
{
    juce::MessageManager::callAsync ([safe]
                                     {
                                         if (safe != nullptr)
                                             safe->audioProcessor.stopPreview(); });
}

bool isAnyOverlayOrFlyoutVisible (Editor& e)
{
    for (const juce::Component* c : std::initializer_list<const juce::Component*>{
             &e.settingsOverlay, &e.aboutOverlay, &e.sampleRateChangeOverlay, &e.quickStartOverlay, &e.whatsNewOverlay,
             &e.analysisErrorOverlay, &e.updateAvailableOverlay, &e.notificationsFlyout})
        if (c->isVisible())
            return true;
    return false;
}

using GenerationCell = std::shared_ptr<std::atomic<int>>;

// The preview's hand-back on the message thread with the file the worker
// chose (empty when the folder held no audio). A preview started or stopped
// since then owns the marks and the busy flag: its own worker reports.
void playFoundPreview (SafeEditor safe, const GenerationCell& cell, int generation, const juce::String& path)
{
    if (safe == nullptr || cell->load() != generation)
        return;
    auto& e = *safe;
    e.libraryPreviewBusy = false;

    // Stopped while the worker searched.
    if (!anyPreviewMarked (e))
        return;

    const juce::File file = juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
    if (file.existsAsFile())
    {
        // A file no reader accepts plays nothing; the editor timer then
        // clears the marks, as after a preview that has ended.
        e.audioProcessor.startFilePreview (file);
        return;
    }
    clearPreviewMarks (e);
    repaintTables (e);
}

// The worker: lists the song's project folder and picks the file to play.
// It sees only what it is handed and posts the result back.
void findLibraryPreviewAudio (SafeEditor safe, GenerationCell cell, int generation, const juce::File& folder,
                              const juce::String& title)
{
    const auto file = tamril::library::findMainAudioFile (tamril::library::listProjectAudioFiles (folder), title);
    if (cell->load() != generation)
        return;
    const auto path = file.getFullPathName();
    juce::MessageManager::callAsync ([safe, cell, generation, path]
                                     { playFoundPreview (safe, cell, generation, path); });
}
} // namespace

bool VexlorAudioProcessorEditor::handleLibraryMouseDown (const juce::MouseEvent& event)
{
    // Removal: the trash icon beside a table's heading takes that table's
    // selected row.
    if (appState != AppState::results && libraryPanelArea.getWidth() > 0 && libraryPanelArea.getHeight() > 0 && !isAnyOverlayOrFlyoutVisible (*this))
    {
        const auto pos = event.getEventRelativeTo (this).position;
        const int side = libraryTrashAreas[0].contains (pos) ? 0 : (libraryTrashAreas[1].contains (pos) ? 1 : -1);
        if (side >= 0)
        {
            auto& table = side == 0 ? fullMixesTable : isolatedDrumsTable;
            auto* model = side == 0 ? fullMixesModel.get() : isolatedDrumsModel.get();
            const int row = table.getSelectedRow();
            if (model != nullptr && juce::isPositiveAndBelow (row, (int)model->entries.size()))
                confirmLibraryRemoval (model->entries[(size_t)row]);
            return true;
        }
    }

    // A row's preview icon.
    if ((fullMixesModel != nullptr && handleLibraryPreviewClick (event, fullMixesTable, *fullMixesModel)) || (isolatedDrumsModel != nullptr && handleLibraryPreviewClick (event, isolatedDrumsTable, *isolatedDrumsModel)))
        return true;

    // Any other click ends a running preview; the click itself goes on.
    if (audioProcessor.previewTransport.isPlaying() || anyPreviewMarked (*this))
    {
        libraryPreviewBusy = false;
        clearPreviewMarks (*this);
        fullMixesTable.deselectAllRows();
        isolatedDrumsTable.deselectAllRows();
        repaintTables (*this);
        stopPreviewLater (this);
    }
    return false;
}

bool VexlorAudioProcessorEditor::handleLibraryPreviewClick (const juce::MouseEvent& event, juce::TableListBox& table,
                                                            LibraryTableModel& model)
{
    if (event.eventComponent == nullptr || !(event.eventComponent == &table || table.isParentOf (event.eventComponent)))
        return false;

    const auto pos = event.getEventRelativeTo (&table).getPosition();
    if (pos.x >= table.getWidth())
        return false;
    const int row = table.getRowContainingPosition (pos.x, pos.y);
    if (row < 0 || row >= table.getNumRows() || row >= (int)model.entries.size())
        return false;

    // Only the rightmost pixels of the "Song Name" column react.
    auto& header = table.getHeader();
    const int index = header.getIndexOfColumnId (LibraryTableModel::titleColumn, true);
    if (index < 0)
        return false;
    const auto column = header.getColumnPosition (index);
    if (column.getWidth() <= 0)
        return false;
    const int right = table.getLocalArea (&header, column).getRight();
    if (pos.x < right - LibraryTableModel::previewIconHitWidth || pos.x > right)
        return false;

    if (row == model.previewRow && model.previewPlaying)
    {
        if (model.onPreview)
            model.onPreview (juce::File(), juce::String(), false);
        return true;
    }

    // Selecting first may stop a preview of another row (the model sees the
    // selection move), before this row's preview starts.
    table.selectRow (row, true, true);
    model.previewRow = row;
    const auto& entry = model.entries[(size_t)row];
    if (model.onPreview)
        model.onPreview (juce::File::isAbsolutePath (entry.folderPath) ? juce::File (entry.folderPath) : juce::File(),
                         entry.title, true);
    return true;
}

void VexlorAudioProcessorEditor::previewLibraryEntry (const juce::File& folder, const juce::String& title, bool play)
{
    const int generation = libraryPreviewGeneration->fetch_add (1) + 1;
    if (play && folder.getFullPathName().isNotEmpty() && folder.exists())
    {
        libraryPreviewBusy = true;
        for (auto* m : models (*this))
            if (m != nullptr)
                m->previewPlaying = true;

        // Only the song's own table keeps a mark.
        const bool fullMix = folder.getParentDirectory().getParentDirectory().getFileName() == tamril::library::kFullMixesFolder;
        if (auto* other = fullMix ? isolatedDrumsModel.get() : fullMixesModel.get())
            other->previewRow = -1;
        repaintTables (*this);

        SafeEditor safe (this);
        auto cell = libraryPreviewGeneration;
        if (!tamril::platform::launchWorker ([safe, cell, generation, folder, title]
                                             { findLibraryPreviewAudio (safe, cell, generation, folder, title); }))
        {
            libraryPreviewBusy = false;
            clearPreviewMarks (*this);
        }
    }
    else
    {
        libraryPreviewBusy = false;
        clearPreviewMarks (*this);
        stopPreviewLater (this);
    }
    repaintTables (*this);
}

void VexlorAudioProcessorEditor::confirmLibraryRemoval (const LibraryEntry& entry)
{
    // The text says the removal is final although the folder goes to the
    // Trash: the question is kept as users know it.
    const auto title = entry.title;
    SafeEditor safe (this);
    Services::get().askQuestion (Services::Icon::warning, "Delete " + title + "?",
                                 "Are you sure you want to completely delete '" + title + "' and its stems from your computer? This cannot be undone.",
                                 {"Yes, Delete", "Cancel"},
                                 [safe, entry] (int button)
                                 {
                                     if (button == 0 && safe != nullptr)
                                         safe->removeLibraryEntry (entry);
                                 });
}

void VexlorAudioProcessorEditor::removeLibraryEntry (const LibraryEntry& entry)
{
    libraryPreviewBusy = false;
    audioProcessor.stopPreview();
    clearPreviewMarks (*this);
    repaintTables (*this);

    // The project folder is what goes; a folder already gone is skipped.
    if (juce::File::isAbsolutePath (entry.folderPath))
    {
        const juce::File folder (entry.folderPath);
        if (folder.exists() && !Services::get().moveToTrash (folder))
        {
            Services::get().showNotice (Services::Icon::warning, "Delete Failed",
                                        "Could not move '" + entry.title + "' to Trash. Please close any files open inside the folder and try again.");
            return;
        }
    }

    fullMixesTable.deselectAllRows();
    isolatedDrumsTable.deselectAllRows();
    SafeEditor safe (this);
    juce::MessageManager::callAsync ([safe]
                                     {
                                         if (safe != nullptr)
                                             safe->scanLibrary (false); });
}
