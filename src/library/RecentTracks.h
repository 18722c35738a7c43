#pragma once

// The recently opened library projects behind the file menu: the text file
// "TAMRIL_Recent.txt" in the user application-data folder, one project
// folder path per line, newest first, at most 8 lines, joined by "\n"
// without a final line break.

#include <juce_core/juce_core.h>

#include <vector>

namespace tamril::library
{
inline constexpr int kMaxRecentTracks = 8;

// The recent tracks file. When it does not exist as a file and only the
// earlier product's "Vexlor_Recent.txt" does, that one is moved to the new
// name first.
juce::File resolveRecentTracksFile();

// Puts a project folder at the top of the list: earlier lines naming the
// same path (ignoring case and surrounding blanks) and blank lines go, the
// list is cut to 8. A folder that is no library project (no
// "analysis_data.json" file) changes nothing. False when nothing was
// written.
bool addRecentTrack (const juce::File& projectFolder);

// What the file menu offers: the listed folders that still hold an analysis
// file, in file order, each once, titled after their song folder.
struct RecentTrack
{
    juce::File projectFolder;
    juce::String title;
};
std::vector<RecentTrack> readRecentTracks();
} // namespace tamril::library
