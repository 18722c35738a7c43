/*
 * Keeps a newest-first list of project folders in a small text file. addRecentTrack reads the
 * whole list, changes it in memory and replaces the file, while readRecentTracks only filters what
 * it reads. An entry whose project has gone therefore stays in the file until it is pushed out,
 * and shows again if the folder comes back.
 */
#include "library/RecentTracks.h"

#include "library/SongTitles.h"
#include "platform/TextFile.h"
#include "session/AnalysisFile.h"
#include "session/AnalysisFileWrite.h"

namespace tamril::library
{
namespace
{
bool isProject (const juce::File& folder)
{
    return folder.isDirectory() && folder.getChildFile (session::kAnalysisFileName).existsAsFile();
}

juce::StringArray readLines (const juce::File& file)
{
    juce::StringArray lines;
    if (file.existsAsFile())
        lines.addLines (platform::readTextFile (file));
    return lines;
}
} // namespace

juce::File resolveRecentTracksFile()
{
    const auto dataDir = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
    const auto current = dataDir.getChildFile ("TAMRIL_Recent.txt");
    const auto legacy = dataDir.getChildFile ("Vexlor_Recent.txt");
    // Moved only while there is no current file, so an existing list is not overwritten by the
    // older one.
    if (!current.existsAsFile() && legacy.existsAsFile())
        legacy.moveFileTo (current);
    return current;
}

bool addRecentTrack (const juce::File& projectFolder)
{
    if (!isProject (projectFolder))
        return false;

    const auto file = resolveRecentTracksFile();
    auto lines = readLines (file);
    const auto path = projectFolder.getFullPathName();

    // Runs backwards because a removal shifts the lines behind it.
    for (int i = lines.size(); --i >= 0;)
        if (lines[i].trim().equalsIgnoreCase (path))
            lines.remove (i);
    for (int i = lines.size(); --i >= 0;)
        if (lines[i].trim().isEmpty())
            lines.remove (i);

    // Inserted after the removals, so reopening a project in a full list of 8 leaves 7 lines, then
    // 8 again, and cuts none.
    lines.insert (0, path);
    while (lines.size() > kMaxRecentTracks)
        lines.remove (lines.size() - 1);

    file.getParentDirectory().createDirectory();
    return session::replaceFileAtomically (file, lines.joinIntoString ("\n"));
}

std::vector<RecentTrack> readRecentTracks()
{
    std::vector<RecentTrack> tracks;
    for (const auto& line : readLines (resolveRecentTracksFile()))
    {
        const auto path = line.trim();
        if (!juce::File::isAbsolutePath (path))
            continue;
        const juce::File folder (path);
        if (!isProject (folder))
            continue;
        const bool listed = std::any_of (tracks.begin(), tracks.end(), [&] (const RecentTrack& t)
                                         { return t.projectFolder == folder; });
        // The first of several equal folders wins, which is the most recent one.
        if (!listed)
            tracks.push_back ({folder, cleanSongTitle (folder.getParentDirectory().getFileName())});
    }
    return tracks;
}
} // namespace tamril::library
