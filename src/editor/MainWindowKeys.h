#pragma once

#include <juce_core/juce_core.h>

// The main window's keyboard shortcuts as plain decisions: which command a
// key press names, which button Space clicks and where an undo goes. The
// editor's keyPressed only carries them out.
namespace tamril::editor
{
enum class KeyCommand
{
    none,
    hideFlyout,    // Escape
    openHowToUse,  // F1
    space,         // Space: a play button, see spaceTargetFor
    revealLibrary, // Command-L
    newSession,    // Command-N
    openFile,      // Command-O
    rescanLibrary, // Command-R
    save,          // Command-S
    undo,          // Command-Z
    redo           // Shift-Command-Z
};

// The keys the table names apart from letters; the editor tells them from
// its key presses.
enum class NamedKey
{
    other,
    escape,
    f1,
    space
};

// The command a key press names, whatever the window's state: a named key,
// or a character with the platform's command modifier (Ctrl here) held.
// Letters match in either case, and only Z tells Shift apart.
KeyCommand keyCommandFor (NamedKey named, juce::juce_wchar character, bool command, bool shift) noexcept;

// What Space clicks. The first that holds wins: a playing song stops, a
// playing pattern stops, on the summary tab the play button last chosen by
// a click, else the song's play button.
enum class SpaceTarget
{
    playButton,
    sequencerPlayButton,
    activePlayButton
};
SpaceTarget spaceTargetFor (bool songPlaying, bool patternShowsPlaying, bool onSummaryTab,
                            bool hasActivePlayButton) noexcept;

// Where undo and redo go: the drum editor's hit edits while it is shown (the
// EDITOR & EXPORT tab with results), the pattern grid everywhere else.
enum class UndoTarget
{
    patterns,
    drumHits
};
UndoTarget undoTargetFor (int appState, int activeTab) noexcept;

// The session commands' conditions, shared by the keys and the File menu.
// New needs a loaded file or results; New, Import and the recent tracks are
// closed while an analysis runs; Save and Reset need results and an existing
// song folder.
bool canStartNewSession (int appState, bool fileLoaded) noexcept;
bool canImport (int appState) noexcept;
bool canSave (int appState, bool projectFolderExists) noexcept;
} // namespace tamril::editor
