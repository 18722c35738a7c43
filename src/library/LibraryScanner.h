#pragma once

// The library scan: the rows of both library tables, built on a worker from
// the library folder. Unchanged projects (same size and modification time of
// their analysis file as in the library index) are listed from the index and
// the previous rows, without reading their analysis file, audio or tags.

#include "library/LibraryEntry.h"
#include "library/LibraryIndex.h"

#include <functional>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

// The last scan's rows, shared by the message thread and every scan worker
// until JUCE shuts down (it goes with JUCE's shut-down objects): a new
// editor shows them at once. Every access holds the lock.
struct LibraryScanCache
{
    juce::CriticalSection lock; // recursive
    juce::String rootPath;      // the library root the rows belong to
    std::vector<LibraryEntry> fullMixesEntries, isolatedDrumsEntries;
    bool valid = false; // set by the first completed scan
};

LibraryScanCache& libraryScanCache();

// One scan's working state.
struct LibraryScanContext
{
    juce::File root;
    LibraryIndexMap previousIndex;                                // from "library_index.json"
    std::unordered_map<juce::String, LibraryEntry> cachedEntries; // previous rows by folderPath
    LibraryIndexMap newIndex;                                     // filled during the scan

    // False once a newer scan has started: the walk then stops early, since
    // its rows would be dropped anyway.
    std::function<bool()> isCurrent;
};

// The rows of one category folder (song folders, then their project
// folders, in listing order; names beginning with "." skipped), adding the
// category's records to context.newIndex. Generates a missing
// "waveform.png" and a missing "cover.jpg" or "no_cover.flag" on the way.
std::vector<LibraryEntry> scanCategoryFolder (LibraryScanContext& context, const juce::File& categoryFolder);

struct LibraryScanRows
{
    std::vector<LibraryEntry> fullMixes, isolatedDrums;
};

// The scan worker's body: reads the index (unless forced), walks both
// categories and, while this scan is still the current one, writes the
// index when it changed and stores the rows in the cache. A scan that was
// superseded writes nothing and returns nothing.
std::optional<LibraryScanRows> runLibraryScan (const juce::File& root, bool force,
                                               const std::vector<LibraryEntry>& cachedFullMixes,
                                               const std::vector<LibraryEntry>& cachedIsolatedDrums,
                                               std::function<bool()> isCurrent);
