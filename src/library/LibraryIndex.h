#pragma once

// The library index "library_index.json" at the library root: for every
// project, the size and modification time of its analysis file and the
// texts its table row shows, so that a rescan lists unchanged projects
// without reading them again.

#include <juce_core/juce_core.h>

#include <map>

struct LibraryIndexRecord
{
    juce::int64 size = 0;  // bytes of the project's "analysis_data.json"
    juce::int64 mtime = 0; // its modification time, ms since 1970-01-01 UTC
    juce::String bpm, key, time, artist, album;

    bool operator== (const LibraryIndexRecord& o) const
    {
        return size == o.size && mtime == o.mtime && bpm == o.bpm && key == o.key && time == o.time && artist == o.artist && album == o.album;
    }
    bool operator!= (const LibraryIndexRecord& o) const { return !(*this == o); }
};

// Keys ordered by plain code-point comparison.
struct CodePointLess
{
    bool operator() (const juce::String& a, const juce::String& b) const { return a.compare (b) < 0; }
};

// Relative project path ("Full_Mixes/Song/Whole_Song") to its record.
using LibraryIndexMap = std::map<juce::String, LibraryIndexRecord, CodePointLess>;

namespace tamril::library
{
inline constexpr const char* kLibraryIndexFileName = "library_index.json";

// The index of a library root. A file that is missing, unreadable, larger
// than any real index, or not an object with "version" 1 and a "songs"
// object gives the empty map.
LibraryIndexMap readLibraryIndex (const juce::File& libraryRoot);

// The index document: "version" 1 and "songs" in ascending key order.
juce::var libraryIndexToVar (const LibraryIndexMap& index);

// Writes the index (multi-line JSON) through a temporary file that replaces
// the old one only when complete. False when it could not be written.
bool writeLibraryIndex (const juce::File& libraryRoot, const LibraryIndexMap& index);

// The analysis file's stamp as the index stores it; false when it cannot be
// read (missing, a folder). The time keeps the file system's sub-second part.
struct FileStamp
{
    juce::int64 size = 0, mtime = 0;
};
bool readFileStamp (const juce::File& file, FileStamp& stamp);
} // namespace tamril::library
