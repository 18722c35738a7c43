/*
 * Works out where the library and its songs live on disk, from the arguments alone and with no
 * state kept between calls. It picks the root for a chosen folder, creates it with its category
 * folders and records its path. It also finds the folder that a song's exports belong in.
 */
#include "library/LibraryFolder.h"

#include "session/AnalysisFileWrite.h"

namespace tamril::library
{
LibraryFolderState prepareLibraryFolder (const juce::File& root)
{
    if (root == juce::File())
        return LibraryFolderState::notCreated;
    if (root.existsAsFile())
        return LibraryFolderState::blockedByFile;
    if (!root.createDirectory() || !root.isDirectory())
        return LibraryFolderState::notCreated;
    for (auto* sub : {kFullMixesFolder, kIsolatedDrumsFolder, kMetronomeFolder})
        root.getChildFile (sub).createDirectory(); // failures leave that part of the library empty
    return LibraryFolderState::ready;
}

// Choosing "Music" gives "Music/TAMRIL_Library"; choosing a library folder itself keeps it, so
// that no second one is nested inside.
juce::File libraryRootForChosenFolder (const juce::File& chosen)
{
    const auto name = chosen.getFileName();
    if (name == "TAMRIL_Library" || name == "Vexlor_Library")
        return chosen;
    return chosen.getChildFile ("TAMRIL_Library");
}

bool recordLibraryFolder (const juce::File& pathFile, const juce::File& root)
{
    pathFile.getParentDirectory().createDirectory();
    return session::replaceFileAtomically (pathFile, root.getFullPathName());
}

juce::File songExportFolder (const juce::File& libraryRoot, const juce::File& projectFolder,
                             const juce::String& analysisMode, const juce::String& songName)
{
    if (projectFolder != juce::File() && projectFolder.isDirectory())
        return projectFolder.getParentDirectory();

    // Dropping the other characters, path separators among them, keeps the name to one folder
    // level: "AC/DC: Live" becomes "ACDC Live".
    auto name = songName.retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_- ");
    // A name of only blanks would name the category folder itself.
    if (name.trim().isEmpty())
        name = "Unknown_Song";
    return libraryRoot.getChildFile (analysisMode == "DRUMS_ONLY" ? kIsolatedDrumsFolder : kFullMixesFolder).getChildFile (name);
}
} // namespace tamril::library
