/*
 * Decides what keys and session commands do from plain values alone, with no state and no side
 * effects, so each answer depends only on the arguments. keyCommandFor names the command; for
 * Space and for undo or redo, spaceTargetFor and undoTargetFor then pick where it goes. The three
 * conditions at the end tell whether a session command is open.
 */
#include "editor/MainWindowKeys.h"

#include "editor/AppState.h"

namespace tamril::editor
{
KeyCommand keyCommandFor (NamedKey named, juce::juce_wchar character, bool command, bool shift) noexcept
{
    // Named keys return before the modifier is looked at, so Escape, F1 and Space give the same
    // command with or without it.
    switch (named)
    {
        case NamedKey::escape:
            return KeyCommand::hideFlyout;
        case NamedKey::f1:
            return KeyCommand::openHowToUse;
        case NamedKey::space:
            return KeyCommand::space;
        case NamedKey::other:
            break;
    }

    if (!command)
        return KeyCommand::none;

    switch (juce::CharacterFunctions::toLowerCase (character))
    {
        case 'l':
            return KeyCommand::revealLibrary;
        case 'n':
            return KeyCommand::newSession;
        case 'o':
            return KeyCommand::openFile;
        case 'r':
            return KeyCommand::rescanLibrary;
        case 's':
            return KeyCommand::save;
        case 'z':
            return shift ? KeyCommand::redo : KeyCommand::undo;
        default:
            return KeyCommand::none;
    }
}

SpaceTarget spaceTargetFor (bool songPlaying, bool patternShowsPlaying, bool onSummaryTab,
                            bool hasActivePlayButton) noexcept
{
    // The order matters: when song and pattern both report playing, Space goes to the song's
    // button.
    if (songPlaying)
        return SpaceTarget::playButton;
    if (patternShowsPlaying)
        return SpaceTarget::sequencerPlayButton;
    if (onSummaryTab && hasActivePlayButton)
        return SpaceTarget::activePlayButton;
    return SpaceTarget::playButton;
}

UndoTarget undoTargetFor (int appState, int activeTab) noexcept
{
    // Tab 1 is EDITOR & EXPORT, where the drum editor's lanes are edited.
    return appState == AppState::results && activeTab == 1 ? UndoTarget::drumHits : UndoTarget::patterns;
}

bool canStartNewSession (int appState, bool fileLoaded) noexcept
{
    // Results are enough without a loaded file; in other states except analysing, a file must be
    // loaded.
    return appState != AppState::analysing && (appState == AppState::results || fileLoaded);
}

bool canImport (int appState) noexcept
{
    return appState != AppState::analysing;
}

bool canSave (int appState, bool projectFolderExists) noexcept
{
    return appState == AppState::results && projectFolderExists;
}
} // namespace tamril::editor
