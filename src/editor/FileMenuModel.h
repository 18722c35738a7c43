#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// The File menu as plain data: its items with their ids and enabled states
// for a moment's facts, and the recent tracks it offers with their labels.
// The editor turns the model into a popup menu and carries out the choice.
namespace tamril::editor
{
struct FileMenuModel
{
    enum ItemId : int
    {
        newSession = 1,
        importAudio = 2,
        save = 3,
        revealFolder = 4,
        resetAll = 5,
        exportStems = 10,
        exportDrumStems = 11,
        exportDrumKit = 12,
        exportDrumMidi = 13,
        exportPatternMidi = 14,
        quit = 99,
        firstRecent = 100,
        noRecentTracks = 999
    };

    // What the menu's enabled states depend on, taken when it opens.
    struct Facts
    {
        int appState = 0;
        bool fileLoaded = false;          // a file path is loaded
        bool projectFolderExists = false; // the song folder names an existing path
        bool hasStemPaths = false;
        bool hasDrumPaths = false;
        bool standalone = false; // Quit is offered only there
    };

    // One entry: an item (id > 0), a separator (id 0, no text) or a submenu
    // (id 0 with text and children).
    struct Item
    {
        int id = 0;
        juce::String text;
        bool enabled = true;
        std::vector<Item> children;

        bool isSeparator() const noexcept { return id == 0 && text.isEmpty(); }
        bool isSubMenu() const noexcept { return id == 0 && text.isNotEmpty(); }
    };

    // The menu top to bottom; the recent tracks fill the "Recent Tracks"
    // submenu, or its one disabled "No recent tracks" item.
    static std::vector<Item> build (const Facts& facts, const juce::Array<juce::File>& recentFolders);

    // The recent tracks offered: the listed project folders (newest first)
    // that still hold their analysis file, each once. When the list gave none,
    // the Full_Mixes rows' folders until five are listed; then, while fewer
    // than five are listed, the Isolated_Drums rows' folders.
    static constexpr int libraryFallbackCount = 5;
    static juce::Array<juce::File> recentFolders (const juce::Array<juce::File>& listed,
                                                  const juce::Array<juce::File>& fullMixesRows,
                                                  const juce::Array<juce::File>& isolatedDrumsRows);

    // Whether a folder may be offered: it exists and holds an analysis file.
    static bool isOfferable (const juce::File& projectFolder);

    // "Title (Folder)": the song folder's clean title with the project
    // folder's name in brackets unless that is "Whole_Song" or empty; the
    // project folder's name alone when the title is empty.
    static juce::String recentLabel (const juce::File& projectFolder);
};
} // namespace tamril::editor
