#pragma once

// The library folder's fixed layout below its root: the category folders
// "Full_Mixes" (mode "FULL_MIX") and "Isolated_Drums" (mode "DRUMS_ONLY"),
// "Metronome", then song folders and below them project folders.

#include <juce_core/juce_core.h>

namespace tamril::library
{
inline constexpr const char* kFullMixesFolder = "Full_Mixes";
inline constexpr const char* kIsolatedDrumsFolder = "Isolated_Drums";
inline constexpr const char* kMetronomeFolder = "Metronome";

enum class LibraryFolderState
{
    ready,         // the root is a folder (its subfolders created where possible)
    blockedByFile, // a plain file stands where the root belongs: nothing was touched
    notCreated     // the root could not be created (read-only place, full disk)
};

// Creates the root and its three fixed folders where missing. A plain file
// in the root's place is never moved, deleted or written to: the library is
// then unavailable and the caller tells the user.
LibraryFolderState prepareLibraryFolder (const juce::File& root);

// The root a folder chosen by the user stands for: the folder itself when it
// is named "TAMRIL_Library" (or the earlier "Vexlor_Library"), else its
// child "TAMRIL_Library".
juce::File libraryRootForChosenFolder (const juce::File& chosen);

// Replaces the library path file's content with the root's full path
// (UTF-8, no line end). False when it could not be written.
bool recordLibraryFolder (const juce::File& pathFile, const juce::File& root);

// Where a session's exports go: the song folder (the parent of the project
// folder) when the project folder exists, else root / category by mode /
// the song name reduced to letters, digits, "_", "-" and blanks
// ("Unknown_Song" when nothing remains).
juce::File songExportFolder (const juce::File& libraryRoot, const juce::File& projectFolder,
                             const juce::String& analysisMode, const juce::String& songName);
} // namespace tamril::library
