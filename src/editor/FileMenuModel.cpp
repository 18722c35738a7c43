/*
 * Builds a tree of plain menu entries from a snapshot of the editor's facts, and works out which
 * project folders the recent submenu may list and how each one reads. In build a folder's position
 * in the given list becomes part of its item id, so a choice must be looked up in the same list
 * that was passed in. No state is kept between calls, but recentFolders asks the disk about the
 * folders it is given, so its answer can change from one call to the next.
 */
#include "editor/FileMenuModel.h"

#include "editor/AppState.h"
#include "editor/MainWindowKeys.h"
#include "library/SongTitles.h"
#include "session/AnalysisFile.h"

namespace tamril::editor
{
std::vector<FileMenuModel::Item> FileMenuModel::build (const Facts& f, const juce::Array<juce::File>& recent)
{
    const bool results = f.appState == AppState::results;
    const bool notAnalysing = canImport (f.appState);
    const bool saveable = canSave (f.appState, f.projectFolderExists);

    // Id 0 with a text marks a submenu. Its own flag closes it during an analysis; the folders
    // inside are still built as enabled.
    Item recentMenu{0, "Recent Tracks", notAnalysing, {}};
    if (recent.isEmpty())
        recentMenu.children.push_back ({noRecentTracks, "No recent tracks", false, {}});
    // The id carries the list position: the third folder gets 102, and subtracting firstRecent
    // gives back index 2.
    for (int i = 0; i < recent.size(); ++i)
        recentMenu.children.push_back ({firstRecent + i, recentLabel (recent.getReference (i)), true, {}});

    Item exportMenu{0, "Export", results, {}};
    exportMenu.children = {
        {exportStems, "4-Stem Mix (WAV)...", results && f.hasStemPaths, {}},
        {exportDrumStems, "9 Drum Stems (WAV)...", results && f.hasDrumPaths, {}},
        {exportDrumKit, "Extracted Drum Kit (WAV)...", results, {}},
        {},
        {exportDrumMidi, "Full Drum MIDI (.mid)...", results, {}},
        {exportPatternMidi, "Pattern Sequencer (.mid)...", results, {}},
    };

    std::vector<Item> items{
        {newSession, "New / Clear Session", canStartNewSession (f.appState, f.fileLoaded), {}},
        {importAudio, "Import Audio File...", notAnalysing, {}},
        recentMenu,
        {},
        {save, "Save", saveable, {}},
        {resetAll, "Reset All Changes", saveable, {}},
        {revealFolder, "Reveal Current Track Folder", f.projectFolderExists, {}},
        {},
        exportMenu,
    };
    if (f.standalone)
    {
        // The separator goes in together with Quit, so the menu does not end on a separator where
        // Quit is left out.
        items.push_back ({});
        items.push_back ({quit, "Quit TAMRIL", true, {}});
    }
    return items;
}

bool FileMenuModel::isOfferable (const juce::File& folder)
{
    return folder.isDirectory() && folder.getChildFile (session::kAnalysisFileName).existsAsFile();
}

juce::Array<juce::File> FileMenuModel::recentFolders (const juce::Array<juce::File>& listed,
                                                      const juce::Array<juce::File>& fullMixesRows,
                                                      const juce::Array<juce::File>& isolatedDrumsRows)
{
    juce::Array<juce::File> folders;
    for (const auto& f : listed)
        if (isOfferable (f))
            folders.addIfNotAlreadyThere (f);

    // The limit counts what is already in the list, so three folders leave room for two more. A
    // duplicate adds nothing and uses up no place. Only these rows are limited: seven listed
    // folders all stay.
    const auto topUp = [&folders] (const juce::Array<juce::File>& rows)
    {
        for (const auto& f : rows)
        {
            if (folders.size() >= libraryFallbackCount)
                break;
            if (isOfferable (f))
                folders.addIfNotAlreadyThere (f);
        }
    };
    // The library rows stand in only for a list that gave nothing; a short
    // list is topped up from the isolated drums alone.
    if (folders.isEmpty())
        topUp (fullMixesRows);
    topUp (isolatedDrumsRows);
    return folders;
}

juce::String FileMenuModel::recentLabel (const juce::File& projectFolder)
{
    const auto title = library::cleanSongTitle (projectFolder.getParentDirectory().getFileName());
    const auto folderName = projectFolder.getFileName();
    if (title.isEmpty())
        return folderName;
    if (folderName.isNotEmpty() && folderName != "Whole_Song")
        return title + " (" + folderName + ")";
    return title;
}
} // namespace tamril::editor
